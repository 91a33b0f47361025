/*
 * Moves one admission, given by its inpatient number and admission count, to another department
 * and doctor. The departments fill the left grid, and the current row there decides which users
 * the right grid shows. Both grids show names and keep the key of each row under Qt::UserRole, and
 * okClick hands those keys to AdmissionActions::Transfer. The dialog is accepted only after the
 * user has confirmed and Transfer has returned true, so a caller can take Accepted as a completed
 * move.
 */
#include "patients/Frm_ZhuangKe.h"

#include "core/access/cemrerror.h"
#include "patients/admissionactions.h"
#include "core/db/tdatabase.h"
#include "core/access/temrrz.h"
#include "core/db/tquery.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Single selection and no editing make currentItem() the user's choice, which loadUsers and
// okClick read back.
QTableWidget *grid(QWidget *parent, const char *name, const QString &title)
{
    auto *g = new QTableWidget(0, 1, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels({title});
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setVisible(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// Adding content to the layout makes the group box its parent, in place of the dialog it was
// created with.
QWidget *group(QWidget *parent, const QString &title, QWidget *content)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

Tfm_ZhuangKe::Tfm_ZhuangKe(QWidget *owner, const DocumentContext &context, const QString &zhuYuanNo,
                           const QString &ruYuanCount, bool writesLog)
    : QDialog(owner), m_context(context), m_zhuYuanNo(zhuYuanNo), m_ruYuanCount(ruYuanCount), m_writesLog(writesLog)
{
    setObjectName(QStringLiteral("fm_ZhuangKe"));
    setWindowTitle(QStringLiteral("病人转科"));
    resize(460, 380);
    if (TEmrRz *log = TEmrRz::current())
        log->SetModule(QStringLiteral("患者管理"));
    lbl_title = new QLabel(QStringLiteral("转科"), this);
    QFont font = lbl_title->font();
    font.setBold(true);
    font.setPixelSize(18);
    lbl_title->setFont(font);
    DBGrid1 = grid(this, "DBGrid1", QStringLiteral("科室名称"));
    DBGrid2 = grid(this, "DBGrid2", QStringLiteral("医生名称"));
    btn_ok = new QPushButton(QStringLiteral("确  定"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_cancel = new QPushButton(QStringLiteral("取  消"), this);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    auto *grids = new QHBoxLayout;
    grids->addWidget(group(this, QStringLiteral("目标科室"), DBGrid1));
    grids->addWidget(group(this, QStringLiteral("科室医生"), DBGrid2));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_ok);
    buttons->addWidget(btn_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbl_title);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
    connect(btn_ok, &QPushButton::clicked, this, &Tfm_ZhuangKe::okClick);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before loadDepartments, so that choosing its first row already reaches loadUsers.
    // The slot ignores the signal's row numbers and asks DBGrid1 for the current item.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, &Tfm_ZhuangKe::loadUsers);
    loadDepartments();
}

// The user's own department is left out by the query, so it cannot be picked as the target.
void Tfm_ZhuangKe::loadDepartments()
{
    TQuery q;
    m_context.database->ExecSql(q, QStringLiteral("select BH, KSMC from EMR_KB where BH <> :own order by BH"),
                                {{QStringLiteral(":own"), m_context.User().deptNo}});
    DBGrid1->setRowCount(q.RecordCount());
    for (int row = 0; row < q.RecordCount(); ++row) {
        auto *item = new QTableWidgetItem(q.Value(row, QStringLiteral("KSMC")).toString());
        item->setData(Qt::UserRole, q.Value(row, QStringLiteral("BH")).toString());
        DBGrid1->setItem(row, 0, item);
    }
    // The items must be in place by now, because currentItem() is null for a cell that has none.
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    // Also covers an empty department list, where no current cell changes and the signal does not
    // come.
    loadUsers();
}

// Empties the grid before anything else, so without a current department no users of an earlier
// one remain and okClick refuses to go on. Calling it again for the same department just rebuilds
// the rows.
void Tfm_ZhuangKe::loadUsers()
{
    DBGrid2->setRowCount(0);
    const QTableWidgetItem *dept = DBGrid1->currentItem();
    if (!dept)
        return;
    TQuery q;
    m_context.database->ExecSql(q, QStringLiteral("select GZKH, XM from EMR_YHB where KBBH = :dept order by GZKH"),
                                {{QStringLiteral(":dept"), dept->data(Qt::UserRole).toString()}});
    DBGrid2->setRowCount(q.RecordCount());
    for (int row = 0; row < q.RecordCount(); ++row) {
        auto *item = new QTableWidgetItem(q.Value(row, QStringLiteral("XM")).toString());
        item->setData(Qt::UserRole, q.Value(row, QStringLiteral("GZKH")).toString());
        DBGrid2->setItem(row, 0, item);
    }
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(0, 0);
}

void Tfm_ZhuangKe::okClick()
{
    const QTableWidgetItem *dept = DBGrid1->currentItem();
    const QTableWidgetItem *doctor = DBGrid2->currentItem();
    if (!dept || !doctor) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("数据不完整,不能转科！"));
        return;
    }
    const DocumentUser person = m_context.User();
    // A null log is how the actions are told to write none.
    AdmissionActions actions(*m_context.database, m_writesLog ? TEmrRz::current() : nullptr, person.name,
                             person.workNumber);
    // One text serves both the question and the Transfer call, for example 将病人[A] 转到科室[B] 医生[C];
    // the question adds 确定 in front and a question mark behind.
    const QString text = QStringLiteral("将病人[") + actions.PeopleName(m_zhuYuanNo, m_ruYuanCount) +
                         QStringLiteral("] 转到科室[") + dept->text() + QStringLiteral("] 医生[") + doctor->text() +
                         QStringLiteral("]");
    if (!CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("确定") + text + QLatin1Char('?')))
        return;
    // When Transfer returns false the dialog stays open with the choice intact.
    if (!actions.Transfer(m_zhuYuanNo, m_ruYuanCount, dept->data(Qt::UserRole).toString(),
                          doctor->data(Qt::UserRole).toString(), doctor->text(), text))
        return;
    accept();
}

/*
 * Shows the key changes stored in EMR_KeyHistory for one admission in a read-only grid and deletes
 * them on request. The constructor builds the grid and its context menu and ends with LoadTrail.
 * Both delete commands check the right first, take their keys from the text of the grid's cells
 * and call LoadTrail again, so the grid follows the table. For that reason the captions, the
 * column constants and the select list have to keep one common order.
 */
#include "document/dialogs/Frm_keyhistory.h"

#include "core/access/cperson.h"
#include "platform/messageservice.h"
#include "core/access/rights.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const char *const kColumns[] = {"住院号", "患者姓名", "入院次数", "病历名称", "修改前关键字内容", "修改后关键字内容",
                                "修改人", "修改时间", "序号"};
constexpr int kColumnCount = 9;
// Positions in kColumns and also in the select list of LoadTrail: 7 is xgrq, 8 is recordid, 0 is
// zhuyuanno and 2 is ruyuancount.
constexpr int kTimeColumn = 7;
constexpr int kNumberColumn = 8;
constexpr int kPatientColumn = 0;
constexpr int kAdmissionColumn = 2;

// The admission count is a number in the table; a text that is none matches no row.
QVariant admission(const QString &text)
{
    bool ok = false;
    // Blanks around the number are accepted: " 2 " gives 2, while "" and "2a" give -1.
    const int count = text.trimmed().toInt(&ok);
    return ok ? QVariant(count) : QVariant(-1);
}
}

TDataBase &Tfm_keyhistory::database() const
{
    return *m_context.database;
}

Tfm_keyhistory::Tfm_keyhistory(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_context(context)
{
    setObjectName(QStringLiteral("fm_keyhistory"));
    setWindowTitle(QStringLiteral("病历修改记录"));
    DBGrid1 = new QTableWidget(0, kColumnCount, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QStringList captions;
    for (const char *caption : kColumns)
        captions << QString::fromUtf8(caption);
    DBGrid1->setHorizontalHeaderLabels(captions);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->verticalHeader()->hide();
    // 100 pixels, or what the caption needs.
    for (int c = 0; c < kColumnCount - 1; ++c)
        DBGrid1->setColumnWidth(c, qMax(100, DBGrid1->horizontalHeader()->sectionSizeHint(c)));
    // With this policy the grid's own actions make up its context menu, so adding N1 and N2 to the
    // grid is enough.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    N1 = new QAction(QStringLiteral("单个删除"), DBGrid1);
    N1->setObjectName(QStringLiteral("N1"));
    N2 = new QAction(QStringLiteral("全部删除"), DBGrid1);
    N2->setObjectName(QStringLiteral("N2"));
    DBGrid1->addAction(N1);
    DBGrid1->addAction(N2);
    connect(N1, &QAction::triggered, this, &Tfm_keyhistory::DeleteOne);
    connect(N2, &QAction::triggered, this, &Tfm_keyhistory::DeleteAll);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    resize(837, 599);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centred within the screen's available area, which leaves out task bars; without a screen
        // the dialog is not moved.
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    LoadTrail();
}

void Tfm_keyhistory::LoadTrail()
{
    DBGrid1->setRowCount(0);
    TQuery query;
    const int rows = database().ExecSql(
        query,
        QStringLiteral("select zhuyuanno, xm, ruyuancount, blname, oldkey, newkey, xgr, xgrq, recordid "
                       "from EMR_KeyHistory where zhuyuanno = :zyh and ruyuancount = :count order by xgrq, recordid"),
        {{QStringLiteral(":zyh"), m_context.Admission().zhuYuanNo},
         {QStringLiteral(":count"), admission(m_context.Admission().ruYuanCount)}});
    // The grid needs its rows before the loop below, because setItem places items only in rows
    // that exist.
    DBGrid1->setRowCount(rows);
    int row = 0;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        for (int c = 0; c < kColumnCount; ++c) {
            QString text;
            if (c == kTimeColumn) {
                // The time gets a fixed format here instead of the variant's own text; a missing
                // or invalid time leaves the cell empty.
                const QDateTime at = query.AsDateTime(QStringLiteral("xgrq"));
                text = at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
            } else {
                text = query.Value(c).toString();
            }
            DBGrid1->setItem(row, c, new QTableWidgetItem(text));
        }
    }
    // Makes the first entry current, so the menu commands have a row to work on before the user
    // clicks one.
    if (rows > 0)
        DBGrid1->setCurrentCell(0, 0);
}

// Looked up for the context's user at each deletion. The menu entries stay enabled without the
// right; their handlers then return before touching the table.
bool Tfm_keyhistory::mayDelete() const
{
    return CheckPower(m_context.User().workNumber, QStringLiteral("关键字痕迹删除权限"));
}

void Tfm_keyhistory::DeleteOne()
{
    if (!mayDelete())
        return;
    const int row = DBGrid1->currentRow();
    if (DBGrid1->rowCount() == 0 || row < 0) {
        MessageService::inform(QStringLiteral("提示"), QStringLiteral("请先选择记录！"));
        return;
    }
    TQuery query;
    // The recordid goes back from cell text to a number, so column 8 has to show it unformatted.
    database().ExecSql(query, QStringLiteral("delete from EMR_KeyHistory where recordid = :id"),
                       {{QStringLiteral(":id"), DBGrid1->item(row, kNumberColumn)->text().toInt()}}, false);
    LoadTrail();
}

void Tfm_keyhistory::DeleteAll()
{
    if (!mayDelete())
        return;
    const int row = DBGrid1->currentRow();
    // Patient and admission come from the current row; LoadTrail lists a single admission, so
    // whichever row is current names the same pair. With no current row nothing is deleted and the
    // grid is just reloaded.
    if (row >= 0 && DBGrid1->rowCount() > 0) {
        TQuery query;
        database().ExecSql(query,
                           QStringLiteral("delete from EMR_KeyHistory where zhuyuanno = :zyh and ruyuancount = :count"),
                           {{QStringLiteral(":zyh"), DBGrid1->item(row, kPatientColumn)->text()},
                            {QStringLiteral(":count"), admission(DBGrid1->item(row, kAdmissionColumn)->text())}},
                           false);
    }
    LoadTrail();
}

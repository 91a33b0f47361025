/*
 * Shows the station's users in a read-only grid and starts the dialogs that change them. The
 * grid's model holds plain text rows, and the other methods find the chosen user through the card
 * in column 0. Adding, changing and deleting pass through unlocked() first and end in Reload(),
 * which reads the rows again and restores the choice. Setting a password goes straight to its own
 * dialog and leaves the grid as it is.
 */
#include "nursedesk/station/Frm_userSet.h"

#include "nursedesk/station/Frm_MiBao.h"
#include "nursedesk/station/Frm_usersetsub.h"
#include "nursedesk/station/stationusers.h"
#include "nursedesk/station/superpassword.h"
#include "core/widgets/textrowsmodel.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"
#include "frame/Frm_AQGZKL.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

struct Column {
    const char *name;
    int width;
};
// The order must match the fields of the rows that StationUsers::List fills: column 0 is read as
// the card and column 1 as the name.
constexpr Column kColumns[] = {{"工作卡号", 58}, {"姓名", 54},     {"性别", 29}, {"科室名称", 68}, {"职位", 61},
                               {"职称", 67},     {"联系电话", 69}, {"住址", 86}, {"状态", 50},     {"权限组", 56}};

} // namespace

Tfm_userSet::Tfm_userSet(QWidget *owner) : QDialog(owner), m_db(*DMod->DataBase)
{
    setObjectName(QStringLiteral("fm_userSet"));
    setWindowTitle(QStringLiteral("口令设置"));
    QStringList headers;
    for (const Column &column : kColumns)
        headers << QString::fromUtf8(column.name);
    m_users = new TextRowsModel(headers, this);
    DBGrid1 = makeNamed<QTableView>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_users);
    // The widths are the least a column gets: no caption is cut.
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        DBGrid1->setColumnWidth(c, qMax(kColumns[c].width, DBGrid1->horizontalHeader()->sectionSizeHint(c)));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMinimumSize(640, 300);

    bu_config = makeNamed<QPushButton>(this, QStringLiteral("bu_config"), QStringLiteral("设置口令"));
    bu_exit = makeNamed<QPushButton>(this, QStringLiteral("bu_exit"), QStringLiteral("退出"));
    suiButton1 = makeNamed<QPushButton>(this, QStringLiteral("suiButton1"), QStringLiteral("新增"));
    suiButton2 = makeNamed<QPushButton>(this, QStringLiteral("suiButton2"), QStringLiteral("修改"));
    suiButton3 = makeNamed<QPushButton>(this, QStringLiteral("suiButton3"), QStringLiteral("删除"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {suiButton1, suiButton2, suiButton3}) {
        // Keeps Enter from pressing a button by accident, here and for the two buttons below.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    for (QPushButton *button : {bu_config, bu_exit}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(bu_config, &QPushButton::clicked, this, &Tfm_userSet::bu_configClick);
    connect(bu_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_userSet::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_userSet::suiButton2Click);
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_userSet::suiButton3Click);
    Reload();
}

// Finds the chosen user again by card, because row numbers shift when users come or go. If B of A,
// B and C was chosen and has been deleted, no card matches and the first row, A, is selected. An
// empty list selects nothing.
void Tfm_userSet::Reload()
{
    // Must be read before SetRows, while the grid still shows the old rows.
    const QString chosen = CurrentCard();
    QVector<QStringList> rows;
    StationUsers::List(m_db, &rows);
    m_users->SetRows(std::move(rows));
    int current = m_users->Rows().isEmpty() ? -1 : 0;
    for (int row = 0; !chosen.isEmpty() && row < m_users->Rows().size(); ++row)
        if (m_users->Rows().at(row).value(0) == chosen)
            current = row;
    if (current >= 0)
        DBGrid1->selectRow(current);
}

// The row is -1 when the grid has no current index, so both ends of the range are checked.
QString Tfm_userSet::CurrentCard() const
{
    const int row = DBGrid1->currentIndex().row();
    return row >= 0 && row < m_users->Rows().size() ? m_users->Rows().at(row).value(0) : QString();
}

// Nothing is remembered here, so the question comes again for each action.
bool Tfm_userSet::unlocked()
{
    return SuperPassword::AskAdministrator(this, m_db);
}

void Tfm_userSet::bu_configClick()
{
    if (m_users->Rows().isEmpty())
        return;
    // Hands the dialog SetUpFor as a callback. No reload follows, since the grid has no password
    // column.
    TF_AQGZKL dialog(this, &Tfm_MiBao::SetUpFor);
    dialog.SetCard(CurrentCard());
    dialog.exec();
}

void Tfm_userSet::suiButton1Click()
{
    if (!unlocked())
        return;
    // The empty card tells the dialog to create a user instead of loading one.
    Tfm_usersetsub dialog(this, QString());
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void Tfm_userSet::suiButton2Click()
{
    // The empty list is tested first, so no password is asked for when there is nobody to change.
    if (m_users->Rows().isEmpty() || !unlocked())
        return;
    Tfm_usersetsub dialog(this, CurrentCard());
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void Tfm_userSet::suiButton3Click()
{
    if (m_users->Rows().isEmpty() || !unlocked())
        return;
    // Taken from column 1 for the question only; the removal goes by card. value() gives an empty
    // text if no row is current.
    const QString name = m_users->Rows().value(DBGrid1->currentIndex().row()).value(1);
    if (!CEmrError::Confirm(QStringLiteral("提示："), QStringLiteral("确定删除用户") + name + QStringLiteral("?")))
        return;
    if (!StationUsers::Remove(m_db, CurrentCard())) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("删除失败"));
        return;
    }
    Reload();
}

/*
 * Shows the data groups in a grid and starts the commands on them. The constructor builds the
 * widgets, then fills the grid through Query, which loads m_rows from the store and draws grid row
 * i from m_rows[i]. The edit and delete handlers rely on that match: they turn the grid's current
 * row into an index and take the group's id from m_rows. After a new, edit or successful delete
 * command the list is read again, so m_rows and the grid are replaced together.
 */
#include "admindesk/datagroups/Frm_datagroup.h"

#include "admindesk/datagroups/Frm_datagroupedit.h"
#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admindesk {

namespace {

const QString prompt = QStringLiteral("提示");

// Besides filling the grid, this text goes to Tfm_datagroupedit, which compares it with 自定义 to
// decide what can be edited. Changing the wording here alone would lock the name and parent of
// custom groups.
QString kindText(const DataGroupStore::Row &row)
{
    return row.custom ? QStringLiteral("自定义") : QStringLiteral("默认");
}

}

// DMod is dereferenced before the body runs, so the data module must exist by then. buildForm
// comes before Query because Query writes to DBGridEh1.
Tfm_datagroup::Tfm_datagroup(QWidget *owner) : QDialog(owner), m_store(*DMod)
{
    setObjectName(QStringLiteral("fm_datagroup"));
    setWindowTitle(QStringLiteral("数据组管理"));
    buildForm();
    Query(QString());
}

void Tfm_datagroup::buildForm()
{
    Edit1 = makeNamed<QLineEdit>(this, QStringLiteral("Edit1"));
    btn_query = makeNamed<QPushButton>(this, QStringLiteral("btn_query"), QStringLiteral("查询"));
    btn_add = makeNamed<QPushButton>(this, QStringLiteral("btn_add"), QStringLiteral("新增"));
    btn_edit = makeNamed<QPushButton>(this, QStringLiteral("btn_edit"), QStringLiteral("编辑"));
    btn_delete = makeNamed<QPushButton>(this, QStringLiteral("btn_delete"), QStringLiteral("删除"));
    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("数据组名称"), this));
    tools->addWidget(Edit1, 1);
    for (QPushButton *button : {btn_query, btn_add, btn_edit, btn_delete}) {
        // Push buttons in a QDialog are auto-default, so without this Enter in Edit1 would click
        // one of them.
        button->setAutoDefault(false);
        tools->addWidget(button);
    }
    const QStringList headers{QStringLiteral("数据组ID"), QStringLiteral("数据组名称"), QStringLiteral("是否自定义数据组"),
                              QStringLiteral("是否启用"), QStringLiteral("从属于数据组ID")};
    DBGridEh1 = makeNamed<QTableWidget>(this, QStringLiteral("DBGridEh1"), 0, int(headers.size()));
    DBGridEh1->setHorizontalHeaderLabels(headers);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->hide();
    // The columns' widths, each at least as wide as its heading.
    const int widths[] = {120, 200, 100, 60, 120};
    // The larger width wins: a heading that needs 130 pixels in the 100-pixel column gets 130. The
    // bound 5 must match the headers, the widths and the texts array in Query.
    for (int column = 0; column < 5; ++column)
        DBGridEh1->setColumnWidth(column, qMax(widths[column], DBGridEh1->horizontalHeader()->sectionSizeHint(column)));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(DBGridEh1, 1);
    resize(680, 480);

    // The signal hands the new text straight to Query, so the list is read again on each change of
    // the text.
    connect(Edit1, &QLineEdit::textChanged, this, &Tfm_datagroup::Query);
    connect(btn_query, &QPushButton::clicked, this, [this] { Query(Edit1->text()); });
    connect(btn_add, &QPushButton::clicked, this, &Tfm_datagroup::addClick);
    connect(btn_edit, &QPushButton::clicked, this, &Tfm_datagroup::editClick);
    connect(btn_delete, &QPushButton::clicked, this, &Tfm_datagroup::deleteClick);
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, &Tfm_datagroup::editClick);
}

void Tfm_datagroup::Query(const QString &filter)
{
    // If the statement fails, readRows has already cleared m_rows, so the grid comes out empty
    // instead of showing old groups.
    m_store.List(filter, &m_rows);
    DBGridEh1->setUpdatesEnabled(false);
    DBGridEh1->setRowCount(0);
    DBGridEh1->setRowCount(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row) {
        const DataGroupStore::Row &group = m_rows.at(row);
        const QString texts[] = {group.id, group.name, kindText(group),
                                 group.inUse ? QStringLiteral("启用") : QStringLiteral("未启用"), group.parent};
        for (int column = 0; column < 5; ++column)
            DBGridEh1->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    DBGridEh1->setUpdatesEnabled(true);
    if (!m_rows.isEmpty())
        DBGridEh1->setCurrentCell(0, 0);
}

// Gives an index that is valid for m_rows, or -1 when the grid has no current row.
int Tfm_datagroup::currentRow() const
{
    const int row = DBGridEh1->currentRow();
    return row >= 0 && row < m_rows.size() ? row : -1;
}

void Tfm_datagroup::addClick()
{
    // Saving keeps that dialog open and it closes through reject, so the result of exec cannot
    // tell whether a group was stored. The list is therefore read again in either case.
    Tfm_datagroupedit(this).exec();
    Query(QString());
}

void Tfm_datagroup::editClick()
{
    const int row = currentRow();
    if (row < 0) {
        CEmrError::ShowError(prompt, QStringLiteral("请选择你要修改的记录！"));
        return;
    }
    Tfm_datagroupedit(this, kindText(m_rows.at(row)), m_rows.at(row).id).exec();
    Query(QString());
    // The list may have become shorter, so the old position is chosen only if it still exists.
    if (row < m_rows.size())
        DBGridEh1->setCurrentCell(row, 0);
}

void Tfm_datagroup::deleteClick()
{
    const int row = currentRow();
    if (row < 0) {
        CEmrError::ShowError(prompt, QStringLiteral("请选择你要删除的记录！"));
        return;
    }
    const QString id = m_rows.at(row).id;
    // Shows the message for a refusal and returns true. Stored gives false, also for CanRemove,
    // where it means that the group may be deleted.
    auto refused = [&](DataGroupStore::Check check) {
        switch (check) {
        case DataGroupStore::Check::Stored:
            return false;
        case DataGroupStore::Check::Default:
            CEmrError::ShowError(prompt, QStringLiteral("默认数据组不能删除"));
            break;
        case DataGroupStore::Check::HasChildren:
            CEmrError::ShowError(prompt, QStringLiteral("该数据组下含有子数据组，不能直接删除!"));
            break;
        default:
            CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("删除失败！"));
            break;
        }
        return true;
    };
    // CanRemove runs before the question, so nobody is asked to confirm a deletion that would be
    // refused. Remove checks again, because the data can change while the question is open.
    if (refused(m_store.CanRemove(id)) || !CEmrError::Confirm(prompt, QStringLiteral("您是否真的要删除!")))
        return;
    if (!refused(m_store.Remove(id)))
        Query(QString());
}

}

/*
 * Offers sub-templates both as a tree and as a searchable list, and inserts the one double-clicked
 * into the active page. A new business item and a changed search text both end in AdvEdit1Change,
 * which refills both views. The tree is built from the top down, each helper taking its query keys
 * from the texts of the nodes above it. Leaves and list cells carry the sub-template's number
 * under NumberRole, and both double-click handlers pass that number to insert.
 */
#include "doctordesk/panels/subtemplatepanel.h"

#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/tdoc.h"
#include "document/tdocview.h"
#include "editor/record/Frm_EditSub.h"
#include "pageeditor/pageeditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// In the tree only sub-template nodes have this role set, which is how a double click tells them
// from folders.
constexpr int NumberRole = Qt::UserRole;
// An index into DMod->ico16.
constexpr int SubTemplateImage = 14;

QString department()
{
    // Departments are matched by name: this text is compared with the KSMC and ksname columns.
    return DMod ? DMod->Person->DeptName : QString();
}

QString userName()
{
    return DMod ? DMod->Person->Name : QString();
}

TDataBase *database()
{
    return DMod ? DMod->DataBase.get() : nullptr;
}

}

SubTemplatePanel::SubTemplatePanel(QWidget *parent, ActiveRecordPage activePage)
    : QWidget(parent), m_activePage(std::move(activePage))
{
    setObjectName(QStringLiteral("AdvToolPanel1"));
    setWindowTitle(QStringLiteral("插入子模板"));

    auto *label = new QLabel(QStringLiteral("子模板名称"), this);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    label->setBuddy(AdvEdit1);
    suiButton1 = new QPushButton(QStringLiteral("隐藏"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("树形"));
    PageControl1->addTab(TabSheet2, QStringLiteral("列表"));

    TreeView2 = new QTreeWidget(TabSheet1);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    TreeView2->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click on a folder opens or closes it; TreeView2DblClick then finds no number there
    // and inserts nothing.
    TreeView2->setExpandsOnDoubleClick(true);
    auto *treeLayout = new QVBoxLayout(TabSheet1);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(TreeView2);

    // The single column shows the name; the number travels in the cell's data.
    DBGridEh1 = new QTableWidget(0, 1, TabSheet2);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("名称")});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *listLayout = new QVBoxLayout(TabSheet2);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(DBGridEh1);

    auto *search = new QHBoxLayout;
    search->addWidget(label);
    search->addWidget(AdvEdit1, 1);
    search->addWidget(suiButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(PageControl1, 1);
    setMinimumWidth(220);

    // This fires on each keystroke, so each one runs the queries of both views.
    connect(AdvEdit1, &QLineEdit::textChanged, this, &SubTemplatePanel::AdvEdit1Change);
    connect(suiButton1, &QPushButton::clicked, this, &SubTemplatePanel::hideRequested);
    connect(TreeView2, &QTreeWidget::itemDoubleClicked, this, &SubTemplatePanel::TreeView2DblClick);
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, &SubTemplatePanel::DBGridEh1DblClick);
}

void SubTemplatePanel::SetBusinessItem(const QString &ywyNo)
{
    // Has to be set before the refill, because QuerySubTemplateList reads it.
    CurYwyNo = ywyNo;
    AdvEdit1Change();
}

void SubTemplatePanel::AdvEdit1Change()
{
    // The tree depends on neither the search text nor the business item. It is built from nothing
    // each time, so folders the user had opened are closed again.
    FillSubTemplateTree();
    QuerySubTemplateList(AdvEdit1->text().trimmed());
}

// Runs a statement that must select SUBMBBH and SUBMBMC, and adds a leaf under parent for each
// row, in the statement's order.
void SubTemplatePanel::addSubTemplates(QTreeWidgetItem *parent, const QString &statement, const SqlParams &params)
{
    TDataBase *db = database();
    if (!db)
        return;
    QIcon icon;
    // A database exists only with DMod, so DMod needs no test of its own here. The list must hold
    // at least 15 images for index 14; otherwise the nodes go without an icon.
    if (DMod->ico16.size() > SubTemplateImage)
        icon = DMod->ico16.at(SubTemplateImage);
    TQuery query;
    const int rows = db->ExecSql(query, statement, params);
    for (int i = 0; i < rows; ++i) {
        query.Seek(i);
        auto *node = new QTreeWidgetItem(parent, QStringList{query.AsString(QStringLiteral("SUBMBMC"))});
        node->setData(0, NumberRole, query.AsString(QStringLiteral("SUBMBBH")));
        node->setIcon(0, icon);
    }
}

void SubTemplatePanel::FillSubTemplateTree()
{
    // Painting is held back while the nodes are added and must be switched on again at the end, so
    // nothing in between may return early.
    TreeView2->setUpdatesEnabled(false);
    TreeView2->clear();
    auto *hospital = new QTreeWidgetItem(TreeView2, QStringList{QStringLiteral("标准全院模板")});
    auto *departmental = new QTreeWidgetItem(TreeView2, QStringList{QStringLiteral("标准专科模板")});
    auto *personal = new QTreeWidgetItem(TreeView2, QStringList{QStringLiteral("个人模板")});
    // Without a database the three top nodes still show, with nothing beneath them.
    if (TDataBase *db = database()) {
        TQuery query;
        // The user's department has to be listed in EMR_KB; if it is not, the departmental and
        // personal branches stay empty.
        const int rows = db->ExecSql(query, QStringLiteral("select KSMC from EMR_KB where KSMC = :dept"),
                                     {{QStringLiteral(":dept"), department()}});
        for (int i = 0; i < rows; ++i) {
            query.Seek(i);
            const QString name = query.AsString(QStringLiteral("KSMC"));
            // The kinds are 0 for departmental, 1 for personal and 2 for hospital-wide
            // sub-templates.
            addSubTemplateItems(new QTreeWidgetItem(departmental, QStringList{name}), 0);
            addSubTemplateItems(new QTreeWidgetItem(personal, QStringList{name}), 1);
        }
        // The hospital-wide ones hang directly under their top node, without levels for
        // department, item or folder.
        addSubTemplates(hospital,
                        QStringLiteral("select SUBMBBH, SUBMBMC from EMR_SUBMB where Kind = 2 order by SUBMBBH"), {});
    }
    TreeView2->setUpdatesEnabled(true);
}

void SubTemplatePanel::addSubTemplateItems(QTreeWidgetItem *departmentNode, int kind)
{
    TDataBase *db = database();
    if (!db)
        return;
    // The node's text is itself the query key, so the department node must show the plain name and
    // nothing more.
    SqlParams params{{QStringLiteral(":kind"), kind}, {QStringLiteral(":dept"), departmentNode->text(0)}};
    // Many sub-templates share a business item; distinct gives one node for each pair of number
    // and name.
    QString statement = QStringLiteral("select distinct ywyNo, ywy from EMR_SUBMB where Kind = :kind and ksName = :dept");
    // Personal sub-templates are narrowed to the signed-in user, and the parameter is added only
    // along with its condition.
    if (kind == 1) {
        statement += QStringLiteral(" and zhxgr = :user");
        params << SqlParam{QStringLiteral(":user"), userName()};
    }
    TQuery query;
    const int rows = db->ExecSql(query, statement + QStringLiteral(" order by ywyNo, ywy"), params);
    for (int i = 0; i < rows; ++i) {
        query.Seek(i);
        // The node has to hang under departmentNode from the start, because addSubTemplateDocs
        // reads the department from its parent's text.
        addSubTemplateDocs(new QTreeWidgetItem(departmentNode, QStringList{query.AsString(QStringLiteral("ywy"))}), kind);
    }
}

void SubTemplatePanel::addSubTemplateDocs(QTreeWidgetItem *item, int kind)
{
    TDataBase *db = database();
    if (!db)
        return;
    // Both names come from the tree: the item's own text and that of the department node above it.
    const SqlParams params{{QStringLiteral(":kind"), kind},
                           {QStringLiteral(":item"), item->text(0)},
                           {QStringLiteral(":dept"), item->parent()->text(0)}};
    TQuery query;
    const int rows = db->ExecSql(query,
                                 QStringLiteral("select distinct Doc from EMR_SUBMB where Kind = :kind and DocEnable = 1 "
                                                "and ywy = :item and ksName = :dept order by Doc"),
                                 params);
    for (int i = 0; i < rows; ++i) {
        query.Seek(i);
        const QString doc = query.AsString(QStringLiteral("Doc"));
        // A copy for each folder keeps :doc from piling up over the loop and out of the last
        // statement, which has no such placeholder.
        SqlParams folderParams = params;
        folderParams << SqlParam{QStringLiteral(":doc"), doc};
        addSubTemplates(new QTreeWidgetItem(item, QStringList{doc}),
                        QStringLiteral("select SUBMBBH, SUBMBMC from EMR_SUBMB where Doc = :doc and DocEnable <> 0 "
                                       "and Kind = :kind and ywy = :item and ksName = :dept order by SUBMBBH"),
                        folderParams);
    }
    // Sub-templates with DocEnable 0 belong to no folder and follow the folders directly under the
    // item.
    addSubTemplates(item,
                    QStringLiteral("select SUBMBBH, SUBMBMC from EMR_SUBMB where Kind = :kind and DocEnable = 0 "
                                   "and ywy = :item and ksName = :dept order by SUBMBBH"),
                    params);
}

void SubTemplatePanel::QuerySubTemplateList(const QString &search)
{
    // Emptied before the database is tested, so that rows of an earlier search do not remain
    // without one.
    DBGridEh1->setRowCount(0);
    TDataBase *db = database();
    if (!db)
        return;
    SqlParams params{{QStringLiteral(":item"), QueryBuilders::integerKey(CurYwyNo)},
                     {QStringLiteral(":dept"), department()}};
    QString condition;
    if (!search.isEmpty()) {
        // The SQL text gets a single backslash as its escape character. Lower case on both sides
        // makes the search ignore case, and the brackets keep the "or" from loosening the
        // conditions before it.
        condition = QStringLiteral(" and (lower(submbmc) like :search escape '\\' or lower(py) like :search escape '\\')");
        params << SqlParam{QStringLiteral(":search"), QueryBuilders::containsPattern(search).toLower()};
    }
    // The server also offers the sub-templates of no business item; the local file never did.
    const QString rowsOf = db->isSqlite() ? QStringLiteral("ywyno = :item and ksname = :dept")
                                          : QStringLiteral("((ywyno = :item and ksname = :dept) or ywyno is null)");
    TQuery query;
    // The parts are joined by "and"; the server's alternative therefore has brackets of its own,
    // or the search would apply only to the rows without a business item.
    const int rows = db->ExecSql(query,
                                 QStringLiteral("select submbbh, submbmc as 名称 from EMR_SUBMB where ") + rowsOf
                                     + condition + QStringLiteral(" order by submbmc, submbbh"),
                                 params);
    DBGridEh1->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        query.Seek(i);
        auto *cell = new QTableWidgetItem(query.AsString(QStringLiteral("名称")));
        // The number is kept unseen in the cell, so that the double click need not search by name,
        // which several sub-templates may share.
        cell->setData(NumberRole, query.AsString(QStringLiteral("submbbh")));
        DBGridEh1->setItem(i, 0, cell);
    }
    // The first hit becomes the current row; an empty result has none.
    if (rows > 0)
        DBGridEh1->setCurrentCell(0, 0);
}

void SubTemplatePanel::TreeView2DblClick()
{
    const QTreeWidgetItem *node = TreeView2->currentItem();
    if (!node)
        return;
    // Folder nodes were given no number and read as an empty text here.
    const QString number = node->data(0, NumberRole).toString();
    if (!number.isEmpty())
        insert(number);
}

void SubTemplatePanel::DBGridEh1DblClick()
{
    // Without a current row the index is -1 and item() returns null.
    const QTableWidgetItem *cell = DBGridEh1->item(DBGridEh1->currentRow(), 0);
    if (cell)
        insert(cell->data(NumberRole).toString());
}

void SubTemplatePanel::insert(const QString &submbbh)
{
    // Asked for at the moment of the insertion, so the sub-template goes to the page that is
    // active now.
    Tfm_EditSub *page = m_activePage ? m_activePage() : nullptr;
    if (!page || page->Editor()->isReadOnly())
        return;
    // The sub-template's elements are merged into the page's document first, since the insertion
    // below works from that same document.
    page->Doc().MergeSubTemplateElements(submbbh);
    TDocView::InsertSubTemplate(page->Doc(), *page->Editor(), submbbh);
}

/*
 * Fills Qt trees with business categories and their items, or with departments, and reads and
 * updates single category and item rows. The tree methods of CEmr are thin fronts for the helpers
 * in the unnamed namespace: a query yields category rows, each becomes a node carrying its code
 * under CodeRole, and addItems reads that code back to query the children. A category node must
 * therefore have its code before its items are added. The record methods find categories by
 * ywhdflbh and items by bh.
 */
#include "document/services/cemr.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"

#include <QTreeWidget>

namespace {

// Positions in context.icons. The number is also kept under StateImageRole, so it can be read back
// from a node that got no icon.
constexpr int CategoryImage = 8;
constexpr int ItemImage = 6;

// The QTreeWidgetItem constructor appends the node to its parent or to the tree, which then owns
// it. A null parent makes a top-level node.
QTreeWidgetItem *addNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &caption)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, caption);
    return node;
}

QTreeWidgetItem *addCodedNode(const DocumentContext &context, QTreeWidget *tree, QTreeWidgetItem *parent,
                              const QString &caption, const QString &code, int stateImage)
{
    QTreeWidgetItem *node = addNode(tree, parent, caption);
    node->setData(0, CEmr::CodeRole, code);
    node->setData(0, CEmr::StateImageRole, stateImage);
    // The list may be shorter than the index. With 7 icons, items (6) get theirs, while categories
    // (8) are left without one instead of reading past the end.
    if (context.icons && stateImage < context.icons->size())
        node->setIcon(0, context.icons->at(stateImage));
    return node;
}

// For an empty caption the null result is passed on as the parent, and addNode then puts the
// categories at the top level.
QTreeWidgetItem *addRoot(QTreeWidget *tree, const QString &caption)
{
    return caption.isEmpty() ? nullptr : addNode(tree, nullptr, caption);
}

enum class ItemKey { Id, Code };

// Appends below whatever the node already holds, so a second call on the same node lists its items
// twice unless the caller removes the children first.
void addItems(const DocumentContext &context, QTreeWidget *tree, QTreeWidgetItem *categoryNode, bool onlyEnabled,
              ItemKey key)
{
    TDataBase *db = context.database;
    if (!db || !categoryNode)
        return;
    TQuery query;
    const QString category = categoryNode->data(0, CEmr::CodeRole).toString();
    if (key == ItemKey::Id)
        db->GetSubItems(query, category, onlyEnabled);
    else
        db->GetSubItemCodes(query, category, onlyEnabled);
    // Must agree with the query chosen above: rows of GetSubItems are read by id, those of
    // GetSubItemCodes by bh.
    const QString keyColumn = key == ItemKey::Id ? QStringLiteral("id") : QStringLiteral("bh");
    for (query.First(); !query.Eof(); query.Next())
        addCodedNode(context, tree, categoryNode, query.AsString(QStringLiteral("mc")), query.AsString(keyColumn),
                     ItemImage);
}

// The category rows of query with their items, under parent (or at the top level).
void addCategories(const DocumentContext &context, QTreeWidget *tree, QTreeWidgetItem *parent, TQuery &query,
                   bool flag, ItemKey key)
{
    for (query.First(); !query.Eof(); query.Next()) {
        QTreeWidgetItem *category = addCodedNode(context, tree, parent, query.AsString(QStringLiteral("ywhdfl")),
                                                 query.AsString(QStringLiteral("ywhdflbh")), CategoryImage);
        // Runs one more query per category, so 20 categories cost 20 item queries. The flag
        // arrives in addItems as onlyEnabled.
        addItems(context, tree, category, flag, key);
    }
}

void fillBusiness(const DocumentContext &context, QTreeWidget *tree, bool restrict, const QString &rootCaption,
                  ItemKey key)
{
    // Clearing comes before the database check, so without a database the old nodes are gone and
    // at most the root remains. It also deletes the nodes, so pointers to them must not be kept
    // across a refill.
    tree->clear();
    QTreeWidgetItem *root = addRoot(tree, rootCaption);
    TDataBase *db = context.database;
    if (!db)
        return;
    TQuery query;
    db->GetCategories(query, context.User().deptNo, restrict);
    addCategories(context, tree, root, query, restrict, key);
}

void addDepartments(const DocumentContext &context, QTreeWidget *tree, QTreeWidgetItem *root, TDataBase &db)
{
    TQuery query;
    // Both the profile and the context must ask for the limit; otherwise all departments of emr_kb
    // are listed.
    const bool ownOnly = db.profile().templateTreeOwnDepartment && context.OwnDeptTemplates();
    if (ownOnly)
        db.ExecSql(query, QStringLiteral("select ksmc from emr_kb where ksmc = :name order by bh"),
                   {{QStringLiteral(":name"), context.User().deptName}});
    else
        db.ExecSql(query, QStringLiteral("select ksmc from emr_kb order by bh"));
    for (query.First(); !query.Eof(); query.Next()) {
        const QString name = query.AsString(QStringLiteral("ksmc"));
        // The name serves as caption and as code, so a reader of CodeRole gets a department name
        // from these nodes, not a ywhdflbh.
        addCodedNode(context, tree, root, name, name, CategoryImage);
    }
}

} // namespace

void CEmr::FillBusinessTree(QTreeWidget *tree, bool restrict, const QString &rootCaption)
{
    fillBusiness(m_context, tree, restrict, rootCaption, ItemKey::Id);
}

void CEmr::FillBusinessItems(QTreeWidget *tree, QTreeWidgetItem *categoryNode, bool onlyEnabled)
{
    addItems(m_context, tree, categoryNode, onlyEnabled, ItemKey::Id);
}

void CEmr::FillBusinessCodeTree(QTreeWidget *tree, bool restrict, const QString &rootCaption)
{
    fillBusiness(m_context, tree, restrict, rootCaption, ItemKey::Code);
}

// Belongs with FillBusinessCodeTree. Using FillBusinessItems on that tree would put ids where its
// other item nodes carry bh.
void CEmr::FillBusinessItemCodes(QTreeWidget *tree, QTreeWidgetItem *categoryNode, bool onlyEnabled)
{
    addItems(m_context, tree, categoryNode, onlyEnabled, ItemKey::Code);
}

void CEmr::FillTemplateTree(QTreeWidget *tree, bool restrict, const QString &rootCaption)
{
    // Unlike fillBusiness, this does not clear the tree, so calls with different captions can
    // stack several roots in one tree.
    QTreeWidgetItem *root = addRoot(tree, rootCaption);
    TDataBase *db = this->db();
    if (!db)
        return;
    // Specialty templates are filed by department where the template lists expect department nodes.
    if (rootCaption == QStringLiteral("专科模板") && db->profile().olderTemplateList) {
        addDepartments(m_context, tree, root, *db);
        return;
    }
    TQuery query;
    db->GetEnabledCategories(query, m_context.User().deptNo, restrict);
    addCategories(m_context, tree, root, query, restrict, ItemKey::Id);
}

CEmr::TYwhdMain CEmr::GetYwhdMain(const QString &categoryCode)
{
    TYwhdMain category;
    TDataBase *db = this->db();
    if (!db)
        return category;
    TQuery query;
    // The left join keeps a category whose ksbh matches no department; only ksmc is then null.
    // Fewer than one row leaves the default record, the same result as having no database.
    if (db->ExecSql(query,
                    QStringLiteral("select c.ywhdflbh, c.ywhdfl, c.enable, c.kszy, c.ksbh, c.sort, k.ksmc"
                                   " from Emr_Ywhd c left join EMR_KB k on k.bh = c.ksbh where c.ywhdflbh = :code"),
                    {{QStringLiteral(":code"), categoryCode}}) < 1)
        return category;
    category.ywhdflbh = query.AsString(QStringLiteral("ywhdflbh"));
    category.ywhdfl = query.AsString(QStringLiteral("ywhdfl"));
    // Any nonzero number counts as true, so a stored 2 is read as true and written back by
    // SaveYwhdMain as 1.
    category.Enable = query.AsInteger(QStringLiteral("enable")) != 0;
    category.kszy = query.AsInteger(QStringLiteral("kszy")) != 0;
    category.ksbh = query.AsString(QStringLiteral("ksbh"));
    category.ksmc = query.AsString(QStringLiteral("ksmc"));
    category.sort = query.AsInteger(QStringLiteral("sort"));
    return category;
}

CEmr::TYwhdSub CEmr::GetYwhdSub(const QString &itemCode)
{
    TYwhdSub item;
    TDataBase *db = this->db();
    if (!db)
        return item;
    TQuery query;
    if (db->ExecSql(query, QStringLiteral("select bh, mc, enable, sort from Emr_ywhdMx where bh = :code"),
                    {{QStringLiteral(":code"), itemCode}}) < 1)
        return item;
    item.bh = query.AsString(QStringLiteral("bh"));
    item.mc = query.AsString(QStringLiteral("mc"));
    item.Enable = query.AsInteger(QStringLiteral("enable")) != 0;
    item.sort = query.AsInteger(QStringLiteral("sort"));
    return item;
}

// Updates an existing row and never inserts one. The code only selects the row and cannot be
// changed here, and ksmc is not written because it belongs to the joined department table.
bool CEmr::SaveYwhdMain(const TYwhdMain &category)
{
    TDataBase *db = this->db();
    if (!db)
        return false;
    TQuery query;
    db->ExecSql(query,
                QStringLiteral("update Emr_Ywhd set ywhdfl = :name, enable = :enable, kszy = :kszy, ksbh = :dept,"
                               " sort = :sort where ywhdflbh = :code"),
                {{QStringLiteral(":name"), category.ywhdfl},
                 {QStringLiteral(":enable"), category.Enable ? 1 : 0},
                 {QStringLiteral(":kszy"), category.kszy ? 1 : 0},
                 {QStringLiteral(":dept"), category.ksbh},
                 {QStringLiteral(":sort"), category.sort},
                 {QStringLiteral(":code"), category.ywhdflbh}},
                false);
    // An update that runs but matches no row, as with an unknown code, is reported as false too.
    return !query.Failed() && query.RowsAffected() > 0;
}

bool CEmr::SaveYwhdSub(const TYwhdSub &item)
{
    TDataBase *db = this->db();
    if (!db)
        return false;
    TQuery query;
    db->ExecSql(query,
                QStringLiteral("update Emr_ywhdMx set mc = :name, enable = :enable, sort = :sort where bh = :code"),
                {{QStringLiteral(":name"), item.mc},
                 {QStringLiteral(":enable"), item.Enable ? 1 : 0},
                 {QStringLiteral(":sort"), item.sort},
                 {QStringLiteral(":code"), item.bh}},
                false);
    return !query.Failed() && query.RowsAffected() > 0;
}

/*
 * Reads the sub-templates of one department from EMR_SUBMB and shapes them into two trees of plain
 * nodes. Load runs one statement per kind and keeps the rows in query order; Build can then be
 * repeated for each search text without the database. Build groups the rows of a kind by item and
 * has itemNode make each item's folders and leaves, so the sort order of the statement carries
 * through to the nodes. The grouping holds pointers into the row lists, which must stay unchanged
 * while Build runs.
 */
#include "nursedesk/mainwindow/subtemplatetree.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace nursedesk {

namespace {

QList<SubTemplateTree::Row> loadKind(TDataBase &db, int kind, const QString &department, const QString &card)
{
    QString statement = QStringLiteral("select SUBMBBH, SUBMBMC, Py, ywy, Doc, DocEnable from EMR_SUBMB"
                                       " where Kind = :kind and ksName = :dept");
    SqlParams params{{QStringLiteral(":kind"), kind}, {QStringLiteral(":dept"), department}};
    // The card is bound only together with the condition that names it; kind 0 ignores the
    // argument.
    if (kind == 1) {
        statement += QStringLiteral(" and yhNO = :card");
        params << SqlParam{QStringLiteral(":card"), card};
    }
    // Items and folders appear in the order of their first row, so this sort decides the order of
    // the tree.
    statement += QStringLiteral(" order by ywyNo, ywy, SUBMBBH");
    TQuery query;
    QList<SubTemplateTree::Row> rows;
    const int count = db.ExecSql(query, statement, params);
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        query.Seek(i);
        SubTemplateTree::Row row;
        row.code = query.AsString(QStringLiteral("SUBMBBH"));
        row.name = query.AsString(QStringLiteral("SUBMBMC"));
        row.pinyin = query.AsString(QStringLiteral("Py"));
        row.item = query.AsString(QStringLiteral("ywy"));
        row.folder = query.AsString(QStringLiteral("Doc"));
        // 1 gives inFolder and 0 gives loose; a null leaves both false, and itemNode then shows
        // the row nowhere.
        if (!query.IsNull(QStringLiteral("DocEnable"))) {
            row.inFolder = query.AsInteger(QStringLiteral("DocEnable")) != 0;
            row.loose = !row.inFolder;
        }
        rows.append(row);
    }
    return rows;
}

bool matches(const SubTemplateTree::Row &row, const QString &search)
{
    return search.isEmpty() || row.name.contains(search, Qt::CaseInsensitive)
           || row.pinyin.contains(search, Qt::CaseInsensitive);
}

SubTemplateTree::Node leaf(const SubTemplateTree::Row &row)
{
    return {row.name, row.code, {}};
}

// One item's node: its folders, then its loose sub-templates.
SubTemplateTree::Node itemNode(const QString &item, const QList<const SubTemplateTree::Row *> &rows,
                               const QString &search)
{
    SubTemplateTree::Node node{item, QString(), {}};
    QStringList folders;
    // One matching row admits its folder, and the name is taken once however many rows match.
    for (const SubTemplateTree::Row *row : rows)
        if (row->inFolder && matches(*row, search) && !folders.contains(row->folder))
            folders.append(row->folder);
    for (const QString &folder : folders) {
        SubTemplateTree::Node folderNode{folder, QString(), {}};
        // The search is not applied again: if A and B share a folder and only A matches, both are
        // listed.
        for (const SubTemplateTree::Row *row : rows)
            if (row->inFolder && row->folder == folder)
                folderNode.children.append(leaf(*row));
        node.children.append(folderNode);
    }
    for (const SubTemplateTree::Row *row : rows)
        if (row->loose && matches(*row, search))
            node.children.append(leaf(*row));
    return node;
}

SubTemplateTree::Node rootNode(const QString &caption, const QString &department,
                               const QList<SubTemplateTree::Row> &rows, const QString &search)
{
    // Items in the order of their first row, each with its rows.
    QStringList items;
    // Runs parallel to items: entry i holds the rows of items.at(i).
    QList<QList<const SubTemplateTree::Row *>> itemRows;
    // The loop variable must be a reference, as its address is kept; the address of a copy would
    // dangle after the pass.
    for (const SubTemplateTree::Row &row : rows) {
        int index = items.indexOf(row.item);
        if (index < 0) {
            index = int(items.size());
            items.append(row.item);
            itemRows.append(QList<const SubTemplateTree::Row *>());
        }
        itemRows[index].append(&row);
    }
    SubTemplateTree::Node departmentNode{department, QString(), {}};
    // Items were collected before any matching, so an item without a hit keeps its node, with no
    // children.
    for (int i = 0; i < items.size(); ++i)
        departmentNode.children.append(itemNode(items.at(i), itemRows.at(i), search));
    return {caption, QString(), {departmentNode}};
}

} // namespace

SubTemplateTree::Rows SubTemplateTree::Load(TDataBase &db, const QString &department, const QString &card)
{
    return {department, loadKind(db, 0, department, card), loadKind(db, 1, department, card)};
}

QList<SubTemplateTree::Node> SubTemplateTree::Build(const Rows &rows, const QString &search)
{
    // A text of blanks only becomes empty here and so matches every row.
    const QString text = search.trimmed();
    return {rootNode(QStringLiteral("标准模板"), rows.department, rows.standard, text),
            rootNode(QStringLiteral("个人模板"), rows.department, rows.personal, text)};
}

} // namespace nursedesk

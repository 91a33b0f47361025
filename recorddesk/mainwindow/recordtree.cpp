/*
 * Shapes the record tree as plain data, so the window has only to copy nodes into widgets. Build
 * reads the root kinds first and then fills those whose name is kRecordsRoot or kChartRoot; other
 * roots stay without children. Record nodes point into Tree::records by index, so that list must
 * keep its order as long as the nodes are used.
 */
#include "recorddesk/mainwindow/recordtree.h"

#include "chart/ttwd.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace RecordDeskTree {

namespace {

// Copies a group and, recursively, its children. A node above record level keeps record at -1 and
// so can't be opened as a record.
Node fromGroup(const DocumentGroups::Node &group)
{
    Node node;
    node.text = group.text;
    node.image = DocumentGroups::ImageOf(group.level);
    if (group.level == DocumentGroups::Level::Record)
        node.record = group.row;
    for (const DocumentGroups::Node &child : group.children)
        node.children.append(fromGroup(child));
    return node;
}

} // namespace

Tree Build(TDataBase &db, const QString &zhuYuanNo)
{
    Tree tree;
    // Without an inpatient number not even the roots are listed.
    if (zhuYuanNo.isEmpty())
        return tree;
    TQuery query;
    db.ExecSql(query, QStringLiteral("select BH, LXBH, MC from EMR_BingAnRoot order by BH"));
    for (query.First(); !query.Eof(); query.Next())
        tree.roots.append({query.AsString(QStringLiteral("BH")), query.AsString(QStringLiteral("LXBH")),
                           query.AsString(QStringLiteral("MC"))});
    // recordsRead and the -1 in weeks remember what has been read, so several roots of the same
    // name share one look-up. A flag is used for the records because an empty list is a valid
    // result.
    bool recordsRead = false;
    QList<Node> recordNodes;
    int weeks = -1;
    for (const Root &root : std::as_const(tree.roots)) {
        Node top{root.mc, kTopImage, -1, 0, {}};
        if (root.mc == kRecordsRoot) {
            if (!recordsRead) {
                TQuery documents;
                db.GetPatientDocuments(documents, zhuYuanNo, QString(), 1, kRecordsRoot);
                // The list is stored in the tree before grouping, since the groups' row numbers
                // refer to it.
                tree.records = DocumentGroups::Read(documents);
                for (const DocumentGroups::Node &category : DocumentGroups::Group(tree.records))
                    recordNodes.append(fromGroup(category));
                recordsRead = true;
            }
            top.children = recordNodes;
        } else if (root.mc == kChartRoot) {
            if (weeks < 0)
                weeks = TTWD::WeekCount(db, zhuYuanNo);
            // Weeks count from 1: a week count of 3 gives nodes for weeks 1, 2 and 3, and 0 gives
            // none.
            for (int week = 1; week <= weeks; ++week)
                top.children.append(Node{WeekText(week), kWeekImage, -1, week, {}});
        }
        tree.nodes.append(top);
    }
    return tree;
}

QString WeekText(int week)
{
    return QStringLiteral("第") + QString::number(week) + QStringLiteral("周");
}

} // namespace RecordDeskTree

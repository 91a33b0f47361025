/*
 * Reads the tree's top rows from EMR_NURSEROOT, then fills each according to its name. Build
 * gathers every root before it loads contents: KindOf picks the branch, the two record kinds get
 * document rows and their groups, and the chart gets a week count. WeekText and WeekOf are
 * inverses, so a week number can travel through a node's caption and be recovered.
 */
#include "warddesk/mainwindow/nursingtree.h"

#include "chart/ttwd.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace NursingTree {

namespace {

const QString kNursing = QStringLiteral("护理记录");
const QString kDoctor = QStringLiteral("住院病历");
const QString kChart = QStringLiteral("三测单");

} // namespace

Kind KindOf(const QString &name)
{
    if (name == kNursing)
        return Kind::Nursing;
    if (name == kDoctor)
        return Kind::Doctor;
    if (name == kChart)
        return Kind::Chart;
    return Kind::Other;
}

QList<TopNode> Build(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    QList<TopNode> nodes;
    TQuery roots;
    db.ExecSql(roots, QStringLiteral("select BH, LXBH, MC from EMR_NURSEROOT order by BH"));
    for (int row = 0; row < roots.RecordCount(); ++row) {
        roots.Seek(row);
        TopNode node;
        node.root = {roots.AsString(QStringLiteral("BH")), roots.AsString(QStringLiteral("LXBH")),
                     roots.AsString(QStringLiteral("MC"))};
        node.kind = KindOf(node.root.MC);
        nodes.append(node);
    }
    for (TopNode &node : nodes) {
        switch (node.kind) {
        case Kind::Nursing:
        case Kind::Doctor: {
            TQuery documents;
            // Both record kinds share this branch; the root's own name is the argument that tells
            // their documents apart.
            db.GetPatientDocuments(documents, zhuYuanNo, ruYuanCount, 1, node.root.MC);
            node.rows = DocumentGroups::Read(documents);
            node.groups = DocumentGroups::Group(node.rows);
            break;
        }
        case Kind::Chart:
            node.weeks = TTWD::WeekCount(db, zhuYuanNo);
            break;
        case Kind::Other:
            break;
        }
    }
    return nodes;
}

QString WeekText(int week)
{
    return QStringLiteral("第") + QString::number(week) + QStringLiteral("周");
}

int WeekOf(const QString &text)
{
    if (!text.startsWith(QStringLiteral("第")) || !text.endsWith(QStringLiteral("周")))
        return 0;
    bool ok = false;
    // Drops the first and last characters: "第12周" has four, so mid(1, 2) yields "12". "第周" leaves
    // nothing to convert and gives 0.
    const int week = text.mid(1, text.size() - 2).toInt(&ok);
    return ok ? week : 0;
}

} // namespace NursingTree

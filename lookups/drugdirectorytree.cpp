/*
 * Turns the flat directory rows into tree nodes and answers questions about a node later. A node
 * carries its row's index, so Path and SubTreeIds must be given the same list in the same order
 * that Fill had. Fill first groups row indexes by parent id, then works down from the top rows
 * through a list of nodes still to be expanded. The finished nodes join the tree widget in one go
 * at the end.
 */
#include "lookups/drugdirectorytree.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>
#include <QVector>

namespace DrugDirectoryTree {

namespace {

QTreeWidgetItem *rowItem(const QList<TYanPinDate> &rows, int index)
{
    auto *item = new QTreeWidgetItem(QStringList{rows.at(index).Dirname});
    item->setData(0, RowRole, index);
    return item;
}

}

void Fill(QTreeWidget *tree, const QList<TYanPinDate> &rows, Unreached unreached)
{
    const QString top = QStringLiteral("-1");
    QHash<QString, QVector<int>> children;
    QVector<int> tops;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).paraid == top)
            tops.append(i);
        else
            children[rows.at(i).paraid].append(i);
    }
    tree->clear();
    // One flag per row, set before its node is made: it keeps a row from being added twice and
    // ends the walk when parents form a loop.
    QVector<bool> added(rows.size(), false);
    QList<QTreeWidgetItem *> topItems;
    QVector<QTreeWidgetItem *> pending;
    for (int index : tops) {
        added[index] = true;
        QTreeWidgetItem *item = rowItem(rows, index);
        topItems << item;
        pending.append(item);
    }
    auto hangChildren = [&] {
        while (!pending.isEmpty()) {
            QTreeWidgetItem *parent = pending.takeLast();
            const auto it = children.constFind(rows.at(RowIndex(parent)).id);
            if (it == children.constEnd())
                continue;
            QList<QTreeWidgetItem *> items;
            for (int index : *it) {
                if (added[index])
                    continue;
                added[index] = true;
                QTreeWidgetItem *item = rowItem(rows, index);
                items << item;
                pending.append(item);
            }
            parent->addChildren(items);
        }
    };
    hangChildren();
    if (unreached == Unreached::AtTop) {
        // First the rows whose parent is missing, with what hangs under them; then what is left (a
        // loop of parents), each at the top.
        QSet<QString> ids;
        for (const TYanPinDate &row : rows)
            ids.insert(row.id);
        for (const bool parentMissing : {true, false}) {
            for (int index = 0; index < rows.size(); ++index) {
                // Example for the second pass: if row 5 has parent 6 and row 6 has parent 5, row 5
                // goes to the top, hangChildren puts 6 under it, and 5 is not added again under 6.
                if (added[index] || (parentMissing && ids.contains(rows.at(index).paraid)))
                    continue;
                added[index] = true;
                QTreeWidgetItem *item = rowItem(rows, index);
                topItems << item;
                pending.append(item);
                // Expanded at once, so the rows below this one are flagged before the loop reaches
                // them and do not land at the top too.
                hangChildren();
            }
        }
    }
    tree->addTopLevelItems(topItems);
}

int RowIndex(const QTreeWidgetItem *item)
{
    return item ? item->data(0, RowRole).toInt() : -1;
}

QString Path(const QTreeWidgetItem *item, const QList<TYanPinDate> &rows)
{
    QStringList ids;
    // Climbs to the root and puts each id in front: node 12 under top directory 3 gives
    // ";-1;3;12;".
    for (; item; item = item->parent())
        ids.prepend(rows.at(RowIndex(item)).id);
    return QStringLiteral(";-1;") + ids.join(QLatin1Char(';')) + QLatin1Char(';');
}

int Depth(const QTreeWidgetItem *item)
{
    // No node gives 0 as well, the same as a top-level one.
    int depth = 0;
    while (item && item->parent()) {
        item = item->parent();
        ++depth;
    }
    return depth;
}

QList<int> SubTreeIds(const QTreeWidgetItem *item, const QList<TYanPinDate> &rows)
{
    QList<int> ids;
    if (!item)
        return ids;
    ids << rows.at(RowIndex(item)).id.toInt();
    for (int i = 0; i < item->childCount(); ++i)
        ids << SubTreeIds(item->child(i), rows);
    return ids;
}

}

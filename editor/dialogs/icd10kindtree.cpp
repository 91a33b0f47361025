/*
 * Turns two flat lists into the items of a tree widget. Fill indexes the kinds by big kind code
 * and by parent id, hangs the first level under each big kind, then works through the nodes that
 * still await their children. Kind nodes store an index into the kinds list, so the caller must
 * keep that list in the same order while it uses the tree.
 */
#include "editor/dialogs/icd10kindtree.h"

#include <QHash>
#include <QTreeWidget>
#include <QVector>

namespace Icd10KindTree {

namespace {

QTreeWidgetItem *kindItem(const QList<TICD10kind> &kinds, int index)
{
    auto *item = new QTreeWidgetItem(QStringList{kinds.at(index).KindName});
    item->setData(0, KindIndexRole, index);
    return item;
}

}

void Fill(QTreeWidget *tree, const QList<Icd10BigKind> &bigKinds, const QList<TICD10kind> &kinds)
{
    const QString top = QStringLiteral("-1");
    QHash<QString, QVector<int>> topKinds;   // big kind code -> kinds directly under it
    QHash<QString, QVector<int>> subKinds;   // parent id -> its sub-kinds
    for (int i = 0; i < kinds.size(); ++i) {
        const TICD10kind &kind = kinds.at(i);
        if (kind.parentid == top)
            topKinds[kind.Bigkindcode].append(i);
        else
            subKinds[kind.parentid].append(i);
    }

    tree->clear();
    QList<QTreeWidgetItem *> topItems;
    // Marks placed kinds by list index. Without it, kinds that name each other as parent could
    // keep the loop below running once one of them is reached.
    QVector<bool> added(kinds.size(), false);
    QVector<QTreeWidgetItem *> pending;
    for (const Icd10BigKind &bigKind : bigKinds) {
        auto *topItem = new QTreeWidgetItem(QStringList{bigKind.name});
        topItem->setData(0, BigKindRole, bigKind.code);
        topItem->setData(0, KindIndexRole, -1);
        topItems << topItem;
        for (int index : topKinds.value(bigKind.code)) {
            if (added[index])
                continue;
            added[index] = true;
            QTreeWidgetItem *item = kindItem(kinds, index);
            topItem->addChild(item);
            pending.append(item);
        }
    }
    // Taking from the end affects only the order of visits: siblings keep the list's order,
    // because a node's children are collected together.
    while (!pending.isEmpty()) {
        QTreeWidgetItem *parent = pending.takeLast();
        const auto it = subKinds.constFind(kinds.at(parent->data(0, KindIndexRole).toInt()).id);
        if (it == subKinds.constEnd())
            continue;
        QList<QTreeWidgetItem *> children;
        for (int index : *it) {
            if (added[index])
                continue;
            added[index] = true;
            QTreeWidgetItem *item = kindItem(kinds, index);
            children << item;
            pending.append(item);
        }
        parent->addChildren(children);
    }
    // The subtrees are complete by now, so the widget takes them in one insertion.
    tree->addTopLevelItems(topItems);
}

int KindIndex(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KindIndexRole).toInt() : -1;
}

QString BigKindCode(const QTreeWidgetItem *item)
{
    // Only top nodes carry BigKindRole, hence the climb to the root.
    while (item && item->parent())
        item = item->parent();
    return item ? item->data(0, BigKindRole).toString() : QString();
}

}

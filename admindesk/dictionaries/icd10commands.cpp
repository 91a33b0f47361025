/*
 * Turns a command and the selected tree node into the arguments of the category dialog. The node
 * is resolved to its big kind and its index in `kinds`, and the command then decides which codes
 * are passed on.
 */
#include "admindesk/dictionaries/icd10commands.h"

#include "editor/dialogs/icd10kindtree.h"

#include <QTreeWidgetItem>

namespace admindesk {

namespace {

// Counts the steps up to the root: 0 for a top node, 2 for a grandchild. The node must not be
// null.
int depth(const QTreeWidgetItem *node)
{
    int level = 0;
    for (; node->parent(); node = node->parent())
        ++level;
    return level;
}

}

bool CategoryArgs(Icd10Command command, const QTreeWidgetItem *node, const QList<TICD10kind> &kinds,
                  Icd10CategoryArgs *args)
{
    const QString top = QStringLiteral("-1");
    if (!node) {
        if (command != Icd10Command::AddNode)
            return false;
        *args = {QString(), QString(), 0, top};
        return true;
    }
    // A big kind is a node of level 0 whose children have the parent "-1".
    const QString bigKind = Icd10KindTree::BigKindCode(node);
    // A negative index marks a big kind; any other is used in `kinds`, which must be the list the
    // tree was filled from.
    const int index = Icd10KindTree::KindIndex(node);
    const bool isBigKind = index < 0;
    const int level = depth(node);
    const QString parent = isBigKind ? top : kinds.at(index).parentid;
    const QString own = isBigKind ? bigKind : kinds.at(index).id;
    switch (command) {
    case Icd10Command::AddNode:
        *args = {bigKind, QString(), level, parent};
        break;
    // Under a big kind this gives level 1 and parent "-1"; under a kind of level 1 it gives level
    // 2 and that kind's id.
    case Icd10Command::AddChild:
        *args = {bigKind, QString(), level + 1, isBigKind ? top : own};
        break;
    case Icd10Command::Rename:
        *args = {isBigKind ? QString() : bigKind, own, level, parent};
        break;
    }
    return true;
}

}

#include "admindesk/dictionaries/icd10commands.h"

#include "editor/dialogs/icd10kindtree.h"

#include <QTreeWidgetItem>

namespace admindesk {

namespace {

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
    const QString bigKind = Icd10KindTree::BigKindCode(node);
    const int index = Icd10KindTree::KindIndex(node);
    if (index < 0) {
        switch (command) {
        case Icd10Command::AddNode:
            *args = {bigKind, QString(), 0, top};
            break;
        case Icd10Command::AddChild:
            *args = {bigKind, QString(), 1, top};
            break;
        case Icd10Command::Rename:
            *args = {QString(), bigKind, 0, top};
            break;
        }
        return true;
    }
    const TICD10kind &kind = kinds.at(index);
    const int level = depth(node);
    switch (command) {
    case Icd10Command::AddNode:
        *args = {bigKind, QString(), level, kind.parentid};
        break;
    case Icd10Command::AddChild:
        *args = {bigKind, QString(), level + 1, kind.id};
        break;
    case Icd10Command::Rename:
        *args = {bigKind, kind.id, level, kind.parentid};
        break;
    }
    return true;
}

}

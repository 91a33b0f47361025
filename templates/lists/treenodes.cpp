/*
 * Follows parent links up from a node, which must not be null; a top-level node is its own root
 * and has level 0.
 */
#include "templates/lists/treenodes.h"

#include <QTreeWidgetItem>

namespace TreeNodes {

QTreeWidgetItem *rootOf(QTreeWidgetItem *node)
{
    while (node->parent())
        node = node->parent();
    return node;
}

int levelOf(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

} // namespace TreeNodes

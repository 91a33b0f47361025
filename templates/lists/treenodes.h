#pragma once

class QTreeWidgetItem;

// Where a node of a template tree stands: its root (the kind of template) and its depth below it.
namespace TreeNodes {
QTreeWidgetItem *rootOf(QTreeWidgetItem *node);
int levelOf(const QTreeWidgetItem *node);
} // namespace TreeNodes

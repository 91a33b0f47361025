#pragma once

#include "lookups/drugrows.h"

#include <QList>
#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

// The directory tree of the drug list, built in one pass over the rows (in their id order): top
// directories have parent "-1", the others hang under their parent; a row no chain from the top
// reaches is left out (or, when asked, put at the top level with what hangs under it), and none is
// added twice.
namespace DrugDirectoryTree {

constexpr int RowRole = Qt::UserRole; // index of the node's row

enum class Unreached { LeftOut, AtTop };

void Fill(QTreeWidget *tree, const QList<TYanPinDate> &rows, Unreached unreached = Unreached::LeftOut);
int RowIndex(const QTreeWidgetItem *item); // -1 for no node
// The node's path as AllPara holds it: ";-1;" and every id from the top down, each with ";".
QString Path(const QTreeWidgetItem *item, const QList<TYanPinDate> &rows);
// The depth of the node, the top level being 0.
int Depth(const QTreeWidgetItem *item);
// The ids of the node and every node below it, the node's own first, depth first.
QList<int> SubTreeIds(const QTreeWidgetItem *item, const QList<TYanPinDate> &rows);

}

#pragma once

#include "editor/dialogs/ticd10kind.h"

#include <QList>
#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

// The classification tree of the ICD-10 dictionary: big kinds on top, under each the kinds whose
// parent is "-1" and whose big kind is that node's, under a kind its sub-kinds by parent alone.
// Built in one pass over the kinds; a kind that no chain from a big kind reaches is left out, and no
// kind is added twice.
namespace Icd10KindTree {

// Item data in column 0: a top node carries its big kind code; a kind node its index in kinds.
constexpr int BigKindRole = Qt::UserRole;
constexpr int KindIndexRole = Qt::UserRole + 1;

void Fill(QTreeWidget *tree, const QList<Icd10BigKind> &bigKinds, const QList<TICD10kind> &kinds);
// -1 for a top node or no node.
int KindIndex(const QTreeWidgetItem *item);
// The big kind code of the node's top node.
QString BigKindCode(const QTreeWidgetItem *item);

}

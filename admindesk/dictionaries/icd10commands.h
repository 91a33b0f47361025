#pragma once

#include "editor/dialogs/ticd10kind.h"

#include <QList>
#include <QString>

class QTreeWidgetItem;

namespace admindesk {

// What the category commands of the ICD-10 editor hand to its category dialog.
enum class Icd10Command { AddNode, AddChild, Rename };

struct Icd10CategoryArgs {
    QString bigKindCode; // the big kind the category belongs to; empty when renaming a big kind
    QString key;         // the row edited: a big kind's code or a kind's id; empty for a new row
    int level = 0;       // 0 a big kind, 1 a kind under it, and so on
    QString parentId;    // the parent kind's id, "-1" directly under a big kind
};

// The arguments of the command on the node (a node of Icd10KindTree::Fill over kinds). Without a
// node only "添加项目" acts, on a new big kind; false when the command does not act.
bool CategoryArgs(Icd10Command command, const QTreeWidgetItem *node, const QList<TICD10kind> &kinds,
                  Icd10CategoryArgs *args);

}

#pragma once

#include "core/db/sqlstatement.h"

#include <QIcon>
#include <QList>
#include <QString>

class QComboBox;
class QTreeWidget;
class QWidget;
class TDataBase;

// The small helpers the forms share for code lists, trees and keys.
namespace FormHelpers {

// Fills list with the text column of the table's rows meeting condition (may be empty), ordered by
// the key column; each item carries its key text as item data. Gives the number of items.
int FillCodeList(TDataBase &db, QComboBox *list, const QString &table, const QString &keyColumn,
                 const QString &textColumn, const QString &condition = QString(), const SqlParams &params = {});

// Enter moves the focus of window on as Tab does; any other key is left alone. True when it acted.
bool EnterToTab(QWidget *window, int key);

// Icons by level (the data module's ico16): 11 for the top level, 8 for the next, 0 deeper.
void SetTreeIcons(QTreeWidget *tree, const QList<QIcon> &icons);

}

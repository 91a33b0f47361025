#pragma once

#include <QSqlDatabase>
#include <QString>

// The administration workstation's menu a new database starts with: seven first-level menus and
// one visible item per form the workstation opens, filed under the menu of its code's first two
// digits, with a one-line description and no icon.
bool InsertStandardMenu(QSqlDatabase &db, QString *error);

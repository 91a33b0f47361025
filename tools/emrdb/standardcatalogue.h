#pragma once

#include <QSqlDatabase>
#include <QString>

// The business categories and items a new database starts with: the usual record kinds of a
// hospital, so that templates can be filed at once. The administrator switches them on or off and
// orders them later; items whose ids the programs treat specially keep those ids.
bool InsertStandardCatalogue(QSqlDatabase &db, QString *error);

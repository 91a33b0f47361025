#pragma once

#include <QSqlDatabase>
#include <QString>

namespace EmrSchema {

// Inserts the standard code lists the registration forms choose from (occupations by the major
// groups of GB/T 6565, regions at province level, marital status and the other lists of
// Emr_DataValues by GB/T 2261 and the health-record codes) into a new database; run by the creation
// of a site's database, inside its transaction.
bool insertCodeLists(QSqlDatabase &db, QString *error);

}

#pragma once

#include "core/db/connectionsettings.h"

#include <QSqlDatabase>
#include <QString>

// Opens an outside database (HIS, laboratory, imaging, interface configuration) as the named
// second Qt SQL connection, replacing any connection of that name. The driver is configuration:
// QPSQL, QODBC where a site has one, or QSQLITE with settings.Database a file relative to the
// program folder that must exist. settings.Password is plain or in the "{protected}" form, which is
// unprotected here (unreadable gives an empty password). Each setting reaches the driver through
// its own setter. False with *error set, the password never in it; db is then closed.
bool OpenOutsideConnection(QSqlDatabase &db, const QString &connectionName, const QString &driver,
                           const ConnectionSettings &settings, QString *error);

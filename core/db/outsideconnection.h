#pragma once

#include "core/db/connectionsettings.h"

#include <QSqlDatabase>
#include <QString>

// Opens an outside database (HIS, laboratory, imaging, interface configuration) as the named
// second Qt SQL connection, replacing any connection of that name. The driver is configuration:
// QPSQL, QODBC where a site has one, or QSQLITE with settings.Database a file relative to the
// program folder that must exist. settings.Password is plain or in the "{protected}" form, which is
// unprotected here (unreadable gives an empty password). Each setting reaches the driver through
// its own setter. False with *error set, the password never in it; db is then closed. Statements
// prepared on a connection of that name are forgotten whenever it is opened or closed here.
bool OpenOutsideConnection(QSqlDatabase &db, const QString &connectionName, const QString &driver,
                           const ConnectionSettings &settings, QString *error);

// Opens an outside database by a complete ODBC connection text (a HIS that is reached by its own
// connection string) through Qt's ODBC driver. The text holds the login: it is never shown or
// logged, and *error never quotes it.
bool OpenOutsideConnectString(QSqlDatabase &db, const QString &connectionName, const QString &connectString,
                              QString *error);

// Closes and removes the named connection that db holds.
void CloseOutsideConnection(QSqlDatabase &db, const QString &connectionName);

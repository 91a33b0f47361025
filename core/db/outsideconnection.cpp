#include "core/db/outsideconnection.h"

#include "platform/programfolder.h"
#include "platform/secretbox.h"
#include "core/db/sqlitefileuri.h"

#include <QDir>
#include <QSqlError>

bool OpenOutsideConnection(QSqlDatabase &db, const QString &connectionName, const QString &driver,
                           const ConnectionSettings &settings, QString *error)
{
    if (db.isOpen())
        db.close();
    db = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    db = QSqlDatabase::addDatabase(driver, connectionName);
    if (!db.isValid()) {
        *error = db.lastError().text();
        return false;
    }
    const QString password = SecretBox::isProtected(settings.Password) ? SecretBox::unprotect(settings.Password)
                                                                        : settings.Password;
    if (driver == QLatin1String("QSQLITE")) {
        // An existing file only: a mistyped name must not silently create an empty database.
        const QString file = QDir(ProgramFolder::path()).absoluteFilePath(settings.Database);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(SqliteFileUri(file));
    } else {
        db.setHostName(settings.host());
        if (settings.port() > 0)
            db.setPort(settings.port());
        db.setDatabaseName(settings.Database);
        db.setUserName(settings.User);
        db.setPassword(password);
    }
    if (db.open())
        return true;
    QString text = db.lastError().text();
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    *error = text;
    return false;
}

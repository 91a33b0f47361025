/*
 * Opens and closes named Qt SQL connections to outside databases. Both open functions start from
 * freshConnection, which clears away whatever holds the name, then hand the settings or the
 * connection text to the driver and mask secrets in its error text. After a failed open the name
 * stays registered until the next open or CloseOutsideConnection removes it.
 */
#include "core/db/outsideconnection.h"

#include "platform/programfolder.h"
#include "platform/secretbox.h"
#include "core/db/sqlitefileuri.h"
#include "core/db/tquery.h"

#include <QDir>
#include <QSqlError>

namespace {

QSqlDatabase freshConnection(QSqlDatabase &db, const QString &connectionName, const QString &driver)
{
    TQuery::ForgetPrepared(connectionName);
    if (db.isOpen())
        db.close();
    // The handle is dropped before removeDatabase, because Qt warns that a connection is still in
    // use while a copy of it exists.
    db = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    return QSqlDatabase::addDatabase(driver, connectionName);
}

// The error text without the connection text and without any value of a password key in it.
QString withoutSecrets(QString text, const QString &connectString)
{
    if (!connectString.isEmpty())
        text.replace(connectString, QStringLiteral("***"));
    for (const QString &part : connectString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The value is everything after the first '=', so "PWD=ab=cd" gives "ab=cd" whole.
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        if (value.size() > 2)
            text.replace(value, QStringLiteral("***"));
    }
    return text;
}

}

bool OpenOutsideConnection(QSqlDatabase &db, const QString &connectionName, const QString &driver,
                           const ConnectionSettings &settings, QString *error)
{
    db = freshConnection(db, connectionName, driver);
    // The handle is invalid when Qt cannot load the named driver.
    if (!db.isValid()) {
        *error = db.lastError().text();
        return false;
    }
    const QString password = SecretBox::isProtected(settings.Password) ? SecretBox::unprotect(settings.Password)
                                                                        : settings.Password;
    if (driver == QLatin1String("QSQLITE")) {
        // An existing file only: a mistyped name must not silently create an empty database.
        const QString file = QDir(ProgramFolder::path()).absoluteFilePath(settings.Database);
        // Without this option the SQLite driver would take the URI set below for a plain file
        // name.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(SqliteFileUri(file));
    } else {
        db.setHostName(settings.host());
        // A port of 0 or less is not set, which leaves the driver's default in force.
        if (settings.port() > 0)
            db.setPort(settings.port());
        db.setDatabaseName(settings.Database);
        db.setUserName(settings.User);
        db.setPassword(password);
    }
    if (db.open())
        return true;
    QString text = db.lastError().text();
    // Replacing an empty text would put the stars between all the characters of the message. The
    // password masked here is the unprotected one, the form the driver was given.
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    *error = text;
    return false;
}

bool OpenOutsideConnectString(QSqlDatabase &db, const QString &connectionName, const QString &connectString,
                              QString *error)
{
    db = freshConnection(db, connectionName, QStringLiteral("QODBC"));
    if (!db.isValid()) {
        *error = db.lastError().text();
        return false;
    }
    db.setDatabaseName(connectString);
    if (db.open())
        return true;
    *error = withoutSecrets(db.lastError().text(), connectString);
    return false;
}

void CloseOutsideConnection(QSqlDatabase &db, const QString &connectionName)
{
    TQuery::ForgetPrepared(connectionName);
    if (db.isValid())
        db.close();
    db = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
}

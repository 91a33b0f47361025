#include "tools/emrdb/newdatabase.h"

#include "core/access/inputcodes.h"
#include "core/password/workpassword.h"
#include "core/schema/codelists.h"
#include "core/schema/emrschema.h"
#include "tools/emrdb/createoptions.h"
#include "tools/emrdb/standardcatalogue.h"
#include "tools/emrdb/standardmenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>

namespace {

const char *const connectionName = "emrdb";

// The first administrator may log in everywhere and holds every right (group 10); his card is
// recorded as the built-in administrator's. An empty password leaves the password-changed mark
// unset, so the login policy makes him change it first.
bool insertAdministrator(QSqlDatabase &db, const CreateOptions &options, QString *error)
{
    const QString password = options.adminPasswordEmpty ? QString() : options.adminPassword;
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "INSERT INTO EMR_YHB (GZKH, XM, ZT, DoctorWorkStation, SysManager, recorddesk, warddesk, qxzid, Mm, MMXGBJ) "
        "VALUES (?, ?, 1, 1, 1, 1, 1, 10, ?, ?)"));
    query.addBindValue(options.adminCard);
    query.addBindValue(options.adminCard);
    query.addBindValue(MakeStoredPassword(password));
    query.addBindValue(password.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    // The user administration shows this card as the built-in administrator.
    query.prepare(QStringLiteral("INSERT INTO Emr_XTCSB (MC, CSZ) VALUES ('AdminCard', ?)"));
    query.addBindValue(options.adminCard);
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

bool createSchema(QSqlDatabase &db, const CreateOptions &options, QString *error)
{
    return EmrSchema::create(db, error, [&options](QSqlDatabase &open, QString *stepError) {
        return insertAdministrator(open, options, stepError) && FillInputCodes(open, stepError)
            && InsertStandardCatalogue(open, stepError) && EmrSchema::insertCodeLists(open, stepError)
            && InsertStandardMenu(open, stepError);
    });
}

} // namespace

bool NewDatabase::create(const CreateOptions &options, QString *error)
{
    return options.kind == 2 ? createFile(options, error) : createOnServer(options, error);
}

// The file is built under a temporary name beside the target and renamed at the end, so an existing
// file is only replaced by a complete one.
bool NewDatabase::createFile(const CreateOptions &options, QString *error)
{
    const QFileInfo target(options.file);
    if (target.exists() && !options.force) {
        *error = QStringLiteral("%1 already exists; use --force to replace it").arg(target.filePath());
        return false;
    }
    if (target.exists() && !target.isFile()) {
        *error = QStringLiteral("%1 is not a file").arg(target.filePath());
        return false;
    }
    if (!target.absoluteDir().exists()) {
        *error = QStringLiteral("the folder %1 does not exist").arg(target.absolutePath());
        return false;
    }
    const QString building = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.new").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));

    // Owner-only before the first byte of patient data, as the backups are; SQLite's journal takes
    // the file's mode.
    {
        QFile file(building);
        if (!file.open(QIODevice::WriteOnly)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            *error = QStringLiteral("cannot write %1").arg(target.filePath());
            QFile::remove(building);
            return false;
        }
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(connectionName));
        db.setDatabaseName(building);
        if (!db.open())
            *error = db.lastError().text();
        else
            ok = createSchema(db, options, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(connectionName));

    // One rename that replaces the old file, so a failure leaves the old one in place.
    if (ok && std::rename(QFile::encodeName(building).constData(),
                          QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        *error = QStringLiteral("cannot write %1").arg(target.filePath());
        ok = false;
    }
    if (!ok)
        QFile::remove(building);
    return ok;
}

bool NewDatabase::createOnServer(const CreateOptions &options, QString *error)
{
    if (!ensureServerDatabase(options, error))
        return false;
    bool ok = false;
    {
        QSqlDatabase db = serverConnection(options, options.database);
        if (!db.open())
            *error = db.lastError().text();
        else
            ok = createSchema(db, options, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(connectionName));
    return ok;
}

// A new installation names a database that is not there yet: it is made through the server's
// maintenance database, in UTF-8, under exactly the name given.
bool NewDatabase::ensureServerDatabase(const CreateOptions &options, QString *error)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    bool ok = false;
    {
        QSqlDatabase db = serverConnection(options, QStringLiteral("postgres"));
        if (!db.open()) {
            // No maintenance database to reach: the named one may still exist.
            ok = true;
        } else {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
            query.addBindValue(options.database);
            if (!query.exec()) {
                *error = query.lastError().text();
            } else if (query.next()) {
                ok = true;
            } else if (!plainName.match(options.database).hasMatch()) {
                *error = QStringLiteral("the database %1 does not exist, and only a name of letters, digits and "
                                        "\"_\" can be made").arg(options.database);
            } else if (!query.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0")
                                       .arg(options.database))) {
                *error = query.lastError().text();
            } else {
                ok = true;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(connectionName));
    return ok;
}

QSqlDatabase NewDatabase::serverConnection(const CreateOptions &options, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QLatin1String(connectionName));
    db.setHostName(options.host);
    if (options.port > 0)
        db.setPort(options.port);
    db.setDatabaseName(database);
    db.setUserName(options.user);
    db.setPassword(options.serverPassword);
    return db;
}

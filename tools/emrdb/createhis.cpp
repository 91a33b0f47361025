/*
 * Creates a development HIS database from the command line, either as an SQLite file (kind 2) or
 * on a PostgreSQL server (kind 1). Run() turns the arguments into HisOptions, and create()
 * prepares the target, opens it and hands the connection to HisSchema::create() for the tables.
 * Both server steps use the same connection name one after the other, so each must close and
 * remove its connection before the next begins. Errors travel back as text through the error
 * pointer, and only Run() prints them.
 */
#include "tools/emrdb/createhis.h"

#include "orders/hisschema.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

const char *const connectionName = "emrdb-his";

struct HisOptions {
    int kind = 0;
    QString file;
    bool force = false;
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
    bool sample = false;
};

bool parse(const QStringList &arguments, HisOptions *o, QString *error)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Takes the argument after the option and moves i past it, so the loop does not read the
        // value as an option. It fails when the option is the last argument.
        const auto value = [&](QString *target) {
            if (i + 1 >= arguments.size())
                return (*error = arg + QStringLiteral(" needs a value")), false;
            *target = arguments[++i];
            return true;
        };
        QString text;
        if (arg == QLatin1String("--kind")) {
            if (!value(&text))
                return false;
            // Text that is not a number becomes 0, which the check of the kind at the end rejects.
            o->kind = text.toInt();
        } else if (arg == QLatin1String("--file")) {
            if (!value(&o->file))
                return false;
        } else if (arg == QLatin1String("--force")) {
            o->force = true;
        } else if (arg == QLatin1String("--sample")) {
            o->sample = true;
        } else if (arg == QLatin1String("--server")) {
            if (!value(&text))
                return false;
            // "db1,5433" gives host db1 and port 5433. Without a comma, or with a port that is not
            // a number, the port is 0 and the driver's default applies.
            const QStringList hostPort = text.split(QLatin1Char(','));
            o->host = hostPort.first();
            o->port = hostPort.size() > 1 ? hostPort[1].toInt() : 0;
        } else if (arg == QLatin1String("--database")) {
            if (!value(&o->database))
                return false;
        } else if (arg == QLatin1String("--user")) {
            if (!value(&o->user))
                return false;
        } else if (arg == QLatin1String("--password-env")) {
            if (!value(&text))
                return false;
            // The option carries the name of an environment variable, which keeps the password
            // itself off the command line. An unset variable gives an empty password.
            o->password = qEnvironmentVariable(text.toLocal8Bit().constData());
        } else {
            return (*error = QStringLiteral("unknown option ") + arg), false;
        }
    }
    // These checks wait until all options are read, so their order on the command line does not
    // matter. Options that belong to the other kind are accepted and have no effect.
    if (o->kind == 2 && o->file.isEmpty())
        return (*error = QStringLiteral("--file is required with --kind 2")), false;
    if (o->kind == 1 && (o->host.isEmpty() || o->database.isEmpty() || o->user.isEmpty()))
        return (*error = QStringLiteral("--server, --database and --user are required with --kind 1")), false;
    if (o->kind != 1 && o->kind != 2)
        return (*error = QStringLiteral("--kind must be 1 (server) or 2 (file)")), false;
    return true;
}

QSqlDatabase serverConnection(const HisOptions &o, const QString &database)
{
    // The connection is registered under the shared name but not yet opened. The caller opens it,
    // and removes the name once its own handle is gone.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QLatin1String(connectionName));
    db.setHostName(o.host);
    if (o.port > 0)
        db.setPort(o.port);
    db.setDatabaseName(database);
    db.setUserName(o.user);
    db.setPassword(o.password);
    return db;
}

// A missing database of a plain name is made through the maintenance database, in UTF-8.
bool ensureServerDatabase(const HisOptions &o, QString *error)
{
    // The name goes into CREATE DATABASE as text, since an identifier cannot be bound. The pattern
    // leaves no room for quotes and allows at most 63 characters, the usual PostgreSQL limit for a
    // name.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    // Stays true when the maintenance database cannot be opened. The target may exist all the
    // same, so create() goes on and its own attempt to open it decides.
    bool ok = true;
    {
        QSqlDatabase db = serverConnection(o, QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
            query.addBindValue(o.database);
            if (!query.exec()) {
                *error = query.lastError().text();
                ok = false;
            } else if (!query.next()) {
                // The pattern applies only when the database has to be made; an existing one may
                // have any name. The quotes in the statement keep capital letters, and template0
                // allows UTF-8 whatever encoding the server's default template has.
                if (!plainName.match(o.database).hasMatch()) {
                    *error = QStringLiteral("only a database name of letters, digits and \"_\" can be made");
                    ok = false;
                } else if (!query.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0")
                                           .arg(o.database))) {
                    *error = query.lastError().text();
                    ok = false;
                }
            }
        }
        db.close();
    }
    // Must come after the inner block: the handle and the query have to be destroyed first, or Qt
    // warns that the connection is still in use.
    QSqlDatabase::removeDatabase(QLatin1String(connectionName));
    return ok;
}

bool create(const HisOptions &o, QString *error)
{
    if (o.kind == 2) {
        const QFileInfo target(o.file);
        if (target.exists() && !o.force)
            return (*error = QStringLiteral("%1 already exists; use --force to replace it").arg(o.file)), false;
        // The old file is deleted so that the schema starts from an empty database. It is already
        // gone if a later step fails.
        if (target.exists() && !QFile::remove(o.file))
            return (*error = QStringLiteral("cannot replace %1").arg(o.file)), false;
    } else if (!ensureServerDatabase(o, error)) {
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db = o.kind == 2 ? QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(connectionName))
                                      : serverConnection(o, o.database);
        if (o.kind == 2)
            db.setDatabaseName(o.file);
        if (!db.open())
            *error = db.lastError().text();
        else
            ok = HisSchema::create(db, o.sample, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(connectionName));
    // A file that was only partly built is deleted, after the connection to it has been released.
    // A server database is left in place.
    if (!ok && o.kind == 2)
        QFile::remove(o.file);
    return ok;
}

} // namespace

QString CreateHis::usage()
{
    return QStringLiteral(
        "  emrdb create-his --kind 2 --file PATH [--force] [--sample]\n"
        "  emrdb create-his --kind 1 --server HOST[,PORT] --database NAME --user USER [--password-env VAR] [--sample]\n"
        "  makes a development HIS database (order tables, dictionaries, sheet views); --sample adds dictionary rows\n");
}

// Expects only the arguments after the command name, as any unknown word is an error. Returns 2
// with the usage text for bad arguments, 1 when making the database fails and 0 on success, when
// the file or database name is the only output.
int CreateHis::Run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    HisOptions options;
    QString error;
    if (!parse(arguments, &options, &error)) {
        err << "emrdb: " << error << "\n" << usage();
        return 2;
    }
    if (!create(options, &error)) {
        err << "emrdb: " << error << "\n";
        return 1;
    }
    out << (options.kind == 2 ? options.file : options.database) << "\n";
    return 0;
}

/*
 * Gives a test a database of its own: an SQLite file in the fixture's folder, or a newly created
 * PostgreSQL database that the destructor drops. EMR_TEST_PG describes the server, and
 * backendNames() turns what is available into data rows from which the constructor takes its back
 * end. The constructor hands over to createSqlite() or createServer(), which record failures in
 * m_error. The query helpers then work on the connection held by m_db, except valueOf() and
 * valueOn(), which take one from the caller.
 */
#include "tests/support/testdatabase.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/emrschema.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
const QString sqliteName = QStringLiteral("sqlite");
const QString serverName = QStringLiteral("postgresql");

QString uniqueName(const QString &prefix)
{
    // Process id and a 64-bit random number keep test processes that run side by side apart.
    // Prefix emr_t_, process 4711 and the number 255 give emr_t_4711_ff: lower-case letters,
    // digits and underscores, which can stand unquoted in CREATE DATABASE.
    return prefix + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_')
        + QString::number(QRandomGenerator::system()->generate64(), 16);
}

// A short-lived connection to the server's maintenance database.
class AdminConnection {
public:
    explicit AdminConnection(const ConnectionSettings &settings)
        : m_name(uniqueName(QStringLiteral("emr-test-admin-")))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(settings.host());
        if (settings.port() > 0)
            db.setPort(settings.port());
        db.setUserName(settings.User);
        db.setPassword(settings.Password);
        db.setDatabaseName(QStringLiteral("postgres"));
        // Limits the wait for a server that does not answer, which would otherwise last as long as
        // the system's own timeout.
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~AdminConnection()
    {
        // Passing false keeps database() from opening the connection again. The temporary handle
        // dies with this statement, so none is left when the connection is removed.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Reads m_error, which exec() also sets, so after a failed statement this is false although
    // the connection is still up.
    bool isOpen() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    bool exec(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (query.exec(statement))
            return true;
        m_error = query.lastError().text();
        return false;
    }

private:
    QString m_name;
    QString m_error;
};

bool serverRequired()
{
    return qEnvironmentVariable("EMR_REQUIRE_PG") == QLatin1String("1");
}

// Whether the server answers; asked once per process.
bool serverReachable(QString *why)
{
    // Starts at -1 for not asked yet, then stays 0 or 1, with reason filled only for 0. A server
    // started later is not noticed by this process.
    static int state = -1;
    static QString reason;
    if (state < 0) {
        ConnectionSettings settings;
        if (!TestDatabase::serverSettings(&settings)) {
            reason = QStringLiteral("EMR_TEST_PG is not set");
            state = 0;
        } else {
            AdminConnection admin(settings);
            state = admin.isOpen() ? 1 : 0;
            if (!admin.isOpen())
                reason = admin.error();
        }
    }
    if (why)
        *why = reason;
    return state == 1;
}
}

bool TestDatabase::serverSettings(ConnectionSettings *settings)
{
    const QString text = qEnvironmentVariable("EMR_TEST_PG").trimmed();
    if (text.isEmpty())
        return false;
    QString host, port;
    // Parts are split at spaces, so a value cannot contain one. section() from field 1 keeps later
    // equals signs: password=a=b gives "a=b". Unknown keys are passed over.
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        const QString value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            host = value;
        else if (key == QLatin1String("port"))
            port = value;
        else if (key == QLatin1String("user"))
            settings->User = value;
        else if (key == QLatin1String("password"))
            settings->Password = value;
    }
    // Host and port share one field: host=db1 port=5433 becomes "db1,5433", and without a port it
    // is just "db1".
    settings->Server = port.isEmpty() ? host : host + QLatin1Char(',') + port;
    return true;
}

QStringList TestDatabase::configuredBackendNames()
{
    QStringList names{sqliteName};
    ConnectionSettings settings;
    // Looks only at the variable and does not connect, so the server can be listed here while
    // backendNames() leaves it out.
    if (serverSettings(&settings))
        names << serverName;
    return names;
}

QStringList TestDatabase::backendNames()
{
    QStringList names{sqliteName};
    QString why;
    // A server that does not answer just loses its rows, unless EMR_REQUIRE_PG is 1: then the
    // current test fails, so that a run on SQLite alone does not pass for a full one.
    if (serverReachable(&why))
        names << serverName;
    else if (serverRequired())
        QTest::qFail(qPrintable(QStringLiteral("PostgreSQL is required but not available: ") + why),
                     __FILE__, __LINE__);
    return names;
}

void TestDatabase::addBackendColumn()
{
    QTest::addColumn<QString>("backend");
}

void TestDatabase::addBackendRows()
{
    // Qt Test needs the column before the first row.
    addBackendColumn();
    for (const QString &name : backendNames())
        QTest::newRow(qPrintable(name)) << name;
}

// qData() fetches the current row's value by column name, so this constructor works only in a test
// function whose data has the "backend" column.
TestDatabase::TestDatabase(Schema schema)
    : TestDatabase(*static_cast<QString *>(QTest::qData("backend", qMetaTypeId<QString>())), schema)
{
}

TestDatabase::TestDatabase(const QString &backend, Schema schema)
    : m_backend(backend)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // Has to come before createSqlite(), which takes the path of its file from the program folder.
    ProgramFolder::setPath(m_dir.path());
    if (backend == sqliteName)
        createSqlite(schema);
    else if (backend == serverName)
        createServer(schema);
    else
        m_error = QStringLiteral("unknown back end ") + backend;
}

TestDatabase::~TestDatabase()
{
    // The fixture's own connection goes first; WITH (FORCE) then ends sessions that others still
    // have on the database, which would otherwise block the drop.
    closeDatabase();
    if (!m_serverDatabase.isEmpty()) {
        AdminConnection admin(m_settings);
        if (admin.isOpen())
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_serverDatabase + QStringLiteral(" WITH (FORCE)"));
    }
}

bool TestDatabase::applySchema(QSqlDatabase &db, Schema schema)
{
    if (schema == Schema::None)
        return true;
    QString error;
    if (EmrSchema::create(db, &error))
        return true;
    m_error = QStringLiteral("schema: ") + error;
    return false;
}

bool TestDatabase::createSqlite(Schema schema)
{
    const QString file = ProgramFolder::file(QStringLiteral("emr.mdb"));
    // The tables are made over a plain Qt connection under a name of its own, which is closed and
    // removed before TDataBase connects.
    const QString setupName = uniqueName(QStringLiteral("emr-test-setup-"));
    bool ok = false;
    {
        QSqlDatabase setup = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), setupName);
        setup.setDatabaseName(file);
        if (!setup.open())
            m_error = setup.lastError().text();
        else
            ok = applySchema(setup, schema);
        setup.close();
    }
    // setup has left its scope by now, as Qt requires that no handle is in use when a connection
    // is removed.
    QSqlDatabase::removeDatabase(setupName);
    if (!ok)
        return false;
    DatabaseContext context = TDMod::ProgramContext();
    // A test that builds its own tables starts from an empty file.
    context.refusesForeignFile = schema == Schema::Full;
    m_db = TDataBase::Create(2, ConnectionSettings{}, context);
    if (!m_db->Connect(2)) {
        m_error = QStringLiteral("cannot connect to ") + file;
        m_db.reset();
        return false;
    }
    return true;
}

bool TestDatabase::createServer(Schema schema)
{
    if (!serverSettings(&m_settings)) {
        m_error = QStringLiteral("EMR_TEST_PG is not set");
        return false;
    }
    {
        AdminConnection admin(m_settings);
        if (!admin.isOpen()) {
            m_error = admin.error();
            return false;
        }
        const QString name = uniqueName(QStringLiteral("emr_t_"));
        if (!admin.exec(QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" ENCODING 'UTF8'"))) {
            m_error = admin.error();
            return false;
        }
        // Recorded only after CREATE DATABASE succeeded, and before anything else can fail: the
        // destructor drops exactly what was created, even when the connection or the schema fails
        // later.
        m_serverDatabase = name;
    }
    m_settings.Database = m_serverDatabase;
    m_db = TDataBase::Create(1, m_settings, TDMod::ProgramContext());
    if (!m_db->Connect(1)) {
        m_error = QStringLiteral("cannot connect to ") + m_serverDatabase;
        m_db.reset();
        return false;
    }
    // Unlike on SQLite, the schema is created over the connection of m_db itself. If that fails,
    // m_db stays set and only m_error makes isValid() false.
    QSqlDatabase db = m_db->connection();
    return applySchema(db, schema);
}

bool TestDatabase::isValid() const
{
    // m_error is not cleared by later successes, so a failed exec(), even one the test expects,
    // turns this false for good.
    return m_db && m_error.isEmpty();
}

QString TestDatabase::error() const
{
    return m_error;
}

QString TestDatabase::backend() const
{
    return m_backend;
}

bool TestDatabase::isSqlite() const
{
    return m_backend == sqliteName;
}

TDataBase &TestDatabase::db()
{
    // Requires a successful connection: m_db is null after a failed one and after closeDatabase().
    return *m_db;
}

QSqlDatabase TestDatabase::connection() const
{
    return m_db ? m_db->connection() : QSqlDatabase();
}

QString TestDatabase::folder() const
{
    return m_dir.path();
}

ConnectionSettings TestDatabase::settings() const
{
    return m_settings;
}

int TestDatabase::kind() const
{
    return isSqlite() ? 2 : 1;
}

QVariant TestDatabase::value(const QString &statement, const SqlParams &params)
{
    return valueOf(db(), statement, params);
}

QVariant TestDatabase::valueOf(TDataBase &db, const QString &statement, const SqlParams &params)
{
    TQuery query;
    if (db.ExecSql(query, statement, params) == 0)
        return QVariant();
    return query.Value(0);
}

QVariant TestDatabase::valueOn(const QSqlDatabase &connection, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(connection);
    bool ok = query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    ok = ok && query.exec();
    // The failure comes back as text, so a comparison with the expected value fails and shows the
    // reason. An invalid QVariant, by contrast, means that the query ran and found no row.
    if (!ok) {
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        return QStringLiteral("<failed: %1>").arg(query.lastError().text());
    }
    return query.next() ? query.value(0) : QVariant();
}

int TestDatabase::count(const QString &statement, const SqlParams &params)
{
    TQuery query;
    const int rows = db().ExecSql(query, statement, params);
    // -1 keeps a failed statement apart from a count of zero. The result is the first column of
    // the first row, not the number of rows: a select count(*) that finds 7 returns one row and
    // gives 7.
    if (query.Failed())
        return -1;
    return rows == 0 ? 0 : query.Value(0).toInt();
}

QStringList TestDatabase::rows(const QString &statement, const SqlParams &params)
{
    TQuery query;
    db().ExecSql(query, statement, params);
    QStringList result;
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList columns;
        for (int c = 0; c < query.FieldCount(); ++c)
            columns << query.Value(c).toString();
        // Values 3 and abc become "3|abc". A null turns into empty text and cannot be told from an
        // empty string here.
        result << columns.join(QLatin1Char('|'));
    }
    return result;
}

bool TestDatabase::exec(const QString &statement, const SqlParams &params)
{
    QSqlQuery query(connection());
    // Without parameters the statement is run directly, not prepared. PostgreSQL cannot prepare
    // statements such as create function or create trigger, so those have to come this way.
    if (params.isEmpty()) {
        if (query.exec(statement))
            return true;
        m_error = query.lastError().text();
        return false;
    }
    if (!query.prepare(statement)) {
        m_error = query.lastError().text();
        return false;
    }
    for (const SqlParam &param : params)
        query.bindValue(param.name, param.value);
    if (!query.exec()) {
        m_error = query.lastError().text();
        return false;
    }
    return true;
}

void TestDatabase::closeDatabase()
{
    // After this db() must not be called, and connection() returns an invalid handle. The server
    // database itself stays until the destructor, so other connections can go on using it.
    m_db.reset();
}

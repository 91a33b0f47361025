/*
 * Opens and closes the suite's main connection (a PostgreSQL server, the local file or a local
 * instance) and a second SQLite connection for another file. Statements on the main connection
 * pass through runStatement, which adds a transaction of its own where the profile asks for one,
 * records the result and decides what the user sees. On top of that sit the numbering of new rows
 * with retries, the storage of the symbol data and the conversion of dates for binding. The
 * dialect operations at the end are neutral defaults for derived classes to override. Connect must
 * succeed before the main connection is of use.
 */
#include "core/db/tdatabase.h"

#include "core/db/databaseerrortext.h"
#include "core/db/numberclashpause.h"
#include "core/db/sqlitefileuri.h"
#include "core/db/taccessdatebase.h"
#include "core/db/tquery.h"
#include "core/db/tsqldatebase.h"
#include "core/profile/programprofile.h"
#include "core/schema/emrschema.h"
#include "platform/messageservice.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <atomic>

namespace {
const QString serverDriver = QStringLiteral("QPSQL");
const QString fileDriver = QStringLiteral("QSQLITE");
const QString sqliteDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString sqliteDateFormat = QStringLiteral("yyyy-MM-dd");
const QString localInstanceDatabase = QStringLiteral("emr");

int nextObjectNumber()
{
    // Qt keeps connections in one registry for the whole process, so each object needs names of
    // its own. The atomic counter keeps them distinct even when objects are made on different
    // threads.
    static std::atomic<int> counter{0};
    return ++counter;
}

void showDatabaseError(const QString &text)
{
    MessageService::ask({QStringLiteral("数据库错误"), text, MessageIcon::Critical, {MessageButton::Ok}});
}

// Whole non-negative numbers only; anything else is no key.
bool wholeNumber(const QString &text, qint64 *number)
{
    const QString trimmed = text.trimmed();
    // Any number of 18 digits fits in a qint64, so the conversion below cannot overflow.
    if (trimmed.isEmpty() || trimmed.size() > 18)
        return false;
    for (const QChar c : trimmed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *number = trimmed.toLongLong();
    return true;
}

// A port after the comma must be a number from 1 to 65535; the driver's default is taken only where
// none is given.
QString portRefusal(const ConnectionSettings &settings, const QString &setting)
{
    // Without a comma there is nothing to refuse. With one, a port() that is not positive means
    // the text after it was no usable port.
    if (!settings.Server.contains(QLatin1Char(',')) || settings.port() > 0)
        return QString();
    return QStringLiteral("设置 %1 的端口“%2”无效：端口应为 1 到 65535 之间的数字。")
        .arg(setting, settings.Server.section(QLatin1Char(','), 1, 1).trimmed());
}

}

TDataBase::TDataBase(const ConnectionSettings &settings, const DatabaseContext &context)
    : m_settings(settings), m_context(context)
{
    // Static because the context keeps only a pointer: the default has to outlive every object
    // that falls back on it.
    static const ProgramProfile defaultProfile;
    if (!m_context.profile)
        m_context.profile = &defaultProfile;
    const int number = nextObjectNumber();
    m_mainName = QStringLiteral("emr-main-%1").arg(number);
    m_secondName = QStringLiteral("emr-second-%1").arg(number);
    // The second connection is registered at once, so secondConnection() finds its name throughout
    // the object's life. The main one is added only on connecting, when its driver is known.
    QSqlDatabase::addDatabase(fileDriver, m_secondName);
}

TDataBase::~TDataBase()
{
    // Both connections are closed and their prepared statements forgotten before the names are
    // removed, because Qt warns and leaves queries unusable when a connection is removed while in
    // use.
    Close();
    CloseSecond();
    QSqlDatabase::removeDatabase(m_mainName);
    QSqlDatabase::removeDatabase(m_secondName);
}

std::unique_ptr<TDataBase> TDataBase::Create(int kind, const ConnectionSettings &settings,
                                              const DatabaseContext &context)
{
    if (kind == 2)
        return std::make_unique<TAccessDateBase>(settings, context);
    return std::make_unique<TSqlDateBase>(settings, context);
}

void TDataBase::showPlain(const QString &text) const
{
    MessageService::ask({profile().title, text, MessageIcon::Information, {MessageButton::Ok}});
}

TemplateUser TDataBase::signedInUser() const
{
    // Asked anew on each call, so a change of user takes effect without a new database object.
    // Without a callback an empty user is returned.
    return m_context.user ? m_context.user() : TemplateUser{};
}

bool TDataBase::Connect(int kind)
{
    switch (kind) {
    case 1:
        return connectServer(kind);
    case 2:
        return connectFile();
    case 0:
        return profile().knowsLocalInstance && connectLocalInstance();
    default:
        return false;
    }
}

void TDataBase::Close()
{
    // The prepared statements belong to the open connection and have to go before it closes.
    TQuery::ForgetPrepared(m_mainName);
    if (QSqlDatabase::contains(m_mainName)) {
        QSqlDatabase db = QSqlDatabase::database(m_mainName, false);
        db.close();
    }
    // With -1 isConnected() is false at once, and forgetting the transaction state keeps an
    // unfinished transaction from being joined after the next connect.
    m_kind = -1;
    forgetTransactions();
}

QSqlDatabase TDataBase::freshMain(const QString &driver)
{
    Close();
    if (QSqlDatabase::contains(m_mainName)) {
        QSqlDatabase db = QSqlDatabase::database(m_mainName, false);
        // The registered connection is reused when the driver stays the same; a registered
        // connection cannot change its driver, so otherwise it is removed and added again.
        if (db.driverName() == driver)
            return db;
        // The local handle is let go first, since removeDatabase requires that no QSqlDatabase
        // object still refers to the connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_mainName);
    }
    return QSqlDatabase::addDatabase(driver, m_mainName);
}

bool TDataBase::connectServer(int kind)
{
    const QString badPort = portRefusal(m_settings, QStringLiteral("Server"));
    if (!badPort.isEmpty()) {
        showPlain(QStringLiteral("无法链接系统所需的数据库,主要原因:") + badPort + QStringLiteral("系统即将退出！"));
        return false;
    }
    QSqlDatabase db = freshMain(serverDriver);
    db.setHostName(m_settings.host());
    if (m_settings.port() > 0)
        db.setPort(m_settings.port());
    db.setDatabaseName(m_settings.Database);
    db.setUserName(m_settings.User);
    db.setPassword(m_settings.Password);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open()) {
        showPlain(QStringLiteral("无法链接系统所需的数据库,主要原因:") + cleanError(db.lastError().text())
                  + QStringLiteral("系统即将退出！"));
        return false;
    }
    // Timestamps are bound and read as local times of this workstation.
    QSqlQuery zone(db);
    // A set_config call can take the zone as a bound value, which a SET statement cannot. The
    // false makes it last for the session and not just for the current transaction.
    zone.prepare(QStringLiteral("select set_config('TimeZone', :zone, false)"));
    zone.bindValue(QStringLiteral(":zone"), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    zone.exec();
    m_kind = kind;
    return true;
}

bool TDataBase::connectFile()
{
    // Closed before the file is looked for, so a failed attempt leaves the object disconnected and
    // not on its former database.
    Close();
    const QString path = ProgramFolder::file(QStringLiteral("emr.mdb"));
    if (!QFile::exists(path)) {
        showPlain(QStringLiteral("无法找到系统所需的数据库文件，系统即将退出！"));
        return false;
    }
    QSqlDatabase db = freshMain(fileDriver);
    db.setDatabaseName(SqliteFileUri(path));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    QString error;
    if (!db.open()) {
        error = db.lastError().text();
    } else {
        // The query makes SQLite actually read the file, which shows whether it is a database at
        // all. Its count also tells whether the table EMR_YHB exists; a file without it is refused
        // only when the context asks for that.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"
                                       " where type = 'table' and lower(name) = 'emr_yhb'")))
            error = probe.lastError().text();
        else if (m_context.refusesForeignFile && (!probe.next() || probe.value(0).toInt() == 0))
            error = QStringLiteral("file is not a database");
    }
    if (!error.isEmpty()) {
        db.close();
        showPlain(QStringLiteral("无法链接系统所需的数据库文件,主要原因:") + error + QStringLiteral("系统即将退出！"));
        return false;
    }
    // SQLite leaves foreign keys unenforced unless each connection switches them on.
    RunPlain(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    // Long lists (patients, drugs) visit pages all over the file; mapped, they are read where the
    // system's file cache holds them instead of being copied into a private cache of 2 MB.
    RunPlain(db, QStringLiteral("PRAGMA mmap_size = 268435456"));
    m_kind = 2;
    return true;
}

// The local instance is a PostgreSQL server of this computer reached over its socket, without user
// or password; a missing database "emr" is created from the schema.
bool TDataBase::connectLocalInstance()
{
    Close();
    // Kept so that a failure can restore the caller's settings. After success m_settings describes
    // the local instance instead.
    const ConnectionSettings remembered = m_settings;
    m_settings = ConnectionSettings{};
    m_settings.Database = QStringLiteral("postgres");
    // The first connection goes to the maintenance database "postgres", because one cannot connect
    // to "emr" to find out whether it exists.
    bool ok = connectServer(0);
    bool created = false;
    if (ok) {
        QSqlQuery query(connection());
        query.prepare(QStringLiteral("select 1 from pg_database where datname = :name"));
        query.bindValue(QStringLiteral(":name"), localInstanceDatabase);
        ok = query.exec();
        if (ok && !query.next()) {
            // A database name cannot be a bound parameter, so it is joined into the text from the
            // constant. PostgreSQL also refuses this statement inside a transaction, so none is
            // begun here.
            ok = query.exec(QStringLiteral("CREATE DATABASE ") + localInstanceDatabase + QStringLiteral(" ENCODING 'UTF8'"));
            created = ok;
        }
        if (!ok)
            showPlain(QStringLiteral("无法链接系统所需的数据库,主要原因:") + cleanError(query.lastError().text())
                      + QStringLiteral("系统即将退出！"));
    }
    if (ok) {
        // The query above has gone out of scope by now, so the connection can be closed and
        // reopened on "emr" without a live query on it.
        m_settings.Database = localInstanceDatabase;
        ok = connectServer(0);
    }
    // The schema is created only in a database made a moment ago; an existing "emr" is left as it
    // is.
    if (ok && created) {
        QSqlDatabase db = connection();
        QString error;
        ok = EmrSchema::create(db, &error);
        if (!ok)
            showPlain(QStringLiteral("无法链接系统所需的数据库,主要原因:") + error + QStringLiteral("系统即将退出！"));
    }
    if (!ok) {
        Close();
        m_settings = remembered;
    }
    return ok;
}

int TDataBase::kind() const { return m_kind; }

bool TDataBase::isConnected() const { return m_kind >= 0 && connection().isOpen(); }

const ConnectionSettings &TDataBase::settings() const { return m_settings; }

QSqlDatabase TDataBase::connection() const
{
    // Before the first connect the name is not registered, and an invalid handle is returned,
    // which reports itself as not open. The false keeps Qt from opening a closed connection by
    // itself.
    return QSqlDatabase::contains(m_mainName) ? QSqlDatabase::database(m_mainName, false) : QSqlDatabase();
}

QSqlDatabase TDataBase::secondConnection() const
{
    return QSqlDatabase::database(m_secondName, false);
}

bool TDataBase::OpenSecond(const QString &file)
{
    CloseSecond();
    if (!QFile::exists(file))
        return false;
    QSqlDatabase db = secondConnection();
    db.setDatabaseName(SqliteFileUri(file));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return false;
    // SQLite opens any file; the first read tells whether it is a database at all.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        // The failed query is replaced by an empty one so that it no longer holds the connection
        // when that is closed.
        probe = QSqlQuery();
        db.close();
        return false;
    }
    return true;
}

void TDataBase::CloseSecond()
{
    TQuery::ForgetPrepared(m_secondName);
    QSqlDatabase db = secondConnection();
    db.close();
}

QString TDataBase::cleanError(const QString &text) const
{
    QString cleaned = SqlSession::cleanError(text);
    // An empty text would match between all characters in replace(), so the length is tested
    // first.
    if (m_settings.Password.size() < 3)
        return cleaned;
    cleaned.replace(m_settings.Password, QStringLiteral("***"));
    return cleaned;
}

int TDataBase::runOwnTransaction(QSqlDatabase &db, TQuery &query, const QString &statement, const SqlParams &params,
                                 bool open, bool ownTransaction)
{
    if (ownTransaction && !BeginWrite(db)) {
        // BEGIN IMMEDIATE runs through a QSqlQuery, whose error does not appear in db.lastError().
        // The text used in its place is one that cleanError recognises as a lock wait.
        MarkFailed(query, db.lastError().text().isEmpty() ? QStringLiteral("database is locked") : db.lastError().text());
        return 0;
    }
    const int count = query.Run(db, statement, params, open);
    if (ownTransaction) {
        if (query.Failed()) {
            db.rollback();
        } else if (!db.commit()) {
            // A failed commit is turned into a failure of the query, so callers need only test
            // query.Failed(). The count returned below may still be that of the statement, so it
            // must not be relied on without that test.
            MarkFailed(query, db.lastError().text());
            db.rollback();
        }
    }
    return count;
}

int TDataBase::runStatement(TQuery &query, const QString &statement, const SqlParams &params, bool open,
                            Messages messages)
{
    const ProgramProfile::ExecErrors mode = profile().execErrors;
    QSqlDatabase db = connection();
    // A statement gets its own transaction only if it writes, the profile asks for it and none is
    // open yet: a second BEGIN inside a transaction would fail on SQLite.
    const bool ownTransaction = !open && mode == ProgramProfile::ExecErrors::Transaction && !InTransaction()
        && db.isOpen();
    const int count = runOwnTransaction(db, query, statement, params, open, ownTransaction);
    // Noted after the commit step, so that a refused commit also counts as the statement's
    // failure.
    noteResult(query, statement, params);
    if (!query.Failed())
        return count;
    if (messages == Messages::None)
        return 0;
    // Preparing and opening errors are shown in every mode, execution errors only in Report mode.
    // A duplicate key under QuietUnique stays silent because InsertWithNextNumber may yet succeed
    // with another number.
    if (query.FailedStage() != TQuery::Stage::Execute) {
        ShowPrompt(statement, m_lastError, params);
    } else if (mode == ProgramProfile::ExecErrors::Report
               && !(messages == Messages::QuietUnique && query.UniqueViolation())) {
        showDatabaseError(m_lastFailure);
    }
    return 0;
}

int TDataBase::ExecSqlTrans(TQuery &query, const QString &statement, const SqlParams &params, bool open)
{
    QSqlDatabase db = secondConnection();
    const int count = runOwnTransaction(db, query, statement, params, open, !open && db.isOpen());
    // The last result is set directly and not through noteResult, because a failure on the second
    // connection must not spoil a transaction open on the main one.
    m_lastFailed = query.Failed();
    m_lastError = m_lastFailed ? cleanError(query.ErrorText()) : QString();
    m_lastFailure = m_lastFailed ? DatabaseErrorText::ForStatement(statement, m_lastError, params) : QString();
    if (m_lastFailed && query.FailedStage() != TQuery::Stage::Execute && messagesFor(Messages::All) != Messages::None)
        ShowPrompt(statement, m_lastError, params);
    return m_lastFailed ? 0 : count;
}

int TDataBase::ExecOn(const QSqlDatabase &db, TQuery &query, const QString &statement, const SqlParams &params,
                      bool open)
{
    // Works on a connection the caller owns and leaves the last result and the transaction state
    // alone; the outcome is found only in the query.
    const int count = query.Run(db, statement, params, open);
    if (query.Failed() && query.FailedStage() != TQuery::Stage::Execute)
        ShowPrompt(statement, query.ErrorText(), params);
    return count;
}

bool TDataBase::TableExists(const QString &table)
{
    const QSqlDatabase db = connection();
    // Compared in upper case because PostgreSQL reports unquoted names in lower case, whatever the
    // spelling in the program.
    const QString wanted = table.trimmed().toUpper();
    const QStringList names = db.tables(QSql::Tables) + db.tables(QSql::Views);
    for (const QString &name : names)
        if (name.toUpper() == wanted)
            return true;
    return false;
}

bool TDataBase::FieldExists(const QString &table, const QString &field)
{
    const QSqlDatabase db = connection();
    const QString wantedTable = table.trimmed().toUpper();
    QString stored;
    for (const QString &name : db.tables(QSql::Tables) + db.tables(QSql::Views))
        if (name.toUpper() == wantedTable)
            stored = name;
    // Only a name the database itself reported goes into the statement below, since a table name
    // cannot be a bound parameter.
    if (stored.isEmpty())
        return false;
    TQuery query;
    // The condition is never true, so no rows are read, yet the result still carries the column
    // names.
    query.Run(db, QStringLiteral("select * from ") + stored + QStringLiteral(" where 1 = 0"), {}, true);
    const QString wantedField = field.trimmed().toUpper();
    for (const QString &name : query.FieldNames())
        if (name.toUpper() == wantedField)
            return true;
    return false;
}

int TDataBase::NextNumber(TQuery &query, const QString &statement, const QString &field, const SqlParams &params)
{
    ExecSql(query, statement, params, true);
    qint64 largest = 0;
    for (int row = 0; row < query.RecordCount(); ++row) {
        qint64 number = 0;
        // Compared as numbers in the program, since text order would put "9" after "10". From
        // "007", "12" and "A3" the largest is 12 and the next number 13; entries that are not
        // whole numbers are skipped.
        if (wholeNumber(query.Value(row, field).toString(), &number) && number > largest)
            largest = number;
    }
    // With no rows the result is 1. A failed read has to be told apart by LastFailed(), as
    // InsertWithNextNumber does.
    return int(largest + 1);
}

int TDataBase::InsertWithNextNumber(TQuery &query, const NumberedInsert &insert)
{
    for (int attempt = 1; attempt <= NumberAttempts; ++attempt) {
        if (attempt > 1) {
            ++m_numberRetries;
            PauseAfterNumberClash(attempt);
        }
        // Counted afresh on each attempt, so that a number another seat has just saved is taken
        // into account.
        const int number = NextNumber(query, insert.numberStatement, insert.numberField, insert.numberParams);
        if (LastFailed())
            return 0;
        SqlParams params = insert.params;
        // The format turns the number into the stored form, for example 7 into "20240305007";
        // without one the bare number is bound.
        params.append({insert.numberParam, insert.format ? insert.format(number) : QVariant(number)});
        // Inside a transaction a failed insert would spoil it on PostgreSQL; a savepoint keeps it usable.
        Savepoint part(*this);
        runStatement(query, insert.insertStatement, params, false, messagesFor(Messages::QuietUnique));
        if (!query.Failed()) {
            // Outside a transaction the savepoint is inactive and Release() gives false, so its
            // result says nothing about the insert.
            part.Release();
            return number;
        }
        // Taking the part back also clears the mark the failed insert left on the transaction,
        // which is what allows another attempt inside it.
        part.Rollback();
        if (!query.UniqueViolation()) {
            // Any other failure spoils the transaction as ExecSql's would.
            spoilTransaction();
            return 0;
        }
    }
    // Every number tried was taken: the insert failed, and a transaction it belongs to is refused.
    noteFailure(NumberTakenText());
    // The clashes themselves were kept quiet, so this is the one message for the whole series,
    // shown only in Report mode and outside a CallerReports scope.
    if (profile().execErrors == ProgramProfile::ExecErrors::Report && messagesFor(Messages::All) != Messages::None)
        showDatabaseError(m_lastError);
    return 0;
}

QString TDataBase::NumberTakenText()
{
    return QStringLiteral("编号已被其他工作站同时取用，试了 %1 次仍未保存，请重新保存").arg(NumberAttempts);
}

void TDataBase::PauseAfterNumberClash(int attempt)
{
    QThread::msleep(ulong(NumberClashPause::Draw(attempt)));
}

bool TDataBase::LoadSymbols(QIODevice &stream)
{
    TQuery query;
    query.Run(connection(), QStringLiteral("select SYMBOL from EMR_SYMBOL order by BH"), {}, true);
    if (query.Failed() || query.IsEmpty())
        return false;
    // The data sits in a single value, that of the row with the lowest BH; further rows are
    // ignored.
    const QByteArray data = query.AsBytes(QStringLiteral("SYMBOL"));
    // A short write or the -1 of a failed one both differ from the size and give false.
    return stream.write(data) == data.size();
}

bool TDataBase::SaveSymbols(QIODevice &stream)
{
    if (!stream.seek(0))
        return false;
    QByteArray data = stream.readAll();
    // A null QByteArray would be bound as SQL NULL; an empty one that is not null stores an empty
    // value instead.
    if (data.isNull())
        data = QByteArray("", 0);
    TQuery query;
    query.Run(connection(), QStringLiteral("select BH from EMR_SYMBOL order by BH"), {}, true);
    if (query.Failed())
        return false;
    // The first row is overwritten, or created when the table is empty. BH is copied into the
    // parameters before Run reuses the query that holds it. Run is called directly, so a failure
    // shows only in the return value, not in LastFailed() or a message.
    if (query.IsEmpty())
        query.Run(connection(), QStringLiteral("insert into EMR_SYMBOL (SYMBOL) values (:symbol)"),
                  {{QStringLiteral(":symbol"), data}}, false);
    else
        query.Run(connection(), QStringLiteral("update EMR_SYMBOL set SYMBOL = :symbol where BH = :bh"),
                  {{QStringLiteral(":symbol"), data}, {QStringLiteral(":bh"), query.Value(QStringLiteral("BH"))}},
                  false);
    return !query.Failed();
}

QString TDataBase::loginColumnTest(bool inCheckLogin) const
{
    const ProgramProfile &program = profile();
    // The test joins onto an existing where clause and is empty when the profile names no column,
    // or leaves it out of the login check. A null in the column counts as 0, so such a user is not
    // matched.
    if (program.loginColumn.isEmpty() || (inCheckLogin && !program.loginColumnInCheck))
        return QString();
    return QStringLiteral(" and coalesce(") + program.loginColumn + QStringLiteral(", 0) <> 0");
}

QVariant TDataBase::DateTimeValue(const QDateTime &value) const
{
    return DateTimeValue(connection(), value);
}

QVariant TDataBase::DateValue(const QDate &value) const
{
    return DateValue(connection(), value);
}

QVariant TDataBase::DateTimeValue(const QSqlDatabase &db, const QDateTime &value)
{
    // The PostgreSQL driver sends a QDateTime as an instant in UTC, which the server turns into its
    // own time zone's clock; the wall-clock text reaches a timestamp column unchanged on both engines.
    if (db.driverName() != fileDriver && !value.isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    // An invalid time becomes a null of the type each engine expects: a text here for SQLite, a
    // date and time above for the server.
    return value.isValid() ? QVariant(value.toString(sqliteDateTimeFormat)) : QVariant(QMetaType::fromType<QString>());
}

QVariant TDataBase::DateValue(const QSqlDatabase &db, const QDate &value)
{
    // A date carries no time zone, so unlike a date with time it can go to the server as its own
    // type.
    if (db.driverName() != fileDriver)
        return value.isValid() ? QVariant(value) : QVariant(QMetaType::fromType<QDate>());
    return value.isValid() ? QVariant(value.toString(sqliteDateFormat)) : QVariant(QMetaType::fromType<QString>());
}

// These defaults leave the query untouched, so it still holds whatever an earlier run put there.
// Statement builders give an empty statement, the others false or an invalid time.
bool TDataBase::CheckLogin(const QString &, const QString &) { return false; }
void TDataBase::GetUserCards(TQuery &) {}
void TDataBase::GetDeptName(TQuery &, const QString &) {}
void TDataBase::GetUserName(TQuery &, const QString &) {}
void TDataBase::GetPatientDocuments(TQuery &, const QString &, const QString &, int, const QString &) {}
void TDataBase::GetPatientByBarcode(TQuery &, const QString &) {}
void TDataBase::CountItemDocuments(TQuery &, int, const QString &, const QString &) {}
void TDataBase::GetItemCategory(TQuery &, int) {}
void TDataBase::QueryPatients(TQuery &, const PatientFilter &) {}
SqlStatement TDataBase::GetTemplateListSql(int, const QString &, const QString &, const QString &) { return {}; }
SqlStatement TDataBase::GetItemTemplatesSql(int) { return {}; }
void TDataBase::GetCategories(TQuery &, const QString &, bool) {}
void TDataBase::GetSubItemCodes(TQuery &, const QString &, bool) {}
void TDataBase::GetSubItems(TQuery &, const QString &, bool) {}
void TDataBase::GetEnabledCategories(TQuery &, const QString &, bool) {}
void TDataBase::GetEnabledSubItems(TQuery &, const QString &, bool) {}
SqlStatement TDataBase::GetTemplateQuerySql(int, const QString &) { return {}; }
void TDataBase::GetHeaderFooterList(TQuery &, const QString &, const QString &) {}
void TDataBase::GetAllSubItems(TQuery &) {}
bool TDataBase::AppendNewDept(TQuery &) { return false; }
bool TDataBase::AppendNewWard(TQuery &) { return false; }
void TDataBase::BuildTemperatureChart(TQuery &, const QString &) {}
QDateTime TDataBase::GetServerTime() { return QDateTime(); }

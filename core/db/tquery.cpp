/*
 * Runs SQL on a Qt connection and keeps the result in memory, so that the rows can be walked and
 * read by column name after the statement is finished. Run clears the old result, picks one of
 * three ways (binary parameters, plain text or a prepared statement), executes it, then copies the
 * rows or passes them to a row reader. The cursor and the As... readers work on that copy alone.
 * Prepared statements are reused within one query object and, on PostgreSQL, between objects
 * through tables guarded by one mutex; a connection's epoch tells whether they are still usable.
 */
#include "core/db/tquery.h"

#include "core/db/pgbinaryparams.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QString notOpenText = QStringLiteral("数据库未连接");

// How often each connection was closed or reopened; a prepared statement of an older epoch is stale.
QMutex epochLock;
QHash<QString, int> epochs;

// Gives 0 for a connection that ForgetPrepared has never been called for, which matches the
// starting epoch of SharedStatements.
int epochOf(const QString &connectionName)
{
    QMutexLocker locker(&epochLock);
    return epochs.value(connectionName);
}

// Statements prepared on a PostgreSQL connection, shared by every query object on it: there a
// prepare costs a round trip to the server and its release another, which a login's dozen short
// statements would otherwise pay each time. Kept per epoch; guarded by epochLock.
struct SharedStatements {
    int epoch = 0;
    QHash<QString, std::shared_ptr<QSqlQuery>> byText;
};
QHash<QString, SharedStatements> sharedStatements;
// The limit holds per connection. The 257th distinct text finds 256 entries, empties the table and
// becomes its only entry; query objects still holding a dropped statement keep it alive through
// their shared_ptr.
constexpr int kSharedLimit = 256;

bool sharesStatements(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

// Null means that the caller has to prepare: no table for the connection, one of another epoch, or
// a text not in it. Texts are compared exactly, so a difference in spacing or case counts as
// another statement.
std::shared_ptr<QSqlQuery> sharedStatement(const QString &connectionName, int epoch, const QString &statement)
{
    QMutexLocker locker(&epochLock);
    const auto found = sharedStatements.constFind(connectionName);
    if (found == sharedStatements.constEnd() || found->epoch != epoch)
        return nullptr;
    return found->byText.value(statement);
}

void shareStatement(const QString &connectionName, int epoch, const QString &statement,
                    const std::shared_ptr<QSqlQuery> &query)
{
    QMutexLocker locker(&epochLock);
    SharedStatements &statements = sharedStatements[connectionName];
    if (statements.epoch != epoch || statements.byText.size() >= kSharedLimit) {
        statements.byText.clear();
        statements.epoch = epoch;
    }
    statements.byText.insert(statement, query);
}

// For SQLite's general constraint code the text decides, so a violated NOT NULL, which carries the
// same code, is not taken for a duplicate key.
bool isUniqueViolation(const QString &nativeCode, const QString &databaseText)
{
    // PostgreSQL reports SQLSTATE 23505; SQLite 2067/1555 (extended codes) or 19 with this text.
    return nativeCode == QLatin1String("23505") || nativeCode == QLatin1String("2067")
        || nativeCode == QLatin1String("1555")
        || databaseText.startsWith(QLatin1String("UNIQUE constraint failed"))
        || databaseText.startsWith(QLatin1String("PRIMARY KEY must be unique"));
}
}

// Raising the epoch also makes the statements held inside query objects stale: their next Run sees
// a different m_epoch and prepares again.
void TQuery::ForgetPrepared(const QString &connectionName)
{
    QMutexLocker locker(&epochLock);
    ++epochs[connectionName];
    sharedStatements.remove(connectionName);
}

// The epoch stays as it is, so a query object goes on using the statement it already holds; only
// lookups in the shared table come up empty.
void TQuery::ForgetShared(const QString &connectionName)
{
    QMutexLocker locker(&epochLock);
    sharedStatements.remove(connectionName);
}

TQuery::TQuery() = default;

TQuery::~TQuery() = default;

// Resets the result but not m_query, its text or the row reader, so the next Run can still reuse
// the prepared statement.
void TQuery::clearResult()
{
    m_fields.clear();
    m_index.clear();
    m_rows.clear();
    m_rowsRead = 0;
    m_row = 0;
    m_active = false;
    m_failed = Stage::None;
    m_error.clear();
    m_nativeCode.clear();
    m_rowsAffected = -1;
}

void TQuery::fail(Stage stage, const QString &text, const QString &nativeCode)
{
    m_failed = stage;
    m_error = text;
    m_nativeCode = nativeCode;
    m_active = false;
}

int TQuery::Run(const QSqlDatabase &db, const QString &statement, const SqlParams &params, bool open)
{
    // Comes before every check, so that a Run that fails early never leaves the previous rows
    // readable.
    clearResult();
    if (!db.isOpen()) {
        fail(Stage::Prepare, notOpenText, QString());
        return 0;
    }
    // Bytes marked for a bytea column go to PostgreSQL as binary parameters, past Qt's driver.
    if (!open && PgBinaryParams::Carries(params)) {
        const PgBinaryParams::Outcome outcome = PgBinaryParams::Execute(db, statement, params);
        if (!outcome.ok) {
            fail(outcome.beforeRunning ? Stage::Prepare : Stage::Execute, outcome.error, outcome.nativeCode);
            // Must follow fail, which sets m_nativeCode itself. The driver's code is replaced by
            // one word so that UniqueViolation needs a single test for both databases.
            if (isUniqueViolation(outcome.nativeCode, outcome.error))
                m_nativeCode = QStringLiteral("unique");
            return 0;
        }
        m_active = true;
        m_rowsAffected = outcome.rowsAffected;
        return 0;
    }
    // PostgreSQL prepares only data statements; a statement without parameters (schema changes
    // among them) runs as it is.
    const bool direct = params.isEmpty() && db.driverName() == QLatin1String("QPSQL");
    const int epoch = epochOf(db.connectionName());
    const bool reusable = m_query && m_connectionName == db.connectionName() && m_epoch == epoch
        && m_preparedText == statement;
    // A schema change may alter what a prepared statement returns: the shared ones are prepared again.
    if (direct && !statement.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        ForgetShared(db.connectionName());
    std::shared_ptr<QSqlQuery> shared;
    if (!direct && !reusable && sharesStatements(db))
        shared = sharedStatement(db.connectionName(), epoch, statement);
    if (direct || !reusable) {
        // A new QSqlQuery is made instead of preparing again on the old one, because other query
        // objects may share the old one under its own text.
        m_query = shared ? shared : std::make_shared<QSqlQuery>(db);
        m_query->setForwardOnly(true);
        m_connectionName = db.connectionName();
        m_epoch = epoch;
        // Stays empty until prepare succeeds, so a statement run directly is not mistaken for a
        // prepared one by a later Run.
        m_preparedText = shared ? statement : QString();
    }
    if (!direct && !reusable && !shared) {
        if (!m_query->prepare(statement)) {
            const QSqlError error = m_query->lastError();
            fail(Stage::Prepare, error.text(), error.nativeErrorCode());
            // Without the reset the next Run would still hold a query that has no usable
            // statement.
            m_query.reset();
            return 0;
        }
        m_preparedText = statement;
        if (sharesStatements(db))
            shareStatement(db.connectionName(), epoch, statement, m_query);
    }
    for (const SqlParam &param : params)
        m_query->bindValue(param.name, param.value);
    if (!(direct ? m_query->exec(statement) : m_query->exec())) {
        const QSqlError error = m_query->lastError();
        // The stage keeps a failed opening apart from a failed execution, which are reported
        // differently.
        fail(open ? Stage::Open : Stage::Execute, error.text(), error.nativeErrorCode());
        if (isUniqueViolation(error.nativeErrorCode(), error.databaseText()))
            m_nativeCode = QStringLiteral("unique");
        m_query->finish();
        return 0;
    }
    m_active = true;
    // The result decides, not the open flag: an insert with a "returning" clause also delivers
    // rows, and then m_rowsAffected stays -1.
    if (m_query->isSelect()) {
        const QSqlRecord record = m_query->record();
        const int columns = record.count();
        m_fields.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            m_fields << record.fieldName(i);
            // When two columns share a name the later one wins: with "id" at 0 and 3 the name
            // finds 3, and column 0 is reached only by its number.
            m_index.insert(record.fieldName(i).toLower(), i);
        }
        // With a reader set no row is stored, so RecordCount stays 0 and Eof is true at once. The
        // Row reads from the live statement and is good only during the call.
        while (m_query->next()) {
            if (m_reader) {
                m_reader(Row(*m_query));
                ++m_rowsRead;
                continue;
            }
            QVector<QVariant> row(columns);
            for (int i = 0; i < columns; ++i)
                row[i] = m_query->value(i);
            m_rows.append(std::move(row));
        }
        // next() gives false at the end and on an error alike, so the error has to be asked for.
        // Stored rows are dropped rather than left incomplete; those already passed to a reader
        // cannot be taken back.
        if (m_query->lastError().isValid()) {
            const QSqlError error = m_query->lastError();
            m_rows.clear();
            m_rowsRead = 0;
            fail(open ? Stage::Open : Stage::Execute, error.text(), error.nativeErrorCode());
            m_query->finish();
            return 0;
        }
    } else {
        m_rowsAffected = m_query->numRowsAffected();
    }
    // Releases the statement's read lock on SQLite; the prepared statement stays for reuse.
    m_query->finish();
    // Three rows give 3 + 0 when stored and 0 + 3 with a reader. As 0 also stands for an empty
    // result, a failure and an execution, callers need Failed() to tell them apart.
    return open ? int(m_rows.size()) + m_rowsRead : 0;
}

QVariant TQuery::Row::value(int field) const
{
    return m_query.value(field);
}

// The reader stays in force for later Runs; neither Close nor Release removes it.
void TQuery::SetRowReader(RowReader reader)
{
    m_reader = std::move(reader);
}

void TQuery::Close()
{
    clearResult();
}

// Unlike Close, also gives up the prepared statement. On PostgreSQL the shared table may still
// hold it for other query objects.
void TQuery::Release()
{
    clearResult();
    m_query.reset();
    m_preparedText.clear();
    m_connectionName.clear();
}

bool TQuery::Active() const { return m_active; }
bool TQuery::Failed() const { return m_failed != Stage::None; }
TQuery::Stage TQuery::FailedStage() const { return m_failed; }
QString TQuery::ErrorText() const { return m_error; }
bool TQuery::UniqueViolation() const { return Failed() && m_nativeCode == QLatin1String("unique"); }
int TQuery::RowsAffected() const { return m_rowsAffected; }

int TQuery::RecordCount() const { return int(m_rows.size()); }
bool TQuery::IsEmpty() const { return m_rows.isEmpty(); }
int TQuery::RecNo() const { return m_row; }
void TQuery::First() { m_row = 0; }
void TQuery::Next()
{
    if (m_row < m_rows.size())
        ++m_row;
}
void TQuery::Prior()
{
    if (m_row > 0)
        --m_row;
}
void TQuery::Last() { m_row = m_rows.isEmpty() ? 0 : int(m_rows.size()) - 1; }
// The cursor ranges from 0 to the row count, the latter meaning Eof. With three rows Seek(7) gives
// 3, Prior then 2, and Seek(-1) gives 0. Without rows Bof and Eof are both true.
void TQuery::Seek(int row) { m_row = qBound(0, row, int(m_rows.size())); }
bool TQuery::Eof() const { return m_row >= m_rows.size(); }
bool TQuery::Bof() const { return m_row == 0; }

QStringList TQuery::FieldNames() const { return m_fields; }
int TQuery::FieldCount() const { return int(m_fields.size()); }

int TQuery::FieldIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

bool TQuery::HasField(const QString &name) const { return FieldIndex(name) >= 0; }

// An unknown name arrives here as -1 and gives an invalid value, as does a cursor at Eof, so the
// readers below need no check of their own.
QVariant TQuery::Value(int field) const
{
    if (m_row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return QVariant();
    return m_rows.at(m_row).at(field);
}

QVariant TQuery::Value(const QString &name) const { return Value(FieldIndex(name)); }

// Reads a given row without moving the cursor.
QVariant TQuery::Value(int row, const QString &name) const
{
    const int field = FieldIndex(name);
    if (row < 0 || row >= m_rows.size() || field < 0)
        return QVariant();
    return m_rows.at(row).at(field);
}

// Also true for a missing column or when there is no current row; HasField tells the first case
// apart.
bool TQuery::IsNull(const QString &name) const
{
    const QVariant value = Value(name);
    return !value.isValid() || value.isNull();
}

QString TQuery::AsString(const QString &name) const
{
    const QVariant value = Value(name);
    return value.isNull() ? QString() : value.toString();
}

int TQuery::AsInteger(const QString &name) const
{
    const QVariant value = Value(name);
    if (value.isNull())
        return 0;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        return number;
    // Text such as "12.7" is no integer for toInt, so it is read as a real number and cut to 12;
    // "abc" gives 0.
    const double real = value.toString().trimmed().toDouble(&ok);
    return ok ? int(real) : 0;
}

double TQuery::AsFloat(const QString &name) const
{
    const QVariant value = Value(name);
    return value.isNull() ? 0.0 : value.toDouble();
}

QByteArray TQuery::AsBytes(const QString &name) const
{
    const QVariant value = Value(name);
    return value.isNull() ? QByteArray() : value.toByteArray();
}

QDateTime TQuery::AsDateTime(const QString &name) const
{
    const QVariant value = Value(name);
    if (value.isNull())
        return QDateTime();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // Each pattern must match the whole text, so a bare day fails the first four and comes out of
    // the last as midnight. Other ISO forms are left to the final call, which gives an invalid
    // value when it fails too.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

QDate TQuery::AsDate(const QString &name) const
{
    return AsDateTime(name).date();
}

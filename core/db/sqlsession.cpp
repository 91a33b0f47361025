/*
 * Runs statements on the connection a derived class supplies, and keeps two separate records of
 * failure: the last statement's result, and the state of the open transaction. Each statement
 * overwrites the first, while the second stays set until the transaction ends or a savepoint takes
 * the failed part back. Begins are counted by depth, and only the outermost commit or rollback
 * reaches the database. Transaction and Savepoint wrap these calls so that leaving a scope early
 * undoes the work.
 */
#include "core/db/sqlsession.h"

#include "core/db/databaseerrortext.h"
#include "core/db/tquery.h"
#include "platform/messageservice.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace {

const QString fileDriver = QStringLiteral("QSQLITE");

bool isLockError(const QString &text)
{
    return text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("database table is locked"));
}

}

SqlSession::~SqlSession() = default;

bool SqlSession::isSqlite() const { return connection().driverName() == fileDriver; }

EmrSchema::Dialect SqlSession::dialect() const
{
    return isSqlite() ? EmrSchema::Dialect::Sqlite : EmrSchema::Dialect::PostgreSql;
}

QString SqlSession::FoldedColumn(const QString &column) const
{
    return isSqlite() ? column : QStringLiteral("lower(") + column + QLatin1Char(')');
}

QString SqlSession::CaselessLike() const
{
    return isSqlite() ? QStringLiteral(" like ") : QStringLiteral(" ilike ");
}

QVariant SqlSession::TimeValue(const QTime &value) const
{
    if (!value.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return isSqlite() ? QVariant(value.toString(QStringLiteral("HH:mm:ss"))) : QVariant(value);
}

bool SqlSession::RunPlain(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    return query.exec(statement);
}

bool SqlSession::BeginWrite(QSqlDatabase &db)
{
    if (db.driverName() == fileDriver)
        return RunPlain(db, QStringLiteral("BEGIN IMMEDIATE"));
    return db.transaction();
}

// A statement that could not be prepared or read: a failure, so shown with the warning icon.
void SqlSession::ShowPrompt(const QString &statement, const QString &error, const SqlParams &params)
{
    MessageService::ask({QStringLiteral("提示"), DatabaseErrorText::ForStatement(statement, error, params),
                         MessageIcon::Warning, {MessageButton::Ok}});
}

void SqlSession::MarkFailed(TQuery &query, const QString &text)
{
    query.fail(TQuery::Stage::Execute, text, QString());
}

QString SqlSession::cleanError(const QString &text) const
{
    // The message of a write that waited for another seat's write lock longer than the busy timeout.
    if (isLockError(text))
        return QStringLiteral("数据库正被其他工作站写入，等待超时，请稍后再试。");
    return text;
}

void SqlSession::noteResult(const TQuery &query, const QString &statement, const SqlParams &params)
{
    // Only the last result is cleared here. A success after a failure leaves m_transFailed set, so
    // the commit is still refused.
    m_lastFailed = false;
    m_lastError.clear();
    m_lastFailure.clear();
    if (query.Failed()) {
        const QString error = cleanError(query.ErrorText());
        noteFailure(error, DatabaseErrorText::ForStatement(statement, error, params));
    }
}

void SqlSession::noteFailure(const QString &text, const QString &failure)
{
    m_lastFailed = true;
    m_lastError = text;
    m_lastFailure = failure.isEmpty() ? text : failure;
    if (m_transDepth > 0)
        markTransactionFailed(m_lastError, m_lastFailure);
}

void SqlSession::markTransactionFailed(const QString &error, const QString &failure)
{
    // Later failures are often mere consequences of the first, for instance when PostgreSQL
    // rejects whatever follows an error in a transaction, so the first reason is not overwritten.
    if (!m_transFailed) {
        m_transError = error;
        m_transFailure = failure;
    }
    m_transFailed = true;
}

void SqlSession::markTransactionSound()
{
    m_transFailed = false;
    m_transError.clear();
    m_transFailure.clear();
}

void SqlSession::spoilTransaction()
{
    if (m_transDepth > 0)
        markTransactionFailed(m_lastError, m_lastFailure);
}

void SqlSession::forgetTransactions()
{
    m_transDepth = 0;
    m_savepoints = 0;
    markTransactionSound();
}

int SqlSession::runStatement(TQuery &query, const QString &statement, const SqlParams &params, bool open,
                             Messages messages)
{
    const int count = query.Run(connection(), statement, params, open);
    noteResult(query, statement, params);
    if (!query.Failed())
        return count;
    // Only preparing and opening errors are shown here. An execution failure stays silent in this
    // base version, and the caller learns of it through query.Failed() or LastFailed().
    if (messages != Messages::None && query.FailedStage() != TQuery::Stage::Execute)
        ShowPrompt(statement, m_lastError, params);
    return 0;
}

int SqlSession::ExecSql(TQuery &query, const QString &statement, const SqlParams &params, bool open)
{
    return runStatement(query, statement, params, open, messagesFor(Messages::All));
}

int SqlSession::ExecSql(TQuery &query, const SqlStatement &statement, bool open)
{
    return runStatement(query, statement.text, statement.params, open, messagesFor(Messages::All));
}

int SqlSession::ExecSqlQuiet(TQuery &query, const QString &statement, const SqlParams &params, bool open)
{
    return runStatement(query, statement, params, open, Messages::None);
}

bool SqlSession::LastFailed() const { return m_lastFailed; }

QString SqlSession::LastError() const { return m_lastError; }

QString SqlSession::LastFailure() const { return m_lastFailure; }

SqlSession::CallerReports::CallerReports(SqlSession &db) : m_db(db)
{
    // A counter rather than a flag, so that the end of an inner scope does not switch messages
    // back on while an outer one still lives.
    ++m_db.m_callerReports;
}

SqlSession::CallerReports::~CallerReports()
{
    --m_db.m_callerReports;
}

bool SqlSession::BeginTrans()
{
    // A joined begin only raises the depth, so each successful BeginTrans needs exactly one
    // CommitTrans or RollbackTrans of its own.
    if (m_transDepth > 0) {
        ++m_transDepth;
        return true;
    }
    QSqlDatabase db = connection();
    if (!db.isOpen() || !BeginWrite(db)) {
        noteFailure(cleanError(QStringLiteral("database is locked")));
        return false;
    }
    m_transDepth = 1;
    markTransactionSound();
    return true;
}

bool SqlSession::CommitTrans()
{
    if (m_transDepth == 0)
        return false;
    // An inner commit writes nothing. If the transaction is already spoiled, the inner caller gets
    // false and the original reason, but the outermost caller still has to end the transaction.
    if (--m_transDepth > 0) {
        if (m_transFailed)
            noteFailure(m_transError, m_transFailure);
        return !m_transFailed;
    }
    QSqlDatabase db = connection();
    if (m_transFailed) {
        db.rollback();
        // Statements that ran after the failure may have cleared it: the refusal keeps its reason.
        const QString error = m_transError.isEmpty() ? QStringLiteral("事务中的一步未完成") : m_transError;
        // Both texts are copied before markTransactionSound() clears the members they come from.
        // The depth is already 0 here, so noteFailure sets only the last result and does not spoil
        // a later transaction.
        const QString failure = m_transFailure.isEmpty() ? error : m_transFailure;
        markTransactionSound();
        noteFailure(error, failure);
        return false;
    }
    if (db.commit())
        return true;
    // The commit's error is read before rollback(), which may replace the connection's last error.
    const QString error = cleanError(db.lastError().text());
    noteFailure(error, DatabaseErrorText::Sentence(QStringLiteral("提交到数据库"), error));
    db.rollback();
    return false;
}

void SqlSession::RollbackTrans()
{
    if (m_transDepth == 0)
        return;
    // The database knows no inner transaction, so an inner rollback cannot undo its part alone. It
    // spoils the whole instead, and the outermost commit will roll everything back.
    if (--m_transDepth > 0) {
        markTransactionFailed(QStringLiteral("事务中的一步已撤回"), QString());
        return;
    }
    connection().rollback();
    markTransactionSound();
}

bool SqlSession::InTransaction() const { return m_transDepth > 0; }

SqlSession::Transaction::Transaction(SqlSession &db)
    : m_db(db), m_active(db.BeginTrans())
{
}

SqlSession::Transaction::~Transaction()
{
    Rollback();
}

bool SqlSession::Transaction::Active() const { return m_active; }

bool SqlSession::Transaction::Commit()
{
    if (!m_active)
        return false;
    // Cleared before the commit so that the destructor does nothing afterwards. A second end would
    // lower the depth of an enclosing transaction that is still running.
    m_active = false;
    return m_db.CommitTrans();
}

void SqlSession::Transaction::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.RollbackTrans();
}

// The name comes from the number of live savepoints: the first is emr_part_1, one nested in it
// emr_part_2, and a later one at the same level reuses the name. Savepoints must therefore end in
// the reverse order of their creation.
SqlSession::Savepoint::Savepoint(SqlSession &db)
    : m_db(db)
    , m_name(QStringLiteral("emr_part_%1").arg(db.m_savepoints + 1))
    , m_failedBefore(db.m_transFailed)
{
    m_active = db.InTransaction() && RunPlain(db.connection(), QStringLiteral("SAVEPOINT ") + m_name);
    if (m_active)
        ++db.m_savepoints;
}

SqlSession::Savepoint::~Savepoint()
{
    Rollback();
}

bool SqlSession::Savepoint::Active() const { return m_active; }

bool SqlSession::Savepoint::Release()
{
    if (!m_active)
        return false;
    // A failure from before the savepoint is not this part's fault, so such a part may still be
    // released, although the transaction as a whole remains refused.
    if (m_db.m_transFailed && !m_failedBefore) {
        Rollback();
        return false;
    }
    m_active = false;
    --m_db.m_savepoints;
    if (RunPlain(m_db.connection(), QStringLiteral("RELEASE SAVEPOINT ") + m_name))
        return true;
    m_db.markTransactionFailed(QStringLiteral("无法保留事务中的一步"), QString());
    return false;
}

void SqlSession::Savepoint::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    --m_db.m_savepoints;
    const QSqlDatabase db = m_db.connection();
    // ROLLBACK TO undoes the work but leaves the savepoint itself in place, hence the RELEASE
    // after it. The transaction counts as sound again only if it was sound when the part began.
    if (!RunPlain(db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name)
        || !RunPlain(db, QStringLiteral("RELEASE SAVEPOINT ") + m_name))
        m_db.markTransactionFailed(QStringLiteral("无法撤回事务中的一步"), QString());
    else if (!m_failedBefore)
        m_db.markTransactionSound();
}

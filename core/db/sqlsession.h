#pragma once

#include "core/db/sqlstatement.h"
#include "core/schema/emrschema.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QTime;

class TQuery;

// What every connection of the suite shares, whichever database it reaches: the statement runner
// ExecSql with its error policy, the result of the last statement, and transactions and savepoints
// that roll back unless kept. The suite's own database is a TDataBase; an outside database or an
// exchange file is an OutsideDatabase.
//
// Each runner takes a caller-owned TQuery, one statement and its named parameters. The integer
// result is the record count (0 for an executed statement, for no rows and for a failure); a failure
// is told apart by TQuery::Failed() or LastFailed(). A statement that fails inside a transaction
// spoils it: CommitTrans then refuses and rolls back.
class SqlSession {
public:
    SqlSession() = default;
    virtual ~SqlSession();
    SqlSession(const SqlSession &) = delete;
    SqlSession &operator=(const SqlSession &) = delete;

    // The handle of the connection, for callers that work on the connection itself.
    virtual QSqlDatabase connection() const = 0;
    // The connection speaks SQLite.
    bool isSqlite() const;

    // The pieces of statement text and the binding forms that differ between the two back ends.
    // The dialect of the statement builders: SQLite or PostgreSQL.
    EmrSchema::Dialect dialect() const;
    // A text column as a like with a lower-case pattern matches it without regard to case: the
    // column itself on SQLite, whose like ignores ASCII case, "lower(column)" on PostgreSQL (where
    // lower() and like outrun ilike).
    QString FoldedColumn(const QString &column) const;
    // The operator of a like without regard to case: " like " on SQLite, " ilike " on PostgreSQL.
    QString CaselessLike() const;
    // A time of day as a time column takes it: the text "HH:mm:ss" on SQLite, the value itself on
    // PostgreSQL; a null text for an invalid time.
    QVariant TimeValue(const QTime &value) const;

    int ExecSql(TQuery &query, const QString &statement, const SqlParams &params = {}, bool open = true);
    int ExecSql(TQuery &query, const SqlStatement &statement, bool open = true);
    // As ExecSql, without any message: the caller tells the failure.
    int ExecSqlQuiet(TQuery &query, const QString &statement, const SqlParams &params = {}, bool open = true);
    bool LastFailed() const;       // the last statement failed
    QString LastError() const;     // its error text, without any password
    // The same failure in the sentence users read: what failed on which table, the driver's text
    // after it. After a refused commit: the failure that spoiled the transaction.
    QString LastFailure() const;

    // While one lives the runners show no failure themselves: the caller that made it ends its
    // operation on the first failure and tells the user once, with LastFailure(), so that a save
    // never shows the database's message and then its own. Scopes nest.
    class CallerReports {
    public:
        explicit CallerReports(SqlSession &db);
        ~CallerReports();
        CallerReports(const CallerReports &) = delete;
        CallerReports &operator=(const CallerReports &) = delete;

    private:
        SqlSession &m_db;
    };

    // Transactions, for sequences of writes. Nested begins join the outer transaction. CommitTrans
    // refuses (rolls back, gives false) when a statement of the transaction failed.
    bool BeginTrans();
    bool CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // A transaction that rolls back unless committed.
    class Transaction {
    public:
        explicit Transaction(SqlSession &db);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        bool Active() const;       // begun and neither committed nor rolled back
        bool Commit();
        void Rollback();

    private:
        SqlSession &m_db;
        bool m_active = false;
    };

    // A part of the open transaction that can be taken back alone: a failed statement inside it
    // spoils only the part (on PostgreSQL too), and rolling it back leaves the transaction usable.
    // Rolls back unless released. Inactive outside a transaction.
    class Savepoint {
    public:
        explicit Savepoint(SqlSession &db);
        ~Savepoint();
        Savepoint(const Savepoint &) = delete;
        Savepoint &operator=(const Savepoint &) = delete;
        bool Active() const;
        // Keeps the part; false (and rolled back) when a statement inside it failed.
        bool Release();
        void Rollback();

    private:
        SqlSession &m_db;
        QString m_name;
        bool m_active = false;
        bool m_failedBefore = false;
    };

protected:
    // How a failed statement is told.
    enum class Messages { All, QuietUnique, None };

    // Runs one statement with the connection's error policy; the base runs it on connection()
    // without a transaction of its own and shows preparing and opening errors ("提示").
    virtual int runStatement(TQuery &query, const QString &statement, const SqlParams &params, bool open,
                             Messages messages);
    // The error text shown or kept: a lock wait that timed out in words of its own.
    virtual QString cleanError(const QString &text) const;
    // The messages asked for, or none inside a CallerReports scope.
    Messages messagesFor(Messages asked) const { return m_callerReports > 0 ? Messages::None : asked; }
    // Keeps the outcome of a statement as the last result and as a spoiled transaction.
    void noteResult(const TQuery &query, const QString &statement, const SqlParams &params);
    // Marks the last statement failed with text (already cleaned) and the sentence users read
    // (text itself when empty), spoiling an open transaction.
    void noteFailure(const QString &text, const QString &failure = QString());
    // Forgets the transaction state, when the connection is closed or replaced.
    void forgetTransactions();
    // Marks the open transaction spoiled by the last failure, for the runners that take a part back
    // themselves.
    void spoilTransaction();

    // Plain statements of the runners themselves (savepoints, pragmas); true when executed.
    static bool RunPlain(const QSqlDatabase &db, const QString &statement);
    // A write transaction. On SQLite it takes the write lock at once, so that a seat meeting
    // another's write waits through the busy timeout instead of failing when it first reads and
    // then writes.
    static bool BeginWrite(QSqlDatabase &db);
    // "提示" with the statement and its error.
    static void ShowPrompt(const QString &statement, const QString &error, const SqlParams &params);
    // TQuery's failure mark, for runners whose transaction step failed around the statement.
    static void MarkFailed(TQuery &query, const QString &text);

    bool m_lastFailed = false;
    QString m_lastError;
    QString m_lastFailure;

private:
    // The transaction is spoiled: the first failure is kept as its reason.
    void markTransactionFailed(const QString &error, const QString &failure);
    void markTransactionSound();

    int m_transDepth = 0;
    int m_savepoints = 0;
    bool m_transFailed = false;
    // The failure that spoiled the open transaction, told again when its commit is refused: the
    // statements that ran after it may have cleared the last result.
    QString m_transError;
    QString m_transFailure;
    int m_callerReports = 0;
};

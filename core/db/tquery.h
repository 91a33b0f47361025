#pragma once

#include "core/db/sqlstatement.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QSqlQuery;

// A query object owned by the caller of a statement runner. It holds the whole result of its last
// statement, so callers count, walk and read rows without touching the connection again, and it
// remembers whether that statement failed (a failure and an empty result both count 0 rows).
// Field names are matched without regard to case, because PostgreSQL folds unquoted names to lower
// case while SQLite keeps the spelling of the statement.
class TQuery {
public:
    // Where the last statement failed.
    enum class Stage { None, Prepare, Open, Execute };

    TQuery();
    ~TQuery();
    TQuery(const TQuery &) = delete;
    TQuery &operator=(const TQuery &) = delete;

    // Runs one statement on db without any message: prepares it (the prepared statement is kept and
    // reused while text and connection stay the same), binds params, then opens it (open) and reads
    // every row, or executes it. Gives the record count when opened, 0 when executed or failed.
    // The statement runners of TDataBase call this and add the messages.
    int Run(const QSqlDatabase &db, const QString &statement, const SqlParams &params, bool open);

    // Statements prepared on the named connection are prepared afresh at their next use. Called
    // whenever that connection is closed, reopened or pointed at another database.
    static void ForgetPrepared(const QString &connectionName);
    // Statements other query objects prepared on the connection are no longer handed on (after a
    // schema change); a query object's own prepared statement stays.
    static void ForgetShared(const QString &connectionName);

    // One row handed to a row reader, valid during the call only.
    class Row {
    public:
        explicit Row(const QSqlQuery &query) : m_query(query) {}
        // The value of a column by its number (FieldIndex); invalid when there is no such column.
        QVariant value(int field) const;

    private:
        const QSqlQuery &m_query;
    };

    // Hands the rows of the following statements to reader one at a time instead of keeping them:
    // the result stays empty and the statement gives the number of rows read. Field names and
    // FieldIndex are known when the reader is called. After a failure the reader may have seen some
    // rows. An empty reader keeps rows again.
    using RowReader = std::function<void(const Row &row)>;
    void SetRowReader(RowReader reader);

    // Drops the result (the prepared statement stays for reuse).
    void Close();
    // Releases the prepared statement too, e.g. before its connection goes away.
    void Release();

    bool Active() const;            // open on a result, possibly empty
    bool Failed() const;            // the last statement failed
    Stage FailedStage() const;
    QString ErrorText() const;      // driver and database text of the failure; "" when none
    bool UniqueViolation() const;   // the failure was a unique or primary key conflict
    int RowsAffected() const;       // rows changed by the last executed statement; -1 when unknown

    int RecordCount() const;
    bool IsEmpty() const;
    int RecNo() const;              // current row, 0-based; RecordCount() when past the end
    void First();
    void Next();
    void Prior();
    void Last();
    void Seek(int row);
    bool Eof() const;               // no current row (past the end, or no rows)
    bool Bof() const;

    QStringList FieldNames() const; // as the database returned them
    int FieldCount() const;
    int FieldIndex(const QString &name) const; // -1 when missing; case-insensitive
    bool HasField(const QString &name) const;

    // Values of the current row; an invalid QVariant when there is no current row or no such field.
    QVariant Value(const QString &name) const;
    QVariant Value(int field) const;
    QVariant Value(int row, const QString &name) const;
    bool IsNull(const QString &name) const;
    QString AsString(const QString &name) const;      // null gives ""
    int AsInteger(const QString &name) const;         // null or not a number gives 0
    double AsFloat(const QString &name) const;
    QByteArray AsBytes(const QString &name) const;    // blob columns
    QDateTime AsDateTime(const QString &name) const;  // timestamps, and SQLite's "yyyy-MM-dd HH:mm:ss" text
    QDate AsDate(const QString &name) const;

private:
    friend class SqlSession;

    void clearResult();
    void fail(Stage stage, const QString &text, const QString &nativeCode);

    std::shared_ptr<QSqlQuery> m_query;
    QString m_preparedText;
    QString m_connectionName;
    int m_epoch = 0;
    QStringList m_fields;
    QHash<QString, int> m_index;    // lower-case name -> column
    QVector<QVector<QVariant>> m_rows;
    RowReader m_reader;
    int m_rowsRead = 0;
    int m_row = 0;
    bool m_active = false;
    Stage m_failed = Stage::None;
    QString m_error;
    QString m_nativeCode;
    int m_rowsAffected = -1;
};

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The one definition of the suite's tables. Every database and exchange file is made from it, so the
// server database, the local SQLite file and the exchange files always agree on names and types.
namespace EmrSchema {

enum class Dialect { PostgreSql, Sqlite };

// Files made from the same definition as the shared database.
enum class FileKind {
    Migration,      // "update.mdb": migration steps and copy sources
    TemplateFile,   // ".emr": one Emr_BlGSNew table
    SubTemplateFile,// ".subemr": one EMR_SUBMB table
    PatientFile     // ".br": EMR_DOC_EMR_INFO and EMR_BGBLB
};

// "QPSQL" -> PostgreSql, "QSQLITE" -> Sqlite; false for any other driver.
bool dialectOf(const QSqlDatabase &db, Dialect *dialect);

// Creates every table, view, index, unique key and seed row of the shared database in one transaction.
// Refuses (returns false, *error set, nothing changed) when the database already holds tables.
bool create(QSqlDatabase &db, QString *error);

// The same, running `fill` inside the creation's transaction after the seeds (first users, character
// tables): when it fails nothing of the new schema stays.
using FillStep = std::function<bool(QSqlDatabase &db, QString *error)>;
bool create(QSqlDatabase &db, QString *error, const FillStep &fill);

// The statements that give a database made before them the expression indexes of its dialect, on
// the tables it has; they leave an index that is there alone.
QStringList expressionIndexStatements(Dialect dialect, const std::function<bool(const QString &table)> &tableExists);

// The statements that give a database made before them the plain indexes added to the tables since,
// on the tables it has, and then drop the plain indexes those replaced; they leave an index that is
// there alone.
QStringList laterIndexStatements(const std::function<bool(const QString &table)> &tableExists);

// The unique indexes of the shared database that a database made before them may lack: the statement
// that makes one where it is missing, and the query that finds rows it would refuse.
struct UniqueIndexStep {
    QString name;
    QString table;
    QString create;
    QString duplicates;
};
QList<UniqueIndexStep> uniqueIndexSteps();

// Creates the tables of one exchange or migration file (always SQLite in practice; both dialects work).
// Refuses when the database already holds tables.
bool createExchangeFile(QSqlDatabase &db, FileKind kind, QString *error);

// Canonical names (spelling as in the definition) of the shared database's tables and views.
QStringList tableNames();
QStringList viewNames();
// Tables of one exchange or migration file.
QStringList tableNames(FileKind kind);

// Column names of one table of the shared database in definition order; empty for an unknown table.
// The name is matched without regard to case.
QStringList columnNames(const QString &table);

// What a column holds, for binding values that come from outside systems.
enum class ValueKind { Text, Integer, Real, DateTime, Date, Time, Blob };
// The kind of one column of a shared table; false for an unknown table or column (any case).
bool columnKind(const QString &table, const QString &column, ValueKind *kind);

// The CREATE TABLE statement of one shared table for one dialect (used by copies into other files).
QString createTableStatement(const QString &table, Dialect dialect);

// The name as it is written in SQL: unquoted, except the reserved word "user", quoted in lower case.
QString identifier(const QString &name);

// True when the database holds at least one table (used to refuse creating over existing data).
bool hasTables(const QSqlDatabase &db);

} // namespace EmrSchema

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/schema/emrschema.h"

// The suite's tables as data: abstract column types that the DDL writer maps per dialect.
namespace EmrSchema::Definition {

enum class Type {
    Text,         // varchar(width), or text without a width
    LongText,     // text; also every secret and protected secret
    Integer,
    Real,         // double precision
    Decimal,      // fixed two decimals
    Flag,         // 0/1, NOT NULL DEFAULT 0
    DateTime,     // timestamp(0) / "yyyy-MM-dd HH:mm:ss"
    Date,         // date / "yyyy-MM-dd"
    Time,         // time(0) / "HH:mm:ss"
    Blob,
    AutoKey,      // database-assigned integer primary key
    SingleRowKey  // integer primary key that only admits 1: a settings table of one row
};

struct Column {
    Column() = default;
    Column(QString name, Type type, int width = 0, bool notNull = false, QString defaultSql = {})
        : name(std::move(name)), type(type), width(width), notNull(notNull), defaultSql(std::move(defaultSql))
    {
    }
    QString name;
    Type type = Type::Text;
    int width = 0;
    bool notNull = false;
    QString defaultSql; // a constant, the same on both dialects
};

struct Table {
    Table() = default;
    Table(QString name, QList<Column> columns, QStringList primaryKey = {}, QList<QStringList> unique = {},
          QList<QStringList> indexes = {})
        : name(std::move(name)), columns(std::move(columns)), primaryKey(std::move(primaryKey)),
          unique(std::move(unique)), indexes(std::move(indexes))
    {
    }
    QString name;
    QList<Column> columns;
    QStringList primaryKey;
    QList<QStringList> unique;
    QList<QStringList> indexes;
};

struct View {
    QString name;
    QString select; // written once for both dialects
};

// An index over an expression, which one dialect makes in its own words ("CREATE INDEX name ON
// table" and then the definition).
struct ExpressionIndex {
    QString name;
    QString table;
    Dialect dialect;
    QString definition;
};

// A unique index over plain columns, the same on both dialects.
struct UniqueIndex {
    QString name;
    QString table;
    QStringList columns;
};

// A plain index of a table's own list that was added after databases had been made without it.
struct LaterIndex {
    QString table;
    QStringList columns;
};

struct Seed {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

// Column builders keep the table lists short.
inline Column text(const char *name, int width = 0) { return {QString::fromUtf8(name), Type::Text, width}; }
inline Column longText(const char *name) { return {QString::fromUtf8(name), Type::LongText}; }
inline Column integer(const char *name) { return {QString::fromUtf8(name), Type::Integer}; }
inline Column real(const char *name) { return {QString::fromUtf8(name), Type::Real}; }
inline Column decimal(const char *name) { return {QString::fromUtf8(name), Type::Decimal}; }
inline Column flag(const char *name, int defaultValue = 0)
{
    return {QString::fromUtf8(name), Type::Flag, 0, true, QString::number(defaultValue)};
}
inline Column dateTime(const char *name) { return {QString::fromUtf8(name), Type::DateTime}; }
inline Column date(const char *name) { return {QString::fromUtf8(name), Type::Date}; }
inline Column time(const char *name) { return {QString::fromUtf8(name), Type::Time}; }
inline Column blob(const char *name) { return {QString::fromUtf8(name), Type::Blob}; }
inline Column autoKey(const char *name) { return {QString::fromUtf8(name), Type::AutoKey}; }
inline Column singleRowKey(const char *name) { return {QString::fromUtf8(name), Type::SingleRowKey}; }
inline Column required(Column column)
{
    column.notNull = true;
    return column;
}

// Shared database, by subject.
QList<Table> peopleTables();    // users, rights, departments, wards, patients
QList<Table> recordTables();    // records, templates, elements, data groups
QList<Table> chartTables();     // temperature chart, quality control, messages
QList<Table> settingTables();   // settings, menus, version, logs, dictionaries, interfaces
QList<View> views();
QList<Seed> seeds();
// The standard code lists (occupations, regions, the lists of Emr_DataValues).
QList<Seed> codeLists();
QList<ExpressionIndex> expressionIndexes();
QList<UniqueIndex> uniqueIndexes();
QList<LaterIndex> laterIndexes();
// Plain indexes that databases were once given and that a later index replaced.
QList<LaterIndex> replacedIndexes();

// Column sets that the shared tables and the exchange files have in common, in file order.
QList<Column> admissionColumns();   // EMR_DOC_EMR_INFO, 64 columns
QList<Column> recordColumns();      // EMR_BGBLB, 25 columns
QList<Column> saveVersionColumns(); // XGBB, BBXGR, BBXGSJ of EMR_BGBLB and EMR_NURSEHULI
QList<Column> templateColumns();    // Emr_BlGSNew, 22 columns
QList<Column> subTemplateColumns(); // EMR_SUBMB after its key

QList<Table> sharedTables();
QList<Table> fileTables(FileKind kind);

} // namespace EmrSchema::Definition

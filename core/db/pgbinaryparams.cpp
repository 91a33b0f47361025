/*
 * Sends bytea values to PostgreSQL as binary through libpq, on the connection that Qt's driver
 * already holds. Bytea wraps the bytes in a marker type, Carries finds that marker among the
 * parameters, and Execute rewrites the named placeholders: marked values become $1, $2 and so on,
 * the others literals. All of it rests on connectionOf, which gives null for another driver or a
 * closed database; then Bytea marks nothing and Execute reports an error.
 */
#include "core/db/pgbinaryparams.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QUuid>
#include <QVector>

#include <libpq-fe.h>

#include <climits>
#include <memory>

namespace {

constexpr Oid ByteaOid = 17;
constexpr int BinaryFormat = 1;

PGconn *connectionOf(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QPSQL") || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver's handle holds a PGconn*, named by the struct behind that type.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant stores the pointer itself, so its data is read as the address of a PGconn*. The
    // driver keeps ownership: the connection is only borrowed and must not be finished here.
    return *static_cast<PGconn *const *>(handle.constData());
}

// Null as Qt's drivers take it when binding: a null variant, or a null text, byte array, date or
// uuid, or an invalid date-time or time.
bool boundNull(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QDate:
        return value.toDate().isNull();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    case QMetaType::QUuid:
        return value.toUuid().isNull();
    default:
        return false;
    }
}

QString literalOf(const QSqlDatabase &db, const QVariant &value)
{
    QSqlField field;
    field.setMetaType(value.metaType());
    if (boundNull(value))
        field.clear();
    else
        field.setValue(value);
    return db.driver()->formatValue(field);
}

// A placeholder character as Qt reads named placeholders: [A-Za-z0-9_].
bool placeholderChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

struct ResultDeleter {
    void operator()(PGresult *result) const { PQclear(result); }
};

} // namespace

QSet<QString> PgBinaryParams::ByteaColumns(const QSqlDatabase &db, const QString &table)
{
    QSet<QString> columns;
    if (!connectionOf(db))
        return columns;
    // The columns of a result, typed by the server.
    QSqlQuery probe(db);
    // The false condition brings back no rows, yet the result still describes its columns. A
    // failed query gives an empty set; inside a transaction it would also make PostgreSQL refuse
    // the statements after it.
    if (!probe.exec(QStringLiteral("select * from %1 where 1 = 0").arg(table)))
        return columns;
    const QSqlRecord record = probe.record();
    for (int i = 0; i < record.count(); ++i)
        if (record.field(i).metaType().id() == QMetaType::QByteArray)
            columns.insert(record.fieldName(i).toLower());
    return columns;
}

QVariant PgBinaryParams::Bytea(const QSqlDatabase &db, const QByteArray &bytes)
{
    // Execute passes lengths as int, so bytes beyond INT_MAX stay unmarked. Null bytes stay
    // unmarked too and become the literal NULL, since a marked value is sent as bytes, not as
    // null.
    if (bytes.isNull() || bytes.size() > INT_MAX || !connectionOf(db))
        return bytes;
    return QVariant::fromValue(PgBinaryBytes{bytes});
}

bool PgBinaryParams::Carries(const SqlParams &params)
{
    const int binary = qMetaTypeId<PgBinaryBytes>();
    for (const SqlParam &param : params)
        if (param.value.typeId() == binary)
            return true;
    return false;
}

PgBinaryParams::Outcome PgBinaryParams::Execute(const QSqlDatabase &db, const QString &statement,
                                                const SqlParams &params)
{
    Outcome outcome;
    PGconn *connection = connectionOf(db);
    if (!connection) {
        outcome.error = QStringLiteral("no PostgreSQL connection");
        return outcome;
    }
    QHash<QString, int> byName;
    // The names include the colon, as the lookup below does; of two parameters with one name the
    // later wins.
    for (int i = 0; i < params.size(); ++i)
        byName.insert(params.at(i).name, i);
    const int binaryType = qMetaTypeId<PgBinaryBytes>();
    QVector<QByteArray> binary;            // the values of $1, $2, ...
    QHash<int, int> numberOf;              // parameter -> its $ number
    QHash<int, QString> literals;          // parameter -> its literal
    QString text;
    text.reserve(statement.size() + 64);
    bool inQuote = false;
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = statement.at(i);
        // A cast such as x::text is left alone: the first colon is followed by no placeholder
        // character, and the second has a colon before it.
        if (c == QLatin1Char(':') && !inQuote && (i == 0 || statement.at(i - 1) != QLatin1Char(':')) && i + 1 < n
            && placeholderChar(statement.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && placeholderChar(statement.at(end)))
                ++end;
            const int param = byName.value(statement.mid(i, end - i), -1);
            // A placeholder without a parameter becomes NULL rather than an error.
            if (param < 0) {
                text += literalOf(db, QVariant());
            } else if (params.at(param).value.typeId() == binaryType) {
                // A repeated placeholder reuses its number: with :a marked, "x = :a or y = :a"
                // becomes "x = $1 or y = $1" and the bytes are sent once. The number is the size
                // after appending, as $ numbers begin at 1.
                auto number = numberOf.constFind(param);
                if (number == numberOf.constEnd()) {
                    binary.append(params.at(param).value.value<PgBinaryBytes>().bytes);
                    number = numberOf.insert(param, int(binary.size()));
                }
                text += QLatin1Char('$') + QString::number(*number);
            } else {
                auto literal = literals.constFind(param);
                if (literal == literals.constEnd())
                    literal = literals.insert(param, literalOf(db, params.at(param).value));
                text += *literal;
            }
            // The scan goes on in statement, not in text, so an inserted literal that contains
            // ":b" stays as it is.
            i = end;
            continue;
        }
        // A doubled quote flips the state twice, so in 'it''s :x' the :x still counts as quoted.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            inQuote = !inQuote;
        text += c;
        ++i;
    }
    const int count = int(binary.size());
    QVector<Oid> types(count, ByteaOid);
    QVector<const char *> values(count);
    QVector<int> lengths(count);
    QVector<int> formats(count, BinaryFormat);
    for (int i = 0; i < count; ++i) {
        // These pointers lead into binary, which must not change until PQexecParams has returned.
        values[i] = binary.at(i).constData();
        lengths[i] = int(binary.at(i).size());
    }
    // In the client encoding, as Qt's driver sends statements (UTF-8 unless the server refused it).
    const bool utf8 = qstrcmp(pg_encoding_to_char(PQclientEncoding(connection)), "UTF8") == 0;
    const QByteArray command = utf8 ? text.toUtf8() : text.toLocal8Bit();
    const std::unique_ptr<PGresult, ResultDeleter> result(PQexecParams(
        connection, command.constData(), count, types.constData(), values.constData(), lengths.constData(),
        formats.constData(), 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        outcome.ok = true;
        // PQcmdTuples gives an empty string for a command that counts no rows, reported as -1.
        const QByteArray affected(PQcmdTuples(result.get()));
        outcome.rowsAffected = affected.isEmpty() ? -1 : affected.toInt();
        return outcome;
    }
    // Without a result only the connection has a message, nativeCode stays empty and beforeRunning
    // remains false.
    outcome.error = QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection)).trimmed();
    if (result)
        outcome.nativeCode = QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE));
    // Syntax errors, unknown names and mismatched types (class 42) are what preparing finds.
    outcome.beforeRunning = outcome.nativeCode.startsWith(QLatin1String("42"));
    return outcome;
}

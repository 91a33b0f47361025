/*
 * Gives out codes by reading those already in the column and adding one to the largest number
 * found. Next only computes a code and reserves nothing, so another seat may take it before it is
 * used. Insert hands the same number query to the database object, which repeats read and insert
 * until the unique key accepts a code.
 */
#include "core/db/serialcodes.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace {

QString padded(int number, int digits)
{
    // The width is a minimum: 7 with 3 digits gives "007", while 1000 with 3 digits stays "1000".
    return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

// The numbers already given: of the day when dated (the range keeps to the key's index, the prefix
// test to the day's own codes), of every row otherwise.
TDataBase::NumberedInsert numbers(const QString &table, const QString &column, bool withDate, const QDate &today)
{
    TDataBase::NumberedInsert insert;
    insert.numberField = QStringLiteral("serial");
    if (!withDate) {
        insert.numberStatement = QStringLiteral("select %1 as serial from %2").arg(column, table);
        return insert;
    }
    const QString prefix = today.toString(QStringLiteral("yyyyMMdd"));
    // For 5 March 2024 the range runs from "20240305" up to but excluding "20240306", and substr
    // from position 9 turns "20240305007" into "007".
    insert.numberStatement = QStringLiteral("select substr(%1, 9) as serial from %2 where %1 >= :prefix and %1 < :after"
                                            " and substr(%1, 1, 8) = :day")
                                 .arg(column, table);
    insert.numberParams = {{QStringLiteral(":prefix"), prefix},
                           {QStringLiteral(":day"), prefix},
                           {QStringLiteral(":after"), today.addDays(1).toString(QStringLiteral("yyyyMMdd"))}};
    return insert;
}

} // namespace

namespace SerialCodes {

QString Next(TDataBase &db, const QString &table, const QString &column, int digits, bool withDate, const QDate &today)
{
    const TDataBase::NumberedInsert given = numbers(table, column, withDate, today);
    TQuery query;
    const int number = db.NextNumber(query, given.numberStatement, given.numberField, given.numberParams);
    return (withDate ? today.toString(QStringLiteral("yyyyMMdd")) : QString()) + padded(number, digits);
}

QString Insert(TDataBase &db, const QString &table, const QString &column, int digits, bool withDate,
               const QString &insertStatement, const SqlParams &params, const QDate &today)
{
    const QString prefix = withDate ? today.toString(QStringLiteral("yyyyMMdd")) : QString();
    TDataBase::NumberedInsert insert = numbers(table, column, withDate, today);
    insert.insertStatement = insertStatement;
    insert.params = params;
    insert.numberParam = QStringLiteral(":serial");
    insert.format = [prefix, digits](int number) { return QVariant(prefix + padded(number, digits)); };
    TQuery query;
    const int number = db.InsertWithNextNumber(query, insert);
    // Numbers start at 1, so 0 can only mean that the insert failed.
    return number > 0 ? prefix + padded(number, digits) : QString();
}

} // namespace SerialCodes

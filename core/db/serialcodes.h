#pragma once

#include "core/db/sqlstatement.h"

#include <QDate>
#include <QString>

class TDataBase;

// Codes of a text column given in turn: with date, "yyyyMMdd" followed by the next number of that
// day, otherwise the next number alone; numbers compared as numbers and written with at least
// `digits` digits. A day's codes are found through the column's index, not by reading every row.
namespace SerialCodes {

QString Next(TDataBase &db, const QString &table, const QString &column, int digits, bool withDate,
             const QDate &today = QDate::currentDate());

// Inserts a row under the next code: insertStatement binds the code as :serial besides params. The
// column's unique key decides between two seats; the loser retries with a fresh code. The code
// used, or an empty text when the insert failed (reported by the statement runner).
QString Insert(TDataBase &db, const QString &table, const QString &column, int digits, bool withDate,
               const QString &insertStatement, const SqlParams &params = {},
               const QDate &today = QDate::currentDate());

} // namespace SerialCodes

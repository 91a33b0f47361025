#pragma once

#include "core/db/sqlstatement.h"

#include <QString>

// The checks and the composition of statements whose texts come from the configuration of outside
// systems (interface queries, column expressions, HIS table and column names). Those texts enter a
// statement as stored, so they are accepted only in these plain forms; every value is bound.
namespace OutsideSql {

// Letters of any script, digits and "_", not beginning with a digit, with one optional "schema.".
bool IsIdentifier(const QString &name);
// Neither ";" nor a comment.
bool IsClean(const QString &text);
// One SELECT statement (clean).
bool IsSelect(const QString &sql);
// Blank, or a clean WHERE clause.
bool IsWhere(const QString &where);

// The base of an interface query: SQL, then its WHERE part after one blank when there is one.
QString Base(const QString &sql, const QString &where);
// head with the conditions: after " and " when head holds its own WHERE, else after " where ";
// head alone when there is no condition.
SqlStatement WithConditions(const QString &head, bool headHasWhere, const SqlStatement &conditions);

}

#pragma once

#include "core/db/sqlstatement.h"

#include <QSqlDatabase>

class TQuery;

// Runs one statement inside the caller's transaction behind a savepoint, so that a rejected row
// leaves the transaction usable (PostgreSQL would abort it) and the other rows can still commit.
// True when the statement succeeded; query tells the failure.
bool RunGuarded(const QSqlDatabase &db, TQuery &query, const QString &statement, const SqlParams &params);

/*
 * Wraps one statement in a named savepoint: success releases it, failure rolls back to it, undoing
 * that statement alone. If the savepoint cannot be set, the statement still runs, but no rollback
 * is tried here.
 */
#include "patients/his/guardedstatement.h"

#include "core/db/tquery.h"

#include <QSqlQuery>

namespace {

const QString savepoint = QStringLiteral("emr_his_row");

bool plain(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    return query.exec(statement);
}

}

bool RunGuarded(const QSqlDatabase &db, TQuery &query, const QString &statement, const SqlParams &params)
{
    const bool guarded = plain(db, QStringLiteral("SAVEPOINT ") + savepoint);
    query.Run(db, statement, params, false);
    if (!query.Failed()) {
        if (guarded)
            plain(db, QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return true;
    }
    if (guarded)
        plain(db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
    return false;
}

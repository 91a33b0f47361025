/*
 * Takes the lock by running the statement built for the dialect of db; an empty statement means no
 * lock is needed and counts as success.
 */
#include "core/db/writelock.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

bool HoldWriteLock(TDataBase &db, const QString &key)
{
    const SqlStatement lock = QueryBuilders::writeLock(
        db.isSqlite() ? QueryBuilders::Dialect::Sqlite : QueryBuilders::Dialect::PostgreSql, key);
    if (lock.text.isEmpty())
        return true;
    TQuery query;
    db.ExecSql(query, lock);
    return !query.Failed();
}

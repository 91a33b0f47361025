/*
 * Words the card list and server clock queries for PostgreSQL.
 */
#include "core/db/tsqldatebase.h"

TSqlDateBase::TSqlDateBase(const ConnectionSettings &settings, const DatabaseContext &context)
    : DialectOperations(Dialect::PostgreSql, settings, context)
{
}

void TSqlDateBase::GetUserCards(TQuery &query)
{
    // A null ZT counts as 0, so those rows are left out too.
    ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where coalesce(ZT, 0) <> 0") + loginColumnTest(false));
}

QDateTime TSqlDateBase::GetServerTime()
{
    return readTime(QStringLiteral("select LOCALTIMESTAMP(0) as dt"));
}

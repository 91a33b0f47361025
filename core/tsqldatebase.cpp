/*
 * Binds both constructors to PostgreSQL and words the card list and clock query for it.
 */
#include "tsqldatebase.h"

TSqlDateBase::TSqlDateBase()
    : DialectOperations(Dialect::PostgreSql)
{
}

TSqlDateBase::TSqlDateBase(const ConnectionSettings &settings)
    : DialectOperations(Dialect::PostgreSql, settings)
{
}

void TSqlDateBase::GetUserCards(TQuery &query)
{
    // A null ZT counts as 0 here, so that row is left out.
    ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where coalesce(ZT, 0) <> 0") + loginColumnTest(false));
}

QDateTime TSqlDateBase::GetServerTime()
{
    // The precision 0 gives whole seconds, without a time zone.
    return readTime(QStringLiteral("select LOCALTIMESTAMP(0) as dt"));
}

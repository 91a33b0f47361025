/*
 * Fixes the dialect to SQLite in both constructors and supplies the two statements worded for it:
 * the login-card list and the clock reading.
 */
#include "taccessdatebase.h"

TAccessDateBase::TAccessDateBase()
    : DialectOperations(Dialect::Sqlite)
{
}

TAccessDateBase::TAccessDateBase(const ConnectionSettings &settings)
    : DialectOperations(Dialect::Sqlite, settings)
{
}

void TAccessDateBase::GetUserCards(TQuery &query)
{
    ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where ZT <> 0") + loginColumnTest(false));
}

QDateTime TAccessDateBase::GetServerTime()
{
    // SQLite's 'now' is UTC, so 'localtime' is needed to get local time.
    return readTime(QStringLiteral("select datetime('now', 'localtime') as dt"));
}

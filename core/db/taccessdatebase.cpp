/*
 * Supplies the local file's own login card list and clock. The clock is this workstation's local
 * time, since SQLite runs inside the program.
 */
#include "core/db/taccessdatebase.h"

TAccessDateBase::TAccessDateBase(const ConnectionSettings &settings, const DatabaseContext &context)
    : DialectOperations(Dialect::Sqlite, settings, context)
{
}

void TAccessDateBase::GetUserCards(TQuery &query)
{
    ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where ZT <> 0") + loginColumnTest(false));
}

QDateTime TAccessDateBase::GetServerTime()
{
    return readTime(QStringLiteral("select datetime('now', 'localtime') as dt"));
}

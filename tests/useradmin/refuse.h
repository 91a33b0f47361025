#pragma once

#include "tests/support/testdatabase.h"

#include <QString>

// Makes the database refuse a write on both back ends: a trigger before event ("insert", "update"
// or "delete") on table, for rows whose column (of the new row; of the old one for a delete) equals
// value.
inline bool refuseWrite(TestDatabase &t, const QString &event, const QString &table, const QString &column,
                        const QString &value)
{
    const QString row = event == QLatin1String("delete") ? QStringLiteral("old") : QStringLiteral("new");
    const QString name = QStringLiteral("refuse_%1_%2").arg(event, table);
    if (t.isSqlite())
        return t.exec(QStringLiteral("create trigger %1 before %2 on %3 when %4.%5 = '%6' "
                                     "begin select raise(abort, 'refused by the test'); end")
                          .arg(name, event, table, row, column, value));
    return t.exec(QStringLiteral("create function %1() returns trigger language plpgsql as $$ begin "
                                 "if %2.%3 = '%4' then raise exception 'refused by the test'; end if; "
                                 "return %2; end $$")
                      .arg(name, row, column, value))
        && t.exec(QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1()")
                      .arg(name, event, table));
}

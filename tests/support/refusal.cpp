/*
 * Installs triggers that make writes fail or take longer, so that tests reach error paths and
 * overlapping transactions. SQLite takes a trigger with its body in one statement; PostgreSQL
 * needs a function first and then a trigger that calls it.
 */
#include "tests/support/refusal.h"

#include "tests/support/testdatabase.h"

bool refuse(TestDatabase &t, const QString &operation, const QString &table, const QString &condition)
{
    // One name per operation and table, so a second call for the same pair finds the trigger name
    // taken and returns false.
    const QString name = QStringLiteral("refuse_%1_%2").arg(operation, table);
    if (t.isSqlite())
        return t.exec(QStringLiteral("create trigger %1 before %2 on %3 %4 begin select raise(abort, 'refused by the test'); end")
                          .arg(name, operation, table,
                               condition.isEmpty() ? QString() : QStringLiteral("when ") + condition));
    // A before-row trigger has to return a row to let the write go on; in a delete new is null,
    // hence old.
    return t.exec(QStringLiteral("create or replace function %1() returns trigger language plpgsql as $$ begin "
                                 "if %2 then raise exception 'refused by the test'; end if; "
                                 "if tg_op = 'DELETE' then return old; end if; return new; end $$")
                      .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition))
        && t.exec(QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1()")
                      .arg(name, operation, table));
}

bool slowInserts(TestDatabase &t, const QString &table, int ms)
{
    const QString name = QStringLiteral("slow_insert_") + table;
    // pg_sleep counts in seconds, so 50 ms becomes 0.05. The function is plpgsql and needs the
    // server back end.
    return t.exec(QStringLiteral("create or replace function %1() returns trigger language plpgsql as $$ begin "
                                 "perform pg_sleep(%2); return new; end $$")
                      .arg(name, QString::number(ms / 1000.0)))
        && t.exec(QStringLiteral("create trigger %1 before insert on %2 for each row execute function %1()")
                      .arg(name, table));
}

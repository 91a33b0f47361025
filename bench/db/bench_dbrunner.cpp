// The main statement runner against a bare prepared QSqlQuery, one-row select, on each back end.
// The ratio target is at most 1.5.
#include "bench/support/benchfigure.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

namespace {
// With ids cycling through 100 rows, each row is selected 200 times in a pass.
const int rounds = 20000;
const QString statement = QStringLiteral("select id, name from t_item where id = :id");

// The baseline: the statement is prepared once, outside the timer, and each round binds, executes
// and reads the row.
double bareMicros(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // Set before the query is executed, so that the driver need not keep rows for moving
    // backwards.
    query.setForwardOnly(true);
    query.prepare(statement);
    QElapsedTimer timer;
    timer.start();
    qint64 sum = 0;
    for (int i = 0; i < rounds; ++i) {
        // Ids run from 1 to 100, exactly those inserted in main, so each select finds one row.
        query.bindValue(QStringLiteral(":id"), 1 + i % 100);
        query.exec();
        while (query.next())
            sum += query.value(1).toString().size();
    }
    // Microseconds per select: 400 ms for 20,000 rounds is 20 us. The sum of lengths is never
    // negative, so the last term adds 0; it just makes the values read count for something.
    return timer.nsecsElapsed() / 1000.0 / rounds + (sum < 0 ? 1 : 0);
}

double runnerMicros(TDataBase &db)
{
    // One TQuery serves all rounds, but the statement text and parameters are handed over each
    // time, so the runner's own handling of them is part of its figure.
    TQuery query;
    QElapsedTimer timer;
    timer.start();
    qint64 sum = 0;
    for (int i = 0; i < rounds; ++i) {
        if (db.ExecSql(query, statement, {{QStringLiteral(":id"), 1 + i % 100}}) > 0)
            sum += query.AsString(QStringLiteral("name")).size();
    }
    return timer.nsecsElapsed() / 1000.0 / rounds + (sum < 0 ? 1 : 0);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList backends = TestDatabase::configuredBackendNames();
    for (const QString &backend : backends) {
        // No program schema is asked for; the single table needed is created below.
        TestDatabase t(backend, TestDatabase::Schema::None);
        if (!t.isValid()) {
            std::fprintf(stderr, "db_runner_%s: %s\n", qPrintable(backend), qPrintable(t.error()));
            return 1;
        }
        t.exec(QStringLiteral("create table t_item (id integer primary key, name varchar(50))"));
        for (int i = 1; i <= 100; ++i)
            t.exec(QStringLiteral("insert into t_item (id, name) values (:id, :name)"),
                   {{QStringLiteral(":id"), i}, {QStringLiteral(":name"), QStringLiteral("name %1").arg(i)}});
        // A first pass of each side is thrown away, so that start-up costs such as cold caches
        // don't weigh on whichever side is measured first.
        bareMicros(t.connection());
        runnerMicros(t.db());
        const double bare = bareMicros(t.connection());
        const double runner = runnerMicros(t.db());
        const QByteArray name = backend.toLatin1();
        bench::reportInfo(("db_bare_select_" + name).constData(), bare, "us");
        bench::reportInfo(("db_runner_select_" + name).constData(), runner, "us");
        // For example, 30 us through the runner against 20 us bare is a ratio of 1.5, right at the
        // target.
        bench::reportFigure(("db_runner_ratio_" + name).constData(), runner / bare, "x", 1.5);
    }
    return 0;
}

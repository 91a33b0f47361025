// A hospital's morning on one PostgreSQL server: a database of a 1,500-bed hospital, then scenarios
// of 1, 50, 150 and 300 seats (1 and 50 seats on 20,000 records unless EMR_BENCH_SEATS=300), each
// seat a thread with its own connection working through the programs' own units. Per scenario:
// p50, p95 and p99 of every operation, operations a second, the server's connections, errors, and
// the after-run checks of the database. Targets at the largest scenario: p95 of each operation and
// its ratio to the single seat's p95.
#include "bench/seats/afterrun.h"
#include "bench/seats/hospitaldata.h"
#include "bench/seats/scenario.h"
#include "bench/support/benchfigure.h"
#include "core/profile/programprofile.h"
#include "tests/support/testdatabase.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPair>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

// p95 targets at the largest scenario, milliseconds.
double target(seats::Operation operation)
{
    switch (operation) {
    case seats::Operation::Login: return 500;
    case seats::Operation::PatientList: return 50;
    case seats::Operation::RecordOpen: return 150;
    case seats::Operation::RecordSave: return 100;
    case seats::Operation::NewRecord: return 200;
    case seats::Operation::ChartDay: return 50;
    case seats::Operation::OrderSheet: return 150;
    case seats::Operation::QcMessage: // none: their figures are shown
    case seats::Operation::QcReceive: return 0;
    case seats::Operation::Count: break;
    }
    return 0;
}

QString setting(TestDatabase &db, const QString &name)
{
    QSqlQuery query(db.connection());
    return query.exec(QStringLiteral("show ") + name) && query.next() ? query.value(0).toString() : QString();
}

// The hospital's unconfirmed quality-control messages of the last week.
int unreadMessages(TestDatabase &db)
{
    QSqlQuery query(db.connection());
    return query.exec(QStringLiteral("select count(*) from Emr_Message_ZK where QRJS = 0 "
                                     "and FSSJ >= localtimestamp(0) - interval '7 day'"))
            && query.next()
        ? query.value(0).toInt()
        : -1;
}

// Sequential scans and the rows they read, per table, as the server counts them.
QHash<QString, QPair<qint64, qint64>> scans(TestDatabase &db)
{
    QHash<QString, QPair<qint64, qint64>> counts;
    QSqlQuery query(db.connection());
    if (query.exec(QStringLiteral("select relname, coalesce(seq_scan, 0), coalesce(seq_tup_read, 0) "
                                  "from pg_stat_user_tables")))
        while (query.next())
            counts.insert(query.value(0).toString(), {query.value(1).toLongLong(), query.value(2).toLongLong()});
    return counts;
}

// The tables a scenario read by scanning more than a few rows an operation: where an index is missing.
void printScans(const QHash<QString, QPair<qint64, qint64>> &before, const QHash<QString, QPair<qint64, qint64>> &after,
                int operations)
{
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const qint64 scanned = it.value().first - before.value(it.key()).first;
        const qint64 rows = it.value().second - before.value(it.key()).second;
        if (rows > 10LL * std::max(1, operations))
            std::printf("scans: %s %lld scans reading %lld rows\n", qPrintable(it.key()), scanned, rows);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("EMR_TEST_PG")) {
        std::printf("seats: skipped (no server in EMR_TEST_PG)\n");
        return 0;
    }
    QElapsedTimer whole;
    whole.start();
    const int largest = qEnvironmentVariableIntValue("EMR_BENCH_SEATS") >= 300 ? 300 : 50;
    const bool full = largest == 300;
    const ProgramProfile profile = ProgramProfile::forProgram(QStringLiteral("doctordesk"));
    ProgramProfile::setCurrent(profile);

    TestDatabase database(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    if (!database.isValid()) {
        std::fprintf(stderr, "seats: %s\n", qPrintable(database.error()));
        return 1;
    }
    TestDatabase his(QStringLiteral("postgresql"), TestDatabase::Schema::None);
    if (!his.isValid()) {
        std::fprintf(stderr, "seats: %s\n", qPrintable(his.error()));
        return 1;
    }
    seats::Hospital hospital;
    QString error;
    const seats::HospitalSize size = full ? seats::HospitalSize::full() : seats::HospitalSize::quick();
    if (!seats::makeHospital(database, size, &hospital, &error) || !seats::makeHisOrders(his, size, &hospital, &error)) {
        std::fprintf(stderr, "seats: making the database failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("seats: %d records (%d long), %d admissions, %d users, %d templates, %d HIS order lines; server "
                "max_connections %s, shared_buffers %s\n",
                hospital.size.records, hospital.size.longRecords, hospital.size.beds + hospital.size.discharged,
                hospital.size.users, hospital.size.templates, hospital.size.orderRows,
                qPrintable(setting(database, "max_connections")),
                qPrintable(setting(database, "shared_buffers")));
    bench::reportInfo("seats_database_made", hospital.seconds, "s");
    bench::reportInfo("seats_database_size", hospital.bytes / 1048576.0, "MB");

    QVector<int> scenarios{1, 50};
    if (full)
        scenarios << 150 << 300;
    bool met = true;
    seats::RunNotes notes;
    std::array<double, seats::operationCount> single{};
    for (const int count : scenarios) {
        seats::ScenarioPlan plan;
        plan.seats = count;
        plan.seconds = full ? 60 : 40;
        plan.rampMs = count == 1 ? 0 : 10000;
        if (count == 1) {
            // One seat, the baseline of every ratio: short pauses, every operation as often as any
            // other and forty sign-ins, so that the p95 of each rests on a hundred samples or more.
            plan.seconds = 30;
            plan.thinkMinMs = 10;
            plan.thinkMaxMs = 40;
            plan.maxOperations = 5000;
            plan.signIns = 40;
            plan.evenMix = true;
        }
        plan.seed = 39 + count;
        const auto scansBefore = scans(database);
        const seats::ScenarioResult r = seats::runScenario(database, profile, hospital, plan);
        printScans(scansBefore, scans(database), r.operations);
        notes.append(r.notes);
        const QByteArray prefix = "seats_" + QByteArray::number(count) + "_";
        std::printf("== %d seats: %d operations in %.1f s, %d stale saves refused\n", count, r.operations, r.seconds,
                    r.refused);
        for (int o = 0; o < seats::operationCount; ++o) {
            const auto op = seats::Operation(o);
            const seats::Percentiles &p = r.times[o];
            const QByteArray name = prefix + seats::operationName(op);
            std::printf("%-32s n=%6d p50 %8.1f ms  p95 %8.1f ms  p99 %8.1f ms\n", name.constData(), p.count, p.p50,
                        p.p95, p.p99);
            if (count == 1)
                single[o] = p.p95;
            if (count == largest) {
                if (target(op) > 0)
                    met = bench::reportFigure((name + "_p95").constData(), p.p95, "ms", target(op)) && met;
                else
                    bench::reportInfo((name + "_p95").constData(), p.p95, "ms");
                if (single[o] > 0)
                    met = bench::reportFigure((name + "_p95_ratio").constData(), p.p95 / single[o], "x", 4) && met;
            }
        }
        std::printf("%-32s n=%6d p50 %8.1f ms  p95 %8.1f ms  p99 %8.1f ms\n", (prefix + "key_derivation_alone").constData(),
                    r.derivation.count, r.derivation.p50, r.derivation.p95, r.derivation.p99);
        bench::reportInfo((prefix + "operations_per_second").constData(), r.operations / r.seconds, "ops/s");
        bench::reportInfo((prefix + "server_connections").constData(), r.maxConnections, "connections");
        bench::reportInfo((prefix + "number_retries").constData(), r.numberRetries, "retries");
        // The hospital's unconfirmed messages of the week at the scenario's end.
        bench::reportInfo((prefix + "unread_messages").constData(), unreadMessages(database), "messages");
        for (const QString &text : r.errorTexts)
            std::printf("error: %s\n", qPrintable(text));
        met = bench::reportFigure((prefix + "errors").constData(), r.errors, "errors", 0) && met;
        const seats::AfterRun after = seats::checkAfterRun(database, his, profile, notes);
        for (const QString &text : after.details)
            std::printf("after-run: %s\n", qPrintable(text));
        met = bench::reportFigure((prefix + "duplicate_keys").constData(), after.duplicateKeys, "rows", 0) && met;
        met = bench::reportFigure((prefix + "lost_saves").constData(),
                                  after.lostSaves + after.missingNew + after.staleWritten + after.lostLines
                                      + after.lostMessages,
                                  "saves", 0)
            && met;
        met = bench::reportFigure((prefix + "wrong_reads").constData(), after.wrongReads, "messages", 0) && met;
        met = bench::reportFigure((prefix + "orphans").constData(), after.orphans + after.logMissing, "rows", 0) && met;
    }
    met = bench::reportFigure("seats_whole_run", whole.elapsed() / 1000.0, "s", 900) && met;
    return met ? 0 : 1;
}

/*
 * Runs one scenario: builds all seats from the plan, gives each a thread, and merges their results
 * once all threads have ended. Meanwhile a further thread times the password check alone and the
 * calling thread samples the server's client connections; both stop when the shared count of
 * running seats reaches zero.
 */
#include "bench/seats/scenario.h"

#include "core/password/workpassword.h"
#include "tests/support/testdatabase.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace seats {

// Taken by value because sorting reorders it. For 30 values p95 is rank ceil(28.5) = 29, index 28,
// and p99 is the largest. Empty input returns early, as the clamp would have no valid range.
Percentiles percentiles(QVector<double> values)
{
    Percentiles p;
    p.count = values.size();
    if (values.isEmpty())
        return p;
    std::sort(values.begin(), values.end());
    // Nearest rank.
    const auto at = [&values](double q) {
        const int rank = int(std::ceil(q * values.size()));
        return values.at(std::clamp(rank - 1, 0, int(values.size()) - 1));
    };
    p.p50 = at(0.50);
    p.p95 = at(0.95);
    p.p99 = at(0.99);
    return p;
}

ScenarioResult runScenario(TestDatabase &monitor, const ProgramProfile &profile, const Hospital &hospital,
                           const ScenarioPlan &plan)
{
    installMessageRecorder();
    QRandomGenerator random(plan.seed);
    // The whole scenario, sign-ins included, ends by itself.
    const int total = plan.seconds * 1000 + plan.rampMs;
    std::vector<std::unique_ptr<Seat>> seats;
    for (int s = 0; s < plan.seats; ++s) {
        SeatPlan seat;
        // With more seats than cards, seats share users: with 8 cards, seat 8 signs in as card 0
        // again.
        seat.seat = s % std::max(1, int(hospital.cards.size()));
        seat.seed = random.generate();
        seat.startDelayMs = plan.seats > 1 ? int(random.bounded(std::max(1, plan.rampMs))) : 0;
        seat.maxOperations = plan.maxOperations;
        seat.signIns = plan.signIns;
        seat.thinkMinMs = plan.thinkMinMs;
        seat.thinkMaxMs = plan.thinkMaxMs;
        seat.everyOperationFirst = plan.everyOperationFirst;
        seat.evenMix = plan.evenMix;
        // The clock starts here, before the threads do, so a late start shortens a seat's working
        // time.
        seat.deadline = QDeadlineTimer(total);
        seats.push_back(std::make_unique<Seat>(monitor.settings(), profile, hospital, seat));
    }
    QElapsedTimer wall;
    wall.start();
    // Set to the full count beforehand; counting up inside the threads could let the loops below
    // see zero and end at once.
    std::atomic<int> running{plan.seats};
    std::vector<std::thread> threads;
    threads.reserve(seats.size());
    // Each thread holds a reference into the vector, which must not grow or go away before the
    // joins.
    for (auto &seat : seats)
        threads.emplace_back([&seat, &running] {
            seat->Run();
            --running;
        });
    ScenarioResult result;
    result.seats = plan.seats;
    // Shows what the password check costs under the same processor load, apart from the database.
    std::thread probe([&running, &hospital, &result] {
        const QString stored = MakeStoredPassword(hospital.password);
        QVector<double> times;
        for (QElapsedTimer since; running > 0; QThread::msleep(1000)) {
            since.start();
            MatchWorkPassword(stored, hospital.password);
            times << since.nsecsElapsed() / 1e6;
        }
        result.derivation = percentiles(times);
    });
    QSqlQuery sample(monitor.connection());
    while (running > 0) {
        // Client connections only: the server's own workers (autovacuum) also show the database.
        if (sample.exec(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database()"
                                       " and backend_type = 'client backend'"))
            && sample.next())
            result.maxConnections = std::max(result.maxConnections, sample.value(0).toInt() - 1);
        QThread::msleep(250);
    }
    for (std::thread &thread : threads)
        thread.join();
    probe.join();
    result.seconds = wall.elapsed() / 1000.0;

    std::array<QVector<double>, operationCount> times;
    // The seats' results are read without a lock, which needs the joins above.
    for (const auto &seat : seats) {
        const SeatResult &r = seat->Result();
        for (int o = 0; o < operationCount; ++o)
            times[o] << r.times[o];
        result.errors += r.errors;
        result.refused += r.refused;
        result.numberRetries += r.numberRetries;
        // Texts stop at ten over all seats, while the error count stays complete.
        for (const QString &text : r.errorTexts)
            if (result.errorTexts.size() < 10)
                result.errorTexts << text;
        result.notes.append(r.notes);
    }
    for (int o = 0; o < operationCount; ++o) {
        result.times[o] = percentiles(times[o]);
        result.operations += times[o].size();
    }
    return result;
}

} // namespace seats

// A many-seat scenario: seats started together (their sign-ins spread over the first seconds), each
// in its own thread, bounded in operations and time, with the figures of the whole run.
#pragma once

#include "bench/seats/seat.h"

#include <array>

class TestDatabase;

namespace seats {

struct ScenarioPlan {
    int seats = 1;
    int seconds = 30;
    int maxOperations = 400;  // per seat
    int signIns = 1;          // per seat, at its start
    int rampMs = 5000;        // sign-ins spread over this
    int thinkMinMs = 300;
    int thinkMaxMs = 1500;
    bool everyOperationFirst = false;  // each seat does every operation once before the mix
    bool evenMix = false;              // each seat does every operation as often as any other
    quint32 seed = 39;
};

struct Percentiles {
    int count = 0;
    double p50 = 0, p95 = 0, p99 = 0;
};

struct ScenarioResult {
    int seats = 0;
    double seconds = 0;
    int operations = 0;
    int maxConnections = 0;   // the server's connections to the database, highest sample
    int errors = 0;
    int refused = 0;
    int numberRetries = 0;    // inserts that took their number again after another seat took it
    QStringList errorTexts;
    std::array<Percentiles, operationCount> times;
    // The password's key derivation alone, once a second on a thread of its own while the seats ran:
    // how far the machine's load stretched a sign-in's own computation.
    Percentiles derivation;
    RunNotes notes;
};

Percentiles percentiles(QVector<double> values);

// Runs the scenario on the database of `monitor` (whose own connection samples the server's
// connection count) and returns its figures.
ScenarioResult runScenario(TestDatabase &monitor, const ProgramProfile &profile, const Hospital &hospital,
                           const ScenarioPlan &plan);

} // namespace seats

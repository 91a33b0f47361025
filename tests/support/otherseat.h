#pragma once

#include "core/db/connectionsettings.h"

#include <QString>
#include <thread>

// A second seat on the PostgreSQL server of a test: on a connection of its own it runs one statement
// inside a transaction, holds the transaction open for a while, then commits. The constructor
// returns once the statement ran, so what the test does next meets the uncommitted row.
class OtherSeat {
public:
    OtherSeat(const ConnectionSettings &settings, const QString &statement, int holdMs = 400);
    ~OtherSeat();
    OtherSeat(const OtherSeat &) = delete;
    OtherSeat &operator=(const OtherSeat &) = delete;

    // Waits until the other seat committed.
    void join();

private:
    std::thread m_thread;
};

#pragma once

#include "core/db/connectionsettings.h"

#include <QStringList>
#include <functional>
#include <thread>

// A second seat on the PostgreSQL server of a test: on a connection of its own it runs statements
// inside one transaction, holds the transaction open for a while, then commits. The constructor
// returns once the statements ran, so what the test does next meets the uncommitted rows.
class OtherSeat {
public:
    OtherSeat(const ConnectionSettings &settings, const QStringList &statements, int holdMs = 400);
    OtherSeat(const ConnectionSettings &settings, const QString &statement, int holdMs = 400)
        : OtherSeat(settings, QStringList{statement}, holdMs)
    {
    }
    ~OtherSeat();
    OtherSeat(const OtherSeat &) = delete;
    OtherSeat &operator=(const OtherSeat &) = delete;

    // Waits until the other seat committed.
    void join();

private:
    std::thread m_thread;
};

class TDataBase;

// Two seats at the same moment: seat(db, 0) and seat(db, 1) run in two threads, each on a
// database object of its own connected to the server, both starting once both are connected.
// False when a seat could not connect.
bool BothSeats(const ConnectionSettings &settings, const std::function<void(TDataBase &db, int seat)> &seat);

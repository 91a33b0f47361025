// nursedesk's card reader on a pseudo-terminal pair: the time from a card written to the reader's
// port to the card's arrival on the user-interface thread (cardRead), with the card written at
// every phase of the thread's cycle (reading or pausing). Median of the runs.
#include "bench/support/benchfigure.h"
#include "nursedesk/station/cardreader/tmid.h"
#include "nursedesk/station/cardreader/ttestthread.h"
#include "tests/support/ptypair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVector>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int runs = 15;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    PtyPair pty;
    if (!pty.isValid()) {
        std::printf("cardreader: no pseudo-terminal\n");
        return 1;
    }
    TTestThread thread({pty.device(), 9600, 0});
    QElapsedTimer clock;
    QEventLoop loop;
    QObject::connect(&thread, &TTestThread::cardRead, &app, [&](const QString &) {
        loop.exit(0);
        thread.CardHandled();
    }, Qt::QueuedConnection);
    QObject::connect(&thread, &TTestThread::portFailed, &app, [&] { loop.exit(1); }, Qt::QueuedConnection);
    thread.start();
    const int cycle = TMID::FirstByteWait + TTestThread::Pause;
    QVector<double> times;
    for (int run = 0; run < runs; ++run) {
        // A phase of the cycle for each run, spread over the whole cycle.
        QTimer::singleShot(cycle * run / runs + 37, &loop, [&] { loop.exit(2); });
        loop.exec();
        clock.start();
        if (!pty.write("CARD0001\r\n"))
            return 1;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, [&] { loop.exit(3); });
        guard.start(5000);
        if (loop.exec() != 0) {
            std::printf("cardreader: no card\n");
            return 1;
        }
        times.append(clock.nsecsElapsed() / 1e6);
    }
    thread.Stop();
    std::sort(times.begin(), times.end());
    bench::reportInfo("cardreader_card_slowest", times.last(), "ms");
    return bench::reportFigure("cardreader_card_to_window_median", times.at(times.size() / 2), "ms", 700) ? 0 : 1;
}

/*
 * Works out the random wait between tries: Draw finds which thread it runs on, and Bound sets the
 * limit.
 */
#include "core/db/numberclashpause.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

namespace NumberClashPause {

int Bound(int attempt, bool eventThread)
{
    // Attempt 2 gives 4 ms; attempt 6 and later give 64.
    const int most = 1 << std::clamp(attempt, 1, 6);
    return eventThread ? std::min(most, EventThreadPauseMs) : most;
}

int Draw(int attempt)
{
    const QCoreApplication *application = QCoreApplication::instance();
    const bool eventThread = application && QThread::currentThread() == application->thread();
    return 1 + int(QRandomGenerator::global()->bounded(Bound(attempt, eventThread)));
}

} // namespace NumberClashPause

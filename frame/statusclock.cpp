/*
 * Updates a label from a repeating timer, with one lambda for both the first display and the later
 * ticks.
 */
#include "frame/statusclock.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>

QTimer *StartStatusClock(QLabel *pane, const QString &prefix)
{
    auto *clock = new QTimer(pane);
    auto tick = [pane, prefix] {
        pane->setText(prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    QObject::connect(clock, &QTimer::timeout, pane, tick);
    // The first timeout comes a second after start().
    tick();
    clock->start(1000);
    return clock;
}

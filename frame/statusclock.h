#pragma once

#include <QString>

class QLabel;
class QTimer;

// The main windows' status-bar clock: shows the prefix and the current time ("yyyy-MM-dd HH:mm:ss") in the
// pane at once and then every second. The timer belongs to the pane.
QTimer *StartStatusClock(QLabel *pane, const QString &prefix = QString());

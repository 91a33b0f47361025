#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// The time left of a limit in hours counted from an event, as the reminder lists show it:
// "5小时3分钟", "20分钟", or "0小时0分钟" when it has run out. An event in the future leaves more
// than the limit. An invalid event counts as long past. Both times local, or both UTC.
QString RemainingTimeText(double limitHours, const QDateTime &event, const QDateTime &now);

// A stored date and time (a timestamp, or the text "yyyy-MM-dd HH:mm:ss") as the same wall-clock time
// in UTC; invalid for null. Lists of thousands of rows compute with these: local times look the time
// zone up at every conversion.
QDateTime WallClock(const QVariant &value);
QDateTime WallClockNow();

// A limit in hours as a column gives it; nothing when it is missing or no number.
std::optional<double> LimitHours(const QVariant &value);

/*
 * Turns a stored time limit into hours, and what is left of it into text.
 */
#include "doctordesk/reminders/remainingtime.h"

#include <cmath>

QString RemainingTimeText(double limitHours, const QDateTime &event, const QDateTime &now)
{
    if (!event.isValid())
        return QStringLiteral("0小时0分钟");
    const qint64 elapsed = event.secsTo(now) / 60;
    // A limit of 24 with an event 90 minutes ago leaves 1440 - 90 = 1350 minutes, shown as
    // 22小时30分钟.
    const double remaining = limitHours * 60 - double(elapsed);
    const qint64 whole = qint64(std::trunc(remaining));
    if (remaining >= 60)
        return QString::number(whole / 60) + QStringLiteral("小时") + QString::number(whole % 60) + QStringLiteral("分钟");
    if (remaining > 0)
        return QString::number(whole) + QStringLiteral("分钟");
    return QStringLiteral("0小时0分钟");
}

std::optional<double> LimitHours(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double hours = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(hours))
        return std::nullopt;
    return hours;
}

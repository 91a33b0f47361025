/*
 * Works out how much of a limit is left in minutes and turns stored values into the numbers and
 * times this needs. WallClock() and WallClockNow() both put the UTC label on plain clock digits,
 * so their results can be subtracted from each other. Mixing one of them with a real local or UTC
 * time would shift the result by the zone offset.
 */
#include "frame/remainingtime.h"

#include <cmath>

QString RemainingTimeText(double limitHours, const QDateTime &event, const QDateTime &now)
{
    if (!event.isValid())
        return QStringLiteral("0小时0分钟");
    // Whole minutes only: 119 elapsed seconds count as 1. With a limit of 24 and 90 minutes gone,
    // 1440 - 90 = 1350 gives "22小时30分钟".
    const qint64 elapsed = event.secsTo(now) / 60;
    const double remaining = limitHours * 60 - double(elapsed);
    const qint64 whole = qint64(std::trunc(remaining));
    if (remaining >= 60)
        return QString::number(whole / 60) + QStringLiteral("小时") + QString::number(whole % 60) + QStringLiteral("分钟");
    // A fraction of a minute still counts as time left and shows as "0分钟".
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

QDateTime WallClock(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QDateTime();
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime stored = value.toDateTime();
        return QDateTime(stored.date(), stored.time(), Qt::UTC);
    }
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    const QString text = value.toString().trimmed();
    // Fields are cut by position and the separators are not checked. A short text gives empty
    // pieces, which read as 0.
    const QDate date(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (text.size() < 10 || !date.isValid())
        return QDateTime();
    // Text of 10 to 18 characters counts as midnight; anything after the seconds is ignored.
    const QTime time = text.size() >= 19 ? QTime(text.mid(11, 2).toInt(), text.mid(14, 2).toInt(), text.mid(17, 2).toInt())
                                         : QTime(0, 0);
    return time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

QDateTime WallClockNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), now.time(), Qt::UTC);
}

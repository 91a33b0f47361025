#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QDateTime;

// The text a time keyword takes for its format word ("年", "时:分", "上/下午", ...), from a date
// and time written "yyyy-mm-dd hh:nn:ss".
class TimeText {
public:
    // The format words the keyword dialog offers, in its order.
    static const QStringList &Words();
    // A blank format word or a blank date-time gives the date-time text unchanged; none when the
    // date-time text reads as no date and time.
    static std::optional<QString> Format(const QString &word, const QString &dateTime);
    // The date-time text of a moment, as the fillers pass it.
    static QString Stamp(const QDateTime &moment);
};

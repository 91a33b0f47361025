#pragma once

#include <QDateTime>
#include <QString>

// Date-time patterns as elements store them ("yyyy-mm-dd hh:nn:ss": "mm" is the month, or the
// minutes right after an hour; "nn" the minutes) turned into Qt's patterns.
class StoredDateFormat {
public:
    static QString toQt(const QString &pattern);
    // The current time, or a value, in a stored pattern; "" when the pattern yields nothing.
    static QString format(const QDateTime &value, const QString &pattern);
};

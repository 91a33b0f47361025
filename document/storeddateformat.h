#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Date-time patterns as elements store them ("yyyy-mm-dd hh:nn:ss": "mm" is the month, or the
// minutes right after an hour; "nn" the minutes) turned into Qt's patterns.
class StoredDateFormat {
public:
    static QString toQt(const QString &pattern);
    // The current time, or a value, in a stored pattern; "" when the pattern yields nothing.
    static QString format(const QDateTime &value, const QString &pattern);
    // A value of the patient view as text: dates in ISO form with a blank before the time, "" for NULL.
    static QString valueText(const QVariant &value);
};

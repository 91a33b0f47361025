/*
 * Turns an admission time into text; only exact midnight drops the clock, 00:00:30 shows 00:00.
 */
#include "frame/admissiontime.h"

QString AdmissionTimeText(const QDateTime &when)
{
    if (!when.isValid())
        return QString();
    if (when.time() == QTime(0, 0))
        return when.date().toString(QStringLiteral("yyyy-MM-dd"));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

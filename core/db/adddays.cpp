#include "core/db/adddays.h"

QDateTime AddDays(const QDateTime &moment, int days)
{
    // Calendar days, not multiples of 24 hours, so a daylight-saving change keeps the clock time.
    return QDateTime(moment.date().addDays(days), moment.time(), moment.timeSpec());
}

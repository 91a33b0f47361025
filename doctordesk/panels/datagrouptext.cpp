/*
 * Converts between memo text and its stored form: "abc" is stored as "abc," and shown without the
 * comma.
 */
#include "doctordesk/panels/datagrouptext.h"

namespace DataGroupText {

QString FromMemo(const QString &memo)
{
    if (memo.trimmed().isEmpty())
        return QString();
    return memo + QLatin1Char(',');
}

QString Shown(const QString &stored)
{
    QString text = stored;
    if (!text.isEmpty())
        text.chop(1);
    return text;
}

}

/*
 * Turns stored date patterns into Qt's and writes values as text. toQt walks the pattern one run
 * of equal characters at a time and remembers whether an hour came before, which decides between
 * month and minutes. format applies the result, while valueText uses fixed forms of its own.
 */
#include "document/storeddateformat.h"

#include <QDateTime>

namespace {
// Case is ignored, so "Mm" is one run. For a position inside the text the result is at least 1,
// which keeps the loop in toQt moving.
int runLength(const QString &text, int from)
{
    int end = from;
    while (end < text.size() && text.at(end).toLower() == text.at(from).toLower())
        ++end;
    return end - from;
}
}

QString StoredDateFormat::toQt(const QString &pattern)
{
    QString out;
    bool afterHour = false;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Only the same quote character closes a literal; an unclosed one takes the rest of
            // the pattern. Qt knows single quotes only, so "o'clock" in double quotes becomes
            // 'o''clock'. A literal leaves afterHour as it was.
            const int close = pattern.indexOf(c, i + 1);
            const QString literal = pattern.mid(i + 1, close < 0 ? -1 : close - i - 1);
            out += QLatin1Char('\'') + QString(literal).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
            i = close < 0 ? pattern.size() : close + 1;
            continue;
        }
        const int n = runLength(pattern, i);
        const QString run = pattern.mid(i, n);
        if (lower == QLatin1Char('y')) {
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (lower == QLatin1Char('m')) {
            // "yyyy-mm-dd hh:mm" becomes "yyyy-MM-dd HH:mm": the first "mm" follows no hour, the
            // second does. Three or more letters are a month name even after an hour.
            if (afterHour && n <= 2)
                out += QString(n, QLatin1Char('m'));
            else
                out += QString(qMin(n, 4), QLatin1Char('M'));
        } else if (lower == QLatin1Char('d')) {
            out += QString(qMin(n, 4), QLatin1Char('d'));
        } else if (lower == QLatin1Char('h')) {
            out += QString(qMin(n, 2), QLatin1Char('H'));
        } else if (lower == QLatin1Char('n')) {
            out += QString(qMin(n, 2), QLatin1Char('m'));
        } else if (lower == QLatin1Char('s')) {
            out += QString(qMin(n, 2), QLatin1Char('s'));
        } else if (lower == QLatin1Char('z')) {
            out += QStringLiteral("zzz");
        } else if (c.isLetter()) {
            // Other letters are quoted so that Qt prints them as they stand; a bare "t", for one,
            // would turn into the time zone.
            out += QLatin1Char('\'') + run + QLatin1Char('\'');
        } else {
            out += run;
        }
        // Separators between an hour and "mm" keep the minutes reading ("hh:mm").
        if (lower == QLatin1Char('h'))
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += n;
    }
    return out;
}

QString StoredDateFormat::format(const QDateTime &value, const QString &pattern)
{
    if (pattern.trimmed().isEmpty() || !value.isValid())
        return QString();
    return value.toString(toQt(pattern));
}

QString StoredDateFormat::valueText(const QVariant &value)
{
    // The choice goes by the type the variant holds, so a date kept as a string is returned as
    // written. A null date needs no test of its own, since Qt formats an invalid one as empty
    // text.
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return value.isNull() ? QString() : value.toString();
    }
}

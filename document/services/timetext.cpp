/*
 * Gives the part of a date-time text that a format word asks for. Format parses the text in up to
 * three attempts, then compares the word with each known one and returns the matching part. Stamp
 * writes a moment in the form that Format tries first.
 */
#include "document/services/timetext.h"

#include <QDateTime>
#include <QStringList>

const QStringList &TimeText::Words()
{
    static const QStringList words{QStringLiteral("年"),      QStringLiteral("月"),      QStringLiteral("日"),
                                   QStringLiteral("时"),      QStringLiteral("时:分"),   QStringLiteral("上/下午"),
                                   QStringLiteral("分"),      QStringLiteral("秒"),      QStringLiteral("年-月-日")};
    return words;
}

QString TimeText::Stamp(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QString> TimeText::Format(const QString &word, const QString &dateTime)
{
    // This comes before any parsing, so with a blank word even text that is no date passes
    // through, its outer blanks included.
    if (word.trimmed().isEmpty() || dateTime.trimmed().isEmpty())
        return dateTime;
    const QString text = dateTime.trimmed();
    // The second pattern accepts single digits in the time, as in "2024-03-05 9:5:7". A date alone
    // is taken as midnight, so "时" gives "0" and "上/下午" gives "上".
    QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid())
        moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd H:m:s"));
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            moment = QDateTime(date, QTime(0, 0));
    }
    if (!moment.isValid())
        return std::nullopt;
    const QDate date = moment.date();
    const QTime time = moment.time();
    // The word is compared untrimmed. Year, month, day and hour are plain numbers without a
    // leading zero: March gives "3".
    if (word == QStringLiteral("年"))
        return QString::number(date.year());
    if (word == QStringLiteral("月"))
        return QString::number(date.month());
    if (word == QStringLiteral("日"))
        return QString::number(date.day());
    if (word == QStringLiteral("时"))
        return QString::number(time.hour());
    // Minutes keep two digits: "9:5" would read as ten to ten on a record.
    if (word == QStringLiteral("时:分"))
        return QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
    if (word == QStringLiteral("分"))
        return QString::number(time.minute());
    if (word == QStringLiteral("秒"))
        return QString::number(time.second());
    // Noon and after are afternoon.
    if (word == QStringLiteral("上/下午"))
        return time.hour() >= 12 ? QStringLiteral("下") : QStringLiteral("上");
    // Reached by "年-月-日" and by every word not matched above, including a known word with blanks
    // around it.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

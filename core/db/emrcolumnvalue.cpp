/*
 * Turns a value read from an outside system into one that can be bound to an EMR column.
 * EmrColumnValue takes the column's kind from EmrSchema and converts by it: dates go through
 * readDateTime and dateTimeOf and then through TDataBase with the given connection, while text and
 * times go through OutsideValueText, which callers can also use alone.
 */
#include "core/db/emrcolumnvalue.h"

#include "core/db/tdatabase.h"
#include "core/schema/emrschema.h"

#include <QDateTime>

namespace {

// The day count 0 of the HIS's date type (1899-12-30) and anything before it stand for no date.
const QDate firstDate(1899, 12, 31);

QDateTime readDateTime(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        // A format must match the whole text, so the cut to 19 characters drops fractions of a
        // second: "2024-03-05 08:15:30.123" is read by the first format as 08:15:30.
        const QDateTime parsed = QDateTime::fromString(text.left(19), QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    return {};
}

QDateTime dateTimeOf(const QVariant &value)
{
    const QDateTime when = readDateTime(value);
    return when.isValid() && when.date() >= firstDate ? when : QDateTime();
}

}

QString OutsideValueText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString();
}

bool EmrColumnValue(const QSqlDatabase &emr, const QString &table, const QString &column, const QVariant &value,
                    QVariant *bound, QString *error)
{
    EmrSchema::ValueKind kind = EmrSchema::ValueKind::Text;
    if (!EmrSchema::columnKind(table, column, &kind)) {
        *error = table + QLatin1Char('.') + column;
        return false;
    }
    const bool empty = value.isNull() || !value.isValid()
        || (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty());
    // An empty text becomes NULL for numbers, dates and times, but stays an empty text in a Text
    // column and empty bytes in a Blob column.
    if (kind != EmrSchema::ValueKind::Text && kind != EmrSchema::ValueKind::Blob && empty) {
        *bound = QVariant();
        return true;
    }
    bool ok = true;
    switch (kind) {
    case EmrSchema::ValueKind::Integer: {
        const QString text = value.toString().trimmed();
        qlonglong number = text.toLongLong(&ok);
        if (!ok) {
            const double real = text.toDouble(&ok);
            // A whole number written with decimals is accepted: "12.0" fails toLongLong, is read
            // as 12.0 and bound as 12, while "12.5" differs from its truncated value and is
            // refused.
            ok = ok && real == static_cast<double>(static_cast<qlonglong>(real));
            number = static_cast<qlonglong>(real);
        }
        *bound = ok ? QVariant(number) : QVariant();
        break;
    }
    case EmrSchema::ValueKind::Real: {
        const double number = value.toString().trimmed().toDouble(&ok);
        *bound = ok ? QVariant(number) : QVariant();
        break;
    }
    // Unlike a bad number, an unreadable date is no failure: ok stays true, so the column gets
    // NULL and the caller sees success.
    case EmrSchema::ValueKind::DateTime: {
        QDateTime when = dateTimeOf(value);
        if (when.isValid())
            when.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
        *bound = when.isValid() ? TDataBase::DateTimeValue(emr, when) : QVariant();
        break;
    }
    case EmrSchema::ValueKind::Date: {
        const QDateTime when = dateTimeOf(value);
        *bound = when.isValid() ? TDataBase::DateValue(emr, when.date()) : QVariant();
        break;
    }
    case EmrSchema::ValueKind::Time:
        *bound = OutsideValueText(value).trimmed();
        break;
    case EmrSchema::ValueKind::Blob:
        *bound = value.isNull() ? QVariant() : QVariant(value.toByteArray());
        break;
    case EmrSchema::ValueKind::Text:
        *bound = value.isNull() ? QVariant() : QVariant(OutsideValueText(value));
        break;
    }
    if (!ok)
        *error = column + QStringLiteral(": ") + value.toString();
    return ok;
}

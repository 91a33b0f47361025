/*
 * Builds and takes apart the bar-separated text that marks a keyword or basic element. The readers
 * split on bars alone, so both writers first check their fields with IsWritable. Read tests the
 * marker, drops it with StripMarker and lets Parse cut the rest into fields; Kind then turns the
 * fourth field into a number.
 */
#include "document/services/itemtag.h"

#include <QStringList>

const QString ItemTag::Marker = QStringLiteral("easyelement");

namespace {
const QChar Bar = QLatin1Char('|');

void split(QString *text, QString *head)
{
    // Without a bar the head is empty and the text stays whole, so a short tag fills its first and
    // last fields: "caption|field" parses to f0 "caption", f1 to f3 empty and f4 "field".
    const int bar = text->indexOf(Bar);
    if (bar < 0) {
        head->clear();
        return;
    }
    *head = text->left(bar);
    *text = text->mid(bar + 1);
}
}

bool ItemTag::IsWritable(const QString &field)
{
    return !field.contains(Bar);
}

std::optional<QString> ItemTag::Keyword(const QString &keyNo, const QString &fieldCode, const QString &separator,
                                        int kind, const QString &timeFormat)
{
    if (kind < 0 || kind >= KindCount)
        return std::nullopt;
    const QStringList fields{keyNo, fieldCode, separator, QString::number(kind), timeFormat};
    for (const QString &field : fields) {
        if (!IsWritable(field))
            return std::nullopt;
    }
    return Marker + Bar + fields.join(Bar);
}

std::optional<QString> ItemTag::BasicElement(const QString &caption, const QString &field)
{
    if (!IsWritable(caption) || !IsWritable(field))
        return std::nullopt;
    return Marker + Bar + caption + Bar + field;
}

bool ItemTag::HasMarker(const QString &tag)
{
    return tag.startsWith(Marker);
}

QString ItemTag::StripMarker(const QString &tag)
{
    const int bar = tag.indexOf(Bar);
    return bar < 0 ? QString() : tag.mid(bar + 1);
}

TKeyDateInfo ItemTag::Parse(const QString &text)
{
    TKeyDateInfo info;
    QString rest = text;
    split(&rest, &info.f0);
    split(&rest, &info.f1);
    split(&rest, &info.f2);
    split(&rest, &info.f3);
    info.f4 = rest;
    return info;
}

std::optional<TKeyDateInfo> ItemTag::Read(const QString &tag)
{
    if (!HasMarker(tag))
        return std::nullopt;
    return Parse(StripMarker(tag));
}

int ItemTag::Kind(const TKeyDateInfo &info)
{
    // The length is tested first because at(0) needs a character to read. "6" gives 6, while "7",
    // "12" and an empty field give -1.
    if (info.f3.size() != 1 || info.f3.at(0) < QLatin1Char('0') || info.f3.at(0) >= QLatin1Char('0' + KindCount))
        return -1;
    return info.f3.at(0).unicode() - '0';
}

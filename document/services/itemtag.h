#pragma once

#include <QString>
#include <optional>

// A parsed item tag: the five fields after the marker. A keyword gives its number, data-field
// code, separator, kind digit and time format; a basic element its caption in f0 and its linked
// field in f4.
struct TKeyDateInfo {
    QString f0;
    QString f1;
    QString f2;
    QString f3;
    QString f4;
};

// The item tag text that marks easy elements and keywords inside documents: "easyelement" and
// fields joined by "|". There is no escaping, so a writer refuses a field holding "|" rather than
// move every later field. The document model's own element tags (GUIDs) never begin with the
// marker, so each reader skips the other's tags.
class ItemTag {
public:
    static const QString Marker;
    static constexpr int KindCount = 7;  // kinds 0 (free text) to 6 (hospital name)

    // True when a field can be written into a tag.
    static bool IsWritable(const QString &field);
    // "easyelement|keyNo|fieldCode|separator|kind|timeFormat"; none when a field holds "|" or the
    // kind is no kind.
    static std::optional<QString> Keyword(const QString &keyNo, const QString &fieldCode, const QString &separator,
                                          int kind, const QString &timeFormat);
    // "easyelement|caption|field"; none when a field holds "|".
    static std::optional<QString> BasicElement(const QString &caption, const QString &field);

    // The tag begins with the marker.
    static bool HasMarker(const QString &tag);
    // The text after the first "|" (the marker dropped); empty when there is none.
    static QString StripMarker(const QString &tag);
    // Fields of the text after the marker: head and rest at the first "|", four times; any "|"
    // beyond the fourth stays in f4.
    static TKeyDateInfo Parse(const QString &text);
    // The parsed fields of a tag that begins with the marker; none for any other tag.
    static std::optional<TKeyDateInfo> Read(const QString &tag);
    // The kind digit of f3 as a number, or -1 when f3 is not exactly one digit 0 to 6.
    static int Kind(const TKeyDateInfo &info);
};

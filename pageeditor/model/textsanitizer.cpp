/*
 * Filters UTF-16 text unit by unit. The cleaning first looks for the earliest unit to drop and
 * copies only if it finds one, while the pairing check only reads the text and stops at the first
 * surrogate without its partner.
 */
#include "pageeditor/model/textsanitizer.h"

bool TextSanitizer::isDropped(char16_t u)
{
    return u == 0 || u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC;
}

QString TextSanitizer::clean(const QString &text)
{
    const int n = int(text.size());
    // Text seldom holds anything to drop: up to the first such unit nothing changes, and text
    // without one is handed back as it is.
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    int kept = 0;
    while (kept < n) {
        const char16_t u = units[kept];
        // Units from 1 to 0xD7FF are neither surrogates nor dropped, so most text passes on this
        // test alone.
        if (u != 0 && u < 0xD800)
            ++kept;
        else if (QChar::isHighSurrogate(u) && kept + 1 < n && QChar::isLowSurrogate(units[kept + 1]))
            kept += 2;
        else if (QChar::isSurrogate(u) || isDropped(u))
            break;
        else
            ++kept;
    }
    if (kept == n && n > 0)
        return text;
    QString out;
    out.reserve(text.size());
    out.append(text.constData(), kept);
    // For "a", a lone high surrogate and "b", the scan stops with kept at 1; the loop skips the
    // surrogate and adds "b", giving "ab".
    for (int i = kept; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate()) {
            if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                out += ch;
                // Taking the low half here keeps the next turn from dropping it as one without a
                // partner.
                out += text.at(++i);
            }
            continue;
        }
        if (ch.isLowSurrogate() || isDropped(ch.unicode()))
            continue;
        out += ch;
    }
    return out;
}

bool TextSanitizer::surrogatesPaired(const QString &text)
{
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate()) {
            if (i + 1 >= n || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (ch.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

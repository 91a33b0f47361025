#pragma once

#include <QString>

// What text may hold once it is in a document: characters the stream can carry and read
// back. NUL, the two noncharacters the text engine uses internally, a stray object
// character and a surrogate without its partner are dropped where text comes in.
class TextSanitizer
{
public:
    static QString clean(const QString &text);
    static bool isDropped(char16_t unit);
    // True when every high surrogate is followed by a low one and no low one stands alone.
    static bool surrogatesPaired(const QString &text);
};

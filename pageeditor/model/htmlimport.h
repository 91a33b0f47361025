#pragma once

#include <QString>

class PageDocument;

// Turns pasted HTML into a body of `fresh`, whose style table starts as a copy of the
// target's: every run gets the number of a style that looks like it (appended when new).
class HtmlImport
{
public:
    static void toDocument(const QString &html, PageDocument &fresh);
};

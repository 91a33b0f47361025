#pragma once

#include <QString>
#include <QStringList>

// The program folder's theme file "EmrSui.ssk", a Qt style sheet, dressing the whole application.
// Without the file the programs keep the stock look.
class SkinSheet {
public:
    // Applies the theme file when it is there and readable, and gives user-interface text the first
    // installed family of SansFamilies(). False when no theme file was applied.
    static bool Apply();

    static QString FileName();
    // CJK sans-serif families in order of preference; the Song-style face stays for documents.
    static QStringList SansFamilies();
};

#pragma once

#include <QDomDocument>

// The application data module of the programs that create it at start: spare XML documents for
// menus and temporary content.
class TD_APPDATA {
public:
    QDomDocument xmldocMenu;
    QDomDocument TempXMLDoc;
};

// The program's application data module; null when the program has none.
extern TD_APPDATA *D_APPDATA;

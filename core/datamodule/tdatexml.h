#pragma once

#include <QDomDocument>

// The XML documents of one open document: its element XML, the element XML of a sub-template
// being inserted, and its data-group XML.
class TDateXML {
public:
    QDomDocument XMLDocument1;
    QDomDocument XMLDocument2;
    QDomDocument XMLDocumentDataGroup;
};

// The one made by the program entry of the programs that make one; documents own theirs.
extern TDateXML *DateXML;

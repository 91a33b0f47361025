#pragma once

#include <QByteArray>

class QDomDocument;

// Serialises the element and data-group XML with UTF-8 declaration and attributes in their
// defined order (the DOM keeps attributes unordered).
class DomWriter {
public:
    static QByteArray toBytes(const QDomDocument &document);
};

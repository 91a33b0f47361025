#pragma once

#include "document/tdocgroup.h"

#include <QDomDocument>
#include <QVector>

// The element XML kept beside a document's body: root "doc" with the document's GUID, one
// "dategroup" per element group, one "date" per element.
class ElementXml {
public:
    // A fresh document on the built-in skeleton (UTF-8, root "doc").
    static QDomDocument skeleton();
    static QDomDocument write(const QString &guid, const QVector<TDocGroup> &groups);

    struct Read {
        bool ok = false;
        QString guid;              // the root's GUID; empty for an empty document
        QVector<TDocGroup> groups;
    };
    // withResultText false reads no "resulttext" (a sub-template's elements come without one).
    // An empty document reads as no groups; a missing required attribute fails the read.
    static Read read(const QDomDocument &document, bool withResultText = true);
    // Parses stored text; empty text gives an empty document. False when it is no XML.
    static bool parse(const QByteArray &text, QDomDocument *document);
    static QByteArray serialise(const QDomDocument &document);
    // The text can be the name of an XML element (a data group's id becomes one).
    static bool IsElementName(const QString &text);
};

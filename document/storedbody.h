#pragma once

#include <QByteArray>
#include <QString>

// Whether a stored body and its element XML open as the document loaders open them, shown to nobody:
// what an import asks of a body before it takes it in. A base64 body is decoded here as the codec
// library decodes it, so the answer does not depend on the library being in place.
class StoredBody {
public:
    // Each empty when it opens, else why not (our text). An empty body is an empty document, empty
    // XML a document without elements.
    static QString BodyRefusal(const QByteArray &body);
    static QString ElementsRefusal(const QByteArray &xml);
};

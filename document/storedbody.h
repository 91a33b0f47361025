#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class PageDocument;

// Whether a stored body and its element XML open as the document loaders open them, shown to nobody:
// what an import asks of a body before it takes it in. A base64 body is decoded here as the codec
// library decodes it, so the answer does not depend on the library being in place.
// One checker serves the bodies of a whole import.
class StoredBody {
public:
    StoredBody();
    ~StoredBody();
    StoredBody(const StoredBody &) = delete;
    StoredBody &operator=(const StoredBody &) = delete;

    // Each empty when it opens, else why not (our text). An empty body is an empty document, empty
    // XML a document without elements.
    QString BodyRefusal(const QByteArray &body);
    static QString ElementsRefusal(const QByteArray &xml);

private:
    std::unique_ptr<PageDocument> m_scratch; // what each body is read into, never laid out
};

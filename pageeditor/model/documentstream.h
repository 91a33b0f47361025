#pragma once

#include <QByteArray>
#include <QString>

class PageDocument;
class QTextCursor;

// Our own versioned binary stream of a page document: content of the three areas, styles,
// page set-up, background and pictures. It begins with the three bytes "-8 ", so a stored
// body in the plain form is told from its packed and text forms by its first bytes.
class DocumentStream
{
public:
    // Version 2 ends in a SHA-256 digest of everything before it and may hold empty text
    // items; version 1 streams (no digest) are still read.
    static constexpr quint16 Version = 2;
    // What one stream may make the editor build: table cells (nested ones too) and decoded
    // picture pixels. Past them a small damaged stream would take minutes and gigabytes.
    static constexpr qint64 MaxStreamCells = 15000;
    static constexpr qint64 MaxStreamPixels = qint64(32) * 1024 * 1024;

    static QByteArray save(const PageDocument &document);
    // The selection of `cursor` as a stream of its own (the clipboard's format).
    static QByteArray saveSelection(const PageDocument &document, const QTextCursor &cursor);

    // Replaces the document with the stream. A damaged, cut-short or foreign stream is
    // refused with a reason and leaves the document exactly as it was.
    static bool load(PageDocument &document, const QByteArray &stream, QString *error = nullptr);
    // Inserts the stream's body at the cursor as one undoable step.
    static bool insert(PageDocument &document, QTextCursor &cursor, const QByteArray &stream,
                       QString *error = nullptr);
    // Reads a stream into a fresh document; used by both of the above.
    static bool read(PageDocument &fresh, const QByteArray &stream, QString *error = nullptr);
    // Whether load would take the stream, read as load reads it but without laying the content
    // out: what checking a stored body costs.
    static bool check(const QByteArray &stream, QString *error = nullptr);
    // The same, read into scratch, a document made PageDocument::Unlaid that serves one check after
    // another (each read starts by emptying it): many small bodies checked in a row cost their
    // reading only. What scratch holds afterwards is of no use.
    static bool check(PageDocument &scratch, const QByteArray &stream, QString *error = nullptr);

    static bool looksLikeStream(const QByteArray &bytes) { return bytes.startsWith("-8 "); }
};

/*
 * Makes document bodies in stored form: text is inserted into a PageDocument, serialised by
 * DocumentStream and then compressed.
 */
#include "tests/support/storedbodies.h"

#include "document/zlibbytes.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"

#include <QRandomGenerator>
#include <QTextCursor>

QByteArray StoredBodies::packed(const QString &text)
{
    PageDocument document;
    QTextCursor cursor(document.area(EditorArea::Body));
    cursor.movePosition(QTextCursor::End);
    document.insertText(cursor, text, 0);
    QByteArray body;
    ZlibBytes::compress(DocumentStream::save(document), &body);
    return body;
}

QByteArray StoredBodies::random(int characters, quint32 seed)
{
    QRandomGenerator generator(seed);
    QString text(characters, Qt::Uninitialized);
    // bounded(0x5000) yields 0 to 0x4FFF, so the characters lie between U+4E00 and U+9DFF, and the
    // same seed repeats the same text.
    for (QChar &c : text)
        c = QChar(char16_t(0x4E00 + generator.bounded(0x5000)));
    return packed(text);
}

QByteArray StoredBodies::noElements(const QString &guid)
{
    return "<doc GUID=\"" + guid.toUtf8() + "\"/>";
}

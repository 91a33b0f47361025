#pragma once

#include <QByteArray>
#include <QString>

// Bodies and element XML as the editors store them, for the cases that import or load them.
namespace StoredBodies {

// A document holding the text, packed (zlib) as a saved record or template body is.
QByteArray packed(const QString &text);
// A packed document of random text: its bytes take every value, zeros included, so that any text
// conversion of a body shows.
QByteArray random(int characters, quint32 seed);
// The element XML of a document without elements.
QByteArray noElements(const QString &guid = QStringLiteral("D1"));

} // namespace StoredBodies

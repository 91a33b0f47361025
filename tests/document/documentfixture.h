#pragma once

#include "document/tdockey.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class PageDocument;
class PageEditor;
class ProgramFixture;

// Small documents and rows for the document-object tests.
namespace DocumentFixture {
// The codec library of the build's program folder.
QString codecLibrary();
// Body paragraph: plain text, then one tagged element item per tag (text "<tag>-text").
void writeElements(PageDocument &doc, const QString &text, const QStringList &tags);
QByteArray plainStream(const QString &text, const QStringList &tags = {});
QByteArray zlibOf(const QByteArray &bytes, int level = 6);
// A text body (base64 of zlib) beginning "eJ" followed by third; the stream it holds in *stream.
QByteArray textBody(char third, QByteArray *stream);
// The body text of the editor's document (all areas' plain text joined by "|").
QString shownText(const PageEditor &editor);
TDocKey key(const QString &guid, const QString &kind);
}

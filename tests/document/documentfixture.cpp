/*
 * Builds small page documents and compressed streams as input for document tests, and reads an
 * editor's text back. Text and tagged items are written into a PageDocument, saved by
 * DocumentStream, and can then be packed with zlib. The most involved part searches for a stream
 * whose base64 form starts with a wanted letter after "eJ".
 */
#include "documentfixture.h"

#include "document/zlibbytes.h"

#include "documentstream.h"
#include "pagedocument.h"
#include "pageeditor.h"

#include <QTextCursor>
#include <QTextDocument>
#include <zlib.h>

namespace DocumentFixture {

QString codecLibrary()
{
    // If EMR_PROGRAM_DIR is unset the prefix is empty and the path becomes /libtplcodec.so.
    return qEnvironmentVariable("EMR_PROGRAM_DIR") + QStringLiteral("/libtplcodec.so");
}

void writeElements(PageDocument &doc, const QString &text, const QStringList &tags)
{
    QTextCursor c(doc.area(EditorArea::Body));
    // The cursor goes to the end first, so a second call appends to the body instead of writing in
    // front of it.
    c.movePosition(QTextCursor::End);
    doc.insertText(c, text, 0);
    for (const QString &tag : tags)
        doc.insertText(c, tag + QStringLiteral("-text"), 1, tag);
}

QByteArray plainStream(const QString &text, const QStringList &tags)
{
    PageDocument doc;
    writeElements(doc, text, tags);
    return DocumentStream::save(doc);
}

QByteArray zlibOf(const QByteArray &bytes, int level)
{
    // compressBound gives the worst-case size. compress2 then overwrites size with the bytes
    // really written, and the array is cut to that below.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
              uLong(bytes.size()), level);
    out.resize(qsizetype(size));
    // Every level carries the usual header 78 9C: the level bits are not checked by inflaters.
    out[1] = char(0x9C);
    return out;
}

namespace {
// The first `split` bytes (all when 0) end a block of their own.
QByteArray deflateWith(const QByteArray &bytes, int level, int strategy, int split = 0)
{
    // The zeroed struct leaves the allocator pointers null, which zlib requires before
    // deflateInit2 to use its default ones.
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy);
    // deflateBound assumes one finishing call; the extra 64 bytes leave room for the flush that a
    // split adds.
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size())) + 64), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    if (split > 0) {
        z.avail_in = uInt(split);
        // Z_BLOCK closes the block without ending the stream. next_in has moved on by then, so the
        // call below continues at byte split.
        deflate(&z, Z_BLOCK);
    }
    z.avail_in = uInt(bytes.size() - split);
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // The header check still holds: 0x789C is 30876, which is 31 times 996.
    out[1] = char(0x9C);
    return out;
}
}

// The third letter follows from the first byte of the deflate data (block type and, for a
// dynamic block, the number of length codes), so documents and strategies are tried in turn.
QByteArray textBody(char third, QByteArray *stream)
{
    // In base64, 78 9C fixes "eJ" and four bits of the third letter; the top two bits of the next
    // byte complete it. The letter can therefore only be w, x, y or z.
    for (int run = 1; run < 200; ++run) {
        const QByteArray plain = plainStream(QStringLiteral("正文") + QString(run, QLatin1Char('a')) + QStringLiteral("完"));
        for (int strategy : {Z_DEFAULT_STRATEGY, Z_RLE, Z_FILTERED, Z_HUFFMAN_ONLY, Z_FIXED}) {
            for (int level : {0, 1, 6, 9}) {
                const QByteArray body = deflateWith(plain, level, strategy).toBase64();
                if (body.startsWith(QByteArray("eJ") + third)) {
                    *stream = plain;
                    return body;
                }
            }
        }
    }
    // No run gave the letter, so a short first block is tried, which changes the code tables and
    // with them the leading bits.
    const QByteArray plain = plainStream(QStringLiteral("正文"));
    for (int split = 16; split < plain.size(); split += 4) {
        for (int strategy : {Z_DEFAULT_STRATEGY, Z_RLE, Z_FILTERED}) {
            const QByteArray body = deflateWith(plain, 9, strategy, split).toBase64();
            if (body.startsWith(QByteArray("eJ") + third)) {
                *stream = plain;
                return body;
            }
        }
    }
    // Empty means that nothing matched, and *stream is left untouched.
    return QByteArray();
}

QString shownText(const PageEditor &editor)
{
    // All three areas are joined even when empty, so a body of "abc" alone reads "|abc|".
    QStringList parts;
    for (EditorArea area : {EditorArea::Header, EditorArea::Body, EditorArea::Footer})
        parts << editor.document()->area(area)->toPlainText();
    return parts.join(QLatin1Char('|'));
}

TDocKey key(const QString &guid, const QString &kind)
{
    TDocKey k;
    k.GUID = guid;
    k.kind = kind;
    return k;
}

}

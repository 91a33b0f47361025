/*
 * Keeps the symbol pages in the database as one run of UTF-16 text, low byte first. Every cell
 * ends with a line break and every row with a mark, but pages have no mark, so a row's position
 * alone tells its page. Save encodes through a buffer; Load clears a copy of the built-in pages
 * and lets Decode fill it.
 */
#include "document/symbolstore.h"

#include "core/db/tdatabase.h"

#include <QBuffer>
#include <QRegularExpression>

namespace {
const QString kRowEnd = QStringLiteral("@Emr@");
const QString kLineEnd = QStringLiteral("\r\n");
}

QByteArray SymbolStore::Encode(const QVector<SymbolTables::Page> &pages)
{
    QString text;
    for (const SymbolTables::Page &page : pages) {
        for (const auto &row : page.cells) {
            for (const QString &cell : row)
                text += cell + kLineEnd;
            text += kRowEnd;
        }
    }
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // The bytes are split by hand so that the stored form does not depend on the machine's byte
    // order: "A" is written as 41 00 in hex. Decode joins them the same way and ignores an odd
    // last byte.
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

void SymbolStore::Decode(const QByteArray &bytes, QVector<SymbolTables::Page> *pages)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes.at(i)) | (uchar(bytes.at(i + 1)) << 8))));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Rows beyond what the given pages hold are ignored, and so is text after the last row mark.
    const int rows = int(pages->size()) * SymbolTables::Rows;
    int row = 0;
    int from = 0;
    for (int end = text.indexOf(kRowEnd); end >= 0 && row < rows; end = text.indexOf(kRowEnd, from), ++row) {
        // Only one trailing piece is dropped, so an empty last cell survives: "a", break, break
        // splits into "a" and two empty pieces, of which "a" and one empty cell remain.
        QStringList lines = text.mid(from, end - from).split(lineBreak);
        // A break after the last line ends it; it opens no further empty line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // Rows are counted through all pages: the quotient is the page, the remainder the row in
        // it. Missing cells become empty and surplus ones are dropped.
        auto &cells = (*pages)[row / SymbolTables::Rows].cells[row % SymbolTables::Rows];
        for (int column = 0; column < SymbolTables::Columns; ++column)
            cells[column] = column < lines.size() ? lines.at(column) : QString();
        from = end + kRowEnd.size();
    }
}

QVector<SymbolTables::Page> SymbolStore::Load(TDataBase &db)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    if (!db.LoadSymbols(stream))
        return SymbolTables::BuiltIn();
    // The built-in set supplies the number of pages and whatever they hold besides cells. The
    // cells are emptied so that a row absent from the stored text shows blank, not a built-in
    // symbol.
    QVector<SymbolTables::Page> pages = SymbolTables::BuiltIn();
    for (SymbolTables::Page &page : pages)
        page.cells = {};
    Decode(stream.data(), &pages);
    return pages;
}

bool SymbolStore::Save(TDataBase &db, const QVector<SymbolTables::Page> &pages)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write(Encode(pages));
    return db.SaveSymbols(stream);
}

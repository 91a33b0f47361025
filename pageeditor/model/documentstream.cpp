/*
 * Turns a whole document into a checked binary stream and back. Saving writes the page setup,
 * styles, used pictures and the three areas, then an end mark and a SHA-256 digest; reading takes
 * the same fields in the same order, since the stream carries no field names. Styles and pictures
 * come before the areas because the runs refer to them by number and key. Every read goes into a
 * separate document first, and load and insert touch their target only after it has succeeded.
 * Changing one side's field order or value ranges means changing the other's too.
 */
#include "pageeditor/model/documentstream.h"

#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/streamreader.h"
#include "pageeditor/model/streamwriter.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/model/textsanitizer.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <openssl/evp.h>

namespace {
const char magic[] = "-8 EMRPE";
// The length leaves out the literal's terminating NUL, which is not part of the stream.
constexpr int magicSize = 8;
constexpr int digestSize = 32;
// The area itself is depth 0 and the cells of an outermost table are depth 1, so content eight
// tables deep is still read and a ninth level is refused.
constexpr int maxDepth = 8;
constexpr int maxTableSide = 1000;
constexpr int maxTableCells = 100000;
constexpr double maxLength = 100000;
constexpr qint64 maxStreamCells = DocumentStream::MaxStreamCells;
constexpr qint64 maxStreamPixels = DocumentStream::MaxStreamPixels;

// OpenSSL's digest runs several times faster than Qt's own on long records.
QByteArray sha256(const QByteArray &data)
{
    // The buffer starts uninitialised, so it is returned only if OpenSSL reports success and
    // exactly 32 bytes. Otherwise Qt computes the same SHA-256, and streams stay interchangeable
    // whichever path ran.
    QByteArray digest(digestSize, Qt::Uninitialized);
    unsigned int size = 0;
    if (!EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char *>(digest.data()), &size,
                    EVP_sha256(), nullptr)
        || size != digestSize)
        return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    return digest;
}

// These numbers are stored in streams, so changing one would make existing streams read
// differently. The flags are single bits that add up: a page break with no wrapping is 1 + 4 = 5.
enum : quint8 { ElementBlock = 1, ElementTable = 2 };
enum : quint8 { RunText = 1, RunPicture = 2, RunCheckBox = 3 };
enum : quint8 { FlagPageBreak = 1, FlagRuler = 2, FlagNoWrap = 4 };

// Stream codes are kept apart from Qt's enum values. Every alignment without a code of its own is
// written as 0 and comes back as AlignNormal through cellAlignFrom().
quint8 cellAlign(QTextCharFormat::VerticalAlignment a)
{
    switch (a) {
    case QTextCharFormat::AlignTop: return 1;
    case QTextCharFormat::AlignMiddle: return 2;
    case QTextCharFormat::AlignBottom: return 3;
    default: return 0;
    }
}

QTextCharFormat::VerticalAlignment cellAlignFrom(quint8 v)
{
    switch (v) {
    case 1: return QTextCharFormat::AlignTop;
    case 2: return QTextCharFormat::AlignMiddle;
    case 3: return QTextCharFormat::AlignBottom;
    default: return QTextCharFormat::AlignNormal;
    }
}

// Writes the content of one area in the layout that Reader expects. List numbers and the set of
// used pictures last as long as the object, so save() makes one for each area and collects the
// pictures afterwards.
class Writer
{
public:
    explicit Writer(StreamWriter &out) : m_out(out) {}

    // `cell` tells a cell's frame: its first block starts the cell.
    void frame(QTextFrame::iterator it, bool cell = false)
    {
        // The element count goes before the elements, so the parts are gathered first. The
        // iterator does not descend into child frames: a table is one part here, and writeTable()
        // visits its cells.
        QVector<QTextFrame::iterator> parts;
        for (; !it.atEnd(); ++it)
            parts << it;
        m_out.u32(quint32(parts.size()));
        for (int i = 0; i < parts.size(); ++i) {
            const QTextFrame::iterator &part = parts.at(i);
            if (QTextFrame *f = part.currentFrame()) {
                auto *table = qobject_cast<QTextTable *>(f);
                m_out.u8(ElementTable);
                writeTable(table);
            } else {
                m_out.u8(ElementBlock);
                block(part.currentBlock(), cell && i == 0);
            }
        }
    }

    const QSet<QString> &usedPictures() const { return m_usedPictures; }

    void resetLists() { m_lists.clear(); }

private:
    void block(const QTextBlock &b, bool cellStart)
    {
        const QTextBlockFormat bf = b.blockFormat();
        m_out.i32(bf.intProperty(ItemProperty::ParagraphNo));
        // Only an always-before page break sets the flag; other page break policies are not
        // carried by the stream.
        quint8 flags = 0;
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            flags |= FlagPageBreak;
        if (bf.hasProperty(ItemProperty::Ruler))
            flags |= FlagRuler;
        if (bf.nonBreakableLines())
            flags |= FlagNoWrap;
        m_out.u8(flags);
        // A list is described once, at its first block, and afterwards named by number. The first
        // list writes 0, style and indent; its next block writes just 0; a second list writes 1
        // with its own style and indent. A block outside any list writes -1.
        QTextList *list = b.textList();
        if (!list) {
            m_out.i32(-1);
        } else if (m_lists.contains(list)) {
            m_out.i32(m_lists.value(list));
        } else {
            const int index = m_lists.size();
            m_lists.insert(list, index);
            m_out.i32(index);
            m_out.i32(int(list->format().style()));
            m_out.i32(list->format().indent());
        }
        // The first block of a cell holds the cell's own format as its character format, so no
        // text style is taken from it and 0 fills the place.
        m_out.i32(cellStart ? 0 : b.charFormat().intProperty(ItemProperty::StyleNo));
        struct Run { quint8 kind; QTextCharFormat format; QString text; };
        QVector<Run> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            // An empty item goes out as a text run with an empty string; its placeholder character
            // is not written. Reader::run() recognises the empty string and builds the item again.
            if (f.objectType() == ItemProperty::EmptyItemObject) {
                for (int i = 0; i < frag.length(); ++i)
                    runs.push_back({RunText, f, QString()});
            } else if (f.isImageFormat() || f.objectType() == ItemProperty::CheckBoxObject) {
                if (f.isImageFormat())
                    m_usedPictures.insert(f.stringProperty(ItemProperty::PictureKey));
                // Neighbouring objects with equal formats can share one fragment, so each
                // character gets its own run: three equal check boxes in a row give three runs.
                for (int i = 0; i < frag.length(); ++i)
                    runs.push_back({f.isImageFormat() ? RunPicture : RunCheckBox, f, QString()});
            } else {
                runs.push_back({RunText, f, frag.text()});
            }
        }
        // Runs were collected rather than written at once because their count must stand first,
        // and one fragment can yield several.
        m_out.u32(quint32(runs.size()));
        for (const Run &run : runs) {
            m_out.u8(run.kind);
            m_out.i32(run.format.intProperty(ItemProperty::StyleNo));
            m_out.string(run.format.stringProperty(ItemProperty::Tag));
            m_out.string(run.format.stringProperty(ItemProperty::Hint));
            switch (run.kind) {
            case RunText: m_out.string(run.text); break;
            case RunPicture:
                m_out.string(run.format.stringProperty(ItemProperty::PictureKey));
                m_out.string(run.format.stringProperty(ItemProperty::PictureName));
                m_out.u8(quint8(run.format.intProperty(ItemProperty::PictureAlign)));
                break;
            case RunCheckBox: m_out.boolean(run.format.boolProperty(ItemProperty::Checked)); break;
            }
        }
    }

    void writeTable(QTextTable *t)
    {
        const QTextTableFormat tf = t->format();
        m_out.string(tf.stringProperty(ItemProperty::TableTag));
        m_out.f64(tf.border());
        // An invalid colour stands for no brush; Reader sets a brush only when the colour it gets
        // is valid.
        m_out.color(tf.borderBrush().style() == Qt::NoBrush ? QColor() : tf.borderBrush().color());
        m_out.f64(tf.cellPadding());
        m_out.f64(tf.cellSpacing());
        m_out.u8(quint8(tf.width().type()));
        m_out.f64(tf.width().rawValue());
        m_out.u16(quint16(tf.alignment()));
        const QVector<QTextLength> widths = tf.columnWidthConstraints();
        m_out.u32(quint32(widths.size()));
        for (const QTextLength &w : widths) {
            m_out.u8(quint8(w.type()));
            m_out.f64(w.rawValue());
        }
        m_out.i32(t->rows());
        m_out.i32(t->columns());
        // A merged cell is written where it begins: found by comparing a grid place with its
        // neighbours, as asking a cell for its row and column searches the whole table.
        struct Placed { int row; int column; QTextTableCell cell; };
        QVector<Placed> cells;
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // In a 2 by 2 merge at (0,0), place (0,1) equals its left neighbour, (1,0) the one
                // above, and (1,1) both, so only (0,0) is listed.
                if ((r == 0 || t->cellAt(r - 1, c) != cell) && (c == 0 || t->cellAt(r, c - 1) != cell))
                    cells.push_back({r, c, cell});
            }
        m_out.u32(quint32(cells.size()));
        for (const Placed &placed : cells) {
            const QTextTableCell &cell = placed.cell;
            m_out.i32(placed.row);
            m_out.i32(placed.column);
            m_out.i32(cell.rowSpan());
            m_out.i32(cell.columnSpan());
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            m_out.color(cf.background().style() == Qt::NoBrush ? QColor() : cf.background().color());
            // The left border answers for all four: Reader and DocumentItem::setTableBorders() set
            // the four together.
            const bool borders = cf.hasProperty(QTextFormat::TableCellLeftBorder);
            m_out.boolean(borders);
            if (borders) {
                m_out.f64(cf.leftBorder());
                m_out.f64(cf.topBorder());
                m_out.f64(cf.rightBorder());
                m_out.f64(cf.bottomBorder());
            }
            m_out.u8(cellAlign(cf.verticalAlignment()));
            // A cell's content is a frame like the area itself, so tables in cells are written by
            // recursion.
            frame(cell.begin(), true);
        }
    }

    StreamWriter &m_out;
    QHash<QTextList *, int> m_lists;
    QSet<QString> m_usedPictures;
};

// Rebuilds one area from what Writer wrote. Values are range-checked as they are read, and
// m_in.ok() is tested before they shape the document. The cell count is a reference owned by
// read(), so the areas draw on one budget, while list numbers begin anew with each object.
class Reader
{
public:
    Reader(StreamReader &in, PageDocument &doc, qint64 &cells, quint16 version)
        : m_in(in), m_doc(doc), m_cells(cells), m_version(version)
    {
    }

    // Fills the frame that `cursor` stands in (at its start, on its one empty block). The
    // first block of a cell carries the cell's format as its character format: it is left alone.
    void frame(QTextCursor &cursor, int depth, bool cell = false)
    {
        if (depth > maxDepth) {
            m_in.fail(QStringLiteral("文档流嵌套过深"));
            return;
        }
        const int n = m_in.count(1 << 24);
        // True while the cursor stands on an empty block that already exists: the one the frame
        // starts with, or the one behind a table just inserted. The next block element fills it; a
        // further one has to insert its own, or stray empty paragraphs would appear.
        bool pending = true;
        for (int i = 0; i < n && m_in.ok(); ++i) {
            const quint8 kind = m_in.u8();
            if (kind == ElementBlock) {
                block(cursor, pending, cell && i == 0);
                pending = false;
            } else if (kind == ElementTable) {
                table(cursor, depth);
                pending = true;
            } else {
                m_in.fail(QStringLiteral("文档流已损坏"));
            }
        }
    }

    void resetLists() { m_lists.clear(); }

private:
    // Style numbers are checked against the styles already read, so a run cannot name one that
    // does not exist.
    int textStyle() { return m_in.ranged(0, m_doc.styles()->textStyleCount() - 1); }

    // Styles do not change while a stream is read: each format is built once.
    QTextCharFormat runFormat(int styleNo, const QString &tag = QString(), const QString &hint = QString())
    {
        auto it = m_charFormats.constFind(styleNo);
        if (it == m_charFormats.cend())
            it = m_charFormats.insert(styleNo, m_doc.runFormat(styleNo));
        if (tag.isEmpty() && hint.isEmpty())
            return *it;
        // Tag and hint go on a copy, so the cached format holds the style alone and fits the next
        // run too.
        QTextCharFormat f = *it;
        if (!tag.isEmpty())
            f.setProperty(ItemProperty::Tag, tag);
        if (!hint.isEmpty())
            f.setProperty(ItemProperty::Hint, hint);
        return f;
    }

    QTextBlockFormat blockFormat(int paraNo)
    {
        auto it = m_blockFormats.constFind(paraNo);
        if (it == m_blockFormats.cend())
            it = m_blockFormats.insert(paraNo, m_doc.styles()->blockFormat(paraNo));
        // The copy returned here may be given a page break or ruler without marking the cached
        // format.
        return *it;
    }

    // Line and paragraph breaks never stand in a run, nor does half a surrogate pair.
    static bool cleanText(const QString &s)
    {
        for (const QChar ch : s) {
            const char16_t u = ch.unicode();
            // U+2028 is let through: DocumentItem::setText() stores line breaks inside an item
            // that way.
            if (u == '\n' || u == '\r' || u == 0x2029)
                return false;
        }
        return TextSanitizer::surrogatesPaired(s);
    }

    void block(QTextCursor &cursor, bool pending, bool cellStart)
    {
        const int paraNo = m_in.ranged(0, m_doc.styles()->paragraphStyleCount() - 1);
        const quint8 flags = m_in.u8();
        // The known flags cover bits 1, 2 and 4, so any value of 8 or more is refused.
        if (flags & ~(FlagPageBreak | FlagRuler | FlagNoWrap))
            m_in.fail(QStringLiteral("文档流已损坏"));
        // The highest index allowed is one past the known lists, which announces a new one. With
        // two lists known, 0 and 1 join them, 2 is followed by a style and an indent, and 3 is
        // refused.
        const int listIndex = m_in.ranged(-1, int(m_lists.size()));
        QTextListFormat listFormat;
        if (listIndex == m_lists.size()) {
            // Qt's list styles are negative numbers, from ListUpperRoman up to -1 for ListDisc.
            listFormat.setStyle(QTextListFormat::Style(m_in.ranged(QTextListFormat::ListUpperRoman, -1)));
            listFormat.setIndent(m_in.ranged(0, 50));
        }
        // Read even for a cell's first block, where it goes unused, to stay in step with the
        // stream.
        const int blockStyle = textStyle();
        if (!m_in.ok())
            return;
        QTextBlockFormat bf = blockFormat(paraNo);
        if (flags & FlagPageBreak)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (flags & FlagNoWrap)
            bf.setNonBreakableLines(true);
        // The ruler takes two properties: Qt draws the line from the trailing ruler width, here
        // the full width, while ItemProperty::Ruler is what Writer looks for when saving.
        if (flags & FlagRuler) {
            bf.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
            bf.setProperty(ItemProperty::Ruler, true);
        }
        if (pending) {
            cursor.setBlockFormat(bf);
            if (!cellStart)
                cursor.setBlockCharFormat(runFormat(blockStyle));
        } else {
            cursor.insertBlock(bf, runFormat(blockStyle));
        }
        if (listIndex >= 0) {
            // createList() puts the current block into the new list, so only a known list needs
            // add().
            if (listIndex == m_lists.size())
                m_lists << cursor.createList(listFormat);
            else
                m_lists.at(listIndex)->add(cursor.block());
        }
        // Read after the block exists, since run() inserts at the cursor and needs the paragraph
        // in place.
        const int runs = m_in.count(1 << 24);
        for (int i = 0; i < runs && m_in.ok(); ++i)
            run(cursor);
    }

    void run(QTextCursor &cursor)
    {
        const quint8 kind = m_in.u8();
        const int styleNo = textStyle();
        const QString tag = m_in.string();
        const QString hint = m_in.string();
        if (!m_in.ok())
            return;
        switch (kind) {
        case RunText: {
            const QString text = m_in.string();
            if (!m_in.ok())
                return;
            // An empty text run means an empty item from version 2 on; in a version 1 stream it
            // falls through to the next test and is refused.
            if (text.isEmpty() && m_version >= 2) {
                m_doc.insertEmptyItem(cursor, styleNo, tag, hint);
                break;
            }
            if (text.isEmpty() || !cleanText(text)) {
                m_in.fail(QStringLiteral("文档流已损坏"));
                return;
            }
            // Records saved while pasted text could still bring a NUL in are read without it.
            const QString kept = TextSanitizer::clean(text);
            // Cleaning can leave nothing of a run; then no text is inserted and reading goes on.
            if (!kept.isEmpty())
                cursor.insertText(kept, runFormat(styleNo, tag, hint));
            break;
        }
        case RunPicture: {
            const QString key = m_in.string();
            const QString name = m_in.string();
            const quint8 align = m_in.u8();
            if (!m_in.ok())
                return;
            // Pictures stand before the areas in the stream, so a key unknown here has no picture
            // to show. The alignment is checked before the cast to keep it within the enum.
            if (!m_doc.picture(key) || align > quint8(PictureAlign::AbsoluteMiddle)) {
                m_in.fail(QStringLiteral("文档流已损坏"));
                return;
            }
            const int start = cursor.position();
            m_doc.insertPicture(cursor, key, name, PictureAlign(align), tag);
            // insertPicture() and insertCheckBox() are given no style number or hint, so these are
            // set afterwards on the character at the old cursor position.
            restyleLast(cursor, start, styleNo, hint);
            break;
        }
        case RunCheckBox: {
            const bool checked = m_in.boolean();
            if (!m_in.ok())
                return;
            const int start = cursor.position();
            m_doc.insertCheckBox(cursor, checked, tag);
            restyleLast(cursor, start, styleNo, hint);
            break;
        }
        default: m_in.fail(QStringLiteral("文档流已损坏"));
        }
    }

    void restyleLast(QTextCursor &cursor, int start, int styleNo, const QString &hint)
    {
        // A cursor of its own makes the selection, leaving the caller's behind the new object,
        // ready for the next run. The end of the selection lies past the object, so charFormat()
        // returns the object's format and its other properties are kept.
        QTextCursor c(cursor.document());
        c.setPosition(start);
        c.setPosition(start + 1, QTextCursor::KeepAnchor);
        QTextCharFormat f = c.charFormat();
        f.setProperty(ItemProperty::StyleNo, styleNo);
        if (!hint.isEmpty())
            f.setProperty(ItemProperty::Hint, hint);
        c.setCharFormat(f);
    }

    void table(QTextCursor &cursor, int depth)
    {
        QTextTableFormat tf;
        const QString tag = m_in.string();
        tf.setBorder(m_in.finite(0, 100));
        const QColor border = m_in.color();
        tf.setCellPadding(m_in.finite(0, 1000));
        tf.setCellSpacing(m_in.finite(0, 1000));
        const quint8 widthType = m_in.u8();
        const double widthValue = m_in.finite(0, maxLength);
        tf.setAlignment(Qt::Alignment(m_in.u16()));
        // Widths are either absent or one for each column; the count is compared with the columns
        // once these are known.
        const int widthCount = m_in.count(maxTableSide);
        QVector<QTextLength> widths;
        for (int i = 0; i < widthCount && m_in.ok(); ++i) {
            const quint8 type = m_in.u8();
            const double value = m_in.finite(0, maxLength);
            if (type > QTextLength::PercentageLength)
                m_in.fail(QStringLiteral("文档流已损坏"));
            else
                widths << QTextLength(QTextLength::Type(type), value);
        }
        // With both sides held to 1000, the product is at most 1,000,000 and fits an int before it
        // is compared with the limit.
        const int rows = m_in.ranged(1, maxTableSide);
        const int cols = m_in.ranged(1, maxTableSide);
        if (widthType > QTextLength::PercentageLength || rows * cols > maxTableCells
            || (!widths.isEmpty() && widths.size() != cols))
            m_in.fail(QStringLiteral("文档流已损坏"));
        const int cellCount = m_in.count(maxTableCells);
        // Every table has its top-left cell; the cells of all tables share one budget.
        m_cells += qint64(rows) * cols;
        // Merging makes the list shorter than the grid: a 3 by 3 table with one 2 by 2 merge has 9
        // - 3 = 6 cells.
        if (m_in.ok() && (cellCount == 0 || cellCount > rows * cols))
            m_in.fail(QStringLiteral("文档流已损坏"));
        if (m_in.ok() && m_cells > maxStreamCells)
            m_in.fail(QStringLiteral("文档流的表格太大"));
        if (!m_in.ok())
            return;
        if (border.isValid())
            tf.setBorderBrush(border);
        // Collapsed borders are not part of the stream; every table read gets them.
        tf.setBorderCollapse(true);
        tf.setWidth(QTextLength(QTextLength::Type(widthType), widthValue));
        if (!widths.isEmpty())
            tf.setColumnWidthConstraints(widths);
        if (!tag.isEmpty())
            tf.setProperty(ItemProperty::TableTag, tag);
        QTextTable *t = cursor.insertTable(rows, cols, tf);
        int last = -1;
        // Grid places inside a merged cell, kept here: asking Qt's cells for their row and
        // column searches the whole table each time.
        QVector<bool> covered(rows * cols, false);
        for (int i = 0; i < cellCount && m_in.ok(); ++i) {
            const int r = m_in.ranged(0, rows - 1);
            const int c = m_in.ranged(0, cols - 1);
            // A span may reach the table's edge but not past it: from row 3 of 5 rows, at most 2.
            const int rs = m_in.ranged(1, rows - r);
            const int cs = m_in.ranged(1, cols - c);
            const QColor bg = m_in.color();
            const bool borders = m_in.boolean();
            double b[4] = {0, 0, 0, 0};
            if (borders)
                for (double &v : b)
                    v = m_in.finite(0, 100);
            const quint8 align = m_in.u8();
            if (!m_in.ok())
                return;
            // Places are numbered row by row: in a table of 3 columns, row 2 and column 1 give 7.
            // An index that does not rise means a repeated or misplaced cell.
            const int index = r * cols + c;
            // Cells come in grid order, each where no earlier merge reaches.
            if (index <= last || align > 3 || covered.at(index)) {
                m_in.fail(QStringLiteral("文档流已损坏"));
                return;
            }
            last = index;
            QTextTableCell cell = t->cellAt(r, c);
            if (rs > 1 || cs > 1) {
                for (int rr = r; rr < r + rs; ++rr)
                    for (int cc = c; cc < c + cs; ++cc) {
                        // The whole rectangle is checked and marked before the merge, so two
                        // merges never overlap. The marks also make the test above refuse a later
                        // cell listed inside this one.
                        if (covered.at(rr * cols + cc)) {
                            m_in.fail(QStringLiteral("文档流已损坏"));
                            return;
                        }
                        covered[rr * cols + cc] = true;
                    }
                t->mergeCells(r, c, rs, cs);
                // The cell is fetched again so that the format and content below go to the merged
                // cell.
                cell = t->cellAt(r, c);
            }
            // A plain cell keeps the format the table gave it: setting it again costs a layout pass.
            const bool plain = !bg.isValid() && !borders && align == 0 && rs == 1 && cs == 1;
            QTextTableCellFormat cf = plain ? QTextTableCellFormat() : cell.format().toTableCellFormat();
            if (bg.isValid())
                cf.setBackground(bg);
            if (borders) {
                cf.setLeftBorder(b[0]);
                cf.setTopBorder(b[1]);
                cf.setRightBorder(b[2]);
                cf.setBottomBorder(b[3]);
            }
            cf.setVerticalAlignment(cellAlignFrom(align));
            // Inside the load's edit block the cell's format may not show the merge yet.
            cf.setTableCellRowSpan(rs);
            cf.setTableCellColumnSpan(cs);
            if (!plain)
                cell.setFormat(cf);
            // frame() moves a cursor of the cell's own, so the outer one is unaffected by the
            // content. The depth grows by one here, the only place where nesting goes deeper.
            QTextCursor inside = cell.firstCursorPosition();
            frame(inside, depth + 1, true);
        }
        // The first position behind the table is the block that frame() treats as pending. Without
        // this step the following paragraphs would not be written after the table.
        cursor.setPosition(t->lastPosition() + 1);
    }

    StreamReader &m_in;
    PageDocument &m_doc;
    qint64 &m_cells;
    quint16 m_version;
    QVector<QTextList *> m_lists;
    QHash<int, QTextCharFormat> m_charFormats;
    QHash<int, QTextBlockFormat> m_blockFormats;
};

void writeStyles(StreamWriter &out, const StyleTable &styles)
{
    out.u32(quint32(styles.textStyleCount()));
    for (int i = 0; i < styles.textStyleCount(); ++i) {
        const TextStyle &s = styles.textStyle(i);
        out.string(s.name);
        out.string(s.fontName);
        out.f64(s.sizePt);
        quint16 bits = 0;
        // Each flag's place in this array is its bit number, and readStyles() lists them in the
        // same order: bold with underline gives 1 + 4 = 5, and standard alone gives 512.
        const bool flags[] = {s.bold,      s.italic,        s.underline,     s.strikeOut, s.overline,
                              s.allCaps,   s.hypertext,     s.protectModify, s.protectDelete, s.standard};
        for (int b = 0; b < 10; ++b)
            if (flags[b])
                bits |= quint16(1u << b);
        out.u16(bits);
        out.u8(quint8(s.position));
        out.color(s.color);
        out.color(s.backColor);
        out.color(s.hoverColor);
        out.color(s.hoverBackColor);
        out.i32(s.charSpacing);
    }
    out.u32(quint32(styles.paragraphStyleCount()));
    for (int i = 0; i < styles.paragraphStyleCount(); ++i) {
        const ParagraphStyle &p = styles.paragraphStyle(i);
        out.string(p.name);
        out.u8(quint8(p.alignment));
        for (double v : {p.leftIndent, p.rightIndent, p.firstIndent, p.spaceBefore, p.spaceAfter})
            out.f64(v);
        out.i32(p.lineSpacingPercent);
        out.color(p.backColor);
        out.f64(p.borderWidth);
        out.color(p.borderColor);
        out.boolean(p.standard);
    }
}

bool readStyles(StreamReader &in, StyleTable &styles)
{
    // The document's default styles are dropped first, so that the numbers used by runs match the
    // order in the stream. At least one style of each kind is required, since style number 0 must
    // exist.
    styles.clear();
    const int textCount = in.count(StyleTable::MaxStyles);
    if (textCount == 0)
        in.fail(QStringLiteral("文档流没有文字样式"));
    for (int i = 0; i < textCount && in.ok(); ++i) {
        TextStyle s;
        s.name = in.string();
        s.fontName = in.string();
        s.sizePt = in.finite(TextStyle::MinSizePt, TextStyle::MaxSizePt);
        const quint16 bits = in.u16();
        // Ten flags fill bits 0 to 9, so 1023 is the largest valid value.
        if (bits >= (1u << 10))
            in.fail(QStringLiteral("文档流已损坏"));
        bool *flags[] = {&s.bold,    &s.italic,    &s.underline,     &s.strikeOut,     &s.overline,
                         &s.allCaps, &s.hypertext, &s.protectModify, &s.protectDelete, &s.standard};
        for (int b = 0; b < 10; ++b)
            *flags[b] = bits & (1u << b);
        const quint8 pos = in.u8();
        if (pos > 2)
            in.fail(QStringLiteral("文档流已损坏"));
        // An unknown value is never cast; the failure set above ends the loop after this style.
        if (pos <= 2)
            s.position = TextStyle::VerticalPosition(pos);
        s.color = in.color();
        s.backColor = in.color();
        s.hoverColor = in.color();
        s.hoverBackColor = in.color();
        s.charSpacing = in.ranged(TextStyle::MinCharSpacing, TextStyle::MaxCharSpacing);
        styles.appendTextStyle(s);
    }
    const int paraCount = in.count(StyleTable::MaxStyles);
    if (paraCount == 0)
        in.fail(QStringLiteral("文档流没有段落样式"));
    for (int i = 0; i < paraCount && in.ok(); ++i) {
        ParagraphStyle p;
        p.name = in.string();
        const quint8 align = in.u8();
        if (align > 3)
            in.fail(QStringLiteral("文档流已损坏"));
        if (align <= 3)
            p.alignment = ParagraphStyle::Alignment(align);
        double *values[] = {&p.leftIndent, &p.rightIndent, &p.firstIndent, &p.spaceBefore, &p.spaceAfter};
        for (double *v : values)
            *v = in.finite(-ParagraphStyle::MaxLength, ParagraphStyle::MaxLength);
        // Reading and writing share one fixed order; a field added here has to be written at the
        // same point in writeStyles().
        p.lineSpacingPercent = in.ranged(ParagraphStyle::MinLineSpacing, ParagraphStyle::MaxLineSpacing);
        p.backColor = in.color();
        p.borderWidth = in.finite(0, ParagraphStyle::MaxBorderWidth);
        p.borderColor = in.color();
        p.standard = in.boolean();
        styles.appendParagraphStyle(p);
    }
    return in.ok();
}
}

QByteArray DocumentStream::save(const PageDocument &document)
{
    StreamWriter out;
    out.raw(magic, magicSize);
    out.u16(Version);
    const PageSetup &s = document.pageSetup();
    out.u8(quint8(s.paper));
    out.u8(quint8(s.orientation));
    // read() takes the two sides and then the six margins in just this order.
    for (double v : {s.widthMm, s.heightMm, s.leftMm, s.topMm, s.rightMm, s.bottomMm, s.headerMm, s.footerMm})
        out.f64(v);
    out.i32(s.firstPageNumber);
    out.color(document.background());
    out.boolean(document.wrapAnywhere());
    writeStyles(out, *document.styles());

    // Only the pictures that items still show travel with the document: the areas are written
    // first, and go after the pictures they use.
    StreamWriter areas;
    // Chinese text takes three bytes a character, and each run a few more for its style.
    qsizetype characters = 0;
    for (EditorArea a : {EditorArea::Header, EditorArea::Body, EditorArea::Footer})
        characters += document.area(a)->characterCount();
    // The reservation is an estimate that spares repeated growth; a wrong guess affects speed, not
    // content.
    areas.reserve(characters * 4 + 4096);
    QSet<QString> used;
    for (EditorArea a : {EditorArea::Header, EditorArea::Body, EditorArea::Footer}) {
        Writer writer(areas);
        writer.frame(document.area(a)->rootFrame()->begin());
        used.unite(writer.usedPictures());
    }
    QStringList keys;
    // The order comes from the document's key list and not from the set, as a QSet iterates in no
    // defined order.
    for (const QString &key : document.pictureKeys())
        if (used.contains(key))
            keys << key;
    qsizetype pictureBytes = 0;
    for (const QString &key : keys)
        pictureBytes += document.picture(key)->data.size() + 64;
    out.reserve(out.data().size() + pictureBytes + areas.data().size() + 64);
    out.u32(quint32(keys.size()));
    for (const QString &key : keys) {
        const PageDocument::Picture *p = document.picture(key);
        out.string(key);
        out.string(p->format);
        out.bytes(p->data);
    }
    out.raw(areas.data().constData(), int(areas.data().size()));
    out.raw("END", 3);
    // The digest covers all that was written so far, magic and end mark included, and is therefore
    // taken before it is appended.
    const QByteArray digest = sha256(out.data());
    out.raw(digest.constData(), int(digest.size()));
    return out.data();
}

QByteArray DocumentStream::saveSelection(const PageDocument &document, const QTextCursor &cursor)
{
    PageDocument part;
    part.styles()->assign(*document.styles());
    // All pictures are copied, used or not, so that any the selection shows are at hand; save()
    // then writes only those the pasted fragment refers to.
    for (const QString &key : document.pictureKeys()) {
        const PageDocument::Picture *p = document.picture(key);
        part.restorePicture(key, p->data, p->format);
    }
    QTextCursor into(part.area(EditorArea::Body));
    into.insertFragment(cursor.selection());
    part.setPageSetup(document.pageSetup());
    return save(part);
}

bool DocumentStream::read(PageDocument &fresh, const QByteArray &whole, QString *error)
{
    // From version 2 on the stream ends in a digest of the rest: any change of a byte is refused.
    QByteArray stream = whole;
    // The version is looked at before parsing, low byte first, because it decides whether a digest
    // is there to split off. Version 1 streams have none and go on whole.
    const bool digested = whole.size() >= magicSize + 2 && whole.startsWith(magic)
                          && (quint8(whole.at(magicSize)) | quint8(whole.at(magicSize + 1)) << 8) >= 2;
    if (digested) {
        // The least possible size is 8 + 2 + 32 = 42 bytes; a shorter stream has no room for its
        // digest.
        if (whole.size() < magicSize + 2 + digestSize) {
            if (error)
                *error = QStringLiteral("文档流不完整");
            return false;
        }
        // fromRawData() copies nothing: the view borrows the bytes of `whole`, which must outlive
        // it and does, being the caller's for the whole call.
        stream = QByteArray::fromRawData(whole.constData(), whole.size() - digestSize);
        if (sha256(stream) != whole.right(digestSize)) {
            if (error)
                *error = QStringLiteral("文档流已损坏（校验和不符）");
            return false;
        }
    }
    StreamReader in(stream);
    auto refuse = [&]() {
        if (error)
            *error = in.error();
        return false;
    };
    if (!in.expect(magic, magicSize))
        return refuse();
    const quint16 version = in.u16();
    if (in.ok() && (version == 0 || version > Version))
        in.fail(QStringLiteral("文档流的版本太新"));
    PageSetup s;
    const quint8 paper = in.u8();
    const quint8 orientation = in.u8();
    if (paper > quint8(PageSetup::Paper::Custom) || orientation > 1)
        in.fail(QStringLiteral("文档流已损坏"));
    if (in.ok()) {
        s.paper = PageSetup::Paper(paper);
        s.orientation = PageSetup::Orientation(orientation);
    }
    s.widthMm = in.finite(PageSetup::MinSideMm, PageSetup::MaxMm);
    s.heightMm = in.finite(PageSetup::MinSideMm, PageSetup::MaxMm);
    double *margins[] = {&s.leftMm, &s.topMm, &s.rightMm, &s.bottomMm, &s.headerMm, &s.footerMm};
    for (double *m : margins)
        *m = in.finite(0, PageSetup::MaxMm);
    s.firstPageNumber = in.ranged(-PageSetup::MaxFirstPageNumber, PageSetup::MaxFirstPageNumber);
    const QColor background = in.color();
    const bool wrapAnywhere = in.boolean();
    if (!in.ok())
        return refuse();
    {
        // The style table's signals are held back while it is cleared and refilled, so nothing
        // connected to it reacts to a half-read set. The blocker's scope ends with the styles.
        const QSignalBlocker block(fresh.styles());
        if (!readStyles(in, *fresh.styles()))
            return refuse();
    }
    // Page and wrap settings first: the content is then laid out once, at its own width.
    // Margins that leave no body are brought back to leave one line.
    const double least = fresh.minimumBodyPixels();
    fresh.setPageSetup(s.bounded().withBodyAtLeast(least, least));
    fresh.setBackground(background);
    fresh.setWrapAnywhere(wrapAnywhere);
    // The content is emptied before any picture or area is read, so the areas start on the one
    // empty block that Reader::frame() expects.
    fresh.clear();
    const int pictures = in.count(1 << 20);
    qint64 pixels = 0;
    auto overBudget = [&pixels](const QSize &size) {
        if (size.isValid())
            pixels += qint64(size.width()) * size.height();
        return pixels > maxStreamPixels;
    };
    for (int i = 0; i < pictures && in.ok(); ++i) {
        const QString key = in.string();
        const QString format = in.string();
        const QByteArray data = in.bytes();
        if (!in.ok())
            break;
        if (format.size() > 16) {
            in.fail(QStringLiteral("文档流已损坏"));
            break;
        }
        // The declared size is checked before decoding; what was decoded counts afterwards.
        const QSize declared = PageDocument::pictureSize(data, format);
        if (overBudget(declared)) {
            in.fail(QStringLiteral("文档流的图片太大"));
            break;
        }
        if (!fresh.restorePicture(key, data, format)) {
            in.fail(QStringLiteral("文档流已损坏"));
            break;
        }
        const QSize decoded = fresh.picture(key)->size;
        // If the sizes differ, both are counted: 100 by 100 declared and 200 by 200 decoded add
        // 10,000 + 40,000 pixels.
        if (decoded != declared && overBudget(decoded))
            in.fail(QStringLiteral("文档流的图片太大"));
    }
    qint64 cells = 0;
    // The areas have no marks of their own in the stream; this order, the same as in save(), tells
    // them apart.
    for (EditorArea a : {EditorArea::Header, EditorArea::Body, EditorArea::Footer}) {
        if (!in.ok())
            break;
        // Without undo and inside one edit block, the area is laid out once, when the block ends.
        QTextDocument *doc = fresh.area(a);
        doc->setUndoRedoEnabled(false);
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        Reader reader(in, fresh, cells, version);
        reader.frame(cursor, 0);
        // Reached after a failed read too, so every edit block opened is closed and undo is
        // switched on again.
        cursor.endEditBlock();
        doc->setUndoRedoEnabled(true);
    }
    in.expect("END", 3);
    if (in.ok() && !in.atEnd())
        in.fail(QStringLiteral("文档流末尾有多余数据"));
    if (!in.ok())
        return refuse();
    // The finished document starts with no undo steps and unmodified, so undo cannot take apart
    // what was loaded.
    for (EditorArea a : {EditorArea::Header, EditorArea::Body, EditorArea::Footer})
        fresh.area(a)->clearUndoRedoStacks();
    fresh.setModified(false);
    return true;
}

bool DocumentStream::check(const QByteArray &stream, QString *error)
{
    // A check is a full read into a throwaway document, so it accepts exactly what load() would
    // accept from the reader.
    PageDocument scratch{PageDocument::Unlaid()};
    return check(scratch, stream, error);
}

bool DocumentStream::check(PageDocument &scratch, const QByteArray &stream, QString *error)
{
    // The scratch document is overwritten, and after a refusal it may hold only part of the
    // stream.
    return read(scratch, stream, error);
}

bool DocumentStream::load(PageDocument &document, const QByteArray &stream, QString *error)
{
    // Reading into a second document leaves the open one as it was if the stream is refused
    // halfway.
    PageDocument fresh;
    if (!read(fresh, stream, error))
        return false;
    document.takeContent(fresh);
    return true;
}

bool DocumentStream::insert(PageDocument &document, QTextCursor &cursor, const QByteArray &stream, QString *error)
{
    PageDocument fresh;
    if (!read(fresh, stream, error))
        return false;
    // Only the body is handed over for insertion, but the whole stream, header and footer
    // included, must be valid first.
    document.insertDocumentBody(cursor, fresh);
    return true;
}

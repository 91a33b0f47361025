/*
 * Lays out and paints a text area as a vertical list of items, each a top-level paragraph or a
 * whole table, measured in 1/64 pixel. A scan makes the items in document order, while each
 * paragraph's lines live in its own QTextLayout and each table's grid in a TableBox. An edit lays
 * out again only the items it touches, shifts the later ones and falls back to a full layout when
 * the old and new items no longer meet. Painting, hit testing and the bounding rectangles search
 * the sorted items by position or height. Item positions are kept apart from the line layouts, so
 * moving an item leaves its lines alone.
 */
#include "pageeditor/model/blocklayout.h"

#include "pageeditor/model/layoutstamp.h"
#include "pageeditor/model/paragraphthreads.h"
#include "pageeditor/model/pictureobject.h"
#include "pageeditor/model/tablebox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <limits>

namespace {
// Qt's text units: a real becomes 1/64 pixel by truncation, and rounds to a whole pixel.
qint64 fixed(double value)
{
    // For example, 10.3 pixels become 659 units, since 659.2 is cut off.
    return qint64(value * 64);
}

qint64 roundedFixed(double value)
{
    // Adding half a pixel and clearing the low six bits rounds to a whole pixel: 10.3 gives 659,
    // then 691, then 640, which is 10 pixels; 10.5 gives 704, which is 11.
    return (fixed(value) + 32) & ~qint64(63);
}

double real(qint64 value)
{
    return value / 64.0;
}

Qt::Alignment visualAlignment(Qt::LayoutDirection dir, Qt::Alignment align)
{
    // A paragraph with no horizontal alignment follows its reading direction, so it ends up at the
    // left in left-to-right text and at the right in right-to-left text.
    if (!(align & Qt::AlignHorizontal_Mask))
        align |= Qt::AlignLeading;
    if (!(align & Qt::AlignAbsolute) && (align & (Qt::AlignLeft | Qt::AlignRight))) {
        // The exclusive or swaps the two bits, left for right. The absolute flag added below keeps
        // Qt from mirroring the result a second time.
        if (dir == Qt::RightToLeft)
            align ^= (Qt::AlignLeft | Qt::AlignRight);
        align |= Qt::AlignAbsolute;
    }
    return align;
}

// The order matters: callers compare with >= PointInside to stop a search and with < PointExact to
// reject an inexact hit.
enum HitPoint { PointBefore, PointAfter, PointInside, PointExact };

constexpr QChar frameStart(0xFDD0);

// The first block of a table's first cell follows the table's start mark.
bool startsTable(const QTextBlock &block)
{
    return block.position() > 0 && block.document()->characterAt(block.position() - 1) == frameStart;
}

// An empty paragraph just before a table: Qt lays it out but gives it no height of its own.
bool emptyBeforeTable(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    return block.length() == 1 && block.document()->characterAt(block.position()) == frameStart
           && !f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)
           && !f.hasProperty(QTextFormat::BackgroundBrush);
}

// Lines that reach above their paragraph's top (fixed line heights) reach at most this far.
constexpr double reach = 1000;

// Below this many plain paragraphs an area is laid out on the calling thread alone.
constexpr size_t threadedParagraphs = 64;

// Unique over all layouts, so a paragraph's stamp from another layout of its area never matches.
quint64 nextGeneration()
{
    // The counter is shared by the layouts and atomic, and it is raised before it is returned, so
    // the first number is 1 and zero is never given out.
    static std::atomic<quint64> generation{0};
    return ++generation;
}
}

// The fresh generation keeps stamps left by another layout from matching, and the picture handler
// is what resizeInlineObject later looks up for image characters.
BlockLayout::BlockLayout(QTextDocument *doc) : QAbstractTextDocumentLayout(doc), m_generation(nextGeneration())
{
    registerHandler(QTextFormat::ImageObject, PictureObject::instance());
}

BlockLayout::~BlockLayout() = default;

// Tells whether this layout can take the document: each direct child of the root frame must be a
// table that TableBox accepts. A document without frames passes. Tables nested in cells are not
// looked at here; layoutCell notices those.
bool BlockLayout::handles(const QTextDocument *doc)
{
    const QList<QTextFrame *> frames = doc->rootFrame()->childFrames();
    return std::all_of(frames.cbegin(), frames.cend(), [](QTextFrame *f) {
        const QTextTable *table = qobject_cast<QTextTable *>(f);
        return table && TableBox::handles(table);
    });
}

// The ratio of the device's vertical resolution to 96 dpi, so 120 dpi gives 1.25. Without a paint
// device nothing is scaled.
double BlockLayout::scale() const
{
    const QPaintDevice *device = paintDevice();
    return device ? device->logicalDpiY() / 96.0 : 1.0;
}

// Reads the root frame's edges into m_frame. It has to run before any layout, as the paragraphs
// and tables take their left edge and width from there.
void BlockLayout::readFrame()
{
    const QTextFrameFormat f = document()->rootFrame()->frameFormat();
    const double s = scale();
    const qint64 border = roundedFixed(f.border() * s);
    const qint64 padding = roundedFixed(f.padding() * s);
    const qint64 left = roundedFixed(f.leftMargin() * s);
    const qint64 right = roundedFixed(f.rightMargin() * s);
    const qint64 top = roundedFixed(f.topMargin() * s);
    const qint64 bottom = roundedFixed(f.bottomMargin() * s);
    m_frame.left = left + border + padding;
    m_frame.top = top + border + padding;
    m_frame.bottomSpace = bottom + border + padding;
    m_frame.horizontalSpace = 2 * (border + padding) + left + right;
    // Margins, borders and padding are whole pixels, but the page width is only truncated. A page
    // of 800 pixels with side margins of 10 and no border or padding leaves 51200 - 1280 = 49920
    // units, or 780 pixels.
    m_frame.width = fixed(document()->pageSize().width()) - m_frame.horizontalSpace;
}

// Neighbouring margins collapse: the larger of the two counts, not their sum. A bottom margin of 6
// followed by a top margin of 10 gives 10 at scale 1.
qint64 BlockLayout::gapBefore(const QTextBlock &block, const QTextBlock &previous) const
{
    if (!previous.isValid())
        return 0;
    double margin = qMax(block.blockFormat().topMargin(), previous.blockFormat().bottomMargin());
    // Only a positive margin is scaled; a negative one passes through as it is and pulls the block
    // up.
    if (margin > 0)
        margin *= scale();
    return fixed(margin);
}

// Breaks one paragraph into lines and returns the height it takes. Line positions are relative to
// top and frameLeft, so the result holds wherever the paragraph ends up; positionY is only where
// its QTextLayout is put inside its item or cell. *right is raised, never lowered, so a caller can
// gather it over several blocks, while *minWidth is overwritten.
qint64 BlockLayout::layoutBlock(const QTextBlock &block, qint64 top, qint64 frameLeft, qint64 frameWidth,
                                qint64 positionY, bool anywhere, qint64 *right, qint64 *minWidth) const
{
    QTextLayout *tl = block.layout();
    // The lines are placed from the paragraph's own top: one laid out from the same content and
    // setting is only moved.
    const LayoutStamp::Setting setting = settingFor(frameLeft, frameWidth, anywhere);
    // On a match the lines stay as they are. The layout's position is still set, because the lines
    // may have been made ahead at position zero.
    if (const LayoutStamp::Result *kept = LayoutStamp::reusable(block, setting, m_pass)) {
        tl->setPosition(QPointF(real(frameLeft), real(positionY)));
        *right = qMax(*right, kept->right);
        *minWidth = kept->minWidth;
        return kept->advance;
    }
    // clearLayout is not const, so it is called on a copy of the block handle, which refers to the
    // same paragraph.
    QTextBlock(block).clearLayout();
    const QTextBlockFormat bf = block.blockFormat();
    const Qt::LayoutDirection dir = block.textDirection();
    double indent = bf.indent();
    // The list's own indent adds to the paragraph's. With one level each, an indent width of 40
    // and scale 1, the text moves in by 80 pixels, or 5120 units.
    if (const QTextList *list = block.textList())
        indent += list->format().indent();
    const qint64 indentWidth = qFuzzyIsNull(indent) ? 0 : fixed(indent * scale() * document()->indentWidth());
    // The indent belongs to the side where reading starts, so in right-to-left text it goes to the
    // right margin instead.
    const qint64 leftMargin = fixed(bf.leftMargin()) + (dir == Qt::RightToLeft ? 0 : indentWidth);
    const qint64 rightMargin = fixed(bf.rightMargin()) + (dir == Qt::RightToLeft ? indentWidth : 0);
    tl->setPosition(QPointF(real(frameLeft), real(positionY)));

    QTextOption option = document()->defaultTextOption();
    if (anywhere)
        option.setWrapMode(QTextOption::WrapAnywhere);
    option.setTextDirection(dir);
    option.setTabs(bf.tabPositions());
    Qt::Alignment align = document()->defaultTextOption().alignment();
    if (bf.hasProperty(QTextFormat::BlockAlignment))
        align = bf.alignment();
    option.setAlignment(visualAlignment(dir, align));
    // This comes after the choice of WrapAnywhere and overrides it: such a paragraph breaks only
    // at explicit line breaks. A negative page width means there is no width to wrap to.
    if (bf.nonBreakableLines() || document()->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    tl->setTextOption(option);
    // Read once before the loop, because the loop changes the option's wrap mode. A second
    // over-wide line in the same paragraph must still get the special treatment even though the
    // option then says WordWrap.
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const qint64 l = frameLeft + leftMargin;
    const qint64 r = frameLeft + frameWidth - rightMargin;
    const double scaling = scale();
    qint64 y = top;
    qint64 bottom = 0;
    qint64 widest = 0;
    bool firstLine = true;
    tl->beginLayout();
    for (;;) {
        QTextLine line = tl->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        qint64 left = l;
        qint64 lineRight = r;
        // The text indent applies to the first line alone and narrows it from the side where
        // reading starts; a negative one makes a hanging indent.
        if (firstLine) {
            const qint64 textIndent = fixed(bf.textIndent());
            if (dir == Qt::LeftToRight)
                left += textIndent;
            else
                lineRight -= textIndent;
            firstLine = false;
        }
        line.setLineWidth(real(lineRight - left));
        if (fixed(line.naturalTextWidth()) > lineRight - left) {
            line.setLineWidth(real(lineRight - left));
            if (fixed(line.naturalTextWidth()) > lineRight - left) {
                // An item wider than the line: Qt lays that line out anywhere, as wide as it is,
                // and the rest of the paragraph at word boundaries only.
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    tl->setTextOption(option);
                }
                // The line is widened to its content, so an unbreakable item sticks out of the
                // frame instead of being cut. The overhang reaches the document width through
                // widest.
                line.setLineWidth(qMax(line.naturalTextWidth(), real(lineRight - left)));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    tl->setTextOption(option);
                }
            }
        }
        // lineHeight is the distance to the next line, and lineBottom is how far this one reaches.
        // They can differ, which is why both y and bottom are kept.
        const double rawHeight = qCeil(line.ascent() + line.descent() + line.leading());
        const qint64 lineHeight = fixed(bf.lineHeight(rawHeight, scaling));
        const qint64 lineBottom = fixed(bf.lineHeight(line.height(), scaling));
        qint64 adjustment = 0;
        // With a fixed height the baseline goes four fifths down the line. For an ascent of 16, no
        // leading and a height of 15, the adjustment is 1024 - 768 = 256 units, so the line starts
        // 4 pixels above its slot. With a minimum height the spare room goes above the text: a
        // 20-pixel line in a 30-pixel slot gets -10 and moves down.
        if (bf.lineHeightType() == QTextBlockFormat::FixedHeight)
            adjustment = fixed(line.ascent() + qMax(line.leading(), 0.0)) - (lineHeight * 4) / 5;
        else if (bf.lineHeightType() == QTextBlockFormat::MinimumHeight)
            adjustment = fixed(line.height()) - lineHeight;
        line.setPosition(QPointF(real(left - frameLeft), real(y - top - adjustment)));
        bottom = y + lineBottom;
        y += lineHeight;
        widest = qMax(widest, fixed(line.x() + line.naturalTextWidth()) + rightMargin);
    }
    // The last line may reach below its own advance, and the paragraph must not end above that.
    y = qMax(y, bottom);
    tl->endLayout();
    *right = qMax(*right, widest);
    *minWidth = fixed(tl->minimumWidth()) + leftMargin + rightMargin;
    // The stamp keeps widest rather than *right, which may already hold the extent of other
    // blocks. All three values are relative, so they stay true after a move.
    LayoutStamp::record(block, setting, m_pass, {y - top, widest, *minWidth});
    return y - top;
}

// Stacks the blocks of one cell from zero and returns their height. *minWidth becomes the largest
// minimum width among them. The first block's top margin and the last one's bottom margin are not
// counted, as gaps arise only between blocks.
qint64 BlockLayout::layoutCell(const QTextTableCell &cell, int key, qint64 width, bool anywhere, qint64 *minWidth)
{
    qint64 y = 0;
    *minWidth = 0;
    QTextBlock previous;
    const int last = cell.lastPosition();
    for (QTextBlock b = document()->findBlock(cell.firstPosition()); b.isValid() && b.position() <= last;
         b = b.next()) {
        // A start mark inside the cell means a nested table, which this layout does not draw. The
        // cell's first block is exempt, because the mark before it opens the cell itself.
        if (b.position() > cell.firstPosition() && startsTable(b))
            m_supported = false;
        // A hidden block takes no height but still becomes the previous one, so its bottom margin
        // counts for the block after it.
        if (b.isVisible()) {
            if (previous.isValid())
                y += gapBefore(b, previous);
            // Finding a block's cell again from its position searches the table's cells.
            b.setUserState(key);
            qint64 right = 0;
            qint64 blockMin = 0;
            y += layoutBlock(b, y, 0, width, y, anywhere, &right, &blockMin);
            *minWidth = qMax(*minWidth, blockMin);
        }
        previous = b;
    }
    return y;
}

// Sets the item's left edge, end and width from its top and the table's current size. It must be
// called again after each change to the table's layout.
void BlockLayout::placeTable(Entry &entry) const
{
    const qint64 width = entry.table->width();
    const qint64 left = m_frame.left;
    const qint64 right = m_frame.left + m_frame.width;
    entry.left = left;
    // Alignment matters only when the table is narrower than the frame; a wider one starts at the
    // left edge. In a 600-pixel frame a 400-pixel table moves by 200 when right-aligned and by 100
    // when centred.
    if (right - left > width) {
        const Qt::Alignment align = entry.table->table()->format().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignRight)
            entry.left += right - width;
        else if (align & Qt::AlignHCenter)
            entry.left += (right - width) / 2;
    }
    entry.end = entry.top + entry.table->height();
    entry.right = width;
}

// Makes the item for one top-level table. A table that TableBox cannot handle is still laid out,
// so the item list stays complete, but m_supported records the failure.
BlockLayout::Entry BlockLayout::layoutTable(QTextTable *table, qint64 y)
{
    if (!TableBox::handles(table))
        m_supported = false;
    // A table planned for laying its cells out ahead in this pass has its grid read already.
    std::shared_ptr<TableBox> box = m_planned.take(table);
    if (!box)
        box = std::make_shared<TableBox>(table, scale());
    // The item starts at the first position in the first cell, not at the mark before it. End and
    // left are provisional until placeTable sets them.
    Entry e{table->firstPosition(), y, y, 0, m_frame.left, Kind::Table, std::move(box)};
    // TableBox decides the widths and calls back for the height and minimum width of each cell's
    // content, so a cell may be laid out more than once.
    e.table->layout(m_frame.width, [this](const QTextTableCell &cell, int key, qint64 width, bool anywhere, qint64 *minWidth) {
        return layoutCell(cell, key, width, anywhere, minWidth);
    });
    placeTable(e);
    return e;
}

// Appends the items from block up to position stop, or to the end of the document when stop is
// negative, and returns the height reached. flow says what stands before the first block, so a
// scan that begins in mid-document treats margins and the paragraph after a table as a full one
// would. *stoppedAt lets the caller check that the scan met the old items.
qint64 BlockLayout::scan(QTextBlock block, qint64 y, Flow flow, int stop, std::vector<Entry> &out,
                         QTextBlock *stoppedAt)
{
    QTextDocument *doc = document();
    Entry lastTable;
    if (flow.previousTable)
        lastTable = *flow.previousTable;
    bool afterTable = flow.previousTable != nullptr;
    QTextBlock previous = flow.previousBlock;
    while (block.isValid() && (stop < 0 || block.position() < stop)) {
        if (startsTable(block)) {
            QTextTable *table = QTextCursor(block).currentTable();
            // The cursor gives the innermost table, so this climbs to the one that sits directly
            // in the root frame, the only kind that becomes an item.
            while (table && table->parentFrame() != doc->rootFrame())
                table = qobject_cast<QTextTable *>(table->parentFrame());
            // A start mark that leads to no such table belongs to some other frame. The block is
            // then treated as a plain paragraph and the layout marked as unsupported.
            if (!table) {
                m_supported = false;
            } else {
                lastTable = layoutTable(table, y);
                out.push_back(lastTable);
                y = lastTable.end;
                afterTable = true;
                // With no previous block, the first paragraph after a table gets no gap above it.
                // The scan resumes just behind the table's last position, skipping the cells.
                previous = QTextBlock();
                block = doc->findBlock(table->lastPosition() + 1);
                continue;
            }
        }
        // A hidden paragraph gets an item too, with zero height, so that items and top-level
        // blocks stay in step for the loops that walk both.
        Entry e{block.position(), y, y, 0, m_frame.left, Kind::Paragraph, nullptr};
        if (block.isVisible()) {
            const qint64 origin = y;
            if (previous.isValid())
                y += gapBefore(block, previous);
            qint64 minWidth = 0;
            // The layout is positioned at y = 0 because the item's top carries the height. This is
            // what lets shiftAfter move paragraphs without touching their layouts.
            const qint64 advance = layoutBlock(block, y, m_frame.left, m_frame.width, 0, false, &e.right, &minWidth);
            e.top = y;
            // The paragraph's lines exist, but the table starts only the larger margin below the
            // previous end. With margins of 6 above and 4 of its own, the table begins 6 pixels
            // down and overlaps the empty line.
            if (emptyBeforeTable(block)) {
                e.kind = Kind::BeforeTable;
                const double above = previous.isValid() ? previous.blockFormat().bottomMargin() : 0.0;
                y = origin + fixed(qMax(above, block.blockFormat().topMargin()));
            } else if (afterTable && block.length() == 1 && lastTable.table->table()
                       && block.position() - 1 == lastTable.table->table()->lastPosition()) {
                // Qt puts an empty paragraph after a table at the table's bottom right corner.
                e.kind = Kind::AfterTable;
                e.left = lastTable.left + lastTable.table->width();
                // The top is worked back from the table's end so that the bottoms meet. The flow
                // then continues from origin, so this paragraph adds no height.
                e.top = fixed(real(lastTable.end) - block.layout()->boundingRect().height());
                block.layout()->setPosition(QPointF(real(e.left), 0));
                y = origin;
            } else {
                y += advance;
            }
        }
        e.end = y;
        out.push_back(e);
        previous = block;
        afterTable = false;
        block = block.next();
    }
    *stoppedAt = block;
    return y;
}

// Rebuilds the whole item list. The frame must be read first, and the paragraphs made ahead must
// come before the scan that picks them up. The widest extent is marked unknown with -1 and found
// when documentSize asks for it.
void BlockLayout::layoutAll()
{
    // Whatever the area's settings were, every paragraph is laid out again.
    m_generation = nextGeneration();
    readFrame();
    m_widest = -1;
    m_supported = true;
    m_entries.clear();
    layOutPlainParagraphs(0, document()->characterCount());
    QTextBlock end;
    scan(document()->begin(), m_frame.top, Flow(), -1, m_entries, &end);
}

void BlockLayout::layOutPlainParagraphs(int from, int to)
{
    // A paragraph is laid out from its own top at its frame's or cell's width, so its lines can
    // be made ahead, on several threads; the scan then finds them by their stamps and only places
    // them. A table's cells are laid out at the widths of its first pass.
    QTextDocument *doc = document();
    QTextBlock block = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(to);
    // A short range is dismissed by block numbers before anything is collected. When no block is
    // found at the end position, the count of collected paragraphs decides further down.
    if (last.isValid() && last.blockNumber() - block.blockNumber() < int(threadedParagraphs))
        return;
    std::vector<QTextBlock> blocks;
    std::vector<LayoutStamp::Setting> settings;
    const auto add = [&](const QTextBlock &block, const LayoutStamp::Setting &setting) {
        const QTextLayout *tl = block.layout();
        // Left to the scan are paragraphs that are hidden, empty, hold input-method text, extra
        // formats or inline objects, or already have a usable layout.
        if (block.isVisible() && block.length() > 1 && tl->preeditAreaText().isEmpty() && tl->formats().isEmpty()
            && !block.text().contains(QChar::ObjectReplacementCharacter) && !LayoutStamp::reusable(block, setting, m_pass)) {
            blocks.push_back(block);
            settings.push_back(setting);
        }
    };
    const LayoutStamp::Setting top = settingFor(m_frame.left, m_frame.width, false);
    while (block.isValid() && block.position() <= to) {
        if (!startsTable(block)) {
            add(block, top);
            block = block.next();
            continue;
        }
        QTextTable *table = QTextCursor(block).currentTable();
        // Giving up here loses only the head start. The scan lays out by itself whatever was not
        // made ahead.
        if (!table || table->parentFrame() != doc->rootFrame() || !TableBox::handles(table))
            return;
        auto box = std::make_shared<TableBox>(table, scale());
        // layoutTable takes this same box later in the pass, so the grid is not read twice.
        m_planned.insert(table, box);
        box->firstPassWidths(m_frame.width, [&](const QTextTableCell &cell, qint64 width) {
            // Cell content is laid out from a left edge of 0, and the setting has to match the one
            // layoutCell will use, or the stamps would not be recognised.
            const LayoutStamp::Setting inCell = settingFor(0, width, false);
            const int last = cell.lastPosition();
            for (QTextBlock b = doc->findBlock(cell.firstPosition()); b.isValid() && b.position() <= last; b = b.next())
                add(b, inCell);
        });
        block = doc->findBlock(table->lastPosition() + 1);
    }
    if (blocks.size() < threadedParagraphs)
        return;
    // The extents computed here are dropped: layoutBlock records them in the stamp, from which the
    // scan reads them back.
    layOutInThreads(doc, blocks, [&](size_t i) {
        qint64 right = 0;
        qint64 minWidth = 0;
        layoutBlock(blocks[i], 0, settings[i].frameLeft, settings[i].frameWidth, 0, settings[i].anywhere, &right,
                    &minWidth);
    });
}

// Gathers what a paragraph's lines depend on besides its content. A new generation in layoutAll
// therefore puts all earlier stamps out of use at once.
LayoutStamp::Setting BlockLayout::settingFor(qint64 frameLeft, qint64 frameWidth, bool anywhere) const
{
    return {m_generation, paintDevice(), scale(), frameLeft, frameWidth, anywhere};
}

// Finds the last item that starts at or before the position. With starts 0, 10 and 25, position 12
// gives item 1, and a position inside a table gives the table. An empty list also gives 0, so
// callers must check for that first.
int BlockLayout::entryAt(int position) const
{
    const auto it = std::upper_bound(m_entries.cbegin(), m_entries.cend(), position,
                                     [](int p, const Entry &e) { return p < e.start; });
    return qMax(0, int(it - m_entries.cbegin()) - 1);
}

// Moves the items from index on, index included, by a number of characters and a height. The line
// layouts need no change, as they are relative to their item.
void BlockLayout::shiftAfter(size_t index, int positions, qint64 height)
{
    for (size_t i = index; i < m_entries.size(); ++i) {
        m_entries[i].start += positions;
        m_entries[i].top += height;
        m_entries[i].end += height;
    }
}

// Tries to absorb an edit that stays within one table by laying out just the rows it touches. It
// returns false before changing any item if the edit may reach beyond the table, and
// documentChanged then goes on with the general way.
bool BlockLayout::tableEdit(int first, int from, int removed, int added)
{
    Entry &e = m_entries[size_t(first)];
    QTextTable *table = e.table->table();
    const size_t next = size_t(first) + 1;
    const int oldNext = next < m_entries.size() ? m_entries[next].start : std::numeric_limits<int>::max();
    // The item still has its old start, while the table already knows the edited text. The edit
    // must begin inside the table and end before the next item's old start.
    if (!table || from < e.start || from + removed >= oldNext || table->firstPosition() != e.start)
        return false;
    const int shift = added - removed;
    // The table's end must have moved by exactly the edit's change in length. If the next item
    // started at 120 and three characters were added, the table must now end just before 123.
    if (next < m_entries.size() && table->lastPosition() + 1 != oldNext + shift)
        return false;
    const QTextTableCell a = table->cellAt(from);
    const QTextTableCell b = table->cellAt(from + added);
    if (!a.isValid() || !b.isValid())
        return false;
    auto layouter = [this](const QTextTableCell &cell, int key, qint64 width, bool anywhere, qint64 *minWidth) {
        return layoutCell(cell, key, width, anywhere, minWidth);
    };
    const int firstRow = qMin(a.row(), b.row());
    // Row spans are included: a cell in row 2 spanning 3 rows makes row 4 the last one to lay out.
    const int lastRow = qMax(a.row() + a.rowSpan(), b.row() + b.rowSpan()) - 1;
    if (!TableBox::handles(table))
        m_supported = false;
    // The box may decline to redo single rows, and then the whole table is laid out again.
    if (!e.table->relayoutRows(firstRow, lastRow, layouter))
        e.table->layout(m_frame.width, layouter);
    const qint64 oldEnd = e.end;
    // Must be read before placeTable overwrites the item's width.
    const bool widestLeft = e.right >= m_widest;
    placeTable(e);
    noteWidest(e.right, widestLeft);
    shiftAfter(next, shift, e.end - oldEnd);
    // This paragraph hangs at the table's bottom right corner, so a change of the table's width
    // moves it sideways as well; shiftAfter only handles the height.
    if (next < m_entries.size() && m_entries[next].kind == Kind::AfterTable) {
        Entry &after = m_entries[next];
        const QTextBlock block = document()->findBlock(after.start);
        after.left = e.left + e.table->width();
        after.top = fixed(real(e.end) - block.layout()->boundingRect().height());
        block.layout()->setPosition(QPointF(real(after.left), 0));
    }
    return true;
}

// Brings the items up to date after removed characters at from were replaced by added ones. It
// tries the cheapest way first: an edit within one table, then the paragraphs around the edit,
// then everything. Each path ends in finishChange, which reports the size and asks for a repaint.
void BlockLayout::documentChanged(int from, int removed, int added)
{
    m_pass = nextGeneration();
    m_planned.clear();
    QTextDocument *doc = document();
    const Frame before = m_frame;
    readFrame();
    const bool frameChanged = before.left != m_frame.left || before.top != m_frame.top
                              || before.width != m_frame.width || before.bottomSpace != m_frame.bottomSpace;
    // A changed frame alters the width or origin of the items, and a change that covers the whole
    // document leaves nothing to keep.
    if (m_entries.empty() || frameChanged || (from == 0 && removed == 0 && added >= doc->characterCount())) {
        layoutAll();
        finishChange();
        return;
    }
    const int first = entryAt(from);
    if (m_entries[size_t(first)].kind == Kind::Table && tableEdit(first, from, removed, added)) {
        finishChange();
        return;
    }
    // The items still hold old positions, so the end of the edit is looked up as from + removed.
    // With starts 0, 10, 20 and 30 and one character typed at 12, first is 1, lastOld becomes 2 by
    // the rule below, and the scan must stop at 30 + 1 = 31.
    int lastOld = entryAt(from + removed);
    const int shift = added - removed;
    // The paragraph after the edit is laid out again too: whether it follows a table, and its
    // margin against the one before, may have changed.
    if (size_t(lastOld) + 1 < m_entries.size() && m_entries[size_t(lastOld) + 1].kind != Kind::Table)
        ++lastOld;
    const size_t next = size_t(lastOld) + 1;
    const int stop = next < m_entries.size() ? m_entries[next].start + shift : -1;
    Flow flow;
    // Only one of the two is set, matching what a full scan would remember at this point: a table
    // clears the previous block, and a paragraph ends the table's influence.
    if (first > 0) {
        const Entry &previous = m_entries[size_t(first) - 1];
        if (previous.kind == Kind::Table)
            flow.previousTable = &previous;
        else
            flow.previousBlock = doc->findBlock(previous.start);
    }
    const qint64 y = first == 0 ? m_frame.top : m_entries[size_t(first) - 1].end;
    std::vector<Entry> fresh;
    QTextBlock stoppedAt;
    const QTextBlock firstBlock = doc->findBlock(m_entries[size_t(first)].start);
    // If no block begins where the first affected item did, the old items give no dependable
    // starting point.
    if (!firstBlock.isValid() || firstBlock.position() != m_entries[size_t(first)].start) {
        layoutAll();
        finishChange();
        return;
    }
    layOutPlainParagraphs(firstBlock.position(), from + added);
    const qint64 end = scan(firstBlock, y, flow, stop, fresh, &stoppedAt);
    // The scan must land exactly on the next kept item, or at the document's end when there is
    // none. Otherwise old and new items would overlap or leave a gap.
    if ((stop >= 0 && (!stoppedAt.isValid() || stoppedAt.position() != stop)) || (stop < 0 && stoppedAt.isValid())) {
        layoutAll();
        finishChange();
        return;
    }
    // The old end has to be read and the later items shifted before the fresh items replace the
    // old ones, since next is an index into the old list.
    const qint64 moved = end - m_entries[size_t(lastOld)].end;
    shiftAfter(next, shift, moved);
    qint64 freshWidest = 0;
    for (const Entry &e : fresh)
        freshWidest = qMax(freshWidest, e.right);
    bool widestLeft = false;
    for (int i = first; i <= lastOld; ++i)
        widestLeft |= m_entries[size_t(i)].right >= m_widest;
    noteWidest(freshWidest, widestLeft);
    // A keystroke leaves as many items as there were: they are replaced in place, without
    // moving every later item twice.
    const auto replaced = m_entries.begin() + first;
    const size_t count = size_t(lastOld - first + 1);
    // If pressing Enter turns three items into four, three are moved over the old ones and the
    // fourth is inserted behind them. With fewer fresh items the surplus old ones are erased.
    std::move(fresh.begin(), fresh.begin() + qMin(count, fresh.size()), replaced);
    if (fresh.size() < count)
        m_entries.erase(replaced + fresh.size(), replaced + count);
    else if (fresh.size() > count)
        m_entries.insert(replaced + count, fresh.begin() + count, fresh.end());
    finishChange();
}

void BlockLayout::noteWidest(qint64 fresh, bool widestLeft)
{
    // Found again from all items only when the widest one went and nothing as wide came in.
    if (m_widest < 0)
        return;
    // With a widest extent of 500, a fresh 520 replaces it. A fresh 480 leaves it alone unless the
    // 500 item was among those replaced; then the value becomes unknown.
    if (fresh >= m_widest)
        m_widest = fresh;
    else if (widestLeft)
        m_widest = -1;
}

// Drops table boxes that were planned but not taken, then tells the listeners. The size signal
// goes out only when the size differs from the one last reported, whereas the repaint request
// always covers the whole area.
void BlockLayout::finishChange()
{
    m_planned.clear();
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        m_reportedSize = size;
        emit documentSizeChanged(size);
    }
    emit update(QRectF(QPointF(0, 0), QSizeF(qreal(INT_MAX), qreal(INT_MAX))));
}

QSizeF BlockLayout::documentSize() const
{
    if (m_entries.empty())
        return {};
    // The widest extent is found on demand, so a run of edits does not search all items each time.
    if (m_widest < 0)
        for (const Entry &e : m_entries)
            m_widest = qMax(m_widest, e.right);
    // The top margin is already part of the items' heights, because the scan starts at
    // m_frame.top; only the space at the bottom is added. The width never falls below that of the
    // frame.
    const qint64 height = m_entries.back().end + m_frame.bottomSpace;
    return {real(qMax(m_frame.width, m_widest) + m_frame.horizontalSpace), real(height)};
}

int BlockLayout::pageCount() const
{
    // The items form one continuous strip; the page size supplies only the width.
    return 1;
}

// Knows the root frame and the tables directly inside it; any other frame gets an empty rectangle.
QRectF BlockLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame == document()->rootFrame())
        return QRectF(QPointF(0, 0), documentSize());
    if (m_entries.empty() || frame->parentFrame() != document()->rootFrame())
        return {};
    const Entry &e = m_entries[size_t(entryAt(frame->firstPosition()))];
    if (e.kind != Kind::Table || e.table->table() != frame)
        return {};
    // Qt's layout reports a table where the content of its first cell begins.
    const QPointF origin = QPointF(real(e.left), real(e.top)) + e.table->cellOrigin(e.table->table()->cellAt(frame->firstPosition()));
    return QRectF(origin, QSizeF(real(e.table->width()), real(e.table->height())));
}

// Gives the paragraph's rectangle in document coordinates. For one in a table, the item's corner,
// the cell's origin and the layout's position within the cell add up.
QRectF BlockLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (m_entries.empty() || !block.isValid() || !block.isVisible() || block.document() != document())
        return {};
    const Entry &e = m_entries[size_t(entryAt(block.position()))];
    QPointF origin(0, real(e.top));
    if (e.kind == Kind::Table) {
        // The user state is the cell key left by layoutCell. If the box does not know it, the cell
        // is searched for by position instead.
        const int key = block.userState();
        origin = QPointF(real(e.left), real(e.top))
                 + (e.table->hasCellKey(key) ? e.table->cellOrigin(key)
                                             : e.table->cellOrigin(e.table->table()->cellAt(block.position())));
    }
    const QTextLayout *tl = block.layout();
    QRectF rect = tl->boundingRect();
    rect.moveTopLeft(tl->position() + origin);
    return rect;
}

// Tests a point against one paragraph. *position gets the nearest place in the text even on a
// miss: the block's start for a point above, the position after the block for one below. offset is
// the origin of the item or cell.
int BlockLayout::hitFlowBlock(const QTextBlock &block, const QPointF &point, const QPointF &offset, int *position,
                              Qt::HitTestAccuracy accuracy) const
{
    const QTextLayout *tl = block.layout();
    const QRectF textRect = tl->boundingRect().translated(tl->position() + offset);
    *position = block.position();
    if (point.y() < textRect.top())
        return PointBefore;
    if (point.y() > textRect.bottom()) {
        *position += block.length();
        return PointAfter;
    }
    const QPointF local = point - tl->position() - offset;
    int hit = PointInside;
    int off = 0;
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const QRectF lr = line.naturalTextRect();
        // A point between two lines hits neither: a line above it moves the offset to that line's
        // end, and one below cannot raise it.
        if (lr.top() > local.y()) {
            off = qMin(off, line.textStart());
        } else if (lr.bottom() <= local.y()) {
            off = qMax(off, line.textStart() + line.textLength());
        } else {
            if (lr.left() <= local.x() && lr.right() >= local.x())
                hit = PointExact;
            // An exact hit asks for the character under the point; otherwise the nearer gap
            // between characters is taken, as for placing a cursor.
            off = line.xToCursor(local.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                       : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    *position += off;
    return hit;
}

// Tests a point against a table and then against the blocks of the cell under it. Outside the
// table *position falls just before or just after it.
int BlockLayout::hitTable(const Entry &entry, const QPointF &point, int *position, Qt::HitTestAccuracy accuracy) const
{
    QTextTable *table = entry.table->table();
    const QPointF rel = point - QPointF(real(entry.left), real(entry.top));
    if (rel.y() < 0 || rel.x() < 0) {
        *position = table->firstPosition() - 1;
        return PointBefore;
    }
    if (rel.y() > real(entry.table->height()) || rel.x() > real(entry.table->width())) {
        *position = table->lastPosition() + 1;
        return PointAfter;
    }
    const QTextTableCell cell = entry.table->cellAt(fixed(rel.x()), fixed(rel.y()));
    if (!cell.isValid())
        return PointBefore;
    *position = cell.firstPosition();
    const QPointF inCell = rel - entry.table->cellOrigin(cell);
    int hit = PointInside;
    const int last = cell.lastPosition();
    // Stops at the block that contains the point; failing that, the misses move the position
    // towards the nearest block.
    for (QTextBlock b = document()->findBlock(cell.firstPosition()); b.isValid() && b.position() <= last; b = b.next()) {
        int pos = -1;
        const int hp = hitFlowBlock(b, inCell, QPointF(), &pos, accuracy);
        if (hp >= PointInside) {
            hit = hp;
            *position = pos;
            break;
        }
        if (hp == PointBefore && pos < *position) {
            *position = pos;
            hit = hp;
        } else if (hp == PointAfter && pos > *position) {
            *position = pos;
            hit = hp;
        }
    }
    if (hit == PointExact)
        return hit;
    // Below the cell's last block the position would lie beyond the cell, so it is brought back to
    // the cell's end. The point still counts as inside, which stops the caller's search at this
    // table.
    if (hit == PointAfter)
        *position = last;
    return PointInside;
}

// Turns a point into a document position. Items near the point are tried in order until one
// contains it, while misses keep the closest position so far. With exact accuracy anything but a
// hit on text gives -1.
int BlockLayout::hitTest(const QPointF &at, Qt::HitTestAccuracy accuracy) const
{
    if (m_entries.empty())
        return 0;
    // Qt tests the point in its text units.
    const QPointF point(real(fixed(at.x())), real(fixed(at.y())));
    // A paragraph's box reaches below its last line's advance (by the rounded-up line height):
    // a point there belongs to it, as in Qt's layout, so the search starts an item earlier.
    const qint64 py = fixed(point.y());
    const auto it = std::upper_bound(m_entries.cbegin(), m_entries.cend(), py,
                                     [](qint64 y, const Entry &e) { return y < e.top; });
    // If the first item below the point is number 5, the point falls to item 4 and the search
    // starts at 3.
    size_t index = size_t(qMax(0, int(it - m_entries.cbegin()) - 2));
    int position = m_entries[index].start;
    int hit = PointBefore;
    QTextBlock block = document()->findBlock(m_entries[index].start);
    const qint64 last = fixed(point.y() + reach);
    for (; index < m_entries.size() && m_entries[index].top <= last; ++index) {
        const Entry &e = m_entries[index];
        int pos = -1;
        int hp;
        if (e.kind == Kind::Table) {
            hp = hitTable(e, point, &pos, accuracy);
            // block walks along with the items, so after a table it must jump to the paragraph
            // behind it.
            block = document()->findBlock(e.table->table()->lastPosition() + 1);
        } else {
            hp = hitFlowBlock(block, point, QPointF(0, real(e.top)), &pos, accuracy);
            block = block.next();
        }
        if (hp >= PointInside) {
            // The table that follows overlaps this empty paragraph, so the search goes on and
            // gives the table its chance.
            if (e.kind == Kind::BeforeTable)
                continue;
            hit = hp;
            position = pos;
            break;
        }
        if (hp == PointBefore && pos < position) {
            position = pos;
            hit = hp;
        } else if (hp == PointAfter && pos > position) {
            position = pos;
            hit = hp;
        }
    }
    if (accuracy == Qt::ExactHit && hit < PointExact)
        return -1;
    return qBound(0, position, document()->rootFrame()->lastPosition());
}

// Paints the items that can touch the clip, found by a binary search on their tops. The reach is
// added at both ends, since lines may lie above their paragraph's top.
void BlockLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (m_entries.empty())
        return;
    const QTextFrameFormat f = document()->rootFrame()->frameFormat();
    // Keeps text out of the side margins, even where a line is wider than the frame.
    const QRectF frameClip = QRectF(QPointF(0, 0), documentSize()).adjusted(f.leftMargin(), 0, -f.rightMargin(), 0);
    size_t index = 0;
    if (context.clip.isValid()) {
        const qint64 from = fixed(context.clip.top() - reach);
        const auto it = std::upper_bound(m_entries.cbegin(), m_entries.cend(), from,
                                         [](qint64 y, const Entry &e) { return y < e.top; });
        index = size_t(qMax(0, int(it - m_entries.cbegin()) - 1));
    }
    const qint64 end = context.clip.isValid() ? fixed(context.clip.bottom() + reach) : std::numeric_limits<qint64>::max();
    // The cursor in an empty paragraph before a table is drawn over the table.
    QTextBlock cursorBlock;
    QPointF cursorOffset;
    QTextBlock block = document()->findBlock(m_entries[index].start);
    for (; index < m_entries.size() && m_entries[index].top <= end; ++index) {
        const Entry &e = m_entries[index];
        if (e.kind == Kind::Table) {
            drawTable(painter, context, e, frameClip);
            block = document()->findBlock(e.table->table()->lastPosition() + 1);
            continue;
        }
        PaintContext pc = context;
        // This empty paragraph sits at the table's corner, where a selection mark would show
        // beside the table.
        if (e.kind == Kind::AfterTable)
            pc.selections.clear();
        const QPointF offset(0, real(e.top));
        // The last argument holds back the cursor for a paragraph before a table; it is drawn
        // after the loop.
        drawBlock(painter, pc, block, offset, frameClip, e.kind != Kind::BeforeTable);
        if (e.kind == Kind::BeforeTable && block.contains(context.cursorPosition)) {
            cursorBlock = block;
            cursorOffset = offset;
        }
        block = block.next();
    }
    if (cursorBlock.isValid()) {
        const QPen oldPen = painter->pen();
        painter->setPen(context.palette.color(QPalette::Text));
        cursorBlock.layout()->drawCursor(painter, cursorOffset, context.cursorPosition - cursorBlock.position(), 1);
        painter->setPen(oldPen);
    }
}

void BlockLayout::drawBreakEdges(QPainter *painter, double y, bool above) const
{
    // Only the item that begins last above the break can reach across it.
    const qint64 at = fixed(y);
    // The comparison skips items whose top equals the break, so one that begins exactly there does
    // not count as crossing it.
    const auto after = std::upper_bound(m_entries.cbegin(), m_entries.cend(), at,
                                        [](qint64 v, const Entry &e) { return v <= e.top; });
    if (after == m_entries.cbegin())
        return;
    const Entry &e = *(after - 1);
    if (e.kind != Kind::Table || e.top + e.table->height() <= at)
        return;
    // The same rounding to whole pixels as in drawTable, so these edges meet the borders drawn
    // there.
    const QPointF off = QPointF(QPointF(real(e.left), real(e.top)).toPoint());
    e.table->paintBreakEdges(painter, off, y, above);
}

// Paints the cells that touch the clip, each with its own version of the selections: a block of
// selected cells is turned into a selection of each cell's full content.
void BlockLayout::drawTable(QPainter *painter, const PaintContext &context, const Entry &entry,
                            const QRectF &frameClip) const
{
    const TableBox &box = *entry.table;
    QTextTable *table = box.table();
    const QPointF off = QPointF(QPointF(real(entry.left), real(entry.top)).toPoint());
    const double width = real(box.width());
    const double height = real(box.height());
    if (context.clip.isValid()
        && (off.y() > context.clip.bottom() || off.y() + height < context.clip.top() || off.x() > context.clip.right()
            || off.x() + width < context.clip.left()))
        return;
    struct Selected
    {
        // A row of -1 means that the selection is not a block of cells in this table; its text
        // range is then used unchanged.
        int row = -1, column = -1, rows = -1, columns = -1;
    };
    std::vector<Selected> selected(size_t(context.selections.size()));
    for (int i = 0; i < context.selections.size(); ++i) {
        const QTextCursor &c = context.selections.at(i).cursor;
        if (c.currentTable() == table)
            c.selectedTableCells(&selected[size_t(i)].row, &selected[size_t(i)].rows, &selected[size_t(i)].column,
                                 &selected[size_t(i)].columns);
    }
    int firstRow = 0;
    int lastRow = table->rows();
    if (context.clip.isValid())
        box.rowsIn(context.clip.top() - off.y(), context.clip.bottom() - off.y(), &firstRow, &lastRow);
    const int columns = table->columns();
    for (int r = firstRow; r < lastRow; ++r)
        for (int c = 0; c < columns; ++c) {
            // Cells are numbered row by row: with 4 columns, row 2 and column 1 give key 9. Grid
            // places where no cell begins are skipped, so a spanning cell is painted once.
            const int key = r * columns + c;
            if (!box.startsAt(key))
                continue;
            const QRectF rect = box.cellRect(key).translated(off);
            if (context.clip.isValid() && !box.withBorders(key, rect).intersects(context.clip))
                continue;
            const QTextTableCell cell = table->cellAt(r, c);
            // A copy for each cell, because the selections are rewritten below.
            PaintContext cellContext = context;
            for (int i = 0; i < cellContext.selections.size(); ++i) {
                Selection &s = cellContext.selections[i];
                const Selected &cells = selected[size_t(i)];
                if (cells.row != -1) {
                    if (r >= cells.row && r < cells.row + cells.rows && c >= cells.column
                        && c < cells.column + cells.columns) {
                        const int lastPosition = cell.lastPosition();
                        s.cursor.setPosition(cell.firstPosition());
                        // In an empty cell the first and last positions are equal, which would
                        // make an empty selection. One more position makes the cell show as
                        // selected.
                        s.cursor.setPosition(cell.firstPosition() == lastPosition ? lastPosition + 1 : lastPosition,
                                             QTextCursor::KeepAnchor);
                    } else {
                        s.cursor.clearSelection();
                    }
                }
                s.format.clearProperty(QTextFormat::FullWidthSelection);
            }
            // The cell itself is painted first, so that its text comes out on top.
            box.paintCell(painter, cell, key, rect);
            const QPointF origin = off + box.cellOrigin(key);
            const int last = box.cellEnd(key);
            for (QTextBlock b = document()->findBlock(cell.firstPosition()); b.isValid() && b.position() <= last;
                 b = b.next())
                drawBlock(painter, cellContext, b, origin, frameClip, true);
        }
}

// Paints one paragraph in the order background, list marker, text, cursor and ruler. offset is the
// origin of the item or cell; the layout adds its own position to it.
void BlockLayout::drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                            const QPointF &offset, const QRectF &frameClip, bool drawCursor) const
{
    const QTextLayout *tl = block.layout();
    const QRectF r = tl->boundingRect().translated(offset + tl->position());
    if (!block.isVisible()
        || (context.clip.isValid() && (r.bottom() < context.clip.y() || r.top() > context.clip.bottom())))
        return;
    const QTextBlockFormat blockFormat = block.blockFormat();
    const QBrush background = blockFormat.background();
    if (background != Qt::NoBrush) {
        painter->save();
        // A patterned or textured background starts at the paragraph's corner rather than at the
        // painter's origin.
        painter->setBrushOrigin(r.topLeft());
        painter->fillRect(r, background);
        painter->restore();
    }
    QList<QTextLayout::FormatRange> selections;
    const int blockStart = block.position();
    const int blockLength = block.length();
    const QTextCharFormat *selectionFormat = nullptr;
    for (const Selection &range : context.selections) {
        // Selections are made relative to the block. For a block at 10 with length 8, a selection
        // from 5 to 25 becomes -5 to 15, which overlaps it and is passed on with length 20.
        const int selStart = range.cursor.selectionStart() - blockStart;
        const int selEnd = range.cursor.selectionEnd() - blockStart;
        if (selStart < blockLength && selEnd > 0 && selEnd > selStart) {
            selections.push_back({selStart, selEnd - selStart, range.format});
        } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            const QTextLine l = tl->lineForTextPosition(range.cursor.position() - blockStart);
            QTextLayout::FormatRange o{l.textStart(), l.textLength(), range.format};
            // On the last line the highlight also takes in the paragraph's end, which
            // block.length() counts as one character.
            if (o.start + o.length == blockLength - 1)
                ++o.length;
            selections.push_back(o);
        }
        // The list marker counts as selected only when the selection comes in from before the
        // paragraph.
        if (selStart < 0 && selEnd >= 1)
            selectionFormat = &range.format;
    }
    if (const QTextList *list = block.textList())
        if (list->format().style() != QTextListFormat::ListStyleUndefined)
            drawListMarker(painter, context, block, offset, selectionFormat);
    const QPen oldPen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    tl->draw(painter, offset, selections, context.clip.isValid() ? (context.clip & frameClip) : frameClip);
    if (drawCursor
        && ((context.cursorPosition >= blockStart && context.cursorPosition < blockStart + blockLength)
            || (context.cursorPosition < -1 && !tl->preeditAreaText().isEmpty()))) {
        int cursor = context.cursorPosition;
        // Values below -1 stand for a cursor inside input-method text: -2 is its start. With that
        // text at position 7, a value of -4 gives 7 - (-4 + 2) = 9.
        if (cursor < -1)
            cursor = tl->preeditAreaPosition() - (cursor + 2);
        else
            cursor -= blockStart;
        tl->drawCursor(painter, offset, cursor, 1);
    }
    if (blockFormat.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        const double width = blockFormat.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(r.width());
        painter->setPen(context.palette.color(QPalette::Dark));
        // In an empty paragraph the ruler runs through the middle of the line, otherwise along the
        // bottom. A width of 50 percent in a 600-pixel paragraph draws 300 pixels, centred.
        const double y = block.length() == 1 ? r.top() + r.height() / 2 : r.bottom();
        const double middle = r.left() + r.width() / 2;
        painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    }
    painter->setPen(oldPen);
}

// Paints the number or bullet to the left of the first line. A selection format, when given,
// supplies the colours of a number and the background behind any marker.
void BlockLayout::drawListMarker(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                                 const QPointF &origin, const QTextCharFormat *selection) const
{
    const QTextCharFormat charFormat = QTextCursor(block).charFormat();
    QFont font(charFormat.font());
    if (paintDevice())
        font = QFont(font, paintDevice());
    const QFontMetrics metrics(font);
    const QTextList *list = block.textList();
    int style = list->format().style();
    // A style set on the paragraph itself wins over the list's.
    if (block.blockFormat().hasProperty(QTextFormat::ListStyle))
        style = block.blockFormat().intProperty(QTextFormat::ListStyle);
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return;
    QPointF pos = (origin + layout->position()).toPoint();
    pos += layout->lineAt(0).naturalTextRect().topLeft().toPoint();
    QString itemText;
    QSizeF size;
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        itemText = list->itemText(block);
        size = QSizeF(metrics.horizontalAdvance(itemText), metrics.height());
        break;
    case QTextListFormat::ListSquare:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListDisc:
        // A bullet is a third of the line spacing in whole pixels: a spacing of 20 gives 6.
        size = QSizeF(metrics.lineSpacing() / 3, metrics.lineSpacing() / 3);
        break;
    default:
        return;
    }
    QRectF r(pos, size);
    // The marker ends one space before the text and is centred on the font's height. With text at
    // x = 40, a space of 4 and a marker of 6, it starts at 30.
    r.translate(-metrics.horizontalAdvance(QLatin1Char(' ')) - size.width(), (metrics.height() / 2) - (size.height() / 2));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selection) {
        painter->setPen(QPen(selection->foreground(), 0));
        painter->fillRect(r, selection->background());
    } else {
        QBrush fg = charFormat.foreground();
        if (fg == Qt::NoBrush)
            fg = context.palette.text();
        painter->setPen(QPen(fg, 0));
    }
    const QBrush brush = context.palette.brush(QPalette::Text);
    switch (style) {
    case QTextListFormat::ListSquare:
        painter->fillRect(r, brush);
        break;
    case QTextListFormat::ListCircle:
        painter->setPen(QPen(brush, 0));
        painter->drawEllipse(r.translated(0.5, 0.5));
        break;
    case QTextListFormat::ListDisc:
        painter->setBrush(brush);
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(r);
        break;
    default: {
        // Numbers and letters go through a layout of their own, always left to right, and are
        // drawn from the top of the first line so that they share its height.
        QTextLayout text(itemText, font, paintDevice());
        text.setCacheEnabled(true);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(Qt::LeftToRight);
        text.setTextOption(option);
        text.beginLayout();
        QTextLine line = text.createLine();
        if (line.isValid())
            line.setLeadingIncluded(true);
        text.endLayout();
        text.draw(painter, QPointF(r.left(), pos.y()));
        break;
    }
    }
    painter->restore();
}

// Qt calls this while lines are being made, to learn the room an inline object needs. Without a
// handler for the object's type, the item is left untouched.
void BlockLayout::resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat &format)
{
    const QTextCharFormat f = format.toCharFormat();
    QTextObjectInterface *handler = handlerForObject(f.objectType());
    if (!handler)
        return;
    const QSizeF size = handler->intrinsicSize(document(), posInDocument, format);
    item.setWidth(size.width());
    if (f.verticalAlignment() == QTextCharFormat::AlignMiddle) {
        const QFontMetrics m(f.font());
        const double halfX = m.xHeight() / 2.0;
        // The object's middle is raised above the baseline by a quarter of the x-height. For a
        // height of 40 and an x-height of 10, the ascent is 22.5 and the descent 17.5, which still
        // add up to 40.
        item.setAscent((size.height() + halfX) / 2.0);
        item.setDescent((size.height() - halfX) / 2.0);
    } else {
        // Any other alignment stands the object on the baseline with its full height above it.
        item.setDescent(0);
        item.setAscent(size.height());
    }
}

/*
 * Reads line boxes off the body's finished layout and hands them out one at a time in
 * page-breaking order. startAt sets a position; next then finds the element there through
 * elementAt, moves on with following, and buffers each element's lines from linesOf in m_lines
 * until they are used up. Table rows are grouped by rowsFrom so that no group boundary cuts
 * through a merged cell. The current element holds a block and a table pointer, so the document
 * must stay unchanged between startAt and the last call of next.
 */
#include "pageeditor/model/linescanner.h"

#include "pageeditor/model/blocklayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <limits>

namespace {
// Climbs from the innermost frame to the one directly under the root, so a position in a nested
// table gives the outer table. A frame that is no table gives null, just as the root does.
QTextTable *topLevelTable(const QTextDocument *doc, int position)
{
    QTextFrame *frame = doc->frameAt(position);
    QTextFrame *root = doc->rootFrame();
    while (frame && frame != root && frame->parentFrame() != root)
        frame = frame->parentFrame();
    return frame == root ? nullptr : qobject_cast<QTextTable *>(frame);
}

// Whether no merged cell from above reaches into `row`. Cells are compared with their
// neighbours in the grid: asking a cell for its row searches all cells of the table.
bool rowStartsClean(QTextTable *table, int row)
{
    // The first row and the row past the end count as clean, which is what stops the loops of
    // elementAt and rowsFrom.
    if (row <= 0 || row >= table->rows())
        return true;
    for (int c = 0; c < table->columns(); ++c)
        if (table->cellAt(row, c) == table->cellAt(row - 1, c))
            return false;
    return true;
}
}

LineScanner::LineScanner(const QTextDocument *body) : m_doc(body)
{
    // Lines are read from the blocks' layouts, which must be complete.
    body->documentLayout()->documentSize();
    // BlockLayout keeps every paragraph's top itself and finds it without a frame search.
    m_rootOffsetUsable = !qobject_cast<const BlockLayout *>(body->documentLayout());
}

LineScanner::Element LineScanner::elementAt(int position) const
{
    // The last position is one less than the character count: a document of 10 characters has
    // positions 0 to 9, and 10 is read as 9.
    position = qBound(0, position, qMax(0, m_doc->characterCount() - 1));
    QTextTable *table = topLevelTable(m_doc, position);
    if (!table) {
        Element e;
        e.first = m_doc->findBlock(position);
        e.start = e.first.position();
        e.end = e.start + e.first.length();
        return e;
    }
    int row = table->cellAt(position).row();
    if (row < 0)
        row = 0;
    // Steps up to the row where the group begins. With a cell merged over rows 2 to 4, a position
    // in row 3 leads to row 2.
    while (row > 0 && !rowStartsClean(table, row))
        --row;
    return rowsFrom(table, row);
}

// Expects `row` to start clean. With a cell merged over rows 2 to 4 and `row` 2, `end` passes 3
// and 4 and stops at 5, giving the rows 2 up to but not including 5.
LineScanner::Element LineScanner::rowsFrom(QTextTable *table, int row) const
{
    Element e;
    e.table = table;
    int end = row + 1;
    while (end < table->rows() && !rowStartsClean(table, end))
        ++end;
    e.firstRow = row;
    e.endRow = end;
    // Neighbouring groups share their boundary: the end of one is the start of the next, both
    // taken from the first cell of a clean row. The first group also takes the position before the
    // table's content, the last one the position after it.
    e.start = row == 0 ? table->firstPosition() - 1 : table->cellAt(row, 0).firstPosition();
    e.end = end >= table->rows() ? table->lastPosition() + 1 : table->cellAt(end, 0).firstPosition();
    e.first = m_doc->findBlock(table->cellAt(row, 0).firstPosition());
    return e;
}

bool LineScanner::following(const Element &element, Element *next) const
{
    if (element.table && element.endRow < element.table->rows()) {
        *next = rowsFrom(element.table, element.endRow);
        return true;
    }
    const QTextBlock block = element.table ? m_doc->findBlock(element.end) : element.first.next();
    // A block that begins before the element's end means nothing follows; going on with it would
    // give lines a second time.
    if (!block.isValid() || block.position() < element.end)
        return false;
    // A block that begins a table cell follows the start of a frame: only a table starts there.
    if (m_doc->characterAt(block.position() - 1) == QChar(0xFDD0)) {
        *next = elementAt(block.position());
        return true;
    }
    Element e;
    e.first = block;
    e.start = block.position();
    e.end = e.start + block.length();
    *next = e;
    return true;
}

int LineScanner::elementStart(int position) const
{
    return elementAt(position).start;
}

int LineScanner::elementEnd(int position) const
{
    return elementAt(position).end;
}

// Adds one box per line, in document coordinates. `origin` is what must be added to a line's own
// y.
void LineScanner::appendBlockLines(const QTextBlock &block, bool topLevel, QVector<LineBox> &out) const
{
    const QTextLayout *tl = block.layout();
    if (!tl || tl->lineCount() == 0)
        return;
    double origin = 0;
    if (topLevel && m_rootOffsetKnown && m_rootOffsetUsable) {
        origin = tl->position().y() + m_rootOffset;
    } else {
        // Measured once for the top level, then reused: with an origin of 120 and a layout
        // position of 100 the offset is 20, and a later paragraph at 150 gets the origin 170.
        // Paragraphs in cells come here each time, as their layout positions do not count from the
        // root frame.
        const QRectF rect = m_doc->documentLayout()->blockBoundingRect(block);
        origin = rect.top() - tl->boundingRect().top();
        if (topLevel) {
            m_rootOffset = origin - tl->position().y();
            m_rootOffsetKnown = true;
        }
    }
    const bool forced = block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    double previousTop = std::numeric_limits<double>::infinity();
    const int count = tl->lineCount();
    // Finding a block's position walks the document's block tree.
    const int position = block.position();
    for (int i = 0; i < count; ++i) {
        const QTextLine line = tl->lineAt(i);
        LineBox box;
        box.top = origin + line.y();
        // Only a negative leading counts: a height of 20 with a leading of -3 gives a box of 17,
        // with a leading of 2 it stays 20.
        box.bottom = box.top + line.height() + qMin(0.0, line.leading());
        if (i + 1 < count)
            box.bottom = qMin(box.bottom, origin + tl->lineAt(i + 1).y());
        // Keeps a box from ending above its top when the next line starts higher than this one.
        box.bottom = qMax(box.bottom, box.top);
        box.previousTop = previousTop;
        box.position = position + line.textStart();
        box.lineIndex = i;
        box.forcedBreak = forced && i == 0;
        box.block = block;
        previousTop = box.top;
        out.push_back(box);
    }
}

QVector<LineBox> LineScanner::linesOf(const Element &e) const
{
    QVector<LineBox> lines;
    if (!e.table) {
        appendBlockLines(e.first, true, lines);
        return lines;
    }
    for (int r = e.firstRow; r < e.endRow; ++r)
        for (int c = 0; c < e.table->columns(); ++c) {
            const QTextTableCell cell = e.table->cellAt(r, c);
            // A merged cell is read where it begins (the element's first row is clean).
            if ((r > e.firstRow && e.table->cellAt(r - 1, c) == cell) || (c > 0 && e.table->cellAt(r, c - 1) == cell))
                continue;
            const int last = cell.lastPosition();
            for (QTextBlock b = m_doc->findBlock(cell.firstPosition()); b.isValid() && b.position() <= last;
                 b = b.next())
                appendBlockLines(b, false, lines);
        }
    // Cells were read one after another, so their lines must be merged by height: tops 0, 20 and
    // 0, 15 become 0, 0, 15, 20. The sort is stable, so lines of equal top stay in cell order.
    std::stable_sort(lines.begin(), lines.end(), [](const LineBox &a, const LineBox &b) { return a.top < b.top; });
    return lines;
}

QVector<LineBox> LineScanner::elementLines(int position) const
{
    return linesOf(elementAt(position));
}

void LineScanner::startAt(int position)
{
    m_lines.clear();
    m_index = 0;
    m_started = false;
    m_startPosition = qBound(0, position, qMax(0, m_doc->characterCount() - 1));
}

bool LineScanner::next(LineBox *line)
{
    // A loop, not a test, because an element whose blocks have no laid-out lines gives an empty
    // list and must be passed over.
    while (m_index >= m_lines.size()) {
        if (m_startPosition < 0)
            return false;
        Element e;
        if (!m_started) {
            e = elementAt(m_startPosition);
            m_started = true;
        } else if (!following(m_element, &e)) {
            // A negative start marks the end, so further calls return false until startAt is
            // called again.
            m_startPosition = -1;
            return false;
        }
        m_element = e;
        m_lines = linesOf(e);
        m_index = 0;
    }
    *line = m_lines.at(m_index++);
    return true;
}

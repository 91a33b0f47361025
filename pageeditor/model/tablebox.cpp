/*
 * Computes the geometry of a text table with collapsed borders and paints its cells, holding
 * lengths as whole 64ths. prepare() reads the formats and gives each cell one record, to which all
 * the grid slots it covers point. layout() then alternates between sizing the columns and laying
 * out the cells through a callback, for at most four passes, before it stacks the rows and aligns
 * the contents. relayoutRows() repeats this for a few rows while the rest of the grid still holds.
 * Lookups and painting read the positions left by the last layout, so they must come after one.
 */
#include "pageeditor/model/tablebox.h"

#include <QPainter>
#include <QTextDocument>
#include <QTextTable>
#include <QtMath>
#include <algorithm>

namespace {
// The order is relied on: opposite() steps by two, vertical() tests for odd values, and the
// property tables below are indexed by it.
enum Side { Top, Right, Bottom, Left };
// The order matters: between edges of equal width, Edge::operator< lets the later kind win.
enum Kind { Invalid, None, Grid, TableBorder, Explicit };

// Converts to 64ths and drops any finer fraction: 1.5 becomes 96.
qint64 fixed(double value)
{
    return qint64(value * 64);
}

// Rounds to a whole unit, halves going up: 96 (1.5) gives 128 (2.0), while 95 gives 64 (1.0).
qint64 rounded(qint64 value)
{
    return (value + 32) & ~qint64(63);
}

// Rounds up to a whole unit: 65 gives 128, while 64 stays 64.
qint64 ceiled(qint64 value)
{
    return (value + 63) & ~qint64(63);
}

double real(qint64 value)
{
    return value / 64.0;
}

// Qt's text-unit product and quotient.
qint64 times(qint64 a, qint64 b)
{
    // Both factors carry 64ths, so the product is shifted back by six bits, with 0x20 added to
    // round it: 96 (1.5) times 128 (2.0) gives 192 (3.0). Working on magnitudes rounds negative
    // values the same way as positive ones.
    const bool negative = (a < 0) != (b < 0);
    const qint64 r = (qAbs(a) * qAbs(b) + 0x20) >> 6;
    return negative ? -r : r;
}

qint64 divided(qint64 a, qint64 b)
{
    // A zero divisor gives a huge value instead of a division fault; columnWidths() reaches this
    // when its percentages add up to 0, and then bounds the result.
    if (b == 0)
        return 0x7FFFFFFF;
    const bool negative = (a < 0) != (b < 0);
    const qint64 r = ((qAbs(a) << 6) + (qAbs(b) >> 1)) / qAbs(b);
    return negative ? -r : r;
}

int opposite(int side)
{
    return (side + 2) % 4;
}

bool vertical(int side)
{
    return side % 2 > 0;
}

QTextFormat::Property borderProperty(int side)
{
    const QTextFormat::Property p[] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellRightBorder,
                                       QTextFormat::TableCellBottomBorder, QTextFormat::TableCellLeftBorder};
    return p[side];
}

QTextFormat::Property borderStyleProperty(int side)
{
    const QTextFormat::Property p[] = {QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellRightBorderStyle,
                                       QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellLeftBorderStyle};
    return p[side];
}

QTextFormat::Property borderBrushProperty(int side)
{
    const QTextFormat::Property p[] = {QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellRightBorderBrush,
                                       QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellLeftBorderBrush};
    return p[side];
}

QTextFormat::Property paddingProperty(int side)
{
    const QTextFormat::Property p[] = {QTextFormat::TableCellTopPadding, QTextFormat::TableCellRightPadding,
                                       QTextFormat::TableCellBottomPadding, QTextFormat::TableCellLeftPadding};
    return p[side];
}
}

// Ranks two edges that compete for the same grid line: the wider wins, then the later kind. On a
// tie, Bottom beats Top and Right beats Left, so the two cells beside a line settle on the same
// edge whichever of them asks.
bool TableBox::Edge::operator<(const Edge &other) const
{
    if (width != other.width)
        return width < other.width;
    if (kind != other.kind)
        return kind < other.kind;
    if (side == Top && other.side == Bottom)
        return true;
    if (side == Bottom && other.side == Top)
        return false;
    return side == Left && other.side == Right;
}

TableBox::TableBox(QTextTable *table, double scale) : m_table(table), m_scale(scale) {}

// Accepts just the tables whose column widths can be worked out from the format: collapsed
// borders, no repeated header rows, no nested frames, and a fixed or percentage width for each
// column.
bool TableBox::handles(const QTextTable *table)
{
    const QTextTableFormat f = table->format();
    if (!f.borderCollapse() || f.headerRowCount() > 0 || !table->childFrames().isEmpty())
        return false;
    const QList<QTextLength> widths = f.columnWidthConstraints();
    if (widths.size() != table->columns())
        return false;
    return std::all_of(widths.cbegin(), widths.cend(), [](const QTextLength &l) {
        return l.type() == QTextLength::FixedLength || l.type() == QTextLength::PercentageLength;
    });
}

// Finds the record that touches a cell on one side, or -1 beyond the table. Along a spanning cell
// only the first row or column is looked at; axisEdge() makes up for part of that.
int TableBox::adjacent(int index, int side) const
{
    if (index < 0)
        return -1;
    const Cell &cell = m_cells[size_t(index)];
    int row = cell.row;
    int column = cell.column;
    switch (side) {
    case Left: --column; break;
    case Right: column += cell.columnSpan; break;
    case Top: --row; break;
    default: row += cell.rowSpan; break;
    }
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return -1;
    return m_cellOf[size_t(row * m_columns + column)];
}

// Gives the border a cell asks for by itself, before its neighbours are heard. A border style set
// on the cell comes first, then the table's own border on the outline, then a grid line of width
// 1. Widths are unscaled here; the scale is applied where they are used.
TableBox::Edge TableBox::cellEdge(int index, int side) const
{
    Edge e;
    e.side = side;
    if (index < 0)
        return e;
    const Cell &cell = m_cells[size_t(index)];
    const QTextTableCellFormat &f = cell.format;
    e.brush = m_format.borderBrush();
    if (f.hasProperty(borderStyleProperty(side))) {
        // The style alone makes the edge explicit; without a width property it is 3 wide.
        e.width = f.hasProperty(borderProperty(side)) ? f.property(borderProperty(side)).toDouble() : 3;
        e.kind = Explicit;
        if (f.hasProperty(borderBrushProperty(side)))
            e.brush = qvariant_cast<QBrush>(f.property(borderBrushProperty(side)));
        return e;
    }
    if (!m_drawGrid) {
        e.kind = None;
        return e;
    }
    const bool outermost = (side == Left && cell.column == 0) || (side == Top && cell.row == 0)
                           || (side == Right && cell.column + cell.columnSpan >= m_columns)
                           || (side == Bottom && cell.row + cell.rowSpan >= m_rows);
    const double border = m_format.border();
    // A table border of exactly 1 falls through to the grid case, which has the same width.
    if (outermost && border > 1.0) {
        e.width = border;
        e.kind = TableBorder;
    } else {
        e.width = 1.0;
        e.kind = Grid;
    }
    return e;
}

// Settles the border on one side of a cell by taking the strongest of the edges that meet there:
// its own and the facing one of its neighbour.
TableBox::Edge TableBox::axisEdge(int index, int side) const
{
    Edge result = cellEdge(index, side);
    const int next = adjacent(index, side);
    result = std::max(result, cellEdge(next, opposite(side)));
    if (next >= 0) {
        const Cell &a = m_cells[size_t(index)];
        const Cell &b = m_cells[size_t(next)];
        // When the neighbour starts on another row or column, a third cell also lies along its
        // edge. For a cell in row 1 whose right neighbour spans rows 0 and 1, the cell left of
        // that neighbour in row 0 takes part too.
        const bool third = vertical(side) ? a.row != b.row : a.column != b.column;
        if (third)
            result = std::max(result, cellEdge(adjacent(next, opposite(side)), side));
    }
    return result;
}

const TableBox::Cell &TableBox::record(const QTextTableCell &cell) const
{
    return record(cell.row() * m_columns + cell.column());
}

// Takes over the table's format in scaled 64ths. The given width is already in 64ths and serves as
// the base for a percentage width.
void TableBox::readFormat(qint64 width)
{
    const QTextTableFormat f = m_table->format();
    m_format = f;
    m_rows = m_table->rows();
    m_columns = m_table->columns();
    m_border = rounded(fixed(f.border() * m_scale));
    m_padding = rounded(fixed(f.padding() * m_scale));
    m_margins[Top] = rounded(fixed(f.topMargin() * m_scale));
    m_margins[Right] = rounded(fixed(f.rightMargin() * m_scale));
    m_margins[Bottom] = rounded(fixed(f.bottomMargin() * m_scale));
    m_margins[Left] = rounded(fixed(f.leftMargin() * m_scale));
    qint64 frameWidth = fixed(f.width().value(real(qMax<qint64>(0, width))));
    // Only a fixed width is scaled; the others are derived from the given width, which needs no
    // further factor.
    if (f.width().type() == QTextLength::FixedLength)
        frameWidth = qint64(frameWidth * m_scale);
    m_contentsWidth = frameWidth - 2 * (m_border + m_padding) - m_margins[Left] - m_margins[Right];
    m_drawGrid = f.border() >= 1;
    m_cellPadding = fixed(m_scale * f.cellPadding());
}

// Works out the width and left edge of each column from the format and the narrowest contents
// known so far, and tells whether a width changed. Cells not yet laid out have a minimum of 0, so
// after prepare() each column starts from a minimum of one unit.
bool TableBox::columnWidths()
{
    // A table this layout does not handle (its area is handed to Qt's layout right after the
    // edit) shares the width evenly meanwhile.
    QList<QTextLength> constraints = m_table->format().columnWidthConstraints();
    if (!handles(m_table))
        constraints = QList<QTextLength>(m_columns, QTextLength(QTextLength::PercentageLength, 100.0 / m_columns));
    std::vector<qint64> mins(size_t(m_columns), 64);
    for (int i = 0; i < m_columns; ++i)
        for (int row = 0; row < m_rows; ++row) {
            const Cell &cell = m_cells[size_t(m_cellOf[size_t(row * m_columns + i)])];
            if (cell.columnSpan > 1 && i != cell.column)
                continue;
            // A spanning cell's minimum is shared out over its columns, each giving at least what
            // it already needs. With 20 to place over two columns, the first already needing 15,
            // only 5 is left for the second.
            qint64 rest = cell.minWidth;
            for (int n = 0; n < cell.columnSpan; ++n) {
                const size_t col = size_t(i + n);
                mins[col] = ceiled(qMax(mins[col], rest / (cell.columnSpan - n)));
                rest -= mins[col];
                if (rest <= 0)
                    break;
            }
        }
    qint64 remaining = m_available;
    std::vector<qint64> widths(size_t(m_columns), 0);
    // Percentages are summed in 64ths as well, which is why times() and divided() are used on them
    // below.
    qint64 totalPercentage = 0;
    qint64 totalMin = 0;
    for (int i = 0; i < m_columns; ++i) {
        const QTextLength &length = constraints.at(i);
        if (length.type() == QTextLength::FixedLength) {
            mins[size_t(i)] = widths[size_t(i)] = qMax(qint64(fixed(length.rawValue()) * m_scale), mins[size_t(i)]);
            remaining -= widths[size_t(i)];
        } else {
            totalPercentage += fixed(length.rawValue());
        }
        totalMin += mins[size_t(i)];
    }
    const qint64 percentaged = times(m_available, totalPercentage) / 100;
    qint64 remainingMins = totalMin;
    for (int i = 0; i < m_columns; ++i) {
        remainingMins -= mins[size_t(i)];
        if (constraints.at(i).type() != QTextLength::PercentageLength)
            continue;
        const qint64 width = divided(times(percentaged, fixed(constraints.at(i).rawValue())), totalPercentage);
        // A percentage column may not eat into the minima of the columns after it. With 300
        // available, two columns of 50% and a minimum of 200 for the second, the first is cut from
        // 150 to 300 - 200 = 100, and the second gets 200 instead of 150.
        widths[size_t(i)] = width >= mins[size_t(i)] ? qBound(mins[size_t(i)], width, remaining - remainingMins)
                                                     : mins[size_t(i)];
        remaining -= widths[size_t(i)];
    }
    // The rounding error is handed on to the next column so that it does not build up: three
    // columns of 100.25 become 100, 101 and 100, a total of 301 against 300.75.
    qint64 error = 0;
    for (qint64 &w : widths) {
        const qint64 original = w;
        w = rounded(w - error);
        error = w - original;
    }
    // Must be compared before m_widths is overwritten. prepare() empties that list, so the first
    // call after it reports a change.
    const bool changed = widths != m_widths;
    m_minWidths = mins;
    m_widths = widths;
    m_columnPositions.assign(size_t(m_columns), 0);
    m_columnPositions[0] = m_margins[Left] + m_padding + m_effectiveBorder[Left] + m_border;
    for (size_t i = 1; i < size_t(m_columns); ++i)
        m_columnPositions[i] = m_columnPositions[i - 1] + m_widths[i - 1];
    return changed;
}

// Settles the four borders of a cell and returns the width left for its content. Each padding
// includes half of the border on that side: at scale 1, a cell 100 wide with padding 4 and borders
// of 1 leaves 100 - 2 * 4.5 = 91. The column positions and widths must be up to date.
qint64 TableBox::placeCell(int index)
{
    Cell &cell = m_cells[size_t(index)];
    for (int side = 0; side < 4; ++side) {
        cell.edges[side] = axisEdge(index, side);
        // A padding set on the cell replaces the table's cell padding for that side.
        const QVariant v = cell.format.property(paddingProperty(side));
        cell.padding[side] = (v.isNull() ? m_cellPadding : fixed(v.toReal() * m_scale))
                             + fixed(cell.edges[side].width / 2 * m_scale);
    }
    const size_t last = size_t(cell.column + cell.columnSpan - 1);
    return m_columnPositions[last] + m_widths[last] - m_columnPositions[size_t(cell.column)] - cell.padding[Left]
           - cell.padding[Right];
}

// Lays out the cells that start in a row and derives the row's height from them. spanHeights
// holds, per column, the height a cell spanning rows still has to find, so rows must be passed
// from top to bottom with the same vector.
void TableBox::layoutRow(int row, const CellLayouter &layoutCell, std::vector<qint64> &spanHeights)
{
    m_heights[size_t(row)] = 0;
    for (int c = 0; c < m_columns; ++c) {
        Cell &cell = m_cells[size_t(m_cellOf[size_t(row * m_columns + c)])];
        if (cell.columnSpan > 1 && cell.column != c)
            continue;
        if (cell.rowSpan > 1 && cell.row != row) {
            // Only the last row of a span grows for it, by what the rows above did not cover: a
            // cell 50 high over a first row of 20 makes the second at least 30.
            if (cell.row + cell.rowSpan - 1 == row)
                m_heights[size_t(row)] = rounded(qMax(m_heights[size_t(row)], spanHeights[size_t(c)]));
            continue;
        }
        const QTextTableCell qtCell = m_table->cellAt(row, c);
        const qint64 width = placeCell(m_cellOf[size_t(row * m_columns + c)]);
        const qint64 top = cell.padding[Top];
        const qint64 bottom = cell.padding[Bottom];
        const qint64 sides = cell.padding[Left] + cell.padding[Right];
        qint64 minWidth = 0;
        cell.contentHeight = layoutCell(qtCell, row * m_columns + c, width, m_anywhere, &minWidth);
        // The paddings are added so that the minimum can be compared with whole column widths.
        cell.minWidth = minWidth + sides;
        const qint64 height = rounded(cell.contentHeight + bottom + top);
        if (cell.rowSpan > 1)
            spanHeights[size_t(c)] = height;
        else
            m_heights[size_t(row)] = qMax(m_heights[size_t(row)], height);
    }
    // What this row provides is taken off each open span; a span already satisfied stops at 0.
    for (qint64 &h : spanHeights)
        h = qMax<qint64>(h - m_heights[size_t(row)], 0);
}

// Stacks the rows from fromRow on and updates the outer size. Earlier positions must still be
// valid, since each row builds on the one above; rows further down move even if their own heights
// did not change.
void TableBox::placeRows(int fromRow)
{
    if (fromRow == 0)
        m_rowPositions[0] = m_margins[Top] + m_padding + m_effectiveBorder[Top] + m_border;
    for (size_t r = size_t(qMax(1, fromRow)); r < size_t(m_rows); ++r)
        m_rowPositions[r] = m_rowPositions[r - 1] + m_heights[r - 1];
    m_height = m_rowPositions.back() + m_heights.back() + m_padding + m_border + m_margins[Bottom]
               + m_effectiveBorder[Bottom] + m_padding;
    m_width = m_margins[Left] + m_effectiveBorder[Left] + m_padding + m_contentsWidth + m_margins[Right]
              + m_effectiveBorder[Right] + m_padding;
}

// Works out how far the content of each cell is pushed down in the space it has, so the rows must
// be placed first. A cell needing 30 in a row of 50 gets 10 when centred and 20 at the bottom.
void TableBox::alignCells(int firstRow, int lastRow)
{
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const Cell &cell = m_cells[size_t(m_cellOf[size_t(r * m_columns + c)])];
            if (cell.row != r || cell.column != c)
                continue;
            const size_t lastRowOfCell = size_t(r + cell.rowSpan - 1);
            const qint64 available = m_rowPositions[lastRowOfCell] + m_heights[lastRowOfCell] - m_rowPositions[size_t(r)];
            const QTextTableCell qtCell = m_table->cellAt(r, c);
            const qint64 height = cell.contentHeight + cell.padding[Top] + cell.padding[Bottom];
            qint64 offset = 0;
            switch (qtCell.format().verticalAlignment()) {
            case QTextCharFormat::AlignMiddle: offset = (available - height) / 2; break;
            case QTextCharFormat::AlignBottom: offset = available - height; break;
            default: break;
            }
            // The offset is written to each slot the cell covers, so a lookup from a covered slot
            // finds the same value.
            for (int rd = 0; rd < cell.rowSpan; ++rd)
                for (int cd = 0; cd < cell.columnSpan; ++cd)
                    m_offsets[size_t((r + rd) * m_columns + c + cd)] = offset;
        }
}

// Rebuilds the cell records and resets the results of an earlier layout. It must run before
// anything that goes through m_cellOf, as the border lookups do.
void TableBox::prepare(qint64 width)
{
    readFormat(width);
    m_cells.clear();
    m_cellOf.assign(size_t(m_rows * m_columns), 0);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const QTextTableCell cell = m_table->cellAt(r, c);
            // Qt returns the same cell for all the slots of a span, so equality with the slot
            // above or to the left means that the cell already has a record.
            if (r > 0 && m_table->cellAt(r - 1, c) == cell) {
                m_cellOf[size_t(r * m_columns + c)] = m_cellOf[size_t((r - 1) * m_columns + c)];
                continue;
            }
            if (c > 0 && m_table->cellAt(r, c - 1) == cell) {
                m_cellOf[size_t(r * m_columns + c)] = m_cellOf[size_t(r * m_columns + c - 1)];
                continue;
            }
            m_cellOf[size_t(r * m_columns + c)] = int(m_cells.size());
            m_cells.push_back({r, c, cell.rowSpan(), cell.columnSpan(), 0, 0, {}, {}, cell.format().toTableCellFormat()});
        }
    double outer[4] = {0, 0, 0, 0};
    for (int r = 0; r < m_rows; ++r) {
        const int *at = &m_cellOf[size_t(r * m_columns)];
        for (int c = 0; r == 0 && c < m_columns; ++c)
            outer[Top] = qMax(outer[Top], cellEdge(at[c], Top).width);
        for (int c = 0; r == m_rows - 1 && c < m_columns; ++c)
            outer[Bottom] = qMax(outer[Bottom], cellEdge(at[c], Bottom).width);
        outer[Left] = qMax(outer[Left], cellEdge(at[0], Left).width);
        outer[Right] = qMax(outer[Right], cellEdge(at[m_columns - 1], Right).width);
    }
    // Half of the widest outline border lies outside the grid, so that much room is kept on each
    // side.
    for (int side = 0; side < 4; ++side)
        m_effectiveBorder[side] = rounded(fixed(m_scale * outer[side] / 2));
    m_anywhere = false;
    m_widths.clear();
    m_heights.assign(size_t(m_rows), 0);
    m_rowPositions.assign(size_t(m_rows), 0);
    m_offsets.assign(size_t(m_rows * m_columns), 0);
}

// Reports each cell with the content width that the first pass of layout() will give it, before
// any cell has been laid out. It returns false without visiting a cell when the columns do not fit
// the contents width.
bool TableBox::firstPassWidths(qint64 width, const CellVisitor &visit)
{
    prepare(width);
    // Lets a following layout() with the same width skip prepare().
    m_preparedWidth = width;
    m_available = m_contentsWidth - m_effectiveBorder[Left] - m_effectiveBorder[Right];
    columnWidths();
    const qint64 used = m_columnPositions.back() + m_widths.back() + m_padding + m_border
                        - (m_margins[Left] + m_padding + m_effectiveBorder[Left]);
    if (used > m_contentsWidth)
        return false;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const int index = m_cellOf[size_t(r * m_columns + c)];
            const Cell &cell = m_cells[size_t(index)];
            if (cell.row == r && cell.column == c)
                visit(m_table->cellAt(r, c), placeCell(index));
        }
    return true;
}

// Lays out the whole table for a width in 64ths. The callback returns the height of a cell's
// content and reports its narrowest width, which feeds the next pass.
void TableBox::layout(qint64 width, const CellLayouter &layoutCell)
{
    if (m_preparedWidth == width)
        m_widths.clear();
    else
        prepare(width);
    // The preparation is good for one layout; the next call reads the formats afresh.
    m_preparedWidth = -1;
    // Each pass replaces m_contentsWidth with the width the columns really take, so the full width
    // is kept here to start the next pass from.
    const qint64 fullWidth = m_contentsWidth;
    // The narrowest content of each cell is known once it is laid out: the columns are worked
    // out again from it, and the cells laid out again when that moved a column.
    for (int pass = 0; pass < 4; ++pass) {
        m_contentsWidth = fullWidth;
        m_available = m_contentsWidth - m_effectiveBorder[Left] - m_effectiveBorder[Right];
        const bool changed = columnWidths();
        const qint64 used = m_columnPositions.back() + m_widths.back() + m_padding + m_border
                            - (m_margins[Left] + m_padding + m_effectiveBorder[Left]);
        if (!m_anywhere && used > fullWidth
            && m_table->document()->defaultTextOption().wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere) {
            m_anywhere = true;
            continue;
        }
        m_contentsWidth = used;
        // With unchanged widths the cells need no further layout. The first pass goes on
        // regardless, because no cell has been laid out yet.
        if (!changed && pass > 0)
            break;
        std::vector<qint64> spanHeights(size_t(m_columns), 0);
        for (int r = 0; r < m_rows; ++r)
            layoutRow(r, layoutCell, spanHeights);
    }
    // The alignment needs the final row positions, so this order cannot be swapped.
    placeRows(0);
    alignCells(0, m_rows - 1);
    m_minimumWidth = m_columnPositions[0] - m_border;
    for (qint64 w : m_minWidths)
        m_minimumWidth += w;
    m_minimumWidth += m_margins[Right] + m_padding + m_effectiveBorder[Right];
}

// Lays out only the edited rows and their neighbours, and moves the rows below. False means that
// the shortcut does not apply and a full layout() is needed; as that answer can also come after
// records were changed, the old geometry must not be used then.
bool TableBox::relayoutRows(int firstRow, int lastRow, const CellLayouter &layoutCell)
{
    // The rows beside share their borders with the edited ones.
    firstRow = qMax(0, firstRow - 1);
    lastRow = qMin(m_table->rows() - 1, lastRow + 1);
    // The grid's shape is checked before the records are touched, because the slot indexes depend
    // on the recorded number of columns.
    if (m_table->rows() != m_rows || m_table->columns() != m_columns || firstRow < 0 || lastRow >= m_rows
        || m_table->format() != m_format)
        return false;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const Cell &cell = m_cells[size_t(m_cellOf[size_t(r * m_columns + c)])];
            // The height of a cell spanning rows depends on rows outside the range, so its
            // presence calls for a full layout.
            if (cell.rowSpan > 1 || cell.row != r)
                return false;
            const QTextTableCell qtCell = m_table->cellAt(r, c);
            if (cell.column == c && (qtCell.columnSpan() != cell.columnSpan || qtCell.rowSpan() != 1))
                return false;
        }
    // All formats are refreshed before a row is laid out: a cell's border also depends on the cell
    // below, whose record would otherwise still hold the old format.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 0; c < m_columns; ++c) {
            Cell &cell = m_cells[size_t(m_cellOf[size_t(r * m_columns + c)])];
            if (cell.column == c)
                cell.format = m_table->cellAt(r, c).format().toTableCellFormat();
        }
    // Keeps the minima from before the layout, in the same row and column order in which i walks
    // them below.
    std::vector<qint64> narrowest;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = 0; c < m_columns; ++c)
            narrowest.push_back(m_cells[size_t(m_cellOf[size_t(r * m_columns + c)])].minWidth);
    std::vector<qint64> spanHeights(size_t(m_columns), 0);
    for (int r = firstRow; r <= lastRow; ++r)
        layoutRow(r, layoutCell, spanHeights);
    // The columns follow the cells' narrowest content: only a change there can move them.
    bool narrowestMoved = false;
    for (int r = firstRow, i = 0; r <= lastRow; ++r)
        for (int c = 0; c < m_columns; ++c, ++i)
            narrowestMoved |= m_cells[size_t(m_cellOf[size_t(r * m_columns + c)])].minWidth != narrowest[size_t(i)];
    // Even when a minimum moved, the columns may come out the same, and then the rows just laid
    // out can stay.
    if (narrowestMoved && columnWidths())
        return false;
    placeRows(firstRow);
    alignCells(firstRow, lastRow);
    return true;
}

QPointF TableBox::cellOrigin(const QTextTableCell &cell) const
{
    return originOf(record(cell));
}

// The key is row * columns + column. One outside the grid gives the point (0, 0).
QPointF TableBox::cellOrigin(int key) const
{
    if (key < 0 || size_t(key) >= m_cellOf.size())
        return {};
    return originOf(m_cells[size_t(m_cellOf[size_t(key)])]);
}

// The corner of the content, not of the cell: paddings, which include half the borders, and the
// vertical alignment are added.
QPointF TableBox::originOf(const Cell &c) const
{
    return QPointF(real(m_columnPositions[size_t(c.column)] + c.padding[Left]),
                   real(m_rowPositions[size_t(c.row)] + m_offsets[size_t(c.row * m_columns + c.column)] + c.padding[Top]));
}

// Tells the slot in which a cell begins from the others it covers, so that a loop over the keys
// handles a spanning cell once.
bool TableBox::startsAt(int key) const
{
    const Cell &c = record(key);
    return c.row * m_columns + c.column == key;
}

// Each cell begins with a marker character in the document, so this one ends one position before
// the first position of the next cell that starts in a later slot. After the last cell, the end of
// the table counts.
int TableBox::cellEnd(int key) const
{
    const int count = m_rows * m_columns;
    for (int next = key + 1; next < count; ++next)
        if (startsAt(next))
            return m_table->cellAt(next / m_columns, next % m_columns).firstPosition() - 1;
    return m_table->lastPosition();
}

// The full area of the cell over all the rows and columns it spans, paddings included, relative to
// the table.
QRectF TableBox::cellRect(int key) const
{
    const Cell &c = record(key);
    const size_t lastColumn = size_t(c.column + c.columnSpan - 1);
    const size_t lastRow = size_t(c.row + c.rowSpan - 1);
    return QRectF(real(m_columnPositions[size_t(c.column)]), real(m_rowPositions[size_t(c.row)]),
                  real(m_columnPositions[lastColumn] + m_widths[lastColumn] - m_columnPositions[size_t(c.column)]),
                  real(m_rowPositions[lastRow] + m_heights[lastRow] - m_rowPositions[size_t(c.row)]));
}

// Finds the last row and column that begin before the point, and clamps points outside the table
// to the nearest ones. With row tops at 0, 20 and 50, y = 30 gives row 1, y = 20 still gives row
// 0, and y = 90 gives row 2.
QTextTableCell TableBox::cellAt(qint64 x, qint64 y) const
{
    auto rowIt = std::lower_bound(m_rowPositions.cbegin(), m_rowPositions.cend(), y);
    if (rowIt == m_rowPositions.cend())
        rowIt = m_rowPositions.cend() - 1;
    else if (rowIt != m_rowPositions.cbegin())
        --rowIt;
    auto colIt = std::lower_bound(m_columnPositions.cbegin(), m_columnPositions.cend(), x);
    if (colIt == m_columnPositions.cend())
        colIt = m_columnPositions.cend() - 1;
    else if (colIt != m_columnPositions.cbegin())
        --colIt;
    return m_table->cellAt(int(rowIt - m_rowPositions.cbegin()), int(colIt - m_columnPositions.cbegin()));
}

// Gives the rows that may touch a vertical strip, with last one past the end. The range can be
// wider than needed: with row tops at 0, 20 and 50, a strip from 25 to 30 gives first 1 and last
// 3. A strip starting below the top of the last row leaves first at 0.
void TableBox::rowsIn(double top, double bottom, int *first, int *last) const
{
    *first = 0;
    *last = m_rows;
    auto it = std::lower_bound(m_rowPositions.cbegin(), m_rowPositions.cend(), fixed(top));
    if (it != m_rowPositions.cend() && it != m_rowPositions.cbegin())
        *first = int(it - m_rowPositions.cbegin()) - 1;
    it = std::upper_bound(m_rowPositions.cbegin(), m_rowPositions.cend(), fixed(bottom));
    if (it != m_rowPositions.cend())
        *last = int(it - m_rowPositions.cbegin()) + 1;
    // A cell reaching down into the first row starts higher up; going back to its row lets callers
    // that look for starting slots meet it.
    for (int c = 0; c < m_columns; ++c)
        *first = qMin(*first, m_cells[size_t(m_cellOf[size_t(*first * m_columns + c)])].row);
}

QRectF TableBox::withBorders(int key, const QRectF &rect) const
{
    const Edge *e = record(key).edges;
    return rect.adjusted(-e[Left].width / 2, -e[Top].width / 2, e[Right].width / 2, e[Bottom].width / 2);
}

void TableBox::paintCell(QPainter *painter, const QTextTableCell &cell, int key, const QRectF &rect) const
{
    const QBrush background = cell.format().background();
    if (background.style() != Qt::NoBrush) {
        painter->save();
        // A pattern or texture starts at the cell's corner; save() and restore() keep this origin
        // from affecting later painting.
        painter->setBrushOrigin(rect.topLeft());
        painter->fillRect(rect, background);
        painter->restore();
    }
    // Each edge is drawn across the grid line it lies on, half of it into each cell, and long
    // enough to close the corners with the edges it meets.
    const Edge *edges = record(key).edges;
    const auto half = [this](const Edge &e) { return halfWidth(e); };
    for (int side = 0; side < 4; ++side) {
        const Edge &e = edges[side];
        if (e.width <= 0 || e.brush.style() == Qt::NoBrush)
            continue;
        const double w = m_scale * e.width;
        QRectF r;
        switch (side) {
        case Top:
            // Rounding up here and down for Bottom puts the line on the same spot from both cells.
            // At scale 1 a border of 3 has half 1.5: the lower cell draws from 2 above the grid
            // line to 1 below it, and so does the upper one.
            r = QRectF(rect.left() - qCeil(half(edges[Left])), rect.top() - qCeil(half(e)),
                       rect.width() + qCeil(half(edges[Left])) + qFloor(half(edges[Right])), w);
            break;
        case Bottom:
            r = QRectF(rect.left() - qCeil(half(edges[Left])), rect.bottom() + qFloor(half(e)) - w,
                       rect.width() + qCeil(half(edges[Left])) + qFloor(half(edges[Right])), w);
            break;
        case Left:
            // The vertical edges keep to the cell's height, since the horizontal ones already
            // cover the corners.
            r = QRectF(rect.left() - qCeil(half(e)), rect.top(), w, rect.height());
            break;
        default:
            r = QRectF(rect.right() + qFloor(half(e)) - w, rect.top(), w, rect.height());
            break;
        }
        painter->fillRect(r, e.brush);
    }
}

double TableBox::halfWidth(const Edge &edge) const
{
    return m_scale * edge.width / 2;
}

// Closes the cells that the horizontal line y cuts through: with above set, their bottom edge is
// drawn ending at y, otherwise their top edge starting at y. At scale 1, a border of 1 at y = 700
// fills 699 to 700 or 700 to 701.
void TableBox::paintBreakEdges(QPainter *painter, const QPointF &origin, double y, bool above) const
{
    constexpr double slack = 0.5;
    int firstRow = 0;
    int lastRow = m_rows;
    rowsIn(y - origin.y(), y - origin.y(), &firstRow, &lastRow);
    for (int r = firstRow; r < lastRow; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const int key = r * m_columns + c;
            if (!startsAt(key))
                continue;
            const QRectF rect = cellRect(key).translated(origin);
            // A cell that merely touches y, within half a unit, has its own edge there and is not
            // cut.
            if (rect.top() >= y - slack || rect.bottom() <= y + slack)
                continue;
            const Edge *edges = record(key).edges;
            const Edge &e = edges[above ? Bottom : Top];
            if (e.width <= 0 || e.brush.style() == Qt::NoBrush)
                continue;
            const double w = m_scale * e.width;
            const double left = rect.left() - qCeil(halfWidth(edges[Left]));
            const double width = rect.width() + qCeil(halfWidth(edges[Left])) + qFloor(halfWidth(edges[Right]));
            painter->fillRect(QRectF(left, above ? y - w : y, width, w), e.brush);
        }
    }
}

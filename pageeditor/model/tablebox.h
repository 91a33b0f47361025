#pragma once

#include <QBrush>
#include <QPointer>
#include <QRectF>
#include <QTextTable>
#include <QTextTableCell>
#include <functional>
#include <vector>

class QPainter;

// The geometry of one table of an area laid out by BlockLayout, computed as Qt's layout
// computes a collapsed-border table (column widths from their constraints and the cells'
// narrowest content, rows as tall as their tallest cell, cells aligned in their rows), in
// Qt's text units (1/64 pixel) from the table's top-left corner. A cell edit lays out again
// only the rows it touched.
class TableBox
{
public:
    // Lays out a cell's content at a width (text units) and gives its height and narrowest
    // unbreakable width.
    // `key` tells the cell apart within the table (see cellOrigin).
    using CellLayouter =
        std::function<qint64(const QTextTableCell &cell, int key, qint64 width, bool anywhere, qint64 *minWidth)>;

    TableBox(QTextTable *table, double scale);

    // Whether a table can be laid out here: collapsed borders, fixed or proportional columns,
    // no header rows.
    static bool handles(const QTextTable *table);

    QTextTable *table() const { return m_table; }
    void layout(qint64 width, const CellLayouter &layoutCell);
    // The width each cell's content is laid out at by the first pass of layout(width), for laying
    // the cells out ahead; false when that pass lays them out anywhere (the columns do not fit).
    // A layout(width) that follows before the document changes goes on from the grid read here.
    using CellVisitor = std::function<void(const QTextTableCell &cell, qint64 width)>;
    bool firstPassWidths(qint64 width, const CellVisitor &visit);
    // Lays out again the rows from `firstRow` to `lastRow` after an edit inside them; false
    // when the whole table must be laid out again (columns, spans or the grid changed).
    bool relayoutRows(int firstRow, int lastRow, const CellLayouter &layoutCell);

    qint64 width() const { return m_width; }
    qint64 height() const { return m_height; }
    qint64 minimumWidth() const { return m_minimumWidth; }
    // Where the content of a cell begins, from the table's corner.
    QPointF cellOrigin(const QTextTableCell &cell) const;
    // The same for the cell a CellLayouter was given `key` for, without looking the cell up.
    QPointF cellOrigin(int key) const;
    bool hasCellKey(int key) const { return key >= 0 && size_t(key) < m_cellOf.size(); }
    // Cells by `key`, a grid index (row × columns + column): whether the cell covering it has its
    // top-left corner there, and its rectangle. A paint looks cells up by their place in the grid,
    // not through QTextTableCell::row() and column(), which search the table's cells.
    bool startsAt(int key) const;
    QRectF cellRect(int key) const;
    // The cell's last position (QTextTableCell::lastPosition), found from the start of the cell
    // after it: the cells lie in the document row by row.
    int cellEnd(int key) const;
    // The cell under a point (table coordinates, text units).
    QTextTableCell cellAt(qint64 x, qint64 y) const;
    // Rows whose cells may show in a vertical range (table coordinates, pixels).
    void rowsIn(double top, double bottom, int *first, int *last) const;
    // A cell's rectangle with half of each of its borders around it.
    QRectF withBorders(int key, const QRectF &rect) const;
    void paintCell(QPainter *painter, const QTextTableCell &cell, int key, const QRectF &rect) const;
    // Closes the cells a page break at `y` cuts (painter and `y` in the coordinates the table's
    // corner sits at `origin` in): along the break, each cell's bottom edge for the page above it
    // (`above`) or its top edge for the page below.
    void paintBreakEdges(QPainter *painter, const QPointF &origin, double y, bool above) const;

private:
    struct Edge
    {
        double width = 0;
        int kind = 0;  // none, grid, table border, set in the cell's format
        int side = 0;
        QBrush brush;
        bool operator<(const Edge &other) const;
    };
    struct Cell
    {
        int row;
        int column;
        int rowSpan;
        int columnSpan;
        qint64 minWidth;
        qint64 contentHeight;
        // Found when the cell is laid out: they also depend on the cells around it.
        qint64 padding[4];
        Edge edges[4];
        QTextTableCellFormat format;
    };
    const Cell &record(const QTextTableCell &cell) const;
    double halfWidth(const Edge &edge) const;
    const Cell &record(int key) const { return m_cells[size_t(m_cellOf[size_t(key)])]; }
    // By index in m_cells (-1: no cell there).
    Edge cellEdge(int index, int side) const;
    Edge axisEdge(int index, int side) const;
    int adjacent(int index, int side) const;
    QPointF originOf(const Cell &cell) const;
    void readFormat(qint64 width);
    bool columnWidths();
    // The format and the grid of cells, before any cell is laid out.
    void prepare(qint64 width);
    // A cell's padding and borders, from its format and its neighbours'; gives its content width.
    qint64 placeCell(int index);
    void layoutRow(int row, const CellLayouter &layoutCell, std::vector<qint64> &spanHeights);
    void placeRows(int fromRow);
    void alignCells(int firstRow, int lastRow);

    QPointer<QTextTable> m_table;
    QTextTableFormat m_format;
    double m_scale;
    int m_rows = 0;
    int m_columns = 0;
    bool m_drawGrid = false;
    qint64 m_border = 0;
    qint64 m_padding = 0;
    qint64 m_margins[4] = {0, 0, 0, 0};
    qint64 m_effectiveBorder[4] = {0, 0, 0, 0};
    qint64 m_cellPadding = 0;
    qint64 m_contentsWidth = 0;
    qint64 m_available = 0;
    bool m_anywhere = false;
    std::vector<Cell> m_cells;   // the cells by the grid index of their top-left corner
    std::vector<int> m_cellOf;   // grid index -> index in m_cells
    std::vector<qint64> m_minWidths;
    std::vector<qint64> m_widths;
    std::vector<qint64> m_columnPositions;
    std::vector<qint64> m_heights;
    std::vector<qint64> m_rowPositions;
    std::vector<qint64> m_offsets;  // vertical alignment, per grid index
    qint64 m_width = 0;
    qint64 m_height = 0;
    qint64 m_minimumWidth = 0;
    // The width firstPassWidths read the grid for, until the layout that follows; else -1.
    qint64 m_preparedWidth = -1;
};

#include "pageeditor/model/tablegridpainter.h"

#include "pageeditor/model/visibleblocks.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
struct Padding { double left, top, right, bottom; };

Padding paddingOf(const QTextTable *table, const QTextTableCellFormat &f)
{
    const double p = table->format().cellPadding();
    auto side = [&f, p](int property) { return f.hasProperty(property) ? f.doubleProperty(property) : p; };
    return {side(QTextFormat::TableCellLeftPadding), side(QTextFormat::TableCellTopPadding),
            side(QTextFormat::TableCellRightPadding), side(QTextFormat::TableCellBottomPadding)};
}

bool borderless(const QTextTable *table, const QTextTableCellFormat &f)
{
    if (f.hasProperty(QTextFormat::TableCellLeftBorder))
        return f.leftBorder() <= 0 && f.topBorder() <= 0 && f.rightBorder() <= 0 && f.bottomBorder() <= 0;
    return table->format().border() <= 0;
}

// The cell's content box: the first block's left and width, the top of its first block and
// the bottom of its last one.
QRectF contentBox(const QTextDocument *doc, const QTextTableCell &cell)
{
    const QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QTextBlock first = doc->findBlock(cell.firstPosition());
    const QTextBlock last = doc->findBlock(cell.lastPosition());
    const QRectF top = layout->blockBoundingRect(first);
    const QRectF bottom = layout->blockBoundingRect(last);
    return QRectF(QPointF(top.left(), top.top() - first.blockFormat().topMargin()),
                  QPointF(top.right(), bottom.bottom() + last.blockFormat().bottomMargin()));
}

// The rows of a table a clip reaches, from the first and the last of its blocks near the clip.
struct Rows
{
    const QTextTable *table;
    int firstPosition;
    int lastPosition;
};

// Draws the grid of the cells that start in rows `first` to `last` (and of the rows their spans
// reach). Row edges come from the cells of each row and the row below; column edges from the
// same cells, so the grid of a long table costs the rows shown, not the whole table.
void paintRows(QPainter *painter, const QTextDocument *doc, const QTextTable *table, int first, int last)
{
    const int rows = table->rows();
    const int columns = table->columns();
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    QVector<double> left(columns + 1, none), top(rows + 1, none);
    struct Drawn { int row, column, rowSpan, columnSpan; };
    QVector<Drawn> drawn;
    auto lower = [](double &edge, double v) { edge = std::isnan(edge) ? v : qMin(edge, v); };
    auto higher = [](double &edge, double v) { edge = std::isnan(edge) ? v : qMax(edge, v); };
    // Row and column edges: the outermost content box edge (less its padding) over the cells on
    // that edge. The row below the last one drawn gives that row's bottom edge.
    for (int r = first; r <= qMin(last + 1, rows - 1); ++r)
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat format = cell.format().toTableCellFormat();
            const QRectF box = contentBox(doc, cell);
            const Padding p = paddingOf(table, format);
            const int endColumn = c + cell.columnSpan(), endRow = r + cell.rowSpan();
            lower(top[r], box.top() - p.top);
            if (endRow == rows)
                higher(top[rows], box.bottom() + p.bottom);
            if (r > last)
                continue;
            lower(left[c], box.left() - p.left);
            if (endColumn == columns)
                higher(left[columns], box.right() + p.right);
            last = qMax(last, endRow - 1);
            if (borderless(table, format))
                drawn.push_back({r, c, cell.rowSpan(), cell.columnSpan()});
        }
    for (int i = columns - 1; i >= 0; --i)
        if (std::isnan(left[i]))
            left[i] = left[i + 1];
    for (int i = rows - 1; i >= 0; --i)
        if (std::isnan(top[i]))
            top[i] = top[i + 1];
    for (const Drawn &d : drawn) {
        const QRectF rect(QPointF(left[d.column], top[d.row]),
                          QPointF(left[d.column + d.columnSpan], top[d.row + d.rowSpan]));
        if (rect.isValid())
            painter->drawRect(rect);
    }
}
}

void TableGridPainter::paint(QPainter *painter, const QTextDocument *doc, const QRectF &clip)
{
    const QRectF reach = clip.adjusted(-8, -8, 8, 8);
    // The tables (nested ones too) that hold a block near the clip, outer before inner and later
    // before earlier, as a walk of the frame tree from its last child would meet them.
    const VisibleBlocks visible = VisibleBlocks::in(doc, reach);
    QVector<Rows> tables;
    for (QTextBlock b = visible.first; b.isValid() && b.position() < visible.endPosition; b = b.next())
        for (const QTextFrame *f = doc->frameAt(b.position()); f; f = f->parentFrame())
            if (const auto *table = qobject_cast<const QTextTable *>(f)) {
                auto seen = std::find_if(tables.begin(), tables.end(), [table](const Rows &r) { return r.table == table; });
                if (seen == tables.end())
                    tables.push_back({table, b.position(), b.position()});
                else
                    seen->lastPosition = b.position();
            }
    std::sort(tables.begin(), tables.end(),
              [](const Rows &a, const Rows &b) { return a.table->lastPosition() > b.table->lastPosition(); });
    painter->save();
    QPen pen(QColor(128, 128, 128), 0, Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    for (const Rows &r : tables)
        if (doc->documentLayout()->frameBoundingRect(const_cast<QTextTable *>(r.table)).intersects(reach))
            paintRows(painter, doc, r.table, r.table->cellAt(r.firstPosition).row(),
                      r.table->cellAt(r.lastPosition).row());
    painter->restore();
}

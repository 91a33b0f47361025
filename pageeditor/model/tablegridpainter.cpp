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

void paintTable(QPainter *painter, const QTextDocument *doc, const QTextTable *table)
{
    const int rows = table->rows();
    const int columns = table->columns();
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    QVector<double> left(columns + 1, none), top(rows + 1, none);
    // Row and column edges: the outermost content box edge (less its padding) over the cells on that edge.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QRectF box = contentBox(doc, cell);
            const Padding p = paddingOf(table, cell.format().toTableCellFormat());
            auto lower = [](double &edge, double v) { edge = std::isnan(edge) ? v : qMin(edge, v); };
            auto higher = [](double &edge, double v) { edge = std::isnan(edge) ? v : qMax(edge, v); };
            lower(left[c], box.left() - p.left);
            lower(top[r], box.top() - p.top);
            const int endColumn = c + cell.columnSpan(), endRow = r + cell.rowSpan();
            if (endColumn == columns)
                higher(left[columns], box.right() + p.right);
            if (endRow == rows)
                higher(top[rows], box.bottom() + p.bottom);
        }
    for (int i = columns - 1; i >= 0; --i)
        if (std::isnan(left[i]))
            left[i] = left[i + 1];
    for (int i = rows - 1; i >= 0; --i)
        if (std::isnan(top[i]))
            top[i] = top[i + 1];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c || !borderless(table, cell.format().toTableCellFormat()))
                continue;
            const QRectF rect(QPointF(left[c], top[r]),
                              QPointF(left[c + cell.columnSpan()], top[r + cell.rowSpan()]));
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
    QVector<const QTextTable *> tables;
    for (QTextBlock b = visible.first; b.isValid() && b.position() < visible.endPosition; b = b.next())
        for (const QTextFrame *f = doc->frameAt(b.position()); f; f = f->parentFrame())
            if (const auto *table = qobject_cast<const QTextTable *>(f); table && !tables.contains(table))
                tables.push_back(table);
    std::sort(tables.begin(), tables.end(),
              [](const QTextTable *a, const QTextTable *b) { return a->lastPosition() > b->lastPosition(); });
    painter->save();
    QPen pen(QColor(128, 128, 128), 0, Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    for (const QTextTable *table : tables)
        if (doc->documentLayout()->frameBoundingRect(const_cast<QTextTable *>(table)).intersects(reach))
            paintTable(painter, doc, table);
    painter->restore();
}

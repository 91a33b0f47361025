// The page editor's geometry: zoom, where the pages lie on the viewport, scrolling.
#include "pageeditor/pageeditor.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagelayout.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/viewmetrics.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextTable>
#include <cmath>
#include <limits>

using ViewMetrics::pageGap;

// The fit modes work the scale out from the viewport at each call, so nothing has to be stored
// when the widget is resized; m_zoom counts in Custom mode alone. The floor of 0.05 keeps the
// result positive when the viewport is narrower than its two gaps, which pointToPosition needs
// because it divides by it.
double PageEditor::scale() const
{
    const QSizeF page = m_renderer->pageRect().size();
    const double width = viewport()->width() - 2 * pageGap;
    switch (m_zoomMode) {
    case ZoomMode::PageWidth: return qMax(0.05, width / page.width());
    case ZoomMode::FullPage:
        return qMax(0.05, qMin(width / page.width(), (viewport()->height() - 2 * pageGap) / page.height()));
    case ZoomMode::Custom: break;
    }
    return m_zoom;
}
int PageEditor::zoomPercent() const
{
    return qRound(scale() * 100);
}
void PageEditor::setZoomPercent(int percent)
{
    // Leaves any fit mode first, as scale() would otherwise ignore m_zoom. The signal carries the
    // bounded value: asking for 700 reports 500.
    m_zoomMode = ZoomMode::Custom;
    m_zoom = qBound(10, percent, 500) / 100.0;
    updateScrollBars();
    viewport()->update();
    emit zoomChanged(zoomPercent());
}
void PageEditor::setZoomMode(ZoomMode mode)
{
    // m_zoom is not touched here, so going back to Custom brings back the last percentage set, not
    // the scale the fit mode showed.
    m_zoomMode = mode;
    updateScrollBars();
    viewport()->update();
    emit zoomChanged(zoomPercent());
}
int PageEditor::pageCount() const
{
    return m_renderer->pageCount();
}
int PageEditor::currentPage() const
{
    // A header or footer caret has no page of its own and counts as being on the first page.
    if (m_active != EditorArea::Body)
        return 1;
    return m_renderer->pageOfBodyPosition(m_cursors[1].position()) + 1;
}
double PageEditor::caretPageY() const
{
    return m_renderer->caretRect(m_active, cursor().position()).top();
}
double PageEditor::documentHeight() const
{
    return m_doc->area(EditorArea::Body)->size().height();
}
int PageEditor::displayPageNumber(int pageNo) const
{
    // With a first page number of 5, page 3 shows 7.
    return pageNo + m_doc->pageSetup().firstPageNumber - 1;
}
QPoint PageEditor::pointOfPosition(EditorArea area, int position) const
{
    const QRectF caret = m_renderer->caretRect(area, position);
    const int page = area == EditorArea::Body ? m_renderer->pageOfBodyPosition(position) : 0;
    const QRectF pageRect = pageRectOnScreen(page);
    // The point lies one pixel right of the caret's left edge and halfway down its height, in
    // whole viewport pixels.
    return (pageRect.topLeft() + caret.topLeft() * scale() + QPointF(1, caret.height() * scale() / 2)).toPoint();
}
QRectF PageEditor::pageRectOnScreen(int index) const
{
    const double s = scale();
    const QSizeF page = m_renderer->pageRect().size() * s;
    // A page narrower than the viewport is centred, a wider one starts one gap in: a 600-pixel
    // page in a 1000-pixel viewport stands at 200 before scrolling.
    const double x = qMax(double(pageGap), (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    // pagesInRows inverts this formula and updateScrollBars sums it up, so a change to the page
    // spacing has to be made in all three.
    const double y = pageGap + index * (page.height() + pageGap) - verticalScrollBar()->value();
    return QRectF(QPointF(x, y), page);
}
void PageEditor::updateScrollBars()
{
    const double s = scale();
    const QSizeF page = m_renderer->pageRect().size() * s;
    // Each page brings the gap above it, and one more gap closes the last page. Three pages of 500
    // with a gap of 10 make 1540, so a viewport 600 high scrolls from 0 to 940.
    const int total = int(pageCount() * (page.height() + pageGap) + pageGap);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, qMax(0, total - viewport()->height()));
    const int width = int(page.width() + 2 * pageGap);
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    emit viewChanged();
}
void PageEditor::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // A fit mode's scale follows the viewport size, so the percentage may have changed without any
    // call to a zoom setter.
    if (m_zoomMode != ZoomMode::Custom)
        emit zoomChanged(zoomPercent());
}
void PageEditor::scrollContentsBy(int dx, int dy)
{
    // The pages move by whole pixels: what stays in view is moved, only the strip scrolled in is painted.
    viewport()->scroll(dx, dy);
    // The scroll bars already hold their new values when Qt calls this, so a listener that asks
    // for pageRectInViewport gets the new places.
    emit viewChanged();
}
void PageEditor::ensureCaretVisible()
{
    if (!isVisible())
        return;
    const QRectF caret = m_renderer->caretRect(m_active, cursor().position());
    const int page = m_active == EditorArea::Body ? m_renderer->pageOfBodyPosition(cursor().position()) : 0;
    const double s = scale();
    const QRectF pageRect = pageRectOnScreen(m_active == EditorArea::Body ? page : currentPage() - 1);
    // The renderer gives the caret in page pixels at 100 %, so it is scaled and then moved to its
    // page. Only the vertical scroll bar follows: a caret bottom at 650 in a viewport 600 high
    // scrolls by 70, leaving 20 pixels below it.
    const QRectF onScreen(pageRect.topLeft() + caret.topLeft() * s, caret.size() * s);
    if (onScreen.top() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(onScreen.top()) - 20);
    else if (onScreen.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(onScreen.bottom() - viewport()->height()) + 20);
}
bool PageEditor::pointToPosition(const QPoint &point, EditorArea *area, int *position) const
{
    const double s = scale();
    // The rows are widened around the point so that a click in the gap between two pages still
    // finds a page.
    const PageSpan pages = pagesInRows(point.y() - pageGap / 2, point.y() + pageGap);
    for (int i = pages.first; i <= pages.last; ++i) {
        const QRectF r = pageRectOnScreen(i);
        // The upper page is tried first and takes about half of the gap below it; the rest of the
        // gap goes to the next page. The horizontal position is not checked here, so hitTest also
        // gets points beside the page.
        if (point.y() < r.top() - pageGap || point.y() > r.bottom() + pageGap / 2)
            continue;
        const QPointF local = (QPointF(point) - r.topLeft()) / s;
        return m_renderer->hitTest(i, local, area, position);
    }
    return false;
}
PageEditor::PageSpan PageEditor::pagesInRows(double top, double bottom) const
{
    // Pages lie one below the other, a gap apart: page i spans origin + i * step … + height.
    const double height = m_renderer->pageRect().height() * scale();
    const double step = height + pageGap;
    const double origin = pageGap - verticalScrollBar()->value();
    // Rounding down may include a page that ends just above `top`. With a height of 500, a gap of
    // 10 and no scrolling, rows 600 to 700 give pages 0 and 1 although page 0 ends at 510; callers
    // must accept such an extra page.
    const double first = std::floor((top - origin - height) / step);
    const double last = std::floor((bottom - origin) / step);
    const int count = pageCount();
    // Bounding before the cast keeps the values within int. Rows far below the last page give
    // first = count and last = count - 1, so a loop from first to last does not run.
    return {int(qBound(0.0, first, double(count))), int(qBound(-1.0, last, double(count - 1)))};
}
QRegion PageEditor::bodyLinesRegion(int from, int to) const
{
    QTextDocument *body = m_doc->area(EditorArea::Body);
    // The character count includes the closing paragraph separator, so the last position a cursor
    // can take is one less.
    const int end = body->characterCount() - 1;
    from = qBound(0, from, end);
    to = qBound(from, to, end);
    // From the top of the line of `from` to the bottom of that of `to`, in body coordinates.
    // Positions inside a table are not in order down its row: when both ends lie in one table the
    // rows of the ends and those beside them count (the cells lie in the document row by row, and
    // a cell edit lays the rows beside it out again), else the whole outer table.
    int fromRow = 0;
    int toRow = 0;
    QTextTable *fromTable = bodyTableAt(from, &fromRow);
    // bodyTableAt gives null inside a nested table, so such an end falls through to the branch
    // that takes the whole outermost table.
    const bool inOneTable = fromTable && bodyTableAt(to, &toRow) == fromTable;
    auto extent = [&](int position) -> QPair<double, double> {
        if (inOneTable) {
            const int row = position == from ? fromRow : toRow;
            // Ends in rows 3 and 5 cover rows 2 to 6; at the table's edges the neighbour is the
            // row itself.
            const QPair<double, double> before = rowExtent(fromTable, qMax(0, row - 1));
            const QPair<double, double> after = rowExtent(fromTable, qMin(fromTable->rows() - 1, row + 1));
            return {before.first, after.second};
        }
        QTextCursor at(body);
        at.setPosition(position);
        if (QTextTable *table = at.currentTable()) {
            while (auto *outer = qobject_cast<QTextTable *>(table->parentFrame()))
                table = outer;
            const QRectF r = body->documentLayout()->frameBoundingRect(table);
            return {r.top(), r.bottom()};
        }
        const QRectF caret = m_renderer->caretRect(EditorArea::Body, position);
        if (caret.isNull())
            return {0, body->size().height()};
        // The caret is measured on its page, the extent in the continuous body. A caret at 150
        // with the body starting at 100, on a page whose content begins at 800, gives 850.
        const double lineTop =
            caret.top() - m_renderer->bodyRect().top() + m_renderer->pageTop(m_renderer->pageOfBodyPosition(position));
        return {lineTop, lineTop + caret.height()};
    };
    const QPair<double, double> first = extent(from);
    const double top = first.first;
    const double bottom = from == to ? first.second : extent(to).second;
    const PageLayout &layout = m_doc->pageLayout();
    const double s = scale();
    // What is drawn for a line (glyphs, the caret) may reach a little past its box.
    const double reach = 3 * s + 2;
    const PageSpan shown = pagesInRows(0, viewport()->height());
    const int firstPage = qMax(shown.first, layout.pageOfY(body, top));
    const int lastPage = qMin(shown.last, layout.pageOfY(body, bottom));
    const QRectF bodyRect = m_renderer->bodyRect();
    QRegion region;
    for (int i = firstPage; i <= lastPage; ++i) {
        const double pageTop = m_renderer->pageTop(i);
        // The part on this page, in page pixels.
        const double y0 = qMax(top, pageTop) - pageTop + bodyRect.top();
        // Each page gets its own strip, cut to its content. With pages holding 800 and the body
        // starting at 100, an extent of 700 to 1200 becomes 800 to 900 on the first page and 100
        // to 500 on the second.
        const double y1 = qMin(bottom, pageTop + layout.pageContentHeight(body, i)) - pageTop + bodyRect.top();
        const QRectF page = pageRectOnScreen(i);
        region += QRectF(page.left(), page.top() + y0 * s - reach, page.width(), (y1 - y0) * s + 2 * reach)
                      .toAlignedRect();
    }
    return region;
}

QTextTable *PageEditor::bodyTableAt(int position, int *row) const
{
    QTextDocument *body = m_doc->area(EditorArea::Body);
    QTextCursor at(body);
    at.setPosition(qBound(0, position, body->characterCount() - 1));
    QTextTable *table = at.currentTable();
    // currentTable gives the innermost table, and a nested one has a table as its parent instead
    // of the root frame. `row` is left unwritten when null is returned.
    if (!table || table->parentFrame() != body->rootFrame())
        return nullptr;
    if (row)
        *row = table->cellAt(at.position()).row();
    return table;
}

QPair<double, double> PageEditor::rowExtent(QTextTable *table, int row) const
{
    QTextDocument *body = m_doc->area(EditorArea::Body);
    const QAbstractTextDocumentLayout *layout = body->documentLayout();
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        // A merged cell is returned for every column it covers, so it is measured at its first
        // column alone. One that also spans rows counts with its full height, which can stretch
        // the extent past this row.
        if (cell.column() != column)
            continue;
        const QRectF first = layout->blockBoundingRect(body->findBlock(cell.firstPosition()));
        const QRectF last = layout->blockBoundingRect(body->findBlock(cell.lastPosition()));
        top = qMin(top, first.top());
        bottom = qMax(bottom, last.bottom());
    }
    return {top, bottom};
}

/*
 * Keeps one vertical position, in page pixels at 100 %, and uses it to draw the line, veil the
 * part above it and build the print clip. Caret and arrow keys move it only while adjusting, and
 * each move repaints just the strips affected, relying on the page that Paint recorded last.
 */
#include "editor/nursingprint/continuationline.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/pageeditor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

void ContinuationLine::FollowCaret()
{
    if (!m_adjusting)
        return;
    const double before = m_position;
    m_position = m_editor.caretPageY();
    showMove(before);
}

bool ContinuationLine::KeyDown(const QKeyEvent &event)
{
    if (!m_adjusting)
        return false;
    const double before = m_position;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        m_position = qMax(0.0, m_position - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        // The inner maximum keeps a line already below the document's end from jumping up: at
        // height 500, position 600 stays 600, while 499.5 becomes 500.
        m_position = qMin(qMax(m_position, m_editor.documentHeight()), m_position + 1);
        break;
    default:
        break;
    }
    showMove(before);
    return true;
}

void ContinuationLine::showMove(double before) const
{
    const int page = m_editor.currentPage();
    // Before the first paint no old strip is known, so the whole viewport is redrawn.
    if (m_shownPage == 0) {
        m_editor.viewport()->update();
    } else if (page == m_shownPage) {
        updateBand(page, before, m_position);
    } else {
        // The old page loses its whole veil and the new page gains one, so both strips begin at
        // the page top.
        updateBand(m_shownPage, 0, before);
        updateBand(page, 0, m_position);
    }
}

void ContinuationLine::updateBand(int pageNo, double from, double to) const
{
    // Only the strip between the old and the new line changes: the veil's edge and the line (drawn at
    // the whole pixel below the position, its ends smoothed a pixel past the page's edges).
    const QRectF page = m_editor.pageRectInViewport(pageNo - 1);
    // The position is in 100 % pixels and the viewport may be zoomed.
    const double scale = page.width() / m_editor.document()->pageSetup().pageSizePixels().width();
    const double top = page.top() + qMin(from, to) * scale;
    // Moving from 100 to 101 at scale 1 gives the strip 100 to 103, widened below to 98 to 105.
    const double bottom = page.top() + (qMax(from, to) + 2) * scale;
    m_editor.viewport()->update(QRectF(page.left(), top, page.width(), bottom - top).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void ContinuationLine::Paint(QPainter &painter, int pageNo, const QRectF &pageRect) const
{
    m_shownPage = pageNo;
    // Truncated to a whole pixel: page top 10 and position 20.6 give 31.
    const int y = int(pageRect.top() + m_position + 1);
    painter.save();
    painter.fillRect(QRectF(pageRect.left(), pageRect.top(), pageRect.width(), y - pageRect.top()),
                     QColor(128, 128, 128, 90));
    QPen pen(QColor(255, 0, 0));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawLine(QPointF(pageRect.left(), y), QPointF(pageRect.right(), y));
    painter.restore();
}

QPainterPath ContinuationLine::PrintedPart(const QRectF &pageRect, double bottomMarginPixels) const
{
    // Starts two pixels above the drawn line: with the page top at 0 and position 100, the line is
    // at 101 and the clip begins at 99.
    const double top = int(pageRect.top() + m_position - 1);
    const double bottom = pageRect.bottom() - bottomMarginPixels;
    QPainterPath path;
    if (bottom > top)
        path.addRect(QRectF(pageRect.left(), top, pageRect.width(), bottom - top));
    else
        // An empty path would print the whole page: a speck beyond the page keeps all of it out.
        path.addRect(QRectF(pageRect.left(), pageRect.bottom() + 1, 1, 1));
    return path;
}

#include "editor/nursingprint/continuationline.h"

#include "pageeditor/pageeditor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

void ContinuationLine::FollowCaret()
{
    if (!m_adjusting)
        return;
    m_position = m_editor.caretPageY();
    m_editor.viewport()->update();
}

bool ContinuationLine::KeyDown(const QKeyEvent &event)
{
    if (!m_adjusting)
        return false;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        m_position = qMax(0.0, m_position - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        m_position = qMin(qMax(m_position, m_editor.documentHeight()), m_position + 1);
        break;
    default:
        break;
    }
    m_editor.viewport()->update();
    return true;
}

void ContinuationLine::Paint(QPainter &painter, const QRectF &pageRect) const
{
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

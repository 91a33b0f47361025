/*
 * Sends mouse events either to the selection and moving that Qt provides or out as signals in
 * scene coordinates, as the flag set by setDrawing decides.
 */
#include "editor/dialogs/pictureview.h"

#include <QMouseEvent>

PictureView::PictureView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    setDragMode(QGraphicsView::RubberBandDrag);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(QColor(0xD7, 0xD7, 0xD7));
}

void PictureView::setDrawing(bool drawing)
{
    m_drawing = drawing;
    // A rubber band would otherwise compete with the shape being drawn for the same drag.
    setDragMode(drawing ? QGraphicsView::NoDrag : QGraphicsView::RubberBandDrag);
    viewport()->setCursor(drawing ? Qt::CrossCursor : Qt::ArrowCursor);
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return QGraphicsView::mousePressEvent(event);
    m_down = true;
    emit pressed(mapToScene(event->position().toPoint()), event->button());
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return QGraphicsView::mouseMoveEvent(event);
    // Moves without a press before them are dropped, so a receiver can treat each one as part of a
    // drag.
    if (m_down)
        emit moved(mapToScene(event->position().toPoint()));
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return QGraphicsView::mouseReleaseEvent(event);
    m_down = false;
    emit released(mapToScene(event->position().toPoint()), event->button());
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_drawing)
        return QGraphicsView::mouseDoubleClickEvent(event);
    emit doubleClicked(mapToScene(event->position().toPoint()));
}

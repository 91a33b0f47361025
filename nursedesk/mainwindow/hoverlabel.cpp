/*
 * Restyles a separate caption label when the mouse enters or leaves this one, and turns a left
 * release into clicked(). The caption is not created here and must exist as long as hover events
 * arrive.
 */
#include "nursedesk/mainwindow/hoverlabel.h"

#include <QMouseEvent>

HoverLabel::HoverLabel(QLabel *caption, QWidget *parent) : QLabel(parent), m_caption(caption)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    SetHovered(false);
}

void HoverLabel::SetHovered(bool hovered)
{
    QFont font = m_caption->font();
    font.setBold(hovered);
    m_caption->setFont(font);
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, hovered ? QColor(0x31, 0x38, 0x42) : QColor(0x42, 0x6B, 0x82));
    m_caption->setPalette(palette);
}

void HoverLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    SetHovered(true);
}

void HoverLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    SetHovered(false);
}

void HoverLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A press dragged off the label and released outside it emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

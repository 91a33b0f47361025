/*
 * Paints a button from three pictures, or in the style's push-button look when it has none. The
 * enter and leave events keep the hover flag and ask for a repaint, and paintEvent picks the
 * picture from that flag and the pressed state.
 */
#include "admindesk/mainwindow/firstmenubutton.h"

#include <QPainter>
#include <QStyleOptionButton>

FirstMenuButton::FirstMenuButton(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
}

bool FirstMenuButton::LoadPictures(const QString &normal, const QString &down, const QString &up)
{
    QPixmap n(normal), d(down), u(up);
    // All or nothing: HasPictures looks only at m_normal, so one bad file must clear all three, or
    // paintEvent could draw an empty picture.
    if (n.isNull() || d.isNull() || u.isNull()) {
        m_normal = m_down = m_up = QPixmap();
        return false;
    }
    m_normal = n;
    m_down = d;
    m_up = u;
    update();
    return true;
}

void FirstMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (HasPictures()) {
        // Pressed wins over hover, and the picture is stretched to the button's size.
        const QPixmap &picture = isDown() ? m_down : (m_hovered ? m_up : m_normal);
        painter.drawPixmap(rect(), picture);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    if (isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    if (m_hovered)
        option.state |= QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void FirstMenuButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FirstMenuButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

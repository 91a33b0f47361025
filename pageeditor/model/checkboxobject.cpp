/*
 * Draws check boxes as inline text objects. Qt asks for the size during layout and later passes
 * the rectangle to paint; the ticked state comes from the character format, so one shared object
 * without state serves any number of boxes.
 */
#include "pageeditor/model/checkboxobject.h"

#include "pageeditor/model/itemproperty.h"

#include <QPainter>
#include <QPainterPath>

CheckBoxObject *CheckBoxObject::instance()
{
    static CheckBoxObject object;
    return &object;
}

QSizeF CheckBoxObject::intrinsicSize(QTextDocument *, int, const QTextFormat &)
{
    return {12, 12};
}

void CheckBoxObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                const QTextFormat &format)
{
    painter->save();
    // The half-unit inset keeps the 1-wide outline inside the rectangle: 12 by 12 leaves a box of
    // 11 by 11.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::white);
    painter->drawRect(box);
    if (format.boolProperty(ItemProperty::Checked)) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.5);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.75);
        tick.lineTo(box.left() + box.width() * 0.8, box.top() + box.height() * 0.25);
        painter->setPen(QPen(Qt::black, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    }
    painter->restore();
}

/*
 * Gives a placeholder character no width and a height of 1, with painting left empty, through one
 * shared handler.
 */
#include "pageeditor/model/emptyitemobject.h"

EmptyItemObject *EmptyItemObject::instance()
{
    static EmptyItemObject object;
    return &object;
}

QSizeF EmptyItemObject::intrinsicSize(QTextDocument *, int, const QTextFormat &)
{
    return {0, 1};
}

void EmptyItemObject::drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &)
{
}

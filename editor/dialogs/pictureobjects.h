#pragma once

#include "editor/dialogs/picturenextobject.h"

#include <QByteArray>
#include <QList>
#include <QPointF>

class QGraphicsItem;
class QGraphicsScene;

// The vector objects drawn over a picture: their items, and their form on the clipboard and in the
// one-step undo (a stream of kind, placement, pen, brush, geometry, text and font per object).
namespace PictureObjects {

inline constexpr const char MimeType[] = "application/x-emr-picture-objects";

// A new object of the tool's kind spanning from to to, with the next object's settings.
QGraphicsItem *Create(PictureTool tool, const QPointF &from, const QPointF &to, const PictureNextObject &next);
// Moves the far corner (end point) of an object being drawn; a curve takes the point on.
void Extend(QGraphicsItem *item, const QPointF &from, const QPointF &to);
// The objects of the scene, the picture itself left out, in stacking order.
QList<QGraphicsItem *> Objects(const QGraphicsScene &scene);
bool IsObject(const QGraphicsItem *item);

QByteArray Save(const QList<QGraphicsItem *> &items);
// Adds the stream's objects to the scene, moved by offset; gives them.
QList<QGraphicsItem *> Load(QGraphicsScene &scene, const QByteArray &stream, const QPointF &offset = QPointF());
// Sets the font (and the text colour) of a text object; false for other objects.
bool SetFont(QGraphicsItem *item, const QFont &font, const QColor &color);
// The text of a text object; false (text untouched) for other objects.
bool TextOf(const QGraphicsItem *item, QString *text);
// Replaces the text of a text object; false for other objects.
bool SetText(QGraphicsItem *item, const QString &text);

}

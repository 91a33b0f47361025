/*
 * Turns drag points and pen settings into graphics items, lets an item grow during the drag, and
 * writes items to a byte stream and back. Each item carries a Kind number in its data, and later
 * calls choose their cast by that number alone, so it must match the item's real class. A text
 * object is a rectangle with its label as child; the label itself carries no mark. Save and Load
 * have to handle the same fields in the same order.
 */
#include "editor/dialogs/pictureobjects.h"

#include <QBrush>
#include <QDataStream>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QIODevice>
#include <QPen>

namespace PictureObjects {

namespace {

constexpr int KindKey = 0;
constexpr quint32 StreamMagic = 0x454d5250; // "EMRP"

// Counting starts at 1 because the data of an unmarked item reads as 0, which IsObject takes as
// "not an object". The numbers also go into the stream.
enum class Kind { Curve = 1, Line, Box, Ellipse, Text };

Kind kindOf(const QGraphicsItem *item)
{
    return Kind(item->data(KindKey).toInt());
}

// Dragging a movable item changes its position and not its geometry, which is why Save needs the
// transform besides the rectangle, line or path.
QGraphicsItem *mark(QGraphicsItem *item, Kind kind)
{
    item->setData(KindKey, int(kind));
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    item->setFlag(QGraphicsItem::ItemIsMovable);
    return item;
}

QPen penOf(const PictureNextObject &next)
{
    // The width is 2 scene units: as the pen is not cosmetic, outlines scale with the picture when
    // the view is zoomed.
    QPen pen(next.penColor, 2, next.penStyle);
    pen.setCosmetic(false);
    return pen;
}

QBrush brushOf(const PictureNextObject &next)
{
    QColor color = next.brushColor;
    // Alpha 110 of 255 is about 43 % cover, so the picture stays visible through a highlighter
    // box.
    if (next.highlight)
        color.setAlpha(110);
    return QBrush(color, next.brushStyle);
}

// The cast rests on textObject giving the box its label as first child; another child put before
// it would break all text functions.
QGraphicsSimpleTextItem *textChild(const QGraphicsItem *item)
{
    const auto children = item->childItems();
    return children.isEmpty() ? nullptr : static_cast<QGraphicsSimpleTextItem *>(children.first());
}

// The label is a child of the box, so it moves with it and is deleted with it. Its colour comes
// apart from the pen because the stream holds both.
QGraphicsItem *textObject(const QRectF &rect, const QPen &pen, const QBrush &brush, const QString &text,
                          const QFont &font, const QColor &color)
{
    auto *box = new QGraphicsRectItem(rect);
    box->setPen(pen);
    box->setBrush(brush);
    auto *label = new QGraphicsSimpleTextItem(text, box);
    label->setFont(font);
    label->setBrush(color);
    label->setPos(rect.topLeft());
    return mark(box, Kind::Text);
}

}

bool IsObject(const QGraphicsItem *item)
{
    // The parent test keeps a child out, so that a label is reached through its box and not as an
    // object of its own.
    return item && !item->parentItem() && item->data(KindKey).toInt() != 0;
}

// The new item belongs to the caller until it is added to a scene. None and Select draw nothing
// and give nullptr.
QGraphicsItem *Create(PictureTool tool, const QPointF &from, const QPointF &to, const PictureNextObject &next)
{
    // Lets the user drag in any direction: from (50,40) to (10,90) gives the corner (10,40) with
    // width 40 and height 50, not a negative width.
    const QRectF rect = QRectF(from, to).normalized();
    switch (tool) {
    case PictureTool::Curve: {
        QPainterPath path(from);
        path.lineTo(to);
        auto *item = new QGraphicsPathItem(path);
        item->setPen(penOf(next));
        return mark(item, Kind::Curve);
    }
    case PictureTool::Line: {
        auto *item = new QGraphicsLineItem(QLineF(from, to));
        item->setPen(penOf(next));
        return mark(item, Kind::Line);
    }
    // An eraser stroke removes nothing from the picture: it is a box like the other two and
    // differs only by the colours in the settings.
    case PictureTool::Rectangle:
    case PictureTool::Eraser:
    case PictureTool::Highlighter: {
        auto *item = new QGraphicsRectItem(rect);
        item->setPen(penOf(next));
        item->setBrush(brushOf(next));
        return mark(item, Kind::Box);
    }
    case PictureTool::Ellipse: {
        auto *item = new QGraphicsEllipseItem(rect);
        item->setPen(penOf(next));
        item->setBrush(brushOf(next));
        return mark(item, Kind::Ellipse);
    }
    case PictureTool::Text:
        return textObject(rect, penOf(next), brushOf(next), QStringLiteral("文字"), next.font, next.penColor);
    default:
        return nullptr;
    }
}

// Shapes other than a curve are rebuilt from both points on each call, so from must stay the press
// point for the whole drag. A curve ignores it and only gains a segment. An unmarked item is left
// alone.
void Extend(QGraphicsItem *item, const QPointF &from, const QPointF &to)
{
    const QRectF rect = QRectF(from, to).normalized();
    switch (kindOf(item)) {
    case Kind::Curve: {
        auto *path = static_cast<QGraphicsPathItem *>(item);
        QPainterPath p = path->path();
        p.lineTo(to);
        path->setPath(p);
        break;
    }
    case Kind::Line:
        static_cast<QGraphicsLineItem *>(item)->setLine(QLineF(from, to));
        break;
    case Kind::Box:
    case Kind::Text:
        static_cast<QGraphicsRectItem *>(item)->setRect(rect);
        // The label's position is relative to the box and does not follow setRect, so it is put
        // back into the top left corner.
        if (QGraphicsSimpleTextItem *label = textChild(item))
            label->setPos(rect.topLeft());
        break;
    case Kind::Ellipse:
        static_cast<QGraphicsEllipseItem *>(item)->setRect(rect);
        break;
    }
}

QList<QGraphicsItem *> Objects(const QGraphicsScene &scene)
{
    QList<QGraphicsItem *> objects;
    // Bottom items come first, so a Load that adds them in this order rebuilds the same stacking.
    const QList<QGraphicsItem *> items = scene.items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items)
        if (IsObject(item))
            objects << item;
    return objects;
}

// A record has no length field, so a reader cannot skip a kind it does not know; a new kind needs
// its branch in both Save and Load.
QByteArray Save(const QList<QGraphicsItem *> &items)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << StreamMagic << qint32(items.size());
    for (const QGraphicsItem *item : items) {
        const Kind kind = kindOf(item);
        // The scene transform includes the position: an item dragged by (30,20) keeps its old
        // rectangle and is restored through this translation.
        out << qint32(kind) << item->sceneTransform();
        switch (kind) {
        case Kind::Curve: {
            auto *path = static_cast<const QGraphicsPathItem *>(item);
            out << path->pen() << path->path();
            break;
        }
        case Kind::Line: {
            auto *line = static_cast<const QGraphicsLineItem *>(item);
            out << line->pen() << line->line();
            break;
        }
        case Kind::Box:
        case Kind::Text: {
            auto *box = static_cast<const QGraphicsRectItem *>(item);
            out << box->pen() << box->brush() << box->rect();
            if (kind == Kind::Text) {
                const QGraphicsSimpleTextItem *label = textChild(item);
                out << label->text() << label->font() << label->brush().color();
            }
            break;
        }
        case Kind::Ellipse: {
            auto *ellipse = static_cast<const QGraphicsEllipseItem *>(item);
            out << ellipse->pen() << ellipse->brush() << ellipse->rect();
            break;
        }
        }
    }
    return bytes;
}

// The scene owns the added items. Those read before a damaged record stay in the scene and in the
// result; an empty stream fails the magic test and adds nothing.
QList<QGraphicsItem *> Load(QGraphicsScene &scene, const QByteArray &stream, const QPointF &offset)
{
    QList<QGraphicsItem *> loaded;
    QDataStream in(stream);
    quint32 magic = 0;
    qint32 count = 0;
    in >> magic >> count;
    if (magic != StreamMagic)
        return loaded;
    // Testing the status as well as the count stops a cut-off stream at once instead of running
    // through the announced number.
    for (int i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 kind = 0;
        QTransform transform;
        QPen pen;
        QBrush brush;
        in >> kind >> transform;
        QGraphicsItem *item = nullptr;
        switch (Kind(kind)) {
        case Kind::Curve: {
            QPainterPath path;
            in >> pen >> path;
            auto *p = new QGraphicsPathItem(path);
            p->setPen(pen);
            item = mark(p, Kind::Curve);
            break;
        }
        case Kind::Line: {
            QLineF line;
            in >> pen >> line;
            auto *l = new QGraphicsLineItem(line);
            l->setPen(pen);
            item = mark(l, Kind::Line);
            break;
        }
        case Kind::Box:
        case Kind::Text:
        case Kind::Ellipse: {
            QRectF rect;
            in >> pen >> brush >> rect;
            if (Kind(kind) == Kind::Text) {
                QString text;
                QFont font;
                QColor color;
                in >> text >> font >> color;
                item = textObject(rect, pen, brush, text, font, color);
            } else if (Kind(kind) == Kind::Box) {
                auto *r = new QGraphicsRectItem(rect);
                r->setPen(pen);
                r->setBrush(brush);
                item = mark(r, Kind::Box);
            } else {
                auto *e = new QGraphicsEllipseItem(rect);
                e->setPen(pen);
                e->setBrush(brush);
                item = mark(e, Kind::Ellipse);
            }
            break;
        }
        default:
            return loaded;
        }
        // The item was built from incomplete values and is not in the scene yet, so it has to be
        // deleted here; a box takes its label along.
        if (in.status() != QDataStream::Ok) {
            delete item;
            break;
        }
        // The offset is multiplied on the right and so applies last, in scene units whatever the
        // item's own scaling: an item at (30,20) with offset (10,10) lands at (40,30).
        item->setTransform(transform * QTransform::fromTranslate(offset.x(), offset.y()));
        scene.addItem(item);
        loaded << item;
    }
    return loaded;
}

bool TextOf(const QGraphicsItem *item, QString *text)
{
    if (kindOf(item) != Kind::Text)
        return false;
    *text = textChild(item)->text();
    return true;
}

bool SetText(QGraphicsItem *item, const QString &text)
{
    if (kindOf(item) != Kind::Text)
        return false;
    textChild(item)->setText(text);
    return true;
}

bool SetFont(QGraphicsItem *item, const QFont &font, const QColor &color)
{
    if (kindOf(item) != Kind::Text)
        return false;
    QGraphicsSimpleTextItem *label = textChild(item);
    label->setFont(font);
    label->setBrush(color);
    auto *box = static_cast<QGraphicsRectItem *>(item);
    // The outline follows the text colour, but only the colour of the pen changes, so a label
    // drawn without a frame stays without one.
    QPen pen = box->pen();
    pen.setColor(color);
    box->setPen(pen);
    return true;
}

}

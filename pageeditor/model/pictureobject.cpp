/*
 * Measures and draws the inline pictures of a text document through one shared object. Both steps
 * look the image up by name in the document's resources, though measuring does so only when the
 * format lacks a width or a height. Drawing stretches the whole image into the rectangle it is
 * given.
 */
#include "pageeditor/model/pictureobject.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>

namespace {
QImage pictureOf(QTextDocument *doc, const QTextImageFormat &format)
{
    const QVariant data = doc->resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (data.userType() == QMetaType::QImage)
        return data.value<QImage>();
    if (data.userType() == QMetaType::QPixmap)
        return data.value<QPixmap>().toImage();
    QImage image;
    if (data.userType() == QMetaType::QByteArray)
        image.loadFromData(data.toByteArray());
    // The image is null if the resource has another type or its bytes cannot be decoded; both
    // callers test for that.
    return image;
}
}

PictureObject *PictureObject::instance()
{
    static PictureObject object;
    return &object;
}

QSizeF PictureObject::intrinsicSize(QTextDocument *doc, int, const QTextFormat &format)
{
    const QTextImageFormat f = format.toImageFormat();
    const bool hasWidth = f.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = f.hasProperty(QTextFormat::ImageHeight);
    QSize size(qRound(f.width()), qRound(f.height()));
    QImage image;
    if (!hasWidth || !hasHeight) {
        image = pictureOf(doc, f);
        if (image.isNull())
            return {0, 0};
        // A missing side follows the image's proportions: a 400 by 200 image with only a height of
        // 100 gets a width of 200. With neither side given, the image's own size is used.
        if (!hasWidth)
            size.setWidth(hasHeight ? qRound(size.height() * (image.width() / qreal(image.height()))) : image.width());
        if (!hasHeight)
            size.setHeight(hasWidth ? qRound(size.width() * (image.height() / qreal(image.width()))) : image.height());
    }
    const QPaintDevice *device = doc->documentLayout()->paintDevice();
    // Sizes count 96 units per inch, so a 192 dpi paint device doubles them.
    const double scale = device ? device->logicalDpiY() / 96.0 : 1.0;
    return QSizeF(size) * scale;
}

void PictureObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int,
                               const QTextFormat &format)
{
    const QImage image = pictureOf(doc, format.toImageFormat());
    if (!image.isNull())
        painter->drawImage(rect, image, image.rect());
}

/*
 * Paints the card pictures in code, so no image files are needed. They are drawn on first request
 * and kept in function-local statics, so the returned references stay valid until the program
 * ends.
 */
#include "patients/cardpictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

QImage portrait(bool woman)
{
    QImage image(48, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cloth = woman ? QColor(214, 92, 140) : QColor(58, 102, 170);
    const QColor hair = woman ? QColor(96, 56, 32) : QColor(40, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(cloth);
    p.drawRoundedRect(QRectF(6, 38, 36, 26), 10, 10);
    p.setBrush(hair);
    if (woman)
        p.drawRoundedRect(QRectF(11, 8, 26, 34), 12, 12);
    else
        p.drawEllipse(QRectF(13, 7, 22, 16));
    // The face goes over the hair, which stays visible as a rim: 4 pixels on each side for the
    // woman.
    p.setBrush(QColor(250, 214, 180));
    p.drawEllipse(QRectF(15, 12, 18, 24));
    return image;
}

QImage marker()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 80, 20));
    p.drawPolygon(QPolygon({QPoint(2, 4), QPoint(9, 4), QPoint(9, 1), QPoint(15, 8), QPoint(9, 15), QPoint(9, 12),
                            QPoint(2, 12)}));
    return image;
}

} // namespace

namespace CardPictures {

const QImage &Portrait(int index)
{
    static const QImage woman = portrait(true);
    static const QImage man = portrait(false);
    // An index other than 0 gives the man.
    return index == 0 ? woman : man;
}

const QImage &Marker()
{
    static const QImage image = marker();
    return image;
}

} // namespace CardPictures

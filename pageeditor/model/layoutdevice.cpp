/*
 * Keeps one small static image purely for its resolution: 96 / 0.0254 rounds to 3780 dots per
 * metre.
 */
#include "pageeditor/model/layoutdevice.h"

#include <QImage>

QPaintDevice *layoutDevice()
{
    static QImage device = [] {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(96 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

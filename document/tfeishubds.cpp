/*
 * Renders a fraction into Bitmap. Draw stores the two texts, has Layout measure them and size the
 * image, then paints into the rectangles Layout left behind.
 */
#include "document/tfeishubds.h"

#include "document/expressionmetrics.h"

#include <QPainter>

void TFeiShuBds::Draw(const QString &numerator, const QString &denominator, bool showLine, const QFont &font,
                      const QColor &color)
{
    Numerator = ExpressionMetrics::shown(numerator);
    Denominator = ExpressionMetrics::shown(denominator);
    ShowLine = showLine;
    // Must come before the painter is opened, because Layout replaces Bitmap with a new image.
    Layout(font);
    Bitmap.fill(Qt::white);
    QPainter painter(&Bitmap);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(NumeratorRect, Qt::AlignCenter, Numerator);
    painter.drawText(DenominatorRect, Qt::AlignCenter, Denominator);
    if (ShowLine) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(0, DenominatorRect.top(), Width, DenominatorRect.top());
    }
}

void TFeiShuBds::Layout(const QFont &font)
{
    // Measuring needs an image to work against, so the first call starts from a single pixel.
    if (Bitmap.isNull())
        Bitmap = QImage(1, 1, QImage::Format_RGB32);
    const ExpressionMetrics measure(font, Bitmap);
    const QSize r = measure.extent(QStringLiteral("test"));
    const QSize n = measure.extent(Numerator);
    const QSize d = measure.extent(Denominator);
    const int line = n.height() != 0 ? n.height() : d.height() != 0 ? d.height() : r.height();
    NumeratorRect = QRect(0, 0, n.width(), n.height());
    DenominatorRect = QRect(0, line, d.width(), d.height());
    // The narrower text is centred over the wider one: widths 20 and 50 shift the numerator right
    // by 15 and make Width 50.
    if (d.width() > n.width()) {
        NumeratorRect.translate((d.width() - n.width()) / 2, 0);
        Width = d.width();
    } else {
        DenominatorRect.translate((n.width() - d.width()) / 2, 0);
        Width = n.width();
    }
    // Two texts without width would give a null image that cannot be painted on, so the sample's
    // width stands in.
    if (Width == 0)
        Width = r.width();
    Height = 2 * line;
    Bitmap = QImage(Width, Height, QImage::Format_RGB32);
}

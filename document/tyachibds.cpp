/*
 * Renders four texts around a cross into Bitmap. Draw stores the texts in Quadrant order, Layout
 * turns their measured sizes into rectangles and a new image, and Draw then paints the texts and
 * the two lines.
 */
#include "document/tyachibds.h"

#include "document/expressionmetrics.h"

#include <QPainter>

void TYaChiBDS::Draw(const QString &topLeft, const QString &topRight, const QString &bottomLeft,
                     const QString &bottomRight, const QFont &font, const QColor &color)
{
    Texts = {ExpressionMetrics::shown(topLeft), ExpressionMetrics::shown(topRight),
             ExpressionMetrics::shown(bottomLeft), ExpressionMetrics::shown(bottomRight)};
    // Replaces Bitmap, so it has to run before a painter is opened on it.
    Layout(font);
    Bitmap.fill(Qt::white);
    QPainter painter(&Bitmap);
    painter.setFont(font);
    painter.setPen(color);
    for (Quadrant q : {TopLeft, BottomLeft, TopRight, BottomRight})
        painter.drawText(Rects[q], Qt::AlignCenter, Texts[q]);
    painter.setPen(QPen(Qt::black, 1));
    const int leftWidth = Rects[TopLeft].width();
    painter.drawLine(0, LineHeight, 2 * Width, LineHeight);
    painter.drawLine(leftWidth, 0, leftWidth, 2 * LineHeight);
}

void TYaChiBDS::Layout(const QFont &font)
{
    if (Bitmap.isNull())
        Bitmap = QImage(1, 1, QImage::Format_RGB32);
    const ExpressionMetrics measure(font, Bitmap);
    const QSize r = measure.extent(QStringLiteral("test"));
    std::array<QSize, 4> sizes;
    for (int q = 0; q < 4; ++q)
        sizes[q] = measure.extent(Texts[q]);
    // Both rows take their height from the sample text, so empty quadrants do not move the
    // horizontal line.
    LineHeight = r.height();
    // A tie takes the bottom text.
    const QSize left = sizes[TopLeft].width() > sizes[BottomLeft].width() ? sizes[TopLeft] : sizes[BottomLeft];
    // Each column is as wide as its wider text: left widths 30 and 10 with right widths 20 and 40
    // give columns of 30 and 40, Width 70 and the vertical line at x = 30.
    const QSize right = sizes[TopRight].width() > sizes[BottomRight].width() ? sizes[TopRight] : sizes[BottomRight];
    Rects[TopLeft] = QRect(0, 0, left.width(), left.height());
    Rects[BottomLeft] = QRect(0, LineHeight, left.width(), left.height());
    Rects[TopRight] = QRect(left.width(), 0, right.width(), right.height());
    Rects[BottomRight] = QRect(left.width(), LineHeight, right.width(), right.height());
    Width = left.width() + right.width();
    // At least one pixel wide, as a zero width would make the image null.
    Bitmap = QImage(qMax(Width, 1), 2 * LineHeight, QImage::Format_RGB32);
}

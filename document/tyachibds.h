/*
 * Holds the finished image together with the texts and geometry it was drawn from.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>

class QFont;

// Draws a four-quadrant expression (tooth positions): four texts around a cross.
class TYaChiBDS {
public:
    // These values index Texts and Rects, so their order must match the one in which Draw fills
    // Texts.
    enum Quadrant { TopLeft, TopRight, BottomLeft, BottomRight };

    void Draw(const QString &topLeft, const QString &topRight, const QString &bottomLeft, const QString &bottomRight,
              const QFont &font, const QColor &color);

    QImage Bitmap;
    std::array<QString, 4> Texts;
    int Width = 0;
    int LineHeight = 0;
    std::array<QRect, 4> Rects;

private:
    void Layout(const QFont &font);
};

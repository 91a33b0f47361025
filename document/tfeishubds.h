#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QFont;

// Draws a fraction: the numerator over the denominator, with or without the fraction line.
class TFeiShuBds {
public:
    void Draw(const QString &numerator, const QString &denominator, bool showLine, const QFont &font,
              const QColor &color);

    QImage Bitmap;
    QString Numerator;
    QString Denominator;
    bool ShowLine = false;
    int Width = 0;
    int Height = 0;
    QRect NumeratorRect;
    QRect DenominatorRect;

private:
    void Layout(const QFont &font);
};

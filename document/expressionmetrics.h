#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QSize>
#include <QString>

// Text extents of the expression drawers, measured as Unicode text on the drawer's bitmap.
struct ExpressionMetrics {
    ExpressionMetrics(const QFont &font, const QImage &device) : metrics(font, &device) {}
    QSize extent(const QString &text) const { return {metrics.horizontalAdvance(text), metrics.height()}; }
    // A text that is blank is drawn as one space.
    static QString shown(const QString &text) { return text.trimmed().isEmpty() ? QStringLiteral(" ") : text; }

    QFontMetrics metrics;
};

#pragma once

#include <QColor>
#include <QString>

// One numbered paragraph style. Indents and spacing are in layout pixels (96 per inch).
struct ParagraphStyle
{
    enum class Alignment { Left, Center, Right, Justify };
    // The values a stream can carry.
    static constexpr double MaxLength = 100000;
    static constexpr int MinLineSpacing = 10;
    static constexpr int MaxLineSpacing = 1000;
    static constexpr double MaxBorderWidth = 100;

    QString name;
    Alignment alignment = Alignment::Left;
    double leftIndent = 0;
    double rightIndent = 0;
    double firstIndent = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;
    int lineSpacingPercent = 100;
    QColor backColor;
    double borderWidth = 0;
    QColor borderColor;
    bool standard = true;

    bool sameLook(const ParagraphStyle &other) const;
    bool operator==(const ParagraphStyle &other) const;
};

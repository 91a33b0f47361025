#pragma once

#include <QColor>
#include <QString>

// One numbered text style of the style table. Colours left invalid mean "no colour" (the
// stream keeps them as such), so hiding a back colour and giving it back is exact.
struct TextStyle
{
    enum class VerticalPosition { Normal, Superscript, Subscript };
    // The font sizes a stream can carry.
    static constexpr double MinSizePt = 1;
    static constexpr double MaxSizePt = 1638;
    static constexpr int MinCharSpacing = -100;
    static constexpr int MaxCharSpacing = 1000;

    QString name;
    QString fontName = QStringLiteral("宋体");
    double sizePt = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool overline = false;
    bool allCaps = false;
    VerticalPosition position = VerticalPosition::Normal;
    QColor color = Qt::black;
    QColor backColor;
    QColor hoverColor;
    QColor hoverBackColor;
    int charSpacing = 0;
    bool hypertext = false;
    bool protectModify = false;
    bool protectDelete = false;
    bool standard = true;

    // Equality over every property but the name and the standard mark: what a style
    // conversion compares when it looks for an existing style.
    bool sameLook(const TextStyle &other) const;
    bool operator==(const TextStyle &other) const;
};

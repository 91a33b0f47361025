/*
 * Resets a style table to its standard and then recolours styles 1 and 2, leaving the last touches
 * on style 2 to the caller.
 */
#include "editor/record/standardstyles.h"

#include "pageeditor/model/styletable.h"

QColor BgrColor(int value)
{
    // 13696483 is 0xD0FDE3, which splits into red 227, green 253 and blue 208.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

void SetStandardStyles(StyleTable &styles, const std::function<void(TextStyle &modify)> &finishModify)
{
    styles.resetToStandard();
    TextStyle keywords = styles.textStyle(1);
    keywords.color = Qt::black;
    keywords.backColor = BgrColor(13696483);
    keywords.hoverBackColor = BgrColor(9632446);
    keywords.hoverColor = Qt::black;
    keywords.hypertext = true;
    styles.setTextStyle(1, keywords);
    TextStyle modify = styles.textStyle(2);
    modify.backColor = BgrColor(100);
    finishModify(modify);
    styles.setTextStyle(2, modify);
}

/*
 * Compares paragraph styles at two levels: formatting alone, or formatting together with the name
 * and the standard flag.
 */
#include "pageeditor/model/paragraphstyle.h"

bool ParagraphStyle::sameLook(const ParagraphStyle &o) const
{
    // Lengths are often zero, where qFuzzyCompare would accept no rounding difference; adding 1
    // gives it a usable scale.
    return alignment == o.alignment && qFuzzyCompare(1 + leftIndent, 1 + o.leftIndent)
        && qFuzzyCompare(1 + rightIndent, 1 + o.rightIndent) && qFuzzyCompare(1 + firstIndent, 1 + o.firstIndent)
        && qFuzzyCompare(1 + spaceBefore, 1 + o.spaceBefore) && qFuzzyCompare(1 + spaceAfter, 1 + o.spaceAfter)
        && lineSpacingPercent == o.lineSpacingPercent && backColor == o.backColor
        && qFuzzyCompare(1 + borderWidth, 1 + o.borderWidth) && borderColor == o.borderColor;
}

bool ParagraphStyle::operator==(const ParagraphStyle &o) const
{
    return name == o.name && standard == o.standard && sameLook(o);
}

/*
 * Compares styles at two levels: sameLook ignores the name and the standard mark, and operator==
 * adds them, so two styles can look the same and still differ.
 */
#include "pageeditor/model/textstyle.h"

bool TextStyle::sameLook(const TextStyle &o) const
{
    // Sizes match within a relative tolerance, so rounding in a computed size does not make a
    // different style; the other properties must match exactly.
    return fontName == o.fontName && qFuzzyCompare(sizePt, o.sizePt) && bold == o.bold && italic == o.italic
        && underline == o.underline && strikeOut == o.strikeOut && overline == o.overline && allCaps == o.allCaps
        && position == o.position && color == o.color && backColor == o.backColor && hoverColor == o.hoverColor
        && hoverBackColor == o.hoverBackColor && charSpacing == o.charSpacing && hypertext == o.hypertext
        && protectModify == o.protectModify && protectDelete == o.protectDelete;
}

bool TextStyle::operator==(const TextStyle &o) const
{
    return name == o.name && standard == o.standard && sameLook(o);
}

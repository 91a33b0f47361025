#pragma once

#include <QColor>
#include <functional>

class StyleTable;
struct TextStyle;

// A platform colour value: blue in the high byte.
QColor BgrColor(int value);

// The text styles a record starts with in the record editor and in the nursing editor: the standard
// table, keywords (style 1) as black hypertext on their own back colour, and changed text (style 2) on
// its back colour, which each editor finishes with `finishModify` before it is stored.
void SetStandardStyles(StyleTable &styles, const std::function<void(TextStyle &modify)> &finishModify);

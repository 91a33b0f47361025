#pragma once

#include "pageeditor/model/editorarea.h"

// What the page editor's input, painting and geometry share.
namespace ViewMetrics {
// Grey space around and between the pages, in viewport pixels.
constexpr int pageGap = 16;

inline int areaIndex(EditorArea a)
{
    return a == EditorArea::Header ? 0 : a == EditorArea::Body ? 1 : 2;
}
}

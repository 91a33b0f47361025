#pragma once

#include <QTextFormat>

// Our own properties on the text formats of an area document. A text run keeps its style
// number, tag and hint in its character format; Qt merges runs only when all of them match,
// so a tagged run stays one run.
namespace ItemProperty {
enum : int {
    StyleNo = QTextFormat::UserProperty + 1,
    Tag,
    Hint,
    PictureName,
    PictureAlign,
    PictureKey,
    Checked,
    ParagraphNo,
    TableTag,
    Ruler,
};
// EmptyItemObject holds the place of a text item whose text is empty (an element waiting for
// its value): a character of no width carrying the item's style, tag and hint.
enum : int { CheckBoxObject = QTextFormat::UserObject + 1, EmptyItemObject };
}

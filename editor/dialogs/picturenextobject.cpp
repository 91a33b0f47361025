/*
 * Keeps the pen and brush settings from one object to the next, changing only the fields a tool
 * choice, a colour pick or a press has a say in and leaving the others as they were.
 */
#include "editor/dialogs/picturenextobject.h"

void PictureNextObject::ChooseTool(PictureTool tool)
{
    switch (tool) {
    case PictureTool::Rectangle:
        highlight = false;
        brushStyle = Qt::NoBrush;
        break;
    case PictureTool::Eraser:
        penColor = Qt::white;
        brushColor = Qt::white;
        brushStyle = Qt::SolidPattern;
        highlight = false;
        break;
    case PictureTool::Highlighter:
        highlight = true;
        brushStyle = Qt::SolidPattern;
        break;
    default:
        break;
    }
}

void PictureNextObject::SetFromGrid(const QColor &foreground, const QColor &background)
{
    penColor = foreground;
    brushColor = background;
}

void PictureNextObject::Press(PictureTool tool, Qt::MouseButton button, const QColor &swatch)
{
    penStyle = tool == PictureTool::Text && button == Qt::LeftButton ? Qt::NoPen : Qt::SolidLine;
    // The eraser keeps the white pen that ChooseTool gave it, so its outline covers the picture
    // just as its fill does.
    if (tool != PictureTool::Eraser)
        penColor = swatch;
    brushColor = tool == PictureTool::Highlighter ? swatch : QColor(Qt::white);
    brushStyle = tool == PictureTool::Highlighter || tool == PictureTool::Eraser ? Qt::SolidPattern : Qt::NoBrush;
}

#pragma once

#include <QColor>
#include <QFont>
#include <Qt>

// The picture editor's drawing tools; None is the state before any tool is chosen.
enum class PictureTool { None, Select, Curve, Line, Rectangle, Ellipse, Text, Eraser, Highlighter };

// Pen and brush of the next object drawn on the picture. Choosing a tool and the colour grid set
// them; every press on the picture then settles them for the object it starts.
class PictureNextObject {
public:
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor penColor = Qt::black;
    QColor brushColor = Qt::white;
    Qt::BrushStyle brushStyle = Qt::NoBrush;
    bool highlight = false;
    QFont font;

    // The settings the tool's command makes.
    void ChooseTool(PictureTool tool);
    // The grid's foreground and background colours.
    void SetFromGrid(const QColor &foreground, const QColor &background);
    // At a press with the button while the tool is down; swatch is the pen colour shown beside the grid.
    void Press(PictureTool tool, Qt::MouseButton button, const QColor &swatch);
};

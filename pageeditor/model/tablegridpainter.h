#pragma once

#include <QRectF>

class QPainter;
class QTextDocument;

// Draws the dotted grid of cells that have no border of their own, so the layout of
// borderless tables can be seen while editing. Only for the screen: paper never shows it.
class TableGridPainter
{
public:
    // `clip` is in the document's own coordinates; tables outside it are skipped.
    static void paint(QPainter *painter, const QTextDocument *document, const QRectF &clip);
};

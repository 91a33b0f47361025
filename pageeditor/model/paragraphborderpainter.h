#pragma once

#include <QRectF>

class QPainter;
class QTextDocument;
class StyleTable;

// Draws the borders of paragraphs whose style has a border width, around their lines and
// in the style's colour (black when none is stored). Neighbouring paragraphs of one style
// in the same frame share one border, as one bordered passage.
class ParagraphBorderPainter
{
public:
    // `clip` is in the document's own coordinates; paragraphs outside it are skipped.
    static void paint(QPainter *painter, const QTextDocument *document, const StyleTable &styles, const QRectF &clip);
};

#pragma once

#include <QRectF>
#include <functional>

class QPainter;
class QTextDocument;

// Calls a host's drawing over every text run of an area once the text itself is drawn:
// one call per run and line, with the run's rectangle in the area's coordinates and its
// text style number. Hosts mark text the styles cannot express (traced, struck-out text).
class TextRunPainter
{
public:
    using Hook = std::function<void(QPainter *painter, const QRectF &runRect, int styleNo)>;

    // `clip` is in the document's own coordinates; lines outside it are skipped.
    static void paint(QPainter *painter, const QTextDocument *document, const QRectF &clip, const Hook &hook);
};

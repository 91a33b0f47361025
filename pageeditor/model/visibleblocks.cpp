#include "pageeditor/model/visibleblocks.h"

#include "pageeditor/model/linescanner.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

VisibleBlocks VisibleBlocks::in(const QTextDocument *doc, const QRectF &clip)
{
    VisibleBlocks range;
    if (!clip.isValid()) {
        range.first = doc->begin();
        range.endPosition = doc->characterCount();
        return range;
    }
    const LineScanner scanner(doc);
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const int top = qMax(0, layout->hitTest(QPointF(clip.left() + 1, clip.top()), Qt::FuzzyHit));
    const int bottom = qMax(0, layout->hitTest(QPointF(clip.left() + 1, clip.bottom()), Qt::FuzzyHit));
    range.first = doc->findBlock(scanner.elementStart(top));
    // One block more each way: what is drawn around a paragraph may reach past its lines.
    if (range.first.previous().isValid())
        range.first = range.first.previous();
    const QTextBlock last = doc->findBlock(scanner.elementEnd(bottom));
    range.endPosition = last.isValid() ? last.position() + last.length() : doc->characterCount();
    return range;
}

/*
 * Cuts the text near a clip into pieces that each lie on one line and passes every piece that
 * meets the clip to the hook. VisibleBlocks narrows the document to a span of blocks, and each
 * block's fragments are then matched against the lines of its layout. Without a hook no block is
 * visited.
 */
#include "pageeditor/model/textrunpainter.h"

#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/visibleblocks.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

void TextRunPainter::paint(QPainter *painter, const QTextDocument *doc, const QRectF &clip, const Hook &hook)
{
    if (!hook)
        return;
    const VisibleBlocks visible = VisibleBlocks::in(doc, clip);
    for (QTextBlock b = visible.first; b.isValid() && b.position() < visible.endPosition; b = b.next()) {
        const QTextLayout *layout = b.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        const QRectF blockRect = doc->documentLayout()->blockBoundingRect(b);
        if (!blockRect.intersects(clip))
            continue;
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            // Pictures and other inline objects are fragments too, but they are not text and get
            // no call.
            if (!fragment.isValid() || f.isImageFormat() || f.objectType() != QTextFormat::NoObject)
                continue;
            const int styleNo = f.intProperty(ItemProperty::StyleNo);
            // Fragments count from the start of the document and lines from the start of their
            // block, so the block's position is taken off before they are compared.
            const int start = fragment.position() - b.position();
            const int end = start + fragment.length();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // A fragment from 5 to 25 over lines of ten characters gives 5 to 10, 10 to 20 and
                // 20 to 25. Lines it does not reach give an empty range and are skipped.
                const int from = qMax(start, line.textStart());
                const int to = qMin(end, line.textStart() + line.textLength());
                if (to <= from)
                    continue;
                const double x0 = line.cursorToX(from);
                const double x1 = line.cursorToX(to);
                // In right-to-left text the end can lie left of the start, so the smaller x and
                // the absolute difference keep the width from going negative.
                const QRectF run(blockRect.left() + qMin(x0, x1), blockRect.top() + line.y(), qAbs(x1 - x0),
                                 line.height());
                if (run.intersects(clip)) {
                    painter->save();
                    hook(painter, run, styleNo);
                    painter->restore();
                }
            }
        }
    }
}

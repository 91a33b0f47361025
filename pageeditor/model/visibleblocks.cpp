#include "pageeditor/model/visibleblocks.h"

#include "pageeditor/model/linescanner.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <utility>

namespace {

const QTextTable *tableAt(const QTextDocument *doc, int position)
{
    QTextCursor c(const_cast<QTextDocument *>(doc));
    c.setPosition(position);
    return c.currentTable();
}

// The first and last positions of the cells of the row at a position, cells that reach into the
// row from the rows above or below it included.
std::pair<int, int> rowBounds(const QTextTable *table, int position)
{
    const int row = table->cellAt(position).row();
    int first = table->lastPosition();
    int last = table->firstPosition();
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        first = qMin(first, cell.firstPosition());
        last = qMax(last, cell.lastPosition());
    }
    return {first, last};
}

}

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
    int start = scanner.elementStart(top);
    int end = scanner.elementEnd(bottom);
    // In a table only the rows at the clip's ends and between them: the cells lie in the
    // document row by row.
    if (const QTextTable *table = tableAt(doc, top))
        start = rowBounds(table, top).first;
    if (const QTextTable *table = tableAt(doc, bottom))
        end = rowBounds(table, bottom).second;
    range.first = doc->findBlock(start);
    // One block more each way: what is drawn around a paragraph may reach past its lines.
    if (range.first.previous().isValid())
        range.first = range.first.previous();
    const QTextBlock last = doc->findBlock(end);
    range.endPosition = last.isValid() ? last.position() + last.length() : doc->characterCount();
    return range;
}

/*
 * Fills out short lines around the caret by widening the spacing of just enough characters to
 * reach the right margin. JustifyParagraph finds the caret's paragraph in the item list, maps it
 * onto the laid-out line pieces, and works out a range of characters to widen for each short line.
 * The editor's JustifyConversion is then run on each range. Items and pieces are read once
 * beforehand, so all ranges are computed before the first conversion changes the document.
 */
#include "document/services/cemr.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QVector>
#include <cmath>

namespace {

struct Range {
    int fromItem;
    int fromOffset;
    int toItem;
    int toOffset;
};

}

int CEmr::WidenedStyle(StyleTable &styles, int styleNo)
{
    // An invalid number comes back unchanged. Otherwise a copy is widened and looked up, so text
    // that shares the original style keeps its spacing.
    if (!styles.isValidTextStyle(styleNo))
        return styleNo;
    TextStyle widened = styles.textStyle(styleNo);
    widened.charSpacing = 1;
    return styles.findOrAppendTextStyle(widened);
}

void CEmr::JustifyParagraph(PageEditor &editor)
{
    PageDocument &document = *editor.document();
    const EditorArea area = editor.activeArea();
    const StyleTable &styles = *document.styles();
    const QVector<DocumentItem> items = document.items(area);
    if (items.isEmpty())
        return;
    const int caretItem = editor.caretItemNo();
    const int caretOffset = editor.caretOffset();
    const int lastItem = items.size() - 1;

    int first = qBound(0, caretItem, lastItem);
    while (first > 0 && !items.at(first).startsParagraph())
        --first;
    int end = first;
    if (first < lastItem) {
        end = first + 1;
        while (end < lastItem && !items.at(end).startsParagraph())
            ++end;
    }
    editor.selectItems(first, 0, first, 0);

    const ::PageSetup &page = document.pageSetup();
    const int limit = int(::PageSetup::mmToPixels(page.widthMm) - ::PageSetup::mmToPixels(page.rightMm));

    const QVector<PageRenderer::LinePiece> pieces = editor.renderer().linePieces(area);
    const int lastPiece = pieces.size() - 1;
    int from = -1;
    int to = -1;
    for (int i = 0; i < pieces.size(); ++i) {
        if (from < 0 && pieces[i].itemNo == first)
            from = i;
        if (pieces[i].itemNo == end) {
            to = i;
            break;
        }
    }
    if (from < 0 || to < 0)
        return;
    while (to < lastPiece && pieces[to].itemNo == end)
        ++to;

    auto widenable = [&](const PageRenderer::LinePiece &piece) {
        const DocumentItem &item = items.at(piece.itemNo);
        return item.isText() && styles.isValidTextStyle(item.styleNo())
            && styles.textStyle(item.styleNo()).charSpacing != 1;
    };

    QVector<Range> ranges;
    int lineStart = from;
    // A line is closed by the piece that starts the next one, so m - 1 is its last piece. A line
    // with no later line start up to this bound is left alone.
    for (int m = from + 1; m <= to; ++m) {
        if (!pieces[m].startsLine)
            continue;
        const int s = lineStart;
        lineStart = m;
        const PageRenderer::LinePiece &last = pieces[m - 1];
        const double lineEnd = last.left + last.width;
        if (lineEnd >= limit)
            continue;
        // Each missing pixel is worth one character: with a limit of 700 and a line ending at
        // 690.4, the shortfall is 9.
        const int shortfall = int(std::floor(limit - lineEnd));
        if (shortfall <= 0)
            continue;
        // The walk stops inside the piece that reaches the shortfall, or at the line's last piece
        // when the line has fewer characters to widen.
        int counted = 0;
        int j = s;
        for (; j < m; ++j) {
            if (!widenable(pieces[j]))
                continue;
            counted += pieces[j].length;
            if (counted > shortfall)
                break;
        }
        if (j == m) {
            ranges.append({pieces[s].itemNo, pieces[s].offset, last.itemNo, last.offset + last.length});
            continue;
        }
        const PageRenderer::LinePiece &stop = pieces[j];
        // Takes back the characters counted beyond the shortfall. With a shortfall of 9 and pieces
        // of 6 and 8 characters, counted is 14, so the range ends 5 before the second piece's end,
        // after 3 of its characters.
        ranges.append({pieces[s].itemNo, pieces[s].offset, stop.itemNo, stop.offset + stop.length - (counted - shortfall)});
    }

    // Applied from the last range to the first: restyling part of an item can split it and shift
    // the item numbers behind it, while those in front stay valid.
    for (int r = ranges.size() - 1; r >= 0; --r) {
        const Range &range = ranges.at(r);
        editor.selectItems(range.fromItem, range.fromOffset, range.toItem, range.toOffset);
        editor.applyStyleConversion(JustifyConversion);
        editor.clearSelection();
    }
    editor.setFocus();
    editor.setCaret(caretItem, caretOffset);
}

/*
 * Turns the three laid-out areas into pages: paints a page for screen or paper and converts
 * between text positions and points on the page. The body is one tall column, so its coordinates
 * differ from the page's by the body's corner and the page's top; caret, hit testing and painting
 * all apply that same shift. On screen a strip of the column is drawn through the document's
 * layout, while printBody draws by itself the lines of paragraphs that began above the printed
 * strip. Page tops come from the document's page layout, which brings itself up to date when
 * asked.
 */
#include "pageeditor/model/pagerenderer.h"

#include "pageeditor/model/blocklayout.h"
#include "pageeditor/model/linescanner.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/paragraphborderpainter.h"
#include "pageeditor/model/tablegridpainter.h"
#include "pageeditor/model/visibleblocks.h"

#include <QTextTable>

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace {
// The order of the states in Options::areas; code that fills them has to use the same one.
int areaIndex(EditorArea a)
{
    return a == EditorArea::Header ? 0 : a == EditorArea::Body ? 1 : 2;
}

// The caret's box at a position, one pixel wide, in the area's own coordinates before any page
// shift. Empty when the position has no block.
QRectF positionRect(QTextDocument *doc, int position)
{
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid() || !block.layout())
        return {};
    const QTextLayout *layout = block.layout();
    const QRectF blockRect = doc->documentLayout()->blockBoundingRect(block);
    const int rel = position - block.position();
    QTextLine line = layout->lineForTextPosition(rel);
    if (!line.isValid()) {
        // A paragraph without lines still gets a caret, as tall as its font.
        if (layout->lineCount() == 0)
            return QRectF(blockRect.topLeft(), QSizeF(1, QFontMetricsF(block.charFormat().font()).height()));
        line = layout->lineAt(layout->lineCount() - 1);
    }
    const double x = line.cursorToX(rel);
    return QRectF(blockRect.left() + x, blockRect.top() + line.y(), 1, line.height());
}
}

// Splits each item into the parts that lie on separate lines. An item of 30 characters starting at
// offset 10 of a paragraph whose lines hold 25 gives two pieces: offset 0, length 15, in mid-line,
// and offset 15, length 15, at a line start. A table gives a single piece of length 0 for its
// whole frame. The left edges are in page coordinates.
QVector<PageRenderer::LinePiece> PageRenderer::linePieces(EditorArea area) const
{
    QTextDocument *doc = m_doc.area(area);
    const double areaLeft = bodyRect().left();
    const QVector<DocumentItem> items = m_doc.items(area);
    QVector<LinePiece> pieces;
    for (int no = 0; no < items.size(); ++no) {
        const DocumentItem &item = items.at(no);
        if (item.isTable()) {
            const QRectF r = doc->documentLayout()->frameBoundingRect(item.table());
            pieces.push_back({no, 0, 0, areaLeft + r.left(), r.width(), true});
            continue;
        }
        const QTextBlock block = doc->findBlock(item.position());
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const double blockLeft = areaLeft + doc->documentLayout()->blockBoundingRect(block).left();
        const int start = item.position() - block.position();
        const int end = start + item.length();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int from = qMax(start, line.textStart());
            const int to = qMin(end, line.textStart() + line.textLength());
            // Lines the item doesn't touch are passed over, but an empty item is let through,
            // since it has no characters to overlap a line with.
            if (to < from || (to == from && item.length() > 0))
                continue;
            const double x0 = line.cursorToX(from);
            const double x1 = line.cursorToX(to);
            pieces.push_back({no, from - start, to - from, blockLeft + x0, x1 - x0, from == line.textStart()});
            // At a wrap an empty item would match both the end of one line and the start of the
            // next; only the first counts.
            if (item.length() == 0)
                break;
        }
    }
    return pieces;
}

int PageRenderer::pageCount() const
{
    return m_doc.pageCount();
}

QRectF PageRenderer::pageRect() const
{
    return QRectF(QPointF(0, 0), m_doc.pageSetup().pageSizePixels());
}

QRectF PageRenderer::bodyRect() const
{
    return m_doc.bodyRect();
}

double PageRenderer::bodyPageHeight() const
{
    return m_doc.bodyRect().height();
}

double PageRenderer::pageTop(int index) const
{
    return m_doc.pageLayout().pageTop(m_doc.area(EditorArea::Body), index);
}

QPointF PageRenderer::headerOrigin() const
{
    const PageSetup &s = m_doc.pageSetup();
    return {PageSetup::mmToPixels(s.leftMm), PageSetup::mmToPixels(s.headerMm)};
}

// The footer is anchored at its lower edge and grows upwards: on a page 1000 high, with a distance
// of 40 and text 60 high, it starts at 900.
QPointF PageRenderer::footerOrigin() const
{
    const PageSetup &s = m_doc.pageSetup();
    const double height = m_doc.area(EditorArea::Footer)->size().height();
    return {PageSetup::mmToPixels(s.leftMm), pageRect().height() - PageSetup::mmToPixels(s.footerMm) - height};
}

int PageRenderer::pageOfBodyPosition(int position) const
{
    const QRectF r = positionRect(m_doc.area(EditorArea::Body), position);
    // The half pixel keeps a line that rounding left just above its page's top on that page: 989.8
    // with a top of 990 is looked up as 990.3.
    return m_doc.pageLayout().pageOfY(m_doc.area(EditorArea::Body), r.top() + 0.5);
}

QRectF PageRenderer::caretRect(EditorArea area, int position) const
{
    QRectF r = positionRect(m_doc.area(area), position);
    switch (area) {
    case EditorArea::Header: return r.translated(headerOrigin());
    case EditorArea::Footer: return r.translated(footerOrigin());
    case EditorArea::Body: {
        const int page = pageOfBodyPosition(position);
        // With the body at 100 on the page and a page top of 990, a line at 1010 in the column
        // shows at 120.
        return r.translated(bodyRect().topLeft() - QPointF(0, pageTop(page)));
    }
    }
    return r;
}

// Maps a point on page `index` to an area and a text position. Each point gives a result, because
// whatever lies above the body counts as header and whatever lies below it as footer, and
// coordinates are then pulled inside the area. Both out pointers must be valid.
bool PageRenderer::hitTest(int index, const QPointF &p, EditorArea *area, int *position) const
{
    const QRectF body = bodyRect();
    EditorArea hit = EditorArea::Body;
    QPointF local;
    if (p.y() < body.top()) {
        hit = EditorArea::Header;
        local = p - headerOrigin();
    } else if (p.y() >= body.bottom()) {
        hit = EditorArea::Footer;
        local = p - footerOrigin();
    } else {
        // A page may end short of the body's height. With 990 of 1000 filled, a click at 995 is
        // taken as 989, so it lands on this page's last line and not on the first line of the
        // next.
        local = p - body.topLeft();
        local.setY(qMin(local.y(), m_doc.pageLayout().pageContentHeight(m_doc.area(EditorArea::Body), index) - 1)
                   + pageTop(index));
    }
    QTextDocument *doc = m_doc.area(hit);
    const QSizeF size = doc->size();
    local.setX(qBound(0.0, local.x(), qMax(0.0, body.width() - 1)));
    if (hit != EditorArea::Body)
        local.setY(qBound(0.0, local.y(), qMax(0.0, size.height() - 1)));
    // A fuzzy hit takes the nearest text; if the layout still finds none, the caret goes to the
    // start or the end of the area.
    const int pos = doc->documentLayout()->hitTest(local, Qt::FuzzyHit);
    *area = hit;
    *position = pos < 0 ? (local.y() <= 0 ? 0 : doc->characterCount() - 1) : pos;
    return true;
}

// Paints background, header, body and footer in that order, with the hook called before and after
// them; the hook counts pages from 1, `index` from 0. Printing leaves out caret, selections,
// dimming and table grid.
void PageRenderer::paintPage(QPainter *painter, int index, const Options &o) const
{
    const QRectF page = pageRect();
    const QRectF body = bodyRect();
    painter->save();
    const QColor background = m_doc.background();
    painter->fillRect(page, background.isValid() ? background : QColor(Qt::white));
    if (o.hook)
        o.hook(painter, index + 1, page, true);

    // `origin` is the area's corner on the page, `clip` its size there, and `shift` the height in
    // the area's text that falls on that corner: the page's top for the body, 0 for the others.
    auto drawArea = [&](EditorArea area, const QPointF &origin, const QRectF &clip, double shift) {
        QTextDocument *doc = m_doc.area(area);
        const AreaState &state = o.areas[areaIndex(area)];
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.cursorPosition = o.printing ? -1 : state.cursorPosition;
        if (!o.printing)
            ctx.selections = state.selections;
        // The context's clip is in text coordinates, since the layout uses it to choose what to
        // draw. The exposed part is converted likewise: y 200 on the page, with the origin at 100
        // and a shift of 990, is 1090 in the text.
        ctx.clip = QRectF(0, shift, clip.width(), clip.height());
        if (o.exposed.isValid()) {
            // What reaches past its line (glyphs, grid, borders) is within this of the exposed part.
            constexpr double reach = 8;
            const QRectF part = ctx.clip & o.exposed.translated(-origin + QPointF(0, shift))
                                              .adjusted(-reach, -reach, reach, reach);
            if (!part.isEmpty()) {
                // Whole paragraphs and table rows, across the whole width: a paragraph drawn under
                // a clip that cuts its lines comes out a shade different where its lines meet.
                const VisibleBlocks near = VisibleBlocks::in(doc, part);
                double top = part.top();
                double bottom = part.bottom();
                for (QTextBlock b = near.first; b.isValid() && b.position() < near.endPosition; b = b.next()) {
                    const QRectF r = doc->documentLayout()->blockBoundingRect(b);
                    top = qMin(top, r.top());
                    bottom = qMax(bottom, r.bottom());
                }
                // Whole paragraphs may reach onto neighbouring pages, so the widened part is cut
                // back to this page's strip.
                top = qMax(top, ctx.clip.top());
                bottom = qMin(bottom, ctx.clip.bottom());
                ctx.clip = QRectF(ctx.clip.left(), top, ctx.clip.width(), bottom - top);
            }
        }
        ctx.palette.setColor(QPalette::Text, Qt::black);
        painter->save();
        // The order matters: the clip is set while the painter stands at the area's corner, and
        // only then does the text move up by the shift. Set after the move, the clip would lie in
        // the wrong place on every page but the first.
        painter->translate(origin);
        painter->setClipRect(QRectF(0, 0, clip.width(), clip.height()));
        painter->translate(0, -shift);
        if (o.dimInactiveAreas && !o.printing && area != o.activeArea)
            painter->setOpacity(0.45);
        doc->documentLayout()->draw(painter, ctx);
        if (area == EditorArea::Body)
            drawBreakEdges(painter, index);
        ParagraphBorderPainter::paint(painter, doc, *m_doc.styles(), ctx.clip);
        TextRunPainter::paint(painter, doc, ctx.clip, o.textRunHook);
        if (o.tableGrid && !o.printing)
            TableGridPainter::paint(painter, doc, ctx.clip);
        painter->restore();
    };
    const bool clipped = o.printing && !o.printClip.isEmpty();
    // Works with the bounding box of the print clip, which is enough to decide whether an area is
    // printed at all. An empty result skips the area.
    auto allowed = [&](const QRectF &rect) {
        return clipped ? o.printClip.boundingRect().intersected(rect) : rect;
    };
    if (clipped) {
        painter->save();
        painter->setClipPath(o.printClip, Qt::IntersectClip);
    }
    const QPointF header = headerOrigin();
    // The header's own extent: a print clip that starts below it leaves its text out of the print,
    // not only out of sight.
    const QRectF headerRect(header, QSizeF(body.width(), qMax(m_doc.area(EditorArea::Header)->size().height(), 1.0)));
    if (!allowed(headerRect).isEmpty())
        drawArea(EditorArea::Header, header, QRectF(0, 0, body.width(), headerRect.height()), 0);
    // Less than the body's height when the next line did not fit. Without this limit, the upper
    // part of the next page's first line would show at the foot of this one.
    const double contentHeight = m_doc.pageLayout().pageContentHeight(m_doc.area(EditorArea::Body), index);
    if (o.printing) {
        // The strip to print is passed relative to the body's top: with the body at 100, a clip
        // from 300 to 500 gives 200 to 400.
        const QRectF part = allowed(QRectF(body.topLeft(), QSizeF(body.width(), contentHeight)));
        if (!part.isEmpty())
            printBody(painter, index, part.top() - body.top(), part.bottom() - body.top(), o);
    } else {
        drawArea(EditorArea::Body, body.topLeft(), QRectF(0, 0, body.width(), contentHeight), pageTop(index));
    }
    const QPointF footer = footerOrigin();
    const QRectF footerRect(footer, QSizeF(body.width(), page.height() - footer.y()));
    if (!allowed(footerRect).isEmpty())
        drawArea(EditorArea::Footer, footer, QRectF(0, 0, body.width(), footerRect.height()), 0);
    if (clipped)
        painter->restore();
    if (o.hook)
        o.hook(painter, index + 1, page, false);
    painter->restore();
}

// Expects the painter to be shifted to body coordinates already. The first page has no break above
// it and the last none below; a body with tables has another layout and gets no edges here.
void PageRenderer::drawBreakEdges(QPainter *painter, int index) const
{
    const QTextDocument *doc = m_doc.area(EditorArea::Body);
    const auto *layout = qobject_cast<const BlockLayout *>(doc->documentLayout());
    if (!layout)
        return;
    const double top = pageTop(index);
    if (index > 0)
        layout->drawBreakEdges(painter, top, false);
    if (index + 1 < pageCount())
        layout->drawBreakEdges(painter, top + m_doc.pageLayout().pageContentHeight(doc, index), true);
}

// Prints the strip from `from` to `to`, measured from the top of the page's body. It changes the
// document for a moment by hiding paragraphs, so the document must not be used elsewhere
// meanwhile.
void PageRenderer::printBody(QPainter *painter, int index, double from, double to, const Options &o) const
{
    QTextDocument *doc = m_doc.area(EditorArea::Body);
    const QRectF body = bodyRect();
    const double top = pageTop(index);
    constexpr double slack = 0.5;
    // Qt draws a paragraph whole, and a line whose box ends exactly at the clip's top with it:
    // the paragraphs that reach onto this page from above are hidden from its drawing and their
    // lines drawn here, and so is the element just above the page (the painter's clip would hide
    // its last line on paper, but the line's text would stay in a PDF).
    const double y0 = top + from;
    const LineScanner scanner(doc);
    QVector<LineBox> lines;
    if (from <= slack) {
        // A strip that starts at the page's top can use the lines the page layout knows; one that
        // starts lower has to look up the text at that height.
        lines = m_doc.pageLayout().linesAtPageTop(doc, index);
    } else {
        const int position = doc->documentLayout()->hitTest(QPointF(1, y0), Qt::FuzzyHit);
        lines = scanner.elementLines(qMax(0, position));
    }
    if (!lines.isEmpty() && y0 > slack) {
        const QTextBlock above = lines.first().block.previous();
        if (above.isValid())
            lines += scanner.elementLines(above.position());
    }
    struct Continued
    {
        // The rectangle is measured while the paragraph is still visible and used for drawing
        // while it is hidden.
        QTextBlock block;
        QRectF rect;
        int firstLine;
    };
    QVector<Continued> continued;
    for (const LineBox &line : lines) {
        // Lines that begin inside the strip are left to the layout, and a paragraph is listed once
        // however many of its lines lie above.
        if (line.top >= y0 - slack
            || std::any_of(continued.cbegin(), continued.cend(), [&](const Continued &c) { return c.block == line.block; }))
            continue;
        int first = line.lineIndex;
        const QTextLayout *tl = line.block.layout();
        const QRectF rect = doc->documentLayout()->blockBoundingRect(line.block);
        const double origin = rect.top() - tl->boundingRect().top();
        // Finds the first line to draw here: with the strip starting at 990 and lines at 950, 970
        // and 990, it is the third.
        while (first < tl->lineCount() && origin + tl->lineAt(first).y() < y0 - slack)
            ++first;
        continued.push_back({line.block, rect, first});
    }
    // From here until they are shown again there must be no early return, or the paragraphs would
    // stay hidden in the document.
    for (Continued &c : continued)
        c.block.setVisible(false);
    painter->save();
    painter->translate(body.topLeft());
    // A line's glyphs may reach a pixel or two below its box; the next page's lines are not drawn.
    painter->setClipRect(QRectF(0, from, body.width(), qMin(to + 2, body.height() + 2) - from), Qt::IntersectClip);
    painter->translate(0, -top);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.cursorPosition = -1;
    // Ending half a pixel early keeps out a line that starts exactly at the lower edge, as the
    // next page's first line does. The minimum keeps the height above zero for a very thin strip.
    ctx.clip = QRectF(0, top + from, body.width(), qMax(0.01, to - from - slack));
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(painter, ctx);
    for (const Continued &c : continued) {
        const QTextLayout *tl = c.block.layout();
        const QRectF &rect = c.rect;
        const QPointF origin = rect.topLeft() - tl->boundingRect().topLeft();
        // The paragraph lies wholly above the strip: it was hidden only to keep its text out of
        // the output.
        if (c.firstLine >= tl->lineCount())
            continue;
        // The layout no longer paints this paragraph, so its background is filled here, before the
        // text and only within the strip.
        const QBrush background = c.block.blockFormat().background();
        if (background.style() != Qt::NoBrush && doc->frameAt(c.block.position()) == doc->rootFrame())
            painter->fillRect(QRectF(rect.left(), qMax(rect.top(), y0), rect.width(),
                                     qMin(rect.bottom(), top + to) - qMax(rect.top(), y0)),
                              background);
        painter->setPen(Qt::black);
        for (int i = c.firstLine; i < tl->lineCount(); ++i) {
            const QTextLine l = tl->lineAt(i);
            // A long paragraph may run on past this page too; its remaining lines belong to the
            // next one.
            if (origin.y() + l.y() >= top + to - slack)
                break;
            l.draw(painter, origin);
        }
    }
    for (Continued &c : continued)
        c.block.setVisible(true);
    // Edges, borders and the run hook come after the paragraphs are visible again, so they work on
    // the document in its normal state.
    drawBreakEdges(painter, index);
    ParagraphBorderPainter::paint(painter, doc, *m_doc.styles(), ctx.clip);
    TextRunPainter::paint(painter, doc, ctx.clip, o.textRunHook);
    painter->restore();
}

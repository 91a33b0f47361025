/*
 * Draws one rectangle round each run of neighbouring bordered blocks that share a style number and
 * a text frame. The widest border of all styles is found first; it sets how far beyond the clip to
 * look, and painting ends there if no style has a border. The block loop then unites line
 * rectangles into a group, which is drawn when the style or frame changes and once more after the
 * last block.
 */
#include "pageeditor/model/paragraphborderpainter.h"

#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/visibleblocks.h"
#include "pageeditor/model/styletable.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace {
QRectF linesRect(const QTextDocument *doc, const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return {};
    QRectF r;
    for (int i = 0; i < layout->lineCount(); ++i)
        r |= layout->lineAt(i).rect();
    // Line rectangles are relative to the block's own layout, so their union is moved to the
    // block's place in the document.
    return r.translated(doc->documentLayout()->blockBoundingRect(block).topLeft());
}

void drawBorder(QPainter *painter, const QRectF &content, double width, const QColor &color)
{
    // A pen is centred on its path, so a width of 4 needs the rectangle moved out by 2 for the
    // stroke to start at the content's edge and cover the 4 pixels outside it.
    const double half = width / 2;
    QPen pen(color.isValid() ? color : QColor(Qt::black), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(content.adjusted(-half, -half, half, half));
}
}

void ParagraphBorderPainter::paint(QPainter *painter, const QTextDocument *doc, const StyleTable &styles,
                                   const QRectF &clip)
{
    double widest = 0;
    for (int i = 0; i < styles.paragraphStyleCount(); ++i)
        widest = qMax(widest, styles.paragraphStyle(i).borderWidth);
    if (widest <= 0)
        return;
    painter->save();
    // A border lies just outside its lines, so it may reach past the area's own clip.
    const double reach = widest + 1;
    // This replaces the painter's current clip instead of narrowing it; the restore at the end
    // brings the old one back.
    painter->setClipRect(clip.adjusted(-reach, -reach, reach, reach));
    int groupStyle = -1;
    const QTextFrame *groupFrame = nullptr;
    QRectF group;
    auto flush = [&] {
        // With no group open, or one whose blocks have no lines yet, nothing is drawn, so flushing
        // is harmless at any point.
        if (groupStyle >= 0 && group.isValid() && group.intersects(clip.adjusted(-reach, -reach, reach, reach))) {
            const ParagraphStyle &p = styles.paragraphStyle(groupStyle);
            drawBorder(painter, group, p.borderWidth, p.borderColor);
        }
        groupStyle = -1;
        group = QRectF();
    };
    const auto borderedStyle = [&](const QTextBlock &b) {
        const int no = b.blockFormat().intProperty(ItemProperty::ParagraphNo);
        return styles.isValidParagraphStyle(no) && styles.paragraphStyle(no).borderWidth > 0 ? no : -1;
    };
    const VisibleBlocks visible = VisibleBlocks::in(doc, clip.adjusted(-reach, -reach, reach, reach));
    // A group of bordered paragraphs is drawn whole: start at its first paragraph.
    QTextBlock first = visible.first;
    // Only styles are compared here. If the walk back crosses into another frame, the loop below
    // splits the group at that point.
    while (first.previous().isValid() && borderedStyle(first) >= 0
           && borderedStyle(first.previous()) == borderedStyle(first))
        first = first.previous();
    // An open group is followed past the visible end while its style continues; otherwise its
    // bottom edge would be drawn too high, at the last visible block.
    for (QTextBlock b = first; b.isValid() && (b.position() < visible.endPosition || (groupStyle >= 0
                               && borderedStyle(b) == groupStyle)); b = b.next()) {
        const int no = b.blockFormat().intProperty(ItemProperty::ParagraphNo);
        const bool bordered = styles.isValidParagraphStyle(no) && styles.paragraphStyle(no).borderWidth > 0;
        const QTextFrame *frame = doc->frameAt(b.position());
        if (!bordered || no != groupStyle || frame != groupFrame)
            flush();
        if (!bordered)
            continue;
        groupStyle = no;
        groupFrame = frame;
        group |= linesRect(doc, b);
    }
    flush();
    painter->restore();
}

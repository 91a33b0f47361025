#include "pageeditor/model/blocklayout.h"

#include "pageeditor/model/pictureobject.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QtMath>
#include <algorithm>
#include <limits>

namespace {
// Qt's text units: a real becomes 1/64 pixel by truncation, and rounds to a whole pixel.
qint64 fixed(double value)
{
    return qint64(value * 64);
}

qint64 roundedFixed(double value)
{
    return (fixed(value) + 32) & ~qint64(63);
}

double real(qint64 value)
{
    return value / 64.0;
}

Qt::Alignment visualAlignment(Qt::LayoutDirection dir, Qt::Alignment align)
{
    if (!(align & Qt::AlignHorizontal_Mask))
        align |= Qt::AlignLeading;
    if (!(align & Qt::AlignAbsolute) && (align & (Qt::AlignLeft | Qt::AlignRight))) {
        if (dir == Qt::RightToLeft)
            align ^= (Qt::AlignLeft | Qt::AlignRight);
        align |= Qt::AlignAbsolute;
    }
    return align;
}

enum HitPoint { PointBefore, PointAfter, PointInside, PointExact };
}

BlockLayout::BlockLayout(QTextDocument *doc) : QAbstractTextDocumentLayout(doc)
{
    registerHandler(QTextFormat::ImageObject, PictureObject::instance());
}

bool BlockLayout::handles(const QTextDocument *doc)
{
    return doc->rootFrame()->childFrames().isEmpty();
}

double BlockLayout::scale() const
{
    const QPaintDevice *device = paintDevice();
    return device ? device->logicalDpiY() / 96.0 : 1.0;
}

void BlockLayout::readFrame()
{
    const QTextFrameFormat f = document()->rootFrame()->frameFormat();
    const double s = scale();
    const qint64 border = roundedFixed(f.border() * s);
    const qint64 padding = roundedFixed(f.padding() * s);
    const qint64 left = roundedFixed(f.leftMargin() * s);
    const qint64 right = roundedFixed(f.rightMargin() * s);
    const qint64 top = roundedFixed(f.topMargin() * s);
    const qint64 bottom = roundedFixed(f.bottomMargin() * s);
    m_frame.left = left + border + padding;
    m_frame.top = top + border + padding;
    m_frame.bottomSpace = bottom + border + padding;
    m_frame.horizontalSpace = 2 * (border + padding) + left + right;
    m_frame.width = fixed(document()->pageSize().width()) - m_frame.horizontalSpace;
}

qint64 BlockLayout::gapBefore(const QTextBlock &block, const QTextBlock &previous) const
{
    if (!previous.isValid())
        return 0;
    double margin = qMax(block.blockFormat().topMargin(), previous.blockFormat().bottomMargin());
    if (margin > 0)
        margin *= scale();
    return fixed(margin);
}

qint64 BlockLayout::layoutBlock(const QTextBlock &block, qint64 top, qint64 *right) const
{
    QTextLayout *tl = block.layout();
    const QTextBlockFormat bf = block.blockFormat();
    const Qt::LayoutDirection dir = block.textDirection();
    double indent = bf.indent();
    if (const QTextList *list = block.textList())
        indent += list->format().indent();
    const qint64 indentWidth = qFuzzyIsNull(indent) ? 0 : fixed(indent * scale() * document()->indentWidth());
    const qint64 leftMargin = fixed(bf.leftMargin()) + (dir == Qt::RightToLeft ? 0 : indentWidth);
    const qint64 rightMargin = fixed(bf.rightMargin()) + (dir == Qt::RightToLeft ? indentWidth : 0);
    tl->setPosition(QPointF(real(m_frame.left), 0));

    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(dir);
    option.setTabs(bf.tabPositions());
    Qt::Alignment align = document()->defaultTextOption().alignment();
    if (bf.hasProperty(QTextFormat::BlockAlignment))
        align = bf.alignment();
    option.setAlignment(visualAlignment(dir, align));
    if (bf.nonBreakableLines() || document()->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    tl->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const qint64 l = m_frame.left + leftMargin;
    const qint64 r = m_frame.left + m_frame.width - rightMargin;
    const double scaling = scale();
    qint64 y = top;
    qint64 bottom = 0;
    bool firstLine = true;
    tl->beginLayout();
    for (;;) {
        QTextLine line = tl->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        qint64 left = l;
        qint64 lineRight = r;
        if (firstLine) {
            const qint64 textIndent = fixed(bf.textIndent());
            if (dir == Qt::LeftToRight)
                left += textIndent;
            else
                lineRight -= textIndent;
            firstLine = false;
        }
        line.setLineWidth(real(lineRight - left));
        if (fixed(line.naturalTextWidth()) > lineRight - left) {
            line.setLineWidth(real(lineRight - left));
            if (fixed(line.naturalTextWidth()) > lineRight - left) {
                // An item wider than the line: Qt lays that line out anywhere, as wide as it is,
                // and the rest of the paragraph at word boundaries only.
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    tl->setTextOption(option);
                }
                line.setLineWidth(qMax(line.naturalTextWidth(), real(lineRight - left)));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    tl->setTextOption(option);
                }
            }
        }
        const double rawHeight = qCeil(line.ascent() + line.descent() + line.leading());
        const qint64 lineHeight = fixed(bf.lineHeight(rawHeight, scaling));
        const qint64 lineBottom = fixed(bf.lineHeight(line.height(), scaling));
        qint64 adjustment = 0;
        if (bf.lineHeightType() == QTextBlockFormat::FixedHeight)
            adjustment = fixed(line.ascent() + qMax(line.leading(), 0.0)) - (lineHeight * 4) / 5;
        else if (bf.lineHeightType() == QTextBlockFormat::MinimumHeight)
            adjustment = fixed(line.height()) - lineHeight;
        line.setPosition(QPointF(real(left - m_frame.left), real(y - top - adjustment)));
        bottom = y + lineBottom;
        y += lineHeight;
        *right = qMax(*right, fixed(line.x() + line.naturalTextWidth()) + rightMargin);
    }
    y = qMax(y, bottom);
    tl->endLayout();
    return y - top;
}

void BlockLayout::layoutAll()
{
    readFrame();
    m_widest = -1;
    m_entries.clear();
    m_entries.reserve(size_t(document()->blockCount()));
    qint64 y = m_frame.top;
    QTextBlock previous;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        Entry e{b.position(), y, 0, 0};
        if (b.isVisible()) {
            y += gapBefore(b, previous);
            e.top = y;
            b.clearLayout();
            e.advance = layoutBlock(b, y, &e.right);
            y += e.advance;
        }
        m_entries.push_back(e);
        previous = b;
    }
}

int BlockLayout::entryAt(int position) const
{
    const auto it = std::upper_bound(m_entries.cbegin(), m_entries.cend(), position,
                                     [](int p, const Entry &e) { return p < e.start; });
    return qMax(0, int(it - m_entries.cbegin()) - 1);
}

void BlockLayout::documentChanged(int from, int removed, int added)
{
    QTextDocument *doc = document();
    const Frame before = m_frame;
    readFrame();
    const bool frameChanged = before.left != m_frame.left || before.top != m_frame.top
                              || before.width != m_frame.width || before.bottomSpace != m_frame.bottomSpace;
    if (m_entries.empty() || frameChanged || (from == 0 && removed == 0 && added >= doc->characterCount())) {
        layoutAll();
        finishChange();
        return;
    }
    const int first = entryAt(from);
    const int lastOld = entryAt(from + removed);
    const QTextBlock firstBlock = doc->findBlock(m_entries[size_t(first)].start);
    const QTextBlock lastBlock = doc->findBlock(qMin(from + added, doc->characterCount() - 1));
    const int newCount = lastBlock.blockNumber() - firstBlock.blockNumber() + 1;
    const int oldCount = lastOld - first + 1;
    if (!firstBlock.isValid() || !lastBlock.isValid() || firstBlock.position() != m_entries[size_t(first)].start
        || doc->blockCount() - int(m_entries.size()) != newCount - oldCount) {
        layoutAll();
        finishChange();
        return;
    }
    const int shift = added - removed;
    for (size_t i = size_t(lastOld) + 1; i < m_entries.size(); ++i)
        m_entries[i].start += shift;

    std::vector<Entry> fresh;
    fresh.reserve(size_t(newCount));
    QTextBlock previous = firstBlock.previous();
    qint64 y = first == 0 ? m_frame.top : m_entries[size_t(first) - 1].top + m_entries[size_t(first) - 1].advance;
    QTextBlock b = firstBlock;
    for (int n = 0; n < newCount; ++n, b = b.next()) {
        Entry e{b.position(), y, 0, 0};
        if (b.isVisible()) {
            y += gapBefore(b, previous);
            e.top = y;
            b.clearLayout();
            e.advance = layoutBlock(b, y, &e.right);
            y += e.advance;
        }
        fresh.push_back(e);
        previous = b;
    }
    const size_t next = size_t(lastOld) + 1;
    if (next < m_entries.size()) {
        const qint64 nextTop = b.isVisible() ? y + gapBefore(b, previous) : y;
        const qint64 moved = nextTop - m_entries[next].top;
        if (moved != 0)
            for (size_t i = next; i < m_entries.size(); ++i)
                m_entries[i].top += moved;
    }
    for (int i = first; i <= lastOld; ++i)
        if (m_entries[size_t(i)].right >= m_widest)
            m_widest = -1;
    for (const Entry &e : fresh)
        if (m_widest >= 0)
            m_widest = qMax(m_widest, e.right);
    m_entries.erase(m_entries.begin() + first, m_entries.begin() + lastOld + 1);
    m_entries.insert(m_entries.begin() + first, fresh.cbegin(), fresh.cend());
    finishChange();
}

void BlockLayout::finishChange()
{
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        m_reportedSize = size;
        emit documentSizeChanged(size);
    }
    emit update(QRectF(QPointF(0, 0), QSizeF(qreal(INT_MAX), qreal(INT_MAX))));
}

QSizeF BlockLayout::documentSize() const
{
    if (m_entries.empty())
        return {};
    if (m_widest < 0)
        for (const Entry &e : m_entries)
            m_widest = qMax(m_widest, e.right);
    const qint64 widest = m_widest;
    const Entry &last = m_entries.back();
    const qint64 height = last.top + last.advance + m_frame.bottomSpace;
    return {real(qMax(m_frame.width, widest) + m_frame.horizontalSpace), real(height)};
}

int BlockLayout::pageCount() const
{
    return 1;
}

QRectF BlockLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF BlockLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (m_entries.empty() || !block.isValid() || !block.isVisible() || block.document() != document())
        return {};
    const Entry &e = m_entries[size_t(entryAt(block.position()))];
    QRectF rect = block.layout()->boundingRect();
    rect.moveTopLeft(QPointF(real(m_frame.left), real(e.top)));
    return rect;
}

int BlockLayout::hitTest(const QPointF &at, Qt::HitTestAccuracy accuracy) const
{
    if (m_entries.empty())
        return 0;
    // Qt tests the point in its text units.
    const QPointF point(real(fixed(at.x())), real(fixed(at.y())));
    // A paragraph's box reaches below its last line's advance (by the rounded-up line height):
    // a point there belongs to it, as in Qt's layout, so the search starts a paragraph earlier.
    const qint64 py = fixed(point.y());
    const auto it = std::upper_bound(m_entries.cbegin(), m_entries.cend(), py,
                                     [](qint64 y, const Entry &e) { return y < e.top; });
    size_t index = size_t(qMax(0, int(it - m_entries.cbegin()) - 2));
    QTextBlock block = document()->findBlock(m_entries[index].start);
    int position = block.position();
    HitPoint hit = PointBefore;
    for (; block.isValid() && index < m_entries.size(); block = block.next(), ++index) {
        const QTextLayout *tl = block.layout();
        const double top = real(m_entries[index].top);
        const QRectF textRect = tl->boundingRect().translated(real(m_frame.left), top);
        if (point.y() < textRect.top() - block.blockFormat().topMargin())
            break;
        if (point.y() > textRect.bottom()) {
            position = qMax(position, block.position() + block.length());
            hit = PointAfter;
            continue;
        }
        const QPointF local = point - QPointF(real(m_frame.left), top);
        hit = PointInside;
        int offset = 0;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const QRectF lr = line.naturalTextRect();
            if (lr.top() > local.y()) {
                offset = qMin(offset, line.textStart());
            } else if (lr.bottom() <= local.y()) {
                offset = qMax(offset, line.textStart() + line.textLength());
            } else {
                if (lr.left() <= local.x() && lr.right() >= local.x())
                    hit = PointExact;
                offset = line.xToCursor(local.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                              : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        position = block.position() + offset;
        break;
    }
    if (accuracy == Qt::ExactHit && hit < PointExact)
        return -1;
    return qBound(0, position, document()->rootFrame()->lastPosition());
}

void BlockLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (m_entries.empty())
        return;
    const QTextFrameFormat f = document()->rootFrame()->frameFormat();
    const QRectF frameClip = QRectF(QPointF(0, 0), documentSize()).adjusted(f.leftMargin(), 0, -f.rightMargin(), 0);
    // Lines placed above their paragraph's top (fixed line heights) reach at most a line up.
    constexpr double reach = 1000;
    size_t index = 0;
    if (context.clip.isValid()) {
        const qint64 from = fixed(context.clip.top() - reach);
        const auto it = std::upper_bound(m_entries.cbegin(), m_entries.cend(), from,
                                         [](qint64 y, const Entry &e) { return y < e.top; });
        index = size_t(qMax(0, int(it - m_entries.cbegin()) - 1));
    }
    const qint64 end = context.clip.isValid() ? fixed(context.clip.bottom() + reach) : std::numeric_limits<qint64>::max();
    for (QTextBlock block = document()->findBlock(m_entries[index].start);
         block.isValid() && index < m_entries.size() && m_entries[index].top <= end; block = block.next(), ++index)
        drawBlock(painter, context, block, m_entries[index], frameClip);
}

void BlockLayout::drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                            const Entry &entry, const QRectF &frameClip) const
{
    const QTextLayout *tl = block.layout();
    const QPointF offset(0, real(entry.top));
    const QRectF r = tl->boundingRect().translated(offset + tl->position());
    if (!block.isVisible()
        || (context.clip.isValid() && (r.bottom() < context.clip.y() || r.top() > context.clip.bottom())))
        return;
    const QTextBlockFormat blockFormat = block.blockFormat();
    const QBrush background = blockFormat.background();
    if (background != Qt::NoBrush) {
        painter->save();
        painter->setBrushOrigin(r.topLeft());
        painter->fillRect(r, background);
        painter->restore();
    }
    QList<QTextLayout::FormatRange> selections;
    const int blockStart = block.position();
    const int blockLength = block.length();
    const QTextCharFormat *selectionFormat = nullptr;
    for (const Selection &range : context.selections) {
        const int selStart = range.cursor.selectionStart() - blockStart;
        const int selEnd = range.cursor.selectionEnd() - blockStart;
        if (selStart < blockLength && selEnd > 0 && selEnd > selStart) {
            selections.push_back({selStart, selEnd - selStart, range.format});
        } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            const QTextLine l = tl->lineForTextPosition(range.cursor.position() - blockStart);
            QTextLayout::FormatRange o{l.textStart(), l.textLength(), range.format};
            if (o.start + o.length == blockLength - 1)
                ++o.length;
            selections.push_back(o);
        }
        if (selStart < 0 && selEnd >= 1)
            selectionFormat = &range.format;
    }
    if (const QTextList *list = block.textList())
        if (list->format().style() != QTextListFormat::ListStyleUndefined)
            drawListMarker(painter, context, block, offset, selectionFormat);
    const QPen oldPen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    tl->draw(painter, offset, selections, context.clip.isValid() ? (context.clip & frameClip) : frameClip);
    if ((context.cursorPosition >= blockStart && context.cursorPosition < blockStart + blockLength)
        || (context.cursorPosition < -1 && !tl->preeditAreaText().isEmpty())) {
        int cursor = context.cursorPosition;
        if (cursor < -1)
            cursor = tl->preeditAreaPosition() - (cursor + 2);
        else
            cursor -= blockStart;
        tl->drawCursor(painter, offset, cursor, 1);
    }
    if (blockFormat.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        const double width = blockFormat.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(r.width());
        painter->setPen(context.palette.color(QPalette::Dark));
        const double y = block.length() == 1 ? r.top() + r.height() / 2 : r.bottom();
        const double middle = r.left() + r.width() / 2;
        painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    }
    painter->setPen(oldPen);
}

void BlockLayout::drawListMarker(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                                 const QPointF &origin, const QTextCharFormat *selection) const
{
    const QTextCharFormat charFormat = QTextCursor(block).charFormat();
    QFont font(charFormat.font());
    if (paintDevice())
        font = QFont(font, paintDevice());
    const QFontMetrics metrics(font);
    const QTextList *list = block.textList();
    int style = list->format().style();
    if (block.blockFormat().hasProperty(QTextFormat::ListStyle))
        style = block.blockFormat().intProperty(QTextFormat::ListStyle);
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return;
    QPointF pos = (origin + layout->position()).toPoint();
    pos += layout->lineAt(0).naturalTextRect().topLeft().toPoint();
    QString itemText;
    QSizeF size;
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        itemText = list->itemText(block);
        size = QSizeF(metrics.horizontalAdvance(itemText), metrics.height());
        break;
    case QTextListFormat::ListSquare:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListDisc:
        size = QSizeF(metrics.lineSpacing() / 3, metrics.lineSpacing() / 3);
        break;
    default:
        return;
    }
    QRectF r(pos, size);
    r.translate(-metrics.horizontalAdvance(QLatin1Char(' ')) - size.width(), (metrics.height() / 2) - (size.height() / 2));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selection) {
        painter->setPen(QPen(selection->foreground(), 0));
        painter->fillRect(r, selection->background());
    } else {
        QBrush fg = charFormat.foreground();
        if (fg == Qt::NoBrush)
            fg = context.palette.text();
        painter->setPen(QPen(fg, 0));
    }
    const QBrush brush = context.palette.brush(QPalette::Text);
    switch (style) {
    case QTextListFormat::ListSquare:
        painter->fillRect(r, brush);
        break;
    case QTextListFormat::ListCircle:
        painter->setPen(QPen(brush, 0));
        painter->drawEllipse(r.translated(0.5, 0.5));
        break;
    case QTextListFormat::ListDisc:
        painter->setBrush(brush);
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(r);
        break;
    default: {
        QTextLayout text(itemText, font, paintDevice());
        text.setCacheEnabled(true);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(Qt::LeftToRight);
        text.setTextOption(option);
        text.beginLayout();
        QTextLine line = text.createLine();
        if (line.isValid())
            line.setLeadingIncluded(true);
        text.endLayout();
        text.draw(painter, QPointF(r.left(), pos.y()));
        break;
    }
    }
    painter->restore();
}

void BlockLayout::resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat &format)
{
    const QTextCharFormat f = format.toCharFormat();
    QTextObjectInterface *handler = handlerForObject(f.objectType());
    if (!handler)
        return;
    const QSizeF size = handler->intrinsicSize(document(), posInDocument, format);
    item.setWidth(size.width());
    if (f.verticalAlignment() == QTextCharFormat::AlignMiddle) {
        const QFontMetrics m(f.font());
        const double halfX = m.xHeight() / 2.0;
        item.setAscent((size.height() + halfX) / 2.0);
        item.setDescent((size.height() - halfX) / 2.0);
    } else {
        item.setDescent(0);
        item.setAscent(size.height());
    }
}

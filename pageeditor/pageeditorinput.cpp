// The page editor's input: keys, mouse, the caret and the selection.
#include "pageeditor/pageeditor.h"

#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagelayout.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/model/textsanitizer.h"
#include "pageeditor/viewmetrics.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextTable>
#include <QToolTip>

using ViewMetrics::areaIndex;
using ViewMetrics::pageGap;

// Turns key, mouse, wheel, focus and input method events into caret moves, selections and edits in
// the body, header and footer. Each area keeps its own QTextCursor in m_cursors, and m_active
// decides which one cursor() returns, so m_active has to be set before cursor() is read or
// assigned. Caret moves run through moveCaret() into cursorMoved(), which refreshes the current
// style, the blinking, the scroll position and the repaint before it emits caretMoved(). Typed
// text goes through typeText(), which asks typingFormat() whether it joins a tagged item beside
// the caret or takes the current style.
QTextCursor &PageEditor::cursor()
{
    return m_cursors[areaIndex(m_active)];
}
const QTextCursor &PageEditor::cursor() const
{
    return m_cursors[areaIndex(m_active)];
}
QTextCursor PageEditor::textCursor() const
{
    return cursor();
}
// The area follows from the document the cursor belongs to. A cursor of some other document is
// ignored and leaves the caret where it was.
void PageEditor::setTextCursor(const QTextCursor &c)
{
    if (c.document() == m_doc->area(EditorArea::Header))
        m_active = EditorArea::Header;
    else if (c.document() == m_doc->area(EditorArea::Footer))
        m_active = EditorArea::Footer;
    else if (c.document() == m_doc->area(EditorArea::Body))
        m_active = EditorArea::Body;
    else
        return;
    moveCaret(c);
}
// Overwrites the cursor of the active area, so a caller that changes the area sets m_active first.
// With keepStyle the current text style stays as it is.
void PageEditor::moveCaret(const QTextCursor &c, bool keepStyle)
{
    cursor() = c;
    cursorMoved(keepStyle);
}
void PageEditor::cursorMoved(bool keepStyle)
{
    // After typing, the style in use must survive, so callers pass keepStyle. Otherwise the
    // current style follows the text at the caret.
    if (!keepStyle) {
        const QTextCursor &c = cursor();
        QTextCharFormat f = c.charFormat();
        // At the start of a paragraph with text, the style is read from its first character, by
        // stepping a copy of the cursor over it. The caret itself does not move.
        if (c.atBlockStart() && !c.atBlockEnd()) {
            QTextCursor next = c;
            next.movePosition(QTextCursor::NextCharacter);
            f = next.charFormat();
        }
        int style = f.intProperty(ItemProperty::StyleNo);
        // A format without a style number reads as 0, and a number the style table does not know
        // falls back to 0 as well.
        if (!m_doc->styles()->isValidTextStyle(style))
            style = 0;
        setCurrentTextStyle(style);
    }
    restartBlink();
    // Scrolling comes before the repaint, because the regions to update are worked out in viewport
    // coordinates and would be stale after a scroll.
    ensureCaretVisible();
    updateCaretChange();
    emit caretMoved();
}
// Repaints only the lines that look different, by comparing the caret and selection last shown
// with the present ones. If a selection 10 to 20 grows to 10 to 25, the start is equal and adds
// nothing, while the end adds the lines from 20 to 25.
void PageEditor::updateCaretChange()
{
    const QTextCursor &c = cursor();
    const ShownCaret was = m_shownCaret;
    const ShownCaret now{m_active, c.selectionStart(), c.selectionEnd(), c.position()};
    // Stored before the early return below, so the next call compares with this state whichever
    // way this one repaints.
    m_shownCaret = now;
    // bodyLinesRegion() knows body positions only. When the caret is in the header or footer, or
    // has just left it, the whole viewport is redrawn.
    if (was.area != EditorArea::Body || now.area != EditorArea::Body) {
        viewport()->update();
        return;
    }
    // The lines whose selection changed lie between the old and the new ends of the selection.
    QRegion changed = bodyLinesRegion(now.position, now.position);
    if (was.position != now.position)
        changed += bodyLinesRegion(was.position, was.position);
    if (was.start != now.start)
        changed += bodyLinesRegion(qMin(was.start, now.start), qMax(was.start, now.start));
    if (was.end != now.end)
        changed += bodyLinesRegion(qMin(was.end, now.end), qMax(was.end, now.end));
    viewport()->update(changed);
}
// Redraws the caret alone for a blink step: in the body just its line, as neither the position nor
// the selection has changed.
void PageEditor::updateCaret()
{
    if (m_active != EditorArea::Body) {
        viewport()->update();
        return;
    }
    const int position = cursor().position();
    viewport()->update(bodyLinesRegion(position, position));
}
// Repaints after an edit. If only typing took place and the page tops, body height and paragraph
// count equal those last shown, the typed paragraphs are enough; otherwise the whole viewport is
// redrawn.
void PageEditor::updateContentChange()
{
    // The hovered run's positions no longer mean anything once the text moved.
    const bool hovered = m_hoverStart >= 0;
    // The old state was read first, because a highlight still on screen may lie outside the typed
    // paragraphs and then needs the full repaint.
    m_hoverStart = -1;
    m_hoverEnd = -1;
    updateScrollBars();
    QTextDocument *body = m_doc->area(EditorArea::Body);
    const PageLayout &layout = m_doc->pageLayout();
    ShownFlow flow;
    const int pages = layout.pageCount(body);
    flow.pageTops.reserve(pages);
    for (int i = 0; i < pages; ++i)
        flow.pageTops.push_back(layout.pageTop(body, i));
    // Height and paragraph count reveal edits that push later text: a line break that makes the
    // body higher, or Enter, which adds a paragraph.
    flow.height = body->size().height();
    flow.blocks = body->blockCount();
    // Everything outside the typed paragraphs stays where it was, and is drawn as it was.
    const bool typedOnly = m_typedFrom >= 0 && !m_otherEdit && !hovered && flow == m_shownFlow;
    const QTextBlock first = body->findBlock(m_typedFrom);
    const QTextBlock last = body->findBlock(m_typedTo);
    // The flow is moved only after the comparison above. The typed range and the edit flag are
    // then reset, so that the next change is judged on its own.
    m_shownFlow = std::move(flow);
    m_typedFrom = -1;
    m_typedTo = -1;
    m_otherEdit = false;
    if (typedOnly && first.isValid() && last.isValid())
        viewport()->update(bodyLinesRegion(first.position(), last.position() + last.length() - 1));
    else
        viewport()->update();
}
int PageEditor::caretItemNo() const
{
    return m_doc->itemIndexAt(activeDocument(), cursor().position());
}
// The caret's distance from the start of its item, kept within the item: for an item at 40 with
// length 5, caret 43 gives 3. A table or no item gives 0.
int PageEditor::caretOffset() const
{
    const DocumentItem item = caretItem();
    if (!item.isValid() || item.isTable())
        return 0;
    return qBound(0, cursor().position() - item.position(), item.length());
}
DocumentItem PageEditor::caretItem() const
{
    // In a table the item is fetched from the area's item list by its number, and a number outside
    // the list gives a default item.
    if (cursor().currentTable()) {
        const QVector<DocumentItem> list = m_doc->items(m_active);
        const int no = caretItemNo();
        return no >= 0 && no < list.size() ? list.at(no) : DocumentItem();
    }
    return m_doc->itemAt(activeDocument(), cursor().position());
}
// Finds the cell in the outermost table, even when the caret sits in a nested one. row and column
// are written only when it returns true.
bool PageEditor::caretCell(int *row, int *column) const
{
    QTextTable *table = cursor().currentTable();
    if (!table)
        return false;
    // The cell of the top-level table that holds the caret.
    QTextCursor c = cursor();
    // Climbs one table at a time. The position just before an inner table lies in the cell around
    // it: if the inner table starts at 120, position 119 identifies the outer cell.
    while (auto *outer = qobject_cast<QTextTable *>(table->parentFrame())) {
        c.setPosition(table->firstPosition() - 1);
        table = outer;
    }
    const QTextTableCell cell = table->cellAt(c);
    if (!cell.isValid())
        return false;
    *row = cell.row();
    *column = cell.column();
    return true;
}
// An item number outside the list is ignored. For a table the offset is not used and the caret
// goes into the first cell; for other items the offset is clamped to the item's length.
void PageEditor::setCaret(int itemNo, int offset)
{
    const QVector<DocumentItem> list = m_doc->items(m_active);
    if (itemNo < 0 || itemNo >= list.size())
        return;
    const DocumentItem &item = list.at(itemNo);
    QTextCursor c(activeDocument());
    if (item.isTable())
        c = item.table()->cellAt(0, 0).firstCursorPosition();
    else
        c.setPosition(item.position() + qBound(0, offset, item.length()));
    moveCaret(c);
}
void PageEditor::selectItems(int fromItem, int fromOffset, int toItem, int toOffset)
{
    const QVector<DocumentItem> list = m_doc->items(m_active);
    // Maps an item and offset to a document position. Numbers below 0 mean the start of the text
    // and numbers past the last item its end, which is characterCount() - 1 because the count
    // includes the final paragraph mark. A table gives the position just before it, so its offset
    // is ignored.
    auto pos = [&](int no, int off) {
        if (no < 0)
            return 0;
        if (no >= list.size())
            return activeDocument()->characterCount() - 1;
        const DocumentItem &item = list.at(no);
        if (item.isTable())
            return item.table()->firstPosition() - 1;
        return item.position() + qBound(0, off, item.length());
    };
    QTextCursor c(activeDocument());
    // The first call sets the anchor and the second moves only the caret end, so a target before
    // the start gives a backward selection.
    c.setPosition(pos(fromItem, fromOffset));
    c.setPosition(pos(toItem, toOffset), QTextCursor::KeepAnchor);
    moveCaret(c, true);
}
bool PageEditor::hasSelection() const
{
    return cursor().hasSelection();
}
QString PageEditor::selectedText() const
{
    QString text = cursor().selectedText();
    // Qt returns paragraph and line breaks in a selection as Unicode separators, and embedded
    // objects as replacement characters. Breaks become newlines and the object marks are dropped.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}
void PageEditor::selectAll()
{
    QTextCursor c(activeDocument());
    c.select(QTextCursor::Document);
    moveCaret(c, true);
}
void PageEditor::clearSelection()
{
    // Works on a copy, so that the change reaches moveCaret() and the lines of the old selection
    // are repainted.
    QTextCursor c = cursor();
    c.clearSelection();
    moveCaret(c, true);
}
// Tab is typed into the text (hosts' forms have other controls that would take the focus).
bool PageEditor::focusNextPrevChild(bool next)
{
    // Returning false leaves Tab to keyPressEvent(). A read-only editor has nothing to type, so
    // there Tab moves the focus as usual.
    if (!m_readOnly)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}
// Returns the hypertext item under the point, or a default item. area must not be null, as it is
// read back here; itemNo may be null and is written only on a hit.
DocumentItem PageEditor::hypertextAt(const QPoint &point, int *itemNo, EditorArea *area) const
{
    int pos = 0;
    if (!pointToPosition(point, area, &pos))
        return {};
    QTextDocument *doc = m_doc->area(*area);
    // The hit is a gap between two characters, so the ones on both sides are tried: for position 7
    // character 7, then character 6. Each must really lie inside the item found.
    for (int p : {pos, pos - 1}) {
        if (p < 0)
            continue;
        const DocumentItem item = m_doc->itemAt(doc, p + 1);
        if (item.isValid() && item.isText() && item.length() > 0 && p >= item.position()
            && p < item.position() + item.length() && m_doc->styles()->textStyle(item.styleNo()).hypertext) {
            if (itemNo)
                *itemNo = m_doc->itemIndexAt(doc, p + 1);
            return item;
        }
    }
    return {};
}
void PageEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    EditorArea area;
    int pos;
    if (!pointToPosition(event->pos(), &area, &pos))
        return;
    // Ctrl and a click on hypertext reports the link and leaves the caret alone. This comes before
    // the preview check, so links also respond in the preview.
    if ((event->modifiers() & Qt::ControlModifier)) {
        int itemNo = -1;
        EditorArea hitArea;
        const DocumentItem item = hypertextAt(event->pos(), &itemNo, &hitArea);
        if (item.isValid()) {
            emit hypertextClicked(hitArea, itemNo, item.tag());
            return;
        }
    }
    if (m_preview)
        return;
    // Shift extends the selection only within the active area, since a selection cannot span two
    // documents.
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && area == m_active;
    // Set before cursor() is read, so that c is the cursor of the area clicked.
    m_active = area;
    QTextCursor c = cursor();
    c.setPosition(pos, extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    // A click anywhere on a check box ticks it (the hit position may fall on either side of it).
    if (!m_readOnly && !extend) {
        DocumentItem box = checkBoxAt(event->pos(), area, pos);
        if (box.isValid())
            box.setChecked(!box.isChecked());
    }
    // From here mouseMoveEvent() extends the selection, until the button is released.
    m_selecting = true;
    moveCaret(c);
}
DocumentItem PageEditor::checkBoxAt(const QPoint &point, EditorArea area, int position) const
{
    QTextDocument *doc = m_doc->area(area);
    // A body position belongs to one definite page, while a header or footer position does not, so
    // there the current page is taken.
    const int page = area == EditorArea::Body ? m_renderer->pageOfBodyPosition(position) : currentPage() - 1;
    const QRectF pageRect = pageRectOnScreen(page);
    // Brings the viewport point into unscaled page pixels: at a scale of 1.5, a click 30 pixels
    // right of the page edge is at 20.
    const QPointF local = (QPointF(point) - pageRect.topLeft()) / scale();
    for (int p : {position, position - 1}) {
        if (p < 0)
            continue;
        const DocumentItem item = m_doc->itemAt(doc, p + 1);
        if (!item.isValid() || item.kind() != DocumentItem::Kind::CheckBox || item.position() != p)
            continue;
        // The box's width is measured between the caret places before and after its character. It
        // is kept at least 1 pixel wide, and the hit test allows 1 pixel more on each side.
        const QRectF left = m_renderer->caretRect(area, p);
        const QRectF right = m_renderer->caretRect(area, p + 1);
        const QRectF box(QPointF(left.left(), left.top()), QPointF(qMax(right.left(), left.left() + 1), left.bottom()));
        if (box.adjusted(-1, -1, 1, 1).contains(local))
            return item;
    }
    return {};
}
void PageEditor::mouseMoveEvent(QMouseEvent *event)
{
    // A drag moves only the caret end and keeps the anchor. Over another area the selection stays
    // as it last was.
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        EditorArea area;
        int pos;
        if (pointToPosition(event->pos(), &area, &pos) && area == m_active) {
            QTextCursor c = cursor();
            c.setPosition(pos, QTextCursor::KeepAnchor);
            moveCaret(c);
        }
        return;
    }
    int itemNo = -1;
    EditorArea area;
    const DocumentItem item = hypertextAt(event->pos(), &itemNo, &area);
    const int start = item.isValid() ? item.position() : -1;
    // Redrawn only when the pointer enters or leaves a run or changes to another one, not on every
    // move within it.
    if (start != m_hoverStart || (item.isValid() && area != m_hoverArea)) {
        m_hoverStart = start;
        m_hoverEnd = item.isValid() ? item.position() + item.length() : -1;
        m_hoverArea = area;
        viewport()->setCursor(item.isValid() && (event->modifiers() & Qt::ControlModifier) ? Qt::PointingHandCursor
                                                                                           : Qt::IBeamCursor);
        viewport()->update();
    }
}
void PageEditor::mouseReleaseEvent(QMouseEvent *)
{
    m_selecting = false;
}
void PageEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    EditorArea area;
    int pos;
    if (!pointToPosition(event->pos(), &area, &pos))
        return;
    m_active = area;
    QTextCursor c = cursor();
    c.setPosition(pos);
    c.select(QTextCursor::WordUnderCursor);
    // The word is selected before the signal goes out, so receivers already find the new caret and
    // selection.
    moveCaret(c);
    emit itemDoubleClicked();
}
void PageEditor::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Zooms in steps of 10: from 100 percent to 110 or 90.
        setZoomPercent(zoomPercent() + (event->angleDelta().y() > 0 ? 10 : -10));
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
bool PageEditor::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        EditorArea area;
        int pos;
        QString shown;
        if (pointToPosition(help->pos(), &area, &pos)) {
            const DocumentItem item = m_doc->itemAt(m_doc->area(area), pos + 1);
            // The handler, if set, turns the stored hint into the text to show. An empty result
            // hides a tip still open from an earlier place.
            if (item.isValid() && !item.hint().isEmpty())
                shown = m_hintHandler ? m_hintHandler(item.hint()) : item.hint();
        }
        if (shown.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), shown, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
// Read-only refuses silently, while protected text also beeps, as the user could expect to edit
// there.
bool PageEditor::mayEditAtCaret()
{
    if (m_readOnly)
        return false;
    if (m_doc->editIsProtected(cursor())) {
        QApplication::beep();
        return false;
    }
    return true;
}
// Checks protection only; keyPressEvent() rules out read-only before it calls. After the removal
// both ends of the range coincide, and that place becomes the caret.
void PageEditor::deleteRange(QTextCursor range)
{
    if (m_doc->rangeIsProtected(range)) {
        QApplication::beep();
        return;
    }
    range.removeSelectedText();
    moveCaret(range);
}
void PageEditor::typeText(const QString &text)
{
    const QString clean = TextSanitizer::clean(text);
    // Permission is checked before typingFormat(), which may already widen the caret's selection.
    if (clean.isEmpty() || !mayEditAtCaret())
        return;
    // A reference, not a copy: typingFormat() may select a place holder through it, and
    // insertText() then replaces that selection.
    QTextCursor &c = cursor();
    const QTextCharFormat f = typingFormat(c);
    m_typing = true;
    c.insertText(clean, f);
    m_typing = false;
    cursorMoved(true);
}
namespace {
// The format of the character at `position` of the caret's paragraph, if there is one.
bool formatAt(const QTextCursor &caret, int position, QTextCharFormat *format)
{
    // The block length includes the paragraph mark. A paragraph "abc" at 20 has length 4, so 20 to
    // 22 are accepted and 23 is refused.
    const QTextBlock block = caret.block();
    if (position < block.position() || position >= block.position() + block.length() - 1)
        return false;
    QTextCursor c(caret.document());
    // charFormat() describes the character before the cursor, hence the step past it.
    c.setPosition(position + 1);
    *format = c.charFormat();
    return true;
}
bool isEmptyItem(const QTextCharFormat &f)
{
    return f.objectType() == ItemProperty::EmptyItemObject;
}

// Counts plain characters and the place holder of an empty item, provided they carry a tag. Images
// and other objects never do.
bool isTaggedText(const QTextCharFormat &f)
{
    return !f.isImageFormat() && (f.objectType() == 0 || isEmptyItem(f))
           && !f.stringProperty(ItemProperty::Tag).isEmpty();
}

// Items are told apart by style number, tag and hint only, so neighbours equal in all three count
// as one item.
bool sameItem(const QTextCharFormat &a, const QTextCharFormat &b)
{
    for (int p : {int(ItemProperty::StyleNo), int(ItemProperty::Tag), int(ItemProperty::Hint)})
        if (a.property(p) != b.property(p))
            return false;
    return true;
}
}

// Chooses the format for typed text by looking at the selection or at the characters on both sides
// of the caret. It may change the cursor passed in, so that the insert replaces an empty item's
// place holder.
QTextCharFormat PageEditor::typingFormat(QTextCursor &c) const
{
    auto itemFormat = [this](const QTextCharFormat &f) {
        return m_doc->runFormat(f.intProperty(ItemProperty::StyleNo), f.stringProperty(ItemProperty::Tag),
                                f.stringProperty(ItemProperty::Hint));
    };
    QTextCharFormat before;
    QTextCharFormat after;
    if (c.hasSelection()) {
        // Over part or all of one tagged item: the text stays that item.
        QTextCursor start(c.document());
        start.setPosition(c.selectionStart());
        QTextCharFormat first;
        if (!formatAt(start, c.selectionStart(), &first) || !isTaggedText(first))
            return m_doc->runFormat(m_currentStyle);
        // One character of another item is enough to fall back to the current style. So is a
        // paragraph break inside the selection, because formatAt() stays within the paragraph of
        // the start.
        for (int p = c.selectionStart() + 1; p < c.selectionEnd(); ++p)
            if (!formatAt(start, p, &after) || !sameItem(first, after) || isEmptyItem(after) != isEmptyItem(first))
                return m_doc->runFormat(m_currentStyle);
        return itemFormat(first);
    }
    const int p = c.position();
    const bool hasBefore = formatAt(c, p - 1, &before);
    const bool hasAfter = formatAt(c, p, &after);
    // An empty item beside the caret takes the text in place of its place holder.
    if (hasAfter && isEmptyItem(after)) {
        // With the place holder selected, the inserted text takes its place and the item's tag and
        // hint live on in the new text.
        c.setPosition(p + 1, QTextCursor::KeepAnchor);
        return itemFormat(after);
    }
    if (hasBefore && isEmptyItem(before)) {
        c.setPosition(p - 1, QTextCursor::KeepAnchor);
        return itemFormat(before);
    }
    // Strictly inside a tagged item the text joins it, whatever m_edgeTyping says.
    if (hasBefore && hasAfter && isTaggedText(before) && sameItem(before, after))
        return itemFormat(before);
    // At the edge of an item only JoinItem lets the text join, and the item before the caret wins
    // over the one after it.
    if (m_edgeTyping == EdgeTyping::JoinItem) {
        if (hasBefore && isTaggedText(before))
            return itemFormat(before);
        if (hasAfter && isTaggedText(after))
            return itemFormat(after);
    }
    // Otherwise typed text takes the style only: a tag or hint of a neighbour never spreads.
    return m_doc->runFormat(m_currentStyle);
}
void PageEditor::keyPressEvent(QKeyEvent *e)
{
    // A copy that the moves below change; it takes effect only when handed to moveCaret() or
    // deleteRange().
    QTextCursor c = cursor();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const QTextCursor::MoveMode mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    auto move = [&](QTextCursor::MoveOperation op, int n = 1) {
        c.movePosition(op, mode, n);
        moveCaret(c);
    };
    // Standard shortcuts are tested before the switch, so that a platform binding using one of its
    // keys is still recognised.
    if (e == QKeySequence::Undo) { undo(); return; }
    if (e == QKeySequence::Redo) { redo(); return; }
    if (e == QKeySequence::Copy) { copy(); return; }
    if (e == QKeySequence::Cut) { cut(); return; }
    if (e == QKeySequence::Paste) { paste(); return; }
    if (e == QKeySequence::SelectAll) { selectAll(); return; }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Left: move(ctrl ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter); return;
    case Qt::Key_Right: move(ctrl ? QTextCursor::NextWord : QTextCursor::NextCharacter); return;
    case Qt::Key_Up: move(QTextCursor::Up); return;
    case Qt::Key_Down: move(QTextCursor::Down); return;
    case Qt::Key_Home: move(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine); return;
    case Qt::Key_End: move(ctrl ? QTextCursor::End : QTextCursor::EndOfLine); return;
    // The page keys move by 30 lines, not by the height of a page or the window.
    case Qt::Key_PageUp: move(QTextCursor::Up, 30); return;
    case Qt::Key_PageDown: move(QTextCursor::Down, 30); return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (m_readOnly)
            return;
        // Without a selection the neighbouring character is selected, so that single deletions
        // pass the same protection check. Backspace at the very start selects nothing and does
        // nothing.
        if (!c.hasSelection())
            c.movePosition(e->key() == Qt::Key_Delete ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                           QTextCursor::KeepAnchor);
        if (c.hasSelection()) {
            m_typing = true;
            deleteRange(c);
            m_typing = false;
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_readOnly)
            return;
        // Shift and Enter break the line inside the paragraph; Enter alone starts a new paragraph
        // in the current style.
        if (shift) {
            typeText(QString(QChar::LineSeparator));
        } else {
            if (!mayEditAtCaret())
                return;
            m_doc->insertParagraph(cursor(), m_currentStyle);
            cursorMoved(true);
        }
        return;
    case Qt::Key_Tab: typeText(QStringLiteral("\t")); return;
    default: break;
    }
    const QString text = e->text();
    // Alt and Meta combinations belong to menus and the host's shortcuts.
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Keys such as Escape can carry a control character as text; isPrint() keeps those out of the
    // document and passes them to the base class.
    if (!text.isEmpty() && !command && text.at(0).isPrint()) {
        typeText(text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}
void PageEditor::inputMethodEvent(QInputMethodEvent *e)
{
    // Only the committed text is inserted; the text still being composed is not read.
    typeText(e->commitString());
    e->accept();
}
QVariant PageEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        // Tells the input method where the caret is, in viewport pixels. Caret (100, 50) at scale
        // 2 on a page at (10, 20) gives (210, 120).
        const QRectF caret = m_renderer->caretRect(m_active, cursor().position());
        const double s = scale();
        const QRectF page = pageRectOnScreen(currentPage() - 1);
        return QRectF(page.topLeft() + caret.topLeft() * s, caret.size() * s).toRect();
    }
    if (query == Qt::ImEnabled)
        return !m_readOnly;
    return QAbstractScrollArea::inputMethodQuery(query);
}
void PageEditor::focusInEvent(QFocusEvent *event)
{
    restartBlink();
    QAbstractScrollArea::focusInEvent(event);
}
void PageEditor::focusOutEvent(QFocusEvent *event)
{
    if (m_blinkTimer)
        killTimer(m_blinkTimer);
    // 0 stands for no timer running. The repaint removes the caret, which is painted only with the
    // focus.
    m_blinkTimer = 0;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}
// Shows the caret at once, so that it stays visible while it moves. The old timer is stopped
// first, or two would blink against each other.
void PageEditor::restartBlink()
{
    m_caretVisible = true;
    if (m_blinkTimer)
        killTimer(m_blinkTimer);
    // The flash time covers a full on and off cycle, so each phase lasts half: 500 ms of 1000.
    m_blinkTimer = hasFocus() ? startTimer(QApplication::cursorFlashTime() / 2) : 0;
}
void PageEditor::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_blinkTimer) {
        m_caretVisible = !m_caretVisible;
        updateCaret();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

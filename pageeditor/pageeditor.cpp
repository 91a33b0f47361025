/*
 * Turns the host's editing calls into changes of a PageDocument and keeps the view in step with
 * it. Insertions first ask mayEditAtCaret, then change the document through the active area's
 * cursor, then report the new caret. Changes also come back through the document's signals, which
 * connectDocument wires up anew for each document. Style changes are passed on as functions from
 * one style number to another; with no selection, the text style functions change only the style
 * kept for the next insertion. Each area is a QTextDocument with its own cursor and undo history,
 * and m_active picks the one in use.
 */
#include "pageeditor/pageeditor.h"

#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/htmlimport.h"
#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/model/textsanitizer.h"
#include "pageeditor/viewmetrics.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace {
// Both copy and paste use this name, so a selection copied here is found again with its stream.
const char mimeType[] = "application/x-emr-pageeditor";
}

using ViewMetrics::areaIndex;
PageEditor::PageEditor(QWidget *parent) : QAbstractScrollArea(parent)
{
    m_ownDoc = std::make_unique<PageDocument>();
    m_doc = m_ownDoc.get();
    m_renderer = std::make_unique<PageRenderer>(*m_doc);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Mouse moves are reported with no button held as well.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    // Painting covers every pixel it is asked for, so scrolling can move what is already shown.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connectDocument();
}

PageEditor::~PageEditor() = default;

// Shows another document, which the caller goes on owning. Null or the document already shown
// changes nothing.
void PageEditor::setDocument(PageDocument *document)
{
    if (!document || document == m_doc)
        return;
    // This must come before m_doc changes, or signals of the old document would go on reaching
    // this editor.
    disconnect(m_doc, nullptr, this, nullptr);
    m_doc = document;
    m_renderer = std::make_unique<PageRenderer>(*m_doc);
    connectDocument();
    // The editor's own document goes last: by now the renderer and the cursors refer to the new
    // one.
    if (document != m_ownDoc.get())
        m_ownDoc.reset();
}
void PageEditor::connectDocument()
{
    for (int i = 0; i < 3; ++i)
        m_cursors[i] = QTextCursor(m_doc->area(EditorArea(i)));
    m_active = EditorArea::Body;
    // Positions from before a reset mean nothing in the new content, so the cursors return to the
    // start of their areas and the hover mark is cleared.
    connect(m_doc, &PageDocument::contentReset, this, [this] {
        for (int i = 0; i < 3; ++i)
            m_cursors[i] = QTextCursor(m_doc->area(EditorArea(i)));
        m_active = EditorArea::Body;
        m_hoverStart = -1;
        m_shownFlow = {};
        cursorMoved(false);
        updateScrollBars();
        viewport()->update();
    });
    // A new page setup moves the text on the pages but leaves the positions in it valid, so the
    // cursors stay.
    connect(m_doc, &PageDocument::pageSetupChanged, this, [this] {
        m_shownFlow = {};
        updateScrollBars();
        viewport()->update();
    });
    connect(m_doc, &PageDocument::bodyChanged, this, [this](int from, int, int added) {
        if (!m_typing) {
            m_otherEdit = true;
            return;
        }
        // Edits made while typing merge into one range, with a negative start meaning none yet.
        // Adding 3 characters at 10 and then 2 at 12 gives 10 to 14, if m_typedTo was no higher
        // before.
        m_typedFrom = m_typedFrom < 0 ? from : qMin(m_typedFrom, from);
        m_typedTo = qMax(m_typedTo, from + added);
    });
    connect(m_doc, &PageDocument::contentChanged, this, &PageEditor::updateContentChange);
    connect(m_doc, &PageDocument::modificationChanged, this, &PageEditor::modificationChanged);
    cursorMoved(false);
    updateScrollBars();
    viewport()->update();
}
void PageEditor::setActiveArea(EditorArea area)
{
    if (area == m_active)
        return;
    m_active = area;
    cursorMoved(false);
    viewport()->update();
}
QTextDocument *PageEditor::activeDocument() const
{
    return m_doc->area(m_active);
}
// An invalid number is ignored, so m_currentStyle keeps its last value.
void PageEditor::setCurrentTextStyle(int styleNo)
{
    if (!m_doc->styles()->isValidTextStyle(styleNo))
        return;
    const bool changed = styleNo != m_currentStyle;
    m_currentStyle = styleNo;
    if (changed)
        emit currentTextStyleChanged(styleNo);
}
void PageEditor::insertText(const QString &text)
{
    if (!mayEditAtCaret())
        return;
    QTextCursor &c = cursor();
    m_doc->insertText(c, text, m_currentStyle);
    cursorMoved(true);
}
void PageEditor::insertTextWithTag(const QString &text, const QString &tag)
{
    if (!mayEditAtCaret())
        return;
    QTextCursor &c = cursor();
    m_doc->insertText(c, text, m_currentStyle, tag);
    cursorMoved(true);
}
void PageEditor::insertPicture(const QImage &image, const QString &name, PictureAlign align, const QString &tag)
{
    if (!mayEditAtCaret())
        return;
    const QString key = m_doc->addPicture(image);
    m_doc->insertPicture(cursor(), key, name, align, tag);
    cursorMoved(true);
}
void PageEditor::insertPictureData(const QByteArray &data, const QString &format, const QString &name,
                                   PictureAlign align)
{
    if (!mayEditAtCaret())
        return;
    const QString key = m_doc->addPicture(data, format);
    m_doc->insertPicture(cursor(), key, name, align);
    cursorMoved(true);
}
void PageEditor::insertCheckBox(bool checked)
{
    if (!mayEditAtCaret())
        return;
    m_doc->insertCheckBox(cursor(), checked);
    cursorMoved(true);
}
void PageEditor::insertTable(int rows, int columns)
{
    if (!mayEditAtCaret())
        return;
    QTextTable *table = m_doc->insertTable(cursor(), rows, columns);
    // The caret goes into the first cell, so that typing fills the new table.
    moveCaret(table->cellAt(0, 0).firstCursorPosition());
}
bool PageEditor::insertStream(const QByteArray &stream, QString *error)
{
    if (!mayEditAtCaret()) {
        if (error)
            *error = QStringLiteral("受保护的文字不能修改");
        return false;
    }
    // The stream is read into a document of its own first, so one that cannot be read leaves the
    // selection and the shown text as they were.
    PageDocument fresh;
    if (!DocumentStream::read(fresh, stream, error))
        return false;
    replaceSelection(fresh);
    return true;
}
// Checks no protection itself: callers must have passed mayEditAtCaret. The edit block makes the
// removal and the insertion one undo step.
void PageEditor::replaceSelection(PageDocument &fresh)
{
    QTextCursor &c = cursor();
    c.beginEditBlock();
    c.removeSelectedText();
    m_doc->insertDocumentBody(c, fresh);
    c.endEditBlock();
    cursorMoved(false);
}
void PageEditor::setTextRunPainter(std::function<void(QPainter *, const QRectF &, int)> painter)
{
    m_textRunPainter = std::move(painter);
    viewport()->update();
}
void PageEditor::setPrintClip(std::function<QPainterPath(int, const QRectF &)> clip)
{
    m_printClip = std::move(clip);
}
void PageEditor::setStyleConversionHandler(std::function<int(int, int)> handler)
{
    m_conversion = std::move(handler);
}
// The handler gets a style number and the code and answers with the number to use instead. Nothing
// happens without a handler or when read-only.
void PageEditor::applyStyleConversion(int code)
{
    if (!m_conversion || m_readOnly)
        return;
    if (!cursor().hasSelection()) {
        setCurrentTextStyle(m_conversion(m_currentStyle, code));
        return;
    }
    m_doc->convertTextStyles(cursor(), [&](int styleNo) {
        const int to = m_conversion(styleNo, code);
        // An answer that is no valid style leaves the run's own style in place. Without a
        // selection, setCurrentTextStyle makes the same check.
        return m_doc->styles()->isValidTextStyle(to) ? to : styleNo;
    });
    viewport()->update();
}
void PageEditor::applyTextStyle(int styleNo)
{
    if (m_readOnly || !m_doc->styles()->isValidTextStyle(styleNo))
        return;
    if (cursor().hasSelection())
        m_doc->applyTextStyle(cursor(), styleNo);
    setCurrentTextStyle(styleNo);
}
void PageEditor::convertSelection(const std::function<void(TextStyle &)> &change)
{
    if (m_readOnly)
        return;
    StyleTable *styles = m_doc->styles();
    auto convert = [&](int styleNo) {
        // The change is made on a copy, since altering the numbered style itself would restyle all
        // text that uses it. The result is looked up in the table and appended only if no match is
        // found.
        TextStyle s = styles->textStyle(styleNo);
        change(s);
        return styles->findOrAppendTextStyle(s);
    };
    if (!cursor().hasSelection()) {
        setCurrentTextStyle(convert(m_currentStyle));
        return;
    }
    m_doc->convertTextStyles(cursor(), convert);
    // The current style is converted as well, so text inserted next carries the same change as the
    // selection.
    setCurrentTextStyle(convert(m_currentStyle));
    viewport()->update();
}
void PageEditor::convertParagraphs(const std::function<void(ParagraphStyle &)> &change)
{
    if (m_readOnly)
        return;
    StyleTable *styles = m_doc->styles();
    // Paragraph numbers are converted in the same way as text styles: copy, change, then find or
    // append.
    m_doc->convertParagraphStyles(cursor(), [&](int paraNo) {
        ParagraphStyle p = styles->paragraphStyle(paraNo);
        change(p);
        return styles->findOrAppendParagraphStyle(p);
    });
    viewport()->update();
}
void PageEditor::setItemHintHandler(std::function<QString(const QString &)> handler)
{
    m_hintHandler = std::move(handler);
}
void PageEditor::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    // The new value is stored before the signal, so a slot that sets it again returns at the check
    // above instead of looping.
    m_readOnly = readOnly;
    emit readOnlyChanged(readOnly);
    viewport()->update();
}
void PageEditor::setPreview(bool preview)
{
    m_preview = preview;
    viewport()->update();
}
bool PageEditor::isModified() const
{
    return m_doc->isModified();
}
void PageEditor::setModified(bool modified)
{
    m_doc->setModified(modified);
}
void PageEditor::undo()
{
    if (m_readOnly)
        return;
    // Only the active area's history is undone, and Qt moves the cursor to where the undone edit
    // took place.
    activeDocument()->undo(&cursor());
    cursorMoved(false);
}
void PageEditor::redo()
{
    if (m_readOnly)
        return;
    activeDocument()->redo(&cursor());
    cursorMoved(false);
}
bool PageEditor::canUndo() const
{
    return activeDocument()->isUndoAvailable();
}
bool PageEditor::canRedo() const
{
    return activeDocument()->isRedoAvailable();
}
void PageEditor::copy()
{
    if (!cursor().hasSelection())
        return;
    auto *mime = new QMimeData;
    // The selection is offered in three forms, so that other programs can take the HTML or the
    // plain text. The clipboard takes ownership of the mime object.
    mime->setData(QString::fromLatin1(mimeType), DocumentStream::saveSelection(*m_doc, cursor()));
    mime->setText(selectedText());
    mime->setHtml(cursor().selection().toHtml());
    QApplication::clipboard()->setMimeData(mime);
}
void PageEditor::cut()
{
    // The whole selection is checked before copying, so a refused cut leaves the clipboard
    // unchanged too.
    if (m_readOnly || !cursor().hasSelection() || m_doc->rangeIsProtected(cursor()))
        return;
    copy();
    deleteRange(cursor());
}
void PageEditor::paste()
{
    if (m_readOnly)
        return;
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mayEditAtCaret())
        return;
    if (mime->hasFormat(QString::fromLatin1(mimeType))) {
        // The forms are tried from the richest to the plainest. A stream that cannot be inserted
        // does not end the paste: HTML and then plain text follow.
        if (insertStream(mime->data(QString::fromLatin1(mimeType))))
            return;
    }
    if (mime->hasHtml()) {
        PageDocument fresh;
        // The import starts from a copy of this document's styles, so its style numbers begin in
        // line with those already in use here.
        fresh.styles()->assign(*m_doc->styles());
        HtmlImport::toDocument(mime->html(), fresh);
        replaceSelection(fresh);
        return;
    }
    pasteAsText();
}
void PageEditor::pasteAsText()
{
    if (m_readOnly)
        return;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    // insertText asks mayEditAtCaret, so this method needs no check of its own for protected text.
    insertText(text);
}
bool PageEditor::find(const QString &text, QTextDocument::FindFlags flags)
{
    if (text.isEmpty())
        return false;
    QTextCursor found = activeDocument()->find(text, cursor(), flags);
    // With nothing found from the caret onwards, the search wraps once: from the start, or from
    // the end when searching backward. A sole match before the caret is thus still found.
    if (found.isNull()) {
        QTextCursor from(activeDocument());
        if (flags & QTextDocument::FindBackward)
            from.movePosition(QTextCursor::End);
        found = activeDocument()->find(text, from, flags);
    }
    if (found.isNull())
        return false;
    moveCaret(found, true);
    return true;
}
int PageEditor::replaceAll(const QString &text, const QString &with, QTextDocument::FindFlags flags)
{
    if (m_readOnly || text.isEmpty())
        return 0;
    // The replacement goes into the document directly through a cursor, so it is cleaned here
    // first.
    const QString replacement = TextSanitizer::clean(with);
    int count = 0;
    // A separate cursor holds the edit block open, because found is assigned anew for each match.
    // All replacements become one undo step.
    QTextCursor edit(activeDocument());
    edit.beginEditBlock();
    QTextCursor found = activeDocument()->find(text, 0, flags);
    while (!found.isNull()) {
        // Protected matches are left alone and not counted; the search simply goes on past them.
        if (!m_doc->rangeIsProtected(found)) {
            // The format is that of the match's last character, so a match across several styles
            // gets a replacement in one style, with that character's tag and hint.
            const QTextCharFormat f = found.charFormat();
            found.insertText(replacement, m_doc->runFormat(f.intProperty(ItemProperty::StyleNo),
                                                           f.stringProperty(ItemProperty::Tag),
                                                           f.stringProperty(ItemProperty::Hint)));
            ++count;
        }
        // In a forward search found now stands after the replacement, so replacing "a" with "aa"
        // does not match the new text again.
        found = activeDocument()->find(text, found, flags);
    }
    edit.endEditBlock();
    cursorMoved(false);
    return count;
}
void PageEditor::insertPageBreak()
{
    if (m_active != EditorArea::Body || !mayEditAtCaret())
        return;
    QTextCursor &c = cursor();
    c.beginEditBlock();
    // The new paragraph copies the current one's format and adds the break before itself, so the
    // text after the caret moves to the next page.
    QTextBlockFormat f = c.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(f, m_doc->runFormat(m_currentStyle));
    c.endEditBlock();
    cursorMoved(true);
}
void PageEditor::removePageBreak()
{
    if (m_readOnly)
        return;
    QTextBlockFormat f = cursor().blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    cursor().setBlockFormat(f);
    viewport()->update();
}
void PageEditor::reformat()
{
    m_doc->reformat();
    // New line breaks can change the document's height, so the scroll range is worked out again.
    updateScrollBars();
    viewport()->update();
}
void PageEditor::setShowTableGrid(bool show)
{
    if (show == m_tableGrid)
        return;
    // Stored before the signal, so a slot that passes the value back finds no change and the
    // exchange ends.
    m_tableGrid = show;
    viewport()->update();
    emit tableGridChanged(show);
}

#include "pageeditor.h"

#include "documentstream.h"
#include "htmlimport.h"
#include "itemproperty.h"
#include "pagedocument.h"
#include "pagerenderer.h"
#include "styletable.h"
#include "textsanitizer.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QToolTip>
#include <cmath>

namespace {
constexpr int pageGap = 16;
const char mimeType[] = "application/x-emr-pageeditor";

int areaIndex(EditorArea a)
{
    return a == EditorArea::Header ? 0 : a == EditorArea::Body ? 1 : 2;
}
}

PageEditor::PageEditor(QWidget *parent) : QAbstractScrollArea(parent)
{
    m_ownDoc = std::make_unique<PageDocument>();
    m_doc = m_ownDoc.get();
    m_renderer = std::make_unique<PageRenderer>(*m_doc);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    connectDocument();
}

PageEditor::~PageEditor() = default;

void PageEditor::setDocument(PageDocument *document)
{
    if (!document || document == m_doc)
        return;
    disconnect(m_doc, nullptr, this, nullptr);
    m_doc = document;
    m_renderer = std::make_unique<PageRenderer>(*m_doc);
    connectDocument();
    if (document != m_ownDoc.get())
        m_ownDoc.reset();
}

void PageEditor::connectDocument()
{
    for (int i = 0; i < 3; ++i)
        m_cursors[i] = QTextCursor(m_doc->area(EditorArea(i)));
    m_active = EditorArea::Body;
    connect(m_doc, &PageDocument::contentReset, this, [this] {
        for (int i = 0; i < 3; ++i)
            m_cursors[i] = QTextCursor(m_doc->area(EditorArea(i)));
        m_active = EditorArea::Body;
        m_hoverStart = -1;
        cursorMoved(false);
        updateScrollBars();
        viewport()->update();
    });
    connect(m_doc, &PageDocument::pageSetupChanged, this, [this] {
        updateScrollBars();
        viewport()->update();
    });
    connect(m_doc, &PageDocument::contentChanged, this, [this] {
        // The hovered run's positions no longer mean anything once the text moved.
        m_hoverStart = -1;
        m_hoverEnd = -1;
        updateScrollBars();
        viewport()->update();
    });
    connect(m_doc, &PageDocument::modificationChanged, this, &PageEditor::modificationChanged);
    cursorMoved(false);
    updateScrollBars();
    viewport()->update();
}

QTextCursor &PageEditor::cursor()
{
    return m_cursors[areaIndex(m_active)];
}

const QTextCursor &PageEditor::cursor() const
{
    return m_cursors[areaIndex(m_active)];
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

QTextCursor PageEditor::textCursor() const
{
    return cursor();
}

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

void PageEditor::setCurrentTextStyle(int styleNo)
{
    if (!m_doc->styles()->isValidTextStyle(styleNo))
        return;
    const bool changed = styleNo != m_currentStyle;
    m_currentStyle = styleNo;
    if (changed)
        emit currentTextStyleChanged(styleNo);
}

void PageEditor::moveCaret(const QTextCursor &c, bool keepStyle)
{
    cursor() = c;
    cursorMoved(keepStyle);
}

void PageEditor::cursorMoved(bool keepStyle)
{
    if (!keepStyle) {
        const QTextCursor &c = cursor();
        QTextCharFormat f = c.charFormat();
        if (c.atBlockStart() && !c.atBlockEnd()) {
            QTextCursor next = c;
            next.movePosition(QTextCursor::NextCharacter);
            f = next.charFormat();
        }
        int style = f.intProperty(ItemProperty::StyleNo);
        if (!m_doc->styles()->isValidTextStyle(style))
            style = 0;
        setCurrentTextStyle(style);
    }
    restartBlink();
    ensureCaretVisible();
    viewport()->update();
    emit caretMoved();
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
    moveCaret(table->cellAt(0, 0).firstCursorPosition());
}

bool PageEditor::insertStream(const QByteArray &stream, QString *error)
{
    if (!mayEditAtCaret()) {
        if (error)
            *error = QStringLiteral("受保护的文字不能修改");
        return false;
    }
    PageDocument fresh;
    if (!DocumentStream::read(fresh, stream, error))
        return false;
    replaceSelection(fresh);
    return true;
}

void PageEditor::replaceSelection(PageDocument &fresh)
{
    QTextCursor &c = cursor();
    c.beginEditBlock();
    c.removeSelectedText();
    m_doc->insertDocumentBody(c, fresh);
    c.endEditBlock();
    cursorMoved(false);
}

int PageEditor::caretItemNo() const
{
    return m_doc->itemIndexAt(activeDocument(), cursor().position());
}

int PageEditor::caretOffset() const
{
    const DocumentItem item = caretItem();
    if (!item.isValid() || item.isTable())
        return 0;
    return qBound(0, cursor().position() - item.position(), item.length());
}

DocumentItem PageEditor::caretItem() const
{
    if (cursor().currentTable()) {
        const QVector<DocumentItem> list = m_doc->items(m_active);
        const int no = caretItemNo();
        return no >= 0 && no < list.size() ? list.at(no) : DocumentItem();
    }
    return m_doc->itemAt(activeDocument(), cursor().position());
}

bool PageEditor::caretCell(int *row, int *column) const
{
    QTextTable *table = cursor().currentTable();
    if (!table)
        return false;
    // The cell of the top-level table that holds the caret.
    QTextCursor c = cursor();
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
    QTextCursor c = cursor();
    c.clearSelection();
    moveCaret(c, true);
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
        TextStyle s = styles->textStyle(styleNo);
        change(s);
        return styles->findOrAppendTextStyle(s);
    };
    if (!cursor().hasSelection()) {
        setCurrentTextStyle(convert(m_currentStyle));
        return;
    }
    m_doc->convertTextStyles(cursor(), convert);
    setCurrentTextStyle(convert(m_currentStyle));
    viewport()->update();
}

void PageEditor::convertParagraphs(const std::function<void(ParagraphStyle &)> &change)
{
    if (m_readOnly)
        return;
    StyleTable *styles = m_doc->styles();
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

double PageEditor::scale() const
{
    const QSizeF page = m_renderer->pageRect().size();
    const double width = viewport()->width() - 2 * pageGap;
    switch (m_zoomMode) {
    case ZoomMode::PageWidth: return qMax(0.05, width / page.width());
    case ZoomMode::FullPage:
        return qMax(0.05, qMin(width / page.width(), (viewport()->height() - 2 * pageGap) / page.height()));
    case ZoomMode::Custom: break;
    }
    return m_zoom;
}

int PageEditor::zoomPercent() const
{
    return qRound(scale() * 100);
}

void PageEditor::setZoomPercent(int percent)
{
    m_zoomMode = ZoomMode::Custom;
    m_zoom = qBound(10, percent, 500) / 100.0;
    updateScrollBars();
    viewport()->update();
    emit zoomChanged(zoomPercent());
}

void PageEditor::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    updateScrollBars();
    viewport()->update();
    emit zoomChanged(zoomPercent());
}

int PageEditor::pageCount() const
{
    return m_renderer->pageCount();
}

int PageEditor::currentPage() const
{
    if (m_active != EditorArea::Body)
        return 1;
    return m_renderer->pageOfBodyPosition(m_cursors[1].position()) + 1;
}

double PageEditor::caretPageY() const
{
    return m_renderer->caretRect(m_active, cursor().position()).top();
}

double PageEditor::documentHeight() const
{
    return m_doc->area(EditorArea::Body)->size().height();
}

int PageEditor::displayPageNumber(int pageNo) const
{
    return pageNo + m_doc->pageSetup().firstPageNumber - 1;
}

QPoint PageEditor::pointOfPosition(EditorArea area, int position) const
{
    const QRectF caret = m_renderer->caretRect(area, position);
    const int page = area == EditorArea::Body ? m_renderer->pageOfBodyPosition(position) : 0;
    const QRectF pageRect = pageRectOnScreen(page);
    return (pageRect.topLeft() + caret.topLeft() * scale() + QPointF(1, caret.height() * scale() / 2)).toPoint();
}

void PageEditor::undo()
{
    if (m_readOnly)
        return;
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
    mime->setData(QString::fromLatin1(mimeType), DocumentStream::saveSelection(*m_doc, cursor()));
    mime->setText(selectedText());
    mime->setHtml(cursor().selection().toHtml());
    QApplication::clipboard()->setMimeData(mime);
}

void PageEditor::cut()
{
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
        if (insertStream(mime->data(QString::fromLatin1(mimeType))))
            return;
    }
    if (mime->hasHtml()) {
        PageDocument fresh;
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
    insertText(text);
}

bool PageEditor::find(const QString &text, QTextDocument::FindFlags flags)
{
    if (text.isEmpty())
        return false;
    QTextCursor found = activeDocument()->find(text, cursor(), flags);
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
    const QString replacement = TextSanitizer::clean(with);
    int count = 0;
    QTextCursor edit(activeDocument());
    edit.beginEditBlock();
    QTextCursor found = activeDocument()->find(text, 0, flags);
    while (!found.isNull()) {
        if (!m_doc->rangeIsProtected(found)) {
            const QTextCharFormat f = found.charFormat();
            found.insertText(replacement, m_doc->runFormat(f.intProperty(ItemProperty::StyleNo),
                                                           f.stringProperty(ItemProperty::Tag),
                                                           f.stringProperty(ItemProperty::Hint)));
            ++count;
        }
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
    updateScrollBars();
    viewport()->update();
}

void PageEditor::setShowTableGrid(bool show)
{
    if (show == m_tableGrid)
        return;
    m_tableGrid = show;
    viewport()->update();
    emit tableGridChanged(show);
}

void PageEditor::paintPage(QPainter *painter, int index, bool printing)
{
    PageRenderer::Options o;
    o.printing = printing;
    o.textRunHook = m_textRunPainter;
    o.activeArea = m_active;
    o.dimInactiveAreas = !m_preview && m_active != EditorArea::Body;
    o.tableGrid = m_tableGrid && !m_preview;
    if (printing && m_printClip)
        o.printClip = m_printClip(index + 1, m_renderer->pageRect());
    if (!printing && !m_preview) {
        for (int i = 0; i < 3; ++i) {
            PageRenderer::AreaState &state = o.areas[i];
            const QTextCursor &c = m_cursors[i];
            if (EditorArea(i) == m_active) {
                state.cursorPosition = (m_caretVisible && hasFocus() && !m_readOnly) ? c.position() : -1;
                if (c.hasSelection()) {
                    QAbstractTextDocumentLayout::Selection sel;
                    sel.cursor = c;
                    sel.format.setBackground(palette().highlight());
                    sel.format.setForeground(palette().highlightedText());
                    state.selections << sel;
                }
            }
            if (EditorArea(i) == m_hoverArea && m_hoverStart >= 0) {
                QTextCursor hover(m_doc->area(EditorArea(i)));
                hover.setPosition(m_hoverStart);
                hover.setPosition(m_hoverEnd, QTextCursor::KeepAnchor);
                const TextStyle &s = m_doc->styles()->textStyle(hover.charFormat().intProperty(ItemProperty::StyleNo));
                QAbstractTextDocumentLayout::Selection sel;
                sel.cursor = hover;
                if (s.hoverBackColor.isValid())
                    sel.format.setBackground(s.hoverBackColor);
                if (s.hoverColor.isValid())
                    sel.format.setForeground(s.hoverColor);
                state.selections.prepend(sel);
            }
        }
    }
    o.hook = [this, printing](QPainter *p, int pageNo, const QRectF &rect, bool before) {
        p->save();
        emit pagePaint(p, pageNo, rect, before, printing);
        p->restore();
    };
    m_renderer->paintPage(painter, index, o);
    if (!printing && !m_preview) {
        // Margin corners, and the frame of the header or footer being edited.
        painter->save();
        const QRectF body = m_renderer->bodyRect();
        painter->setPen(QPen(QColor(160, 160, 160), 0));
        const double l = 12;
        for (const QPointF &corner : {body.topLeft(), body.topRight(), body.bottomLeft(), body.bottomRight()}) {
            const double dx = corner.x() == body.left() ? -l : l;
            const double dy = corner.y() == body.top() ? -l : l;
            painter->drawLine(corner, corner + QPointF(dx, 0));
            painter->drawLine(corner, corner + QPointF(0, dy));
        }
        if (m_active != EditorArea::Body) {
            const bool header = m_active == EditorArea::Header;
            const QPointF origin = header ? m_renderer->headerOrigin() : m_renderer->footerOrigin();
            const double h = qMax(20.0, m_doc->area(m_active)->size().height());
            const QRectF frame(origin, QSizeF(body.width(), h));
            painter->setPen(QPen(QColor(60, 110, 200), 0, Qt::DashLine));
            painter->drawRect(frame);
            QFont font = painter->font();
            font.setPixelSize(11);
            painter->setFont(font);
            const QString title = header ? QStringLiteral("页眉") : QStringLiteral("页脚");
            const QRectF label(frame.left(), header ? frame.bottom() : frame.top() - 16, 36, 16);
            painter->fillRect(label, QColor(60, 110, 200));
            painter->setPen(Qt::white);
            painter->drawText(label, Qt::AlignCenter, title);
        }
        painter->restore();
    }
}

QRectF PageEditor::pageRectOnScreen(int index) const
{
    const double s = scale();
    const QSizeF page = m_renderer->pageRect().size() * s;
    const double x = qMax(double(pageGap), (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const double y = pageGap + index * (page.height() + pageGap) - verticalScrollBar()->value();
    return QRectF(QPointF(x, y), page);
}

void PageEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(128, 134, 144));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double s = scale();
    const int count = pageCount();
    for (int i = 0; i < count; ++i) {
        const QRectF r = pageRectOnScreen(i);
        if (r.bottom() < 0)
            continue;
        if (r.top() > viewport()->height())
            break;
        painter.fillRect(r.translated(3, 3), QColor(70, 70, 78));
        painter.save();
        painter.translate(r.topLeft());
        painter.scale(s, s);
        paintPage(&painter, i, false);
        painter.restore();
    }
}

void PageEditor::updateScrollBars()
{
    const double s = scale();
    const QSizeF page = m_renderer->pageRect().size() * s;
    const int total = int(pageCount() * (page.height() + pageGap) + pageGap);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, qMax(0, total - viewport()->height()));
    const int width = int(page.width() + 2 * pageGap);
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    emit viewChanged();
}

void PageEditor::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    if (m_zoomMode != ZoomMode::Custom)
        emit zoomChanged(zoomPercent());
}

// Tab is typed into the text (hosts' forms have other controls that would take the focus).
bool PageEditor::focusNextPrevChild(bool next)
{
    if (!m_readOnly)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void PageEditor::scrollContentsBy(int, int)
{
    viewport()->update();
    emit viewChanged();
}

void PageEditor::ensureCaretVisible()
{
    if (!isVisible())
        return;
    const QRectF caret = m_renderer->caretRect(m_active, cursor().position());
    const int page = m_active == EditorArea::Body ? m_renderer->pageOfBodyPosition(cursor().position()) : 0;
    const double s = scale();
    const QRectF pageRect = pageRectOnScreen(m_active == EditorArea::Body ? page : currentPage() - 1);
    const QRectF onScreen(pageRect.topLeft() + caret.topLeft() * s, caret.size() * s);
    if (onScreen.top() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(onScreen.top()) - 20);
    else if (onScreen.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(onScreen.bottom() - viewport()->height()) + 20);
}

bool PageEditor::pointToPosition(const QPoint &point, EditorArea *area, int *position) const
{
    const double s = scale();
    for (int i = 0; i < pageCount(); ++i) {
        const QRectF r = pageRectOnScreen(i);
        if (point.y() < r.top() - pageGap || point.y() > r.bottom() + pageGap / 2)
            continue;
        const QPointF local = (QPointF(point) - r.topLeft()) / s;
        return m_renderer->hitTest(i, local, area, position);
    }
    return false;
}

DocumentItem PageEditor::hypertextAt(const QPoint &point, int *itemNo, EditorArea *area) const
{
    int pos = 0;
    if (!pointToPosition(point, area, &pos))
        return {};
    QTextDocument *doc = m_doc->area(*area);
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
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && area == m_active;
    m_active = area;
    QTextCursor c = cursor();
    c.setPosition(pos, extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    // A click anywhere on a check box ticks it (the hit position may fall on either side of it).
    if (!m_readOnly && !extend) {
        DocumentItem box = checkBoxAt(event->pos(), area, pos);
        if (box.isValid())
            box.setChecked(!box.isChecked());
    }
    m_selecting = true;
    moveCaret(c);
}

DocumentItem PageEditor::checkBoxAt(const QPoint &point, EditorArea area, int position) const
{
    QTextDocument *doc = m_doc->area(area);
    const int page = area == EditorArea::Body ? m_renderer->pageOfBodyPosition(position) : currentPage() - 1;
    const QRectF pageRect = pageRectOnScreen(page);
    const QPointF local = (QPointF(point) - pageRect.topLeft()) / scale();
    for (int p : {position, position - 1}) {
        if (p < 0)
            continue;
        const DocumentItem item = m_doc->itemAt(doc, p + 1);
        if (!item.isValid() || item.kind() != DocumentItem::Kind::CheckBox || item.position() != p)
            continue;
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
    moveCaret(c);
    emit itemDoubleClicked();
}

void PageEditor::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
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
    if (clean.isEmpty() || !mayEditAtCaret())
        return;
    QTextCursor &c = cursor();
    const QTextCharFormat f = typingFormat(c);
    c.insertText(clean, f);
    cursorMoved(true);
}

namespace {
// The format of the character at `position` of the caret's paragraph, if there is one.
bool formatAt(const QTextCursor &caret, int position, QTextCharFormat *format)
{
    const QTextBlock block = caret.block();
    if (position < block.position() || position >= block.position() + block.length() - 1)
        return false;
    QTextCursor c(caret.document());
    c.setPosition(position + 1);
    *format = c.charFormat();
    return true;
}

bool isEmptyItem(const QTextCharFormat &f)
{
    return f.objectType() == ItemProperty::EmptyItemObject;
}

bool isTaggedText(const QTextCharFormat &f)
{
    return !f.isImageFormat() && (f.objectType() == 0 || isEmptyItem(f))
           && !f.stringProperty(ItemProperty::Tag).isEmpty();
}

bool sameItem(const QTextCharFormat &a, const QTextCharFormat &b)
{
    for (int p : {int(ItemProperty::StyleNo), int(ItemProperty::Tag), int(ItemProperty::Hint)})
        if (a.property(p) != b.property(p))
            return false;
    return true;
}
}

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
        c.setPosition(p + 1, QTextCursor::KeepAnchor);
        return itemFormat(after);
    }
    if (hasBefore && isEmptyItem(before)) {
        c.setPosition(p - 1, QTextCursor::KeepAnchor);
        return itemFormat(before);
    }
    if (hasBefore && hasAfter && isTaggedText(before) && sameItem(before, after))
        return itemFormat(before);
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
    QTextCursor c = cursor();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const QTextCursor::MoveMode mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    auto move = [&](QTextCursor::MoveOperation op, int n = 1) {
        c.movePosition(op, mode, n);
        moveCaret(c);
    };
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
    case Qt::Key_PageUp: move(QTextCursor::Up, 30); return;
    case Qt::Key_PageDown: move(QTextCursor::Down, 30); return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (m_readOnly)
            return;
        if (!c.hasSelection())
            c.movePosition(e->key() == Qt::Key_Delete ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                           QTextCursor::KeepAnchor);
        if (c.hasSelection())
            deleteRange(c);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_readOnly)
            return;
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
    if (!text.isEmpty() && !command && text.at(0).isPrint()) {
        typeText(text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void PageEditor::inputMethodEvent(QInputMethodEvent *e)
{
    typeText(e->commitString());
    e->accept();
}

QVariant PageEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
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
    m_blinkTimer = 0;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void PageEditor::restartBlink()
{
    m_caretVisible = true;
    if (m_blinkTimer)
        killTimer(m_blinkTimer);
    m_blinkTimer = hasFocus() ? startTimer(QApplication::cursorFlashTime() / 2) : 0;
}

void PageEditor::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_blinkTimer) {
        m_caretVisible = !m_caretVisible;
        viewport()->update();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

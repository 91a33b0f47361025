#pragma once

#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/editorarea.h"
#include "pageeditor/model/paragraphstyle.h"
#include "pageeditor/model/textstyle.h"
#include "pageeditor/model/picturealign.h"

#include <QAbstractScrollArea>
#include <QPainterPath>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

class PageDocument;
class PageRenderer;
class QPrinter;
class QTextTable;

// The page-layout editor: shows a PageDocument as pages (header, body, footer on every
// page), takes keyboard and mouse input into the active area and reports what the hosts
// hook into: page painting, the caret's style, hypertext clicks and item hints.
class PageEditor : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { Custom, PageWidth, FullPage };
    // What text typed at the edge of a tagged item becomes: a plain run beside it, or part of
    // the item it touches (the item before the caret first).
    enum class EdgeTyping { Plain, JoinItem };

    explicit PageEditor(QWidget *parent = nullptr);
    ~PageEditor() override;

    PageDocument *document() const { return m_doc; }
    // Shows another document (the editor does not take ownership of it).
    void setDocument(PageDocument *document);

    EditorArea activeArea() const { return m_active; }
    void setActiveArea(EditorArea area);
    QTextDocument *activeDocument() const;
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor &cursor);

    // The style of what is typed next, as the caret's neighbour or the last setCurrentTextStyle gave it.
    int currentTextStyle() const { return m_currentStyle; }
    void setCurrentTextStyle(int styleNo);

    void insertText(const QString &text);
    void insertTextWithTag(const QString &text, const QString &tag);
    void insertPicture(const QImage &image, const QString &name, PictureAlign align, const QString &tag = QString());
    void insertPictureData(const QByteArray &data, const QString &format, const QString &name, PictureAlign align);
    void insertCheckBox(bool checked = false);
    void insertTable(int rows, int columns);
    // Inserts a document stream at the caret as one undoable step; false (and the reason) when refused.
    bool insertStream(const QByteArray &stream, QString *error = nullptr);

    // The item at the caret in the active area: its top-level number, the item itself (the
    // table when the caret is in a table; document()->itemAt(activeDocument(), position)
    // gives the cell's own item) and the caret's offset in it.
    int caretItemNo() const;
    int caretOffset() const;
    DocumentItem caretItem() const;
    // For a caret inside a table: the edited cell.
    bool caretCell(int *row, int *column) const;
    void setCaret(int itemNo, int offset);
    // Selects from (item, offset) to (item, offset) of the active area's top level.
    void selectItems(int fromItem, int fromOffset, int toItem, int toOffset);
    bool hasSelection() const;
    QString selectedText() const;
    void selectAll();
    void clearSelection();

    // Runs the host's conversion for every styled run of the selection (or the typing style).
    void applyStyleConversion(int code);
    void setStyleConversionHandler(std::function<int(int styleNo, int code)> handler);
    void applyTextStyle(int styleNo);
    // Conversions the editor's own actions use: the function changes a copy of each run's style.
    void convertSelection(const std::function<void(TextStyle &)> &change);
    void convertParagraphs(const std::function<void(ParagraphStyle &)> &change);
    // The hint text shown over an item with a hint: the host turns the stored hint into what is shown.
    void setItemHintHandler(std::function<QString(const QString &hint)> handler);
    // The host's drawing over each text run, after the text, on screen and on paper alike.
    void setTextRunPainter(std::function<void(QPainter *painter, const QRectF &runRect, int styleNo)> painter);
    // The part of each printed page (page pixels at 100 %) whose content is printed: lines
    // outside it are left out of the print (a continued print leaves out what went before).
    void setPrintClip(std::function<QPainterPath(int pageNo, const QRectF &pageRect)> clip);

    // Typing inside a tagged item, over part or all of its text, or into an empty item
    // changes that item's text; at its edge it follows this rule (Plain unless set).
    EdgeTyping edgeTyping() const { return m_edgeTyping; }
    void setEdgeTyping(EdgeTyping rule) { m_edgeTyping = rule; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool isPreview() const { return m_preview; }
    void setPreview(bool preview);
    bool isModified() const;
    void setModified(bool modified);
    // The dotted grid of borderless table cells on screen (on by default; paper never shows it).
    bool showTableGrid() const { return m_tableGrid; }
    void setShowTableGrid(bool show);

    int zoomPercent() const;
    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomPercent(int percent);
    void setZoomMode(ZoomMode mode);

    int pageCount() const;
    // The page (from 1) that holds the caret, and the caret's top on that page in pixels at 100 %.
    int currentPage() const;
    double caretPageY() const;
    double documentHeight() const;
    // The number a page shows: its place (from 1) shifted so the first page shows the first page number.
    int displayPageNumber(int pageNo) const;
    // Where a position of an area lies on the viewport (top-left of its caret), for placing pop-ups.
    QPoint pointOfPosition(EditorArea area, int position) const;
    // Where page `index` (from 0) lies on the viewport at the current zoom and scroll.
    QRectF pageRectInViewport(int index) const { return pageRectOnScreen(index); }

    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void cut();
    void copy();
    void paste();
    void pasteAsText();
    bool find(const QString &text, QTextDocument::FindFlags flags = {});
    int replaceAll(const QString &text, const QString &with, QTextDocument::FindFlags flags = {});
    void insertPageBreak();
    void removePageBreak();

    // Lays the pages out again and repaints.
    void reformat();
    // Paints page `index` (from 0) in layout pixels; used for the screen and for printing. On
    // screen `exposed` (page pixels) is the part being repainted; empty: the whole page.
    void paintPage(QPainter *painter, int index, bool printing, const QRectF &exposed = QRectF());
    const PageRenderer &renderer() const { return *m_renderer; }

signals:
    // Before and after each page's content, on screen and on the printer.
    void pagePaint(QPainter *painter, int pageNo, const QRectF &pageRect, bool beforeContent, bool printing);
    void caretMoved();
    void currentTextStyleChanged(int styleNo);
    void hypertextClicked(EditorArea area, int itemNo, const QString &tag);
    void itemDoubleClicked();
    void zoomChanged(int percent);
    void modificationChanged(bool modified);
    void readOnlyChanged(bool readOnly);
    void tableGridChanged(bool shown);
    // The pages moved on the viewport: scrolling, zoom, resizing, page set-up or page count.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct PageSpan
    {
        int first;
        int last;  // below first when no page is in the span
    };
    // What the viewport shows of the caret and the selection: a move repaints only the lines it changes.
    struct ShownCaret
    {
        EditorArea area = EditorArea::Body;
        int start = 0;
        int end = 0;
        int position = 0;
    };
    // What the viewport shows of the body's flow: an edit that keeps it repaints only its paragraphs.
    struct ShownFlow
    {
        QVector<double> pageTops;
        double height = -1;
        int blocks = -1;
        bool operator==(const ShownFlow &other) const
        {
            return height == other.height && blocks == other.blocks && pageTops == other.pageTops;
        }
    };
    double scale() const;
    QRectF pageRectOnScreen(int index) const;
    // The pages (from 0) that reach into the viewport's rows top…bottom.
    PageSpan pagesInRows(double top, double bottom) const;
    // The strips of the viewport that show the body's lines from position `from` to `to`.
    QRegion bodyLinesRegion(int from, int to) const;
    // The top-level table at a body position (null outside tables and in a nested one), with
    // its row there.
    QTextTable *bodyTableAt(int position, int *row = nullptr) const;
    // The top and bottom of a table row's cells (body coordinates).
    QPair<double, double> rowExtent(QTextTable *table, int row) const;
    // Repaints what changed since the caret and selection were last shown.
    void updateCaretChange();
    // Repaints the caret where it stands (it blinks).
    void updateCaret();
    // Repaints what an edit changed: the paragraphs typing changed when the body's pages, height
    // and paragraph count stayed as they were and nothing else is shown differently; else the view.
    void updateContentChange();
    bool pointToPosition(const QPoint &point, EditorArea *area, int *position) const;
    void moveCaret(const QTextCursor &cursor, bool keepStyle = false);
    void cursorMoved(bool keepStyle);
    void updateScrollBars();
    void ensureCaretVisible();
    void typeText(const QString &text);
    // The format typed text takes at the caret; may widen the caret's selection over the
    // place holder of an empty item the text fills.
    QTextCharFormat typingFormat(QTextCursor &cursor) const;
    // False (with a beep) when the caret or selection may not be written over.
    bool mayEditAtCaret();
    void deleteRange(QTextCursor range);
    // Removes the selection and inserts `fresh`'s body, as one undoable step.
    void replaceSelection(PageDocument &fresh);
    void connectDocument();
    void restartBlink();
    DocumentItem hypertextAt(const QPoint &point, int *itemNo, EditorArea *area) const;
    // The check box under a viewport point whose hit position is `position`.
    DocumentItem checkBoxAt(const QPoint &point, EditorArea area, int position) const;
    QTextCursor &cursor();
    const QTextCursor &cursor() const;

    PageDocument *m_doc = nullptr;
    std::unique_ptr<PageDocument> m_ownDoc;
    std::unique_ptr<PageRenderer> m_renderer;
    EditorArea m_active = EditorArea::Body;
    QTextCursor m_cursors[3];
    int m_currentStyle = 0;
    bool m_readOnly = false;
    bool m_preview = false;
    bool m_tableGrid = true;
    double m_zoom = 1.0;
    ZoomMode m_zoomMode = ZoomMode::Custom;
    EdgeTyping m_edgeTyping = EdgeTyping::Plain;
    bool m_caretVisible = true;
    ShownCaret m_shownCaret;
    ShownFlow m_shownFlow;
    // Set while typing or deleting at the caret; the body range such edits changed since the view
    // was last brought up to date (m_typedFrom -1: none), and whether any other edit came.
    bool m_typing = false;
    int m_typedFrom = -1;
    int m_typedTo = -1;
    bool m_otherEdit = false;
    int m_blinkTimer = 0;
    bool m_selecting = false;
    int m_hoverStart = -1;
    int m_hoverEnd = -1;
    EditorArea m_hoverArea = EditorArea::Body;
    std::function<int(int, int)> m_conversion;
    std::function<QString(const QString &)> m_hintHandler;
    std::function<void(QPainter *, const QRectF &, int)> m_textRunPainter;
    std::function<QPainterPath(int, const QRectF &)> m_printClip;
};

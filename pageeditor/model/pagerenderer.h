#pragma once

#include "pageeditor/model/editorarea.h"
#include "pageeditor/model/textrunpainter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainterPath>
#include <QRectF>
#include <QVector>
#include <functional>

class PageDocument;
class QPainter;

// Lays the three areas out on pages and paints one page, the same way on screen and on
// paper: the page is drawn in layout pixels (96 per inch) from its top-left corner, and the
// caller scales the painter to its device.
class PageRenderer
{
public:
    struct AreaState
    {
        int cursorPosition = -1;
        QVector<QAbstractTextDocumentLayout::Selection> selections;
    };
    struct Options
    {
        bool printing = false;
        bool dimInactiveAreas = false;
        // The dotted grid of borderless cells; never drawn when printing.
        bool tableGrid = false;
        EditorArea activeArea = EditorArea::Body;
        AreaState areas[3];
        // Called before and after the page's content with the page number (from 1) and the page rectangle.
        std::function<void(QPainter *, int, const QRectF &, bool)> hook;
        // The host's drawing over each text run (TextRunPainter), on screen and on paper.
        TextRunPainter::Hook textRunHook;
        // Printing only: the part of the page (page pixels) whose content is printed; lines
        // outside it are left out, not painted over. Empty: the whole page.
        QPainterPath printClip;
        // On screen: the part of the page (page pixels) being repainted; the areas draw only
        // the paragraphs and table rows near it. Empty: the whole page.
        QRectF exposed;
    };

    // The part of one top-level item that lies on one line, in page pixels at 100 %.
    struct LinePiece
    {
        int itemNo;
        int offset;
        int length;
        double left;
        double width;
        bool startsLine;
    };

    explicit PageRenderer(const PageDocument &document) : m_doc(document) {}

    // The pieces of every top-level item of an area, in item order; a table is one piece.
    QVector<LinePiece> linePieces(EditorArea area) const;

    int pageCount() const;
    QRectF pageRect() const;
    QRectF bodyRect() const;
    QPointF headerOrigin() const;
    QPointF footerOrigin() const;
    double bodyPageHeight() const;
    // Where page `index` begins in the body's own coordinates.
    double pageTop(int index) const;

    // The page (from 0) of a body position, and its rectangle in page coordinates.
    int pageOfBodyPosition(int position) const;
    QRectF caretRect(EditorArea area, int position) const;
    // Area and document position under a point of page `index`.
    bool hitTest(int index, const QPointF &pagePoint, EditorArea *area, int *position) const;

    void paintPage(QPainter *painter, int index, const Options &options) const;

private:
    // Paints exactly the body lines of page `index` between `from` and `to` (page content
    // coordinates): paragraphs begun on an earlier page are drawn from their first line here.
    void printBody(QPainter *painter, int index, double from, double to, const Options &options) const;
    // The rules that close the table cells page `index`'s top and bottom cut through (painter in
    // the body's own coordinates).
    void drawBreakEdges(QPainter *painter, int index) const;

    const PageDocument &m_doc;
};

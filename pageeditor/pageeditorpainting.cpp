// The page editor's painting: the pages in the viewport, each with its caret, selection and
// the frames of the area being edited.
#include "pageeditor/pageeditor.h"

#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/viewmetrics.h"

#include <QPainter>
#include <QPaintEvent>

// Draws pages with their caret, selection and editing marks in the viewport, and the plain pages
// for printing. paintEvent() picks the pages in the exposed rows, draws their shadows and moves
// the painter to each page's corner and scale, so paintPage() can work in unscaled page pixels.
// paintPage() collects the state of the three areas and the paint hook into the options, lets
// m_renderer draw the page, and adds margin corners and the header or footer frame on top. A
// caller sets the painter's scale itself and counts pages from 0.
void PageEditor::paintPage(QPainter *painter, int index, bool printing, const QRectF &exposed)
{
    PageRenderer::Options o;
    o.printing = printing;
    o.exposed = exposed;
    o.textRunHook = m_textRunPainter;
    o.activeArea = m_active;
    o.dimInactiveAreas = !m_preview && m_active != EditorArea::Body;
    o.tableGrid = m_tableGrid && !m_preview;
    // The clip callback counts pages from 1, the index from 0.
    if (printing && m_printClip)
        o.printClip = m_printClip(index + 1, m_renderer->pageRect());
    // Caret, selection and hover colours belong to the editing view only, so print and preview
    // leave them out.
    if (!printing && !m_preview) {
        for (int i = 0; i < 3; ++i) {
            PageRenderer::AreaState &state = o.areas[i];
            const QTextCursor &c = m_cursors[i];
            if (EditorArea(i) == m_active) {
                // -1 means no caret: in the dark phase of the blink, without the focus, or when
                // read-only.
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
                // The cursor stands at the end of the run, so this reads the style of the run's
                // last character.
                const TextStyle &s = m_doc->styles()->textStyle(hover.charFormat().intProperty(ItemProperty::StyleNo));
                QAbstractTextDocumentLayout::Selection sel;
                sel.cursor = hover;
                if (s.hoverBackColor.isValid())
                    sel.format.setBackground(s.hoverBackColor);
                if (s.hoverColor.isValid())
                    sel.format.setForeground(s.hoverColor);
                // Put in front, so that the hover colours precede the user's selection in the
                // list.
                state.selections.prepend(sel);
            }
        }
    }
    o.hook = [this, printing](QPainter *p, int pageNo, const QRectF &rect, bool before) {
        // Whatever the receivers of pagePaint() do to the pen, clip or transform is undone before
        // drawing goes on.
        p->save();
        emit pagePaint(p, pageNo, rect, before, printing);
        p->restore();
    };
    m_renderer->paintPage(painter, index, o);
    if (!printing && !m_preview) {
        // Margin corners, and the frame of the header or footer being edited.
        painter->save();
        const QRectF body = m_renderer->bodyRect();
        // A pen of width 0 stays one device pixel wide at every zoom.
        painter->setPen(QPen(QColor(160, 160, 160), 0));
        const double l = 12;
        for (const QPointF &corner : {body.topLeft(), body.topRight(), body.bottomLeft(), body.bottomRight()}) {
            // The marks point away from the body into the margins: -12 at the left and top, 12 at
            // the right and bottom.
            const double dx = corner.x() == body.left() ? -l : l;
            const double dy = corner.y() == body.top() ? -l : l;
            painter->drawLine(corner, corner + QPointF(dx, 0));
            painter->drawLine(corner, corner + QPointF(0, dy));
        }
        if (m_active != EditorArea::Body) {
            const bool header = m_active == EditorArea::Header;
            const QPointF origin = header ? m_renderer->headerOrigin() : m_renderer->footerOrigin();
            // At least 20 high, so that an almost empty header or footer still shows a usable
            // frame.
            const double h = qMax(20.0, m_doc->area(m_active)->size().height());
            const QRectF frame(origin, QSizeF(body.width(), h));
            painter->setPen(QPen(QColor(60, 110, 200), 0, Qt::DashLine));
            painter->drawRect(frame);
            QFont font = painter->font();
            font.setPixelSize(11);
            painter->setFont(font);
            const QString title = header ? QStringLiteral("页眉") : QStringLiteral("页脚");
            // The label sits on the body side of the frame: under a header, above a footer.
            const QRectF label(frame.left(), header ? frame.bottom() : frame.top() - 16, 36, 16);
            painter->fillRect(label, QColor(60, 110, 200));
            painter->setPen(Qt::white);
            painter->drawText(label, Qt::AlignCenter, title);
        }
        painter->restore();
    }
}
void PageEditor::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRegion &region = event->region();
    painter.fillRect(event->rect(), QColor(128, 134, 144));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double s = scale();
    const QRect rows = event->rect();
    // The shadow reaches 3 pixels below its page, so the search starts 3 rows higher to catch a
    // page of which only the shadow shows.
    const PageSpan pages = pagesInRows(rows.top() - 3, rows.bottom() + 1);
    for (int i = pages.first; i <= pages.last; ++i) {
        const QRectF r = pageRectOnScreen(i);
        const QRectF shadow = r.translated(3, 3);
        // Rounded outwards, so that a partly covered edge pixel still counts as touched.
        const QRect reach = r.united(shadow).toAlignedRect();
        if (!region.intersects(reach))
            continue;
        painter.fillRect(shadow, QColor(70, 70, 78));
        // The page's part of the region, in page pixels: the page draws only its lines near it.
        const QRectF part = (region & reach).boundingRect();
        painter.save();
        painter.translate(r.topLeft());
        painter.scale(s, s);
        // Viewport pixels become page pixels: at scale 2, a part starting 40 pixels from the
        // page's left edge starts at 20.
        paintPage(&painter, i, false, QRectF((part.topLeft() - r.topLeft()) / s, part.size() / s));
        painter.restore();
    }
}

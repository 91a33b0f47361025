/*
 * Paints a millimetre scale beside the editor, converting millimetres into the ruler's own pixels.
 * Painting and the public geometry both go through positionOfMm(), which combines the viewport's
 * offset, the shown page's edge and the zoom, so they agree. No position is stored: each call asks
 * the editor again, and the editor's signals only have to trigger a repaint. Without an editor,
 * positions fall back to 0 and only the background is painted.
 */
#include "pageeditor/pageruler.h"

#include <QFontMetricsF>

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int thickness = 24;
}

PageRuler::PageRuler(Qt::Orientation orientation, QWidget *parent) : QWidget(parent), m_orientation(orientation)
{
    // Across its length the ruler keeps the 24 pixels that sizeHint() gives; along it, it expands.
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void PageRuler::setEditor(PageEditor *editor)
{
    // Dropping the old connections first also keeps refresh() from being connected twice when the
    // same editor is set again. A null editor is allowed and leaves the ruler blank.
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (editor) {
        connect(editor, &PageEditor::viewChanged, this, &PageRuler::refresh);
        connect(editor, &PageEditor::caretMoved, this, &PageRuler::refresh);
    }
    refresh();
}

void PageRuler::refresh()
{
    update();
}

QSize PageRuler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(400, thickness) : QSize(thickness, 400);
}

int PageRuler::shownPage() const
{
    if (!m_editor)
        return 0;
    const int count = qMax(1, m_editor->pageCount());
    // currentPage() counts from 1 here, and the clamp against a count of at least 1 gives index 0
    // even for no pages.
    const int caretPage = qBound(0, m_editor->currentPage() - 1, count - 1);
    const QRectF view = m_editor->viewport()->rect();
    if (m_editor->pageRectInViewport(caretPage).intersects(view))
        return caretPage;
    // The first page whose bottom reaches the middle of the view (pages lie in order down it), else the last.
    const double middle = view.center().y();
    // Binary search: with page bottoms at 500, 1000, 1500 and 2000 and the middle at 1200, mid 1
    // falls short, so low becomes 2, then mid 2 reaches it and 2 is returned.
    int low = 0;
    int high = count - 1;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (m_editor->pageRectInViewport(mid).bottom() >= middle)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// The zoom is taken from page 0 as displayed: a 210 mm page that is 840 pixels wide gives 4 pixels
// per millimetre.
double PageRuler::pixelsPerMm() const
{
    if (!m_editor)
        return 0;
    const QRectF page = m_editor->pageRectInViewport(0);
    const double length = m_orientation == Qt::Horizontal ? page.width() : page.height();
    return length / pageLengthMm();
}

// Reads through m_editor untested, so callers must check it first.
double PageRuler::pageLengthMm() const
{
    const PageSetup &setup = m_editor->document()->pageSetup();
    return m_orientation == Qt::Horizontal ? setup.widthMm : setup.heightMm;
}

// The ruler is laid beside the editor's viewport, not necessarily flush with it (frames,
// corner boxes), so its coordinates are found through the two widgets' positions.
double PageRuler::viewportOffset() const
{
    const QPoint origin = mapFromGlobal(m_editor->viewport()->mapToGlobal(QPoint(0, 0)));
    return m_orientation == Qt::Horizontal ? origin.x() : origin.y();
}

// For example, offset 10, page edge -40 and 4 pixels per millimetre put 25 mm at 10 - 40 + 100 =
// 70. A negative result lies before the ruler's start.
double PageRuler::positionOfMm(double mm) const
{
    if (!m_editor)
        return 0;
    const QRectF page = m_editor->pageRectInViewport(shownPage());
    const double edge = m_orientation == Qt::Horizontal ? page.left() : page.top();
    return viewportOffset() + edge + mm * pixelsPerMm();
}

double PageRuler::pageEnd() const
{
    return m_editor ? positionOfMm(pageLengthMm()) : 0;
}

double PageRuler::marginStart() const
{
    if (!m_editor)
        return 0;
    const PageSetup &setup = m_editor->document()->pageSetup();
    return positionOfMm(m_orientation == Qt::Horizontal ? setup.leftMm : setup.topMm);
}

double PageRuler::marginEnd() const
{
    if (!m_editor)
        return 0;
    const PageSetup &setup = m_editor->document()->pageSetup();
    return positionOfMm(pageLengthMm() - (m_orientation == Qt::Horizontal ? setup.rightMm : setup.bottomMm));
}

int PageRuler::tickStepMm() const
{
    const double ppm = pixelsPerMm();
    for (int step : {1, 2, 5, 10}) {
        if (step * ppm >= 3)
            return step;
    }
    return 20;
}

// Steps and threshold are ten times those of tickStepMm(), so a number falls on each tenth tick:
// at 1.2 pixels per millimetre ticks are 5 mm apart and numbers 50 mm. Changing one table alone
// could make paintEvent()'s `mm % label` test miss numbers.
int PageRuler::labelStepMm() const
{
    const double ppm = pixelsPerMm();
    for (int step : {10, 20, 50, 100}) {
        if (step * ppm >= 30)
            return step;
    }
    return 200;
}

void PageRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_editor)
        return;
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double across = horizontal ? height() : width();
    // Turning the vertical ruler lets both share one drawing along x.
    if (!horizontal) {
        // After this a point (x, y) lands on (width - y, x), so x runs down the widget.
        p.translate(width(), 0);
        p.rotate(90);
    }
    const auto band = [&](double from, double to, double inset) {
        return QRectF(from, inset, to - from, across - 2 * inset);
    };
    const double inset = 3;
    p.fillRect(band(pageStart(), pageEnd(), inset), QColor(176, 180, 188));
    p.fillRect(band(marginStart(), marginEnd(), inset), Qt::white);
    p.setPen(QColor(90, 90, 96));
    p.drawRect(band(pageStart(), pageEnd(), inset));

    const int tick = tickStepMm();
    const int label = labelStepMm();
    const int length = int(pageLengthMm());
    p.setFont(numberFont());
    double numberEndsAt = -1e9;
    for (int mm = tick; mm < length; mm += tick) {
        const double x = positionOfMm(mm);
        if (mm % label == 0) {
            p.drawLine(QPointF(x, inset), QPointF(x, across - inset));
            const QFontMetricsF metrics(numberFont());
            const QString number = QString::number(mm);
            const QSizeF text(metrics.horizontalAdvance(number) + 2, metrics.height());
            p.save();
            // The origin moves to the number's centre so that the vertical ruler can turn it back
            // upright in place.
            p.translate((numberStart(mm) + numberEnd(mm)) / 2, across / 2);
            if (!horizontal)
                p.rotate(-90);
            p.drawText(QRectF(QPointF(-text.width() / 2, -text.height() / 2), text), Qt::AlignCenter, number);
            p.restore();
            numberEndsAt = numberEnd(mm);
            continue;
        }
        // With 4 pixels per millimetre and a number ending at 54, the tick at 52 is dropped and
        // the one at 56 drawn.
        if (x <= numberEndsAt + 1)
            continue;
        const double size = mm % 10 == 0 ? 7 : (mm % 5 == 0 ? 5 : 3);
        p.drawLine(QPointF(x, across / 2 - size / 2), QPointF(x, across / 2 + size / 2));
    }

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 80, 160));
    for (double x : {marginStart(), marginEnd()}) {
        QPainterPath mark;
        mark.moveTo(x - 4, across - inset);
        mark.lineTo(x + 4, across - inset);
        mark.lineTo(x, across - inset - 5);
        mark.closeSubpath();
        p.drawPath(mark);
        p.fillRect(QRectF(x - 0.5, inset, 1, across - 2 * inset), QColor(40, 80, 160));
    }
}

QFont PageRuler::numberFont() const
{
    QFont f = font();
    f.setPixelSize(9);
    return f;
}

double PageRuler::numberStart(int mm) const
{
    return positionOfMm(mm) + 2;
}

// An upright number on the vertical ruler takes up its height along the ruler, not its width. The
// 2 pixels added to the width match the text box in paintEvent().
double PageRuler::numberEnd(int mm) const
{
    const QFontMetricsF metrics(numberFont());
    const double along = orientation() == Qt::Horizontal ? metrics.horizontalAdvance(QString::number(mm)) + 2
                                                         : metrics.height();
    return numberStart(mm) + along;
}

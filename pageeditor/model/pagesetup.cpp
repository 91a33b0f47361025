/*
 * Keeps a page's stored width and height in step with its paper and orientation, and derives pixel
 * sizes and corrected copies from them. The setters share one rule: the two sides are stored
 * swapped while the orientation is landscape, so each setter consults the orientation already
 * held. The correcting methods leave the object unchanged and return a copy, one limiting each
 * value by itself, the other fitting the margins to the page side.
 */
#include "pageeditor/model/pagesetup.h"

#include <cmath>

#include <QtGlobal>
#include <utility>

QSizeF PageSetup::paperSizeMm(Paper paper)
{
    switch (paper) {
    case Paper::A3: return {297, 420};
    case Paper::A4: return {210, 297};
    case Paper::A5: return {148, 210};
    case Paper::B3: return {353, 500};
    case Paper::B4: return {250, 353};
    case Paper::B5: return {176, 250};
    case Paper::Kai16: return {184, 260};
    case Paper::Custom: break;
    }
    return {};
}

QString PageSetup::paperName(Paper paper)
{
    switch (paper) {
    case Paper::A3: return QStringLiteral("A3");
    case Paper::A4: return QStringLiteral("A4");
    case Paper::A5: return QStringLiteral("A5");
    case Paper::B3: return QStringLiteral("B3");
    case Paper::B4: return QStringLiteral("B4");
    case Paper::B5: return QStringLiteral("B5");
    case Paper::Kai16: return QStringLiteral("16开");
    case Paper::Custom: break;
    }
    return QString();
}

void PageSetup::setPaper(Paper p)
{
    // Custom has no tabled size, so going on would store the -1 by -1 of a default QSizeF as the
    // page.
    if (p == Paper::Custom)
        return;
    const QSizeF s = paperSizeMm(p);
    paper = p;
    widthMm = s.width();
    heightMm = s.height();
    if (orientation == Orientation::Landscape)
        std::swap(widthMm, heightMm);
}

void PageSetup::setCustomSize(double w, double h)
{
    paper = Paper::Custom;
    widthMm = w;
    heightMm = h;
    if (orientation == Orientation::Landscape)
        std::swap(widthMm, heightMm);
}

void PageSetup::setOrientation(Orientation o)
{
    // Setting the same orientation twice must not swap, or the sides would no longer match it.
    if (o == orientation)
        return;
    orientation = o;
    std::swap(widthMm, heightMm);
}

QSizeF PageSetup::pageSizePixels() const
{
    return {mmToPixels(widthMm), mmToPixels(heightMm)};
}

QSizeF PageSetup::bodySizePixels() const
{
    const double w = mmToPixels(widthMm - leftMm - rightMm);
    const double h = mmToPixels(heightMm - topMm - bottomMm);
    // Margins wider than the page give a negative body: 210 mm with two margins of 120 leaves -30
    // mm, which becomes 20 pixels here.
    return {qMax(w, 20.0), qMax(h, 20.0)};
}

bool PageSetup::operator==(const PageSetup &o) const
{
    // qFuzzyCompare is relative and tolerates no difference from an exact zero; margins can be
    // zero, so both sides are moved up by 1.
    return paper == o.paper && orientation == o.orientation && qFuzzyCompare(widthMm, o.widthMm)
        && qFuzzyCompare(heightMm, o.heightMm) && qFuzzyCompare(1 + leftMm, 1 + o.leftMm)
        && qFuzzyCompare(1 + topMm, 1 + o.topMm) && qFuzzyCompare(1 + rightMm, 1 + o.rightMm)
        && qFuzzyCompare(1 + bottomMm, 1 + o.bottomMm) && qFuzzyCompare(1 + headerMm, 1 + o.headerMm)
        && qFuzzyCompare(1 + footerMm, 1 + o.footerMm) && firstPageNumber == o.firstPageNumber;
}

namespace {
double within(double v, double low, double high)
{
    // NaN and both infinities become the lower bound, even positive infinity.
    return std::isfinite(v) ? qBound(low, v, high) : low;
}
}

PageSetup PageSetup::bounded() const
{
    PageSetup s = *this;
    s.widthMm = within(widthMm, MinSideMm, MaxMm);
    s.heightMm = within(heightMm, MinSideMm, MaxMm);
    for (double *m : {&s.leftMm, &s.topMm, &s.rightMm, &s.bottomMm, &s.headerMm, &s.footerMm})
        *m = within(*m, 0, MaxMm);
    s.firstPageNumber = qBound(-MaxFirstPageNumber, firstPageNumber, MaxFirstPageNumber);
    return s;
}

namespace {
void shrinkMargins(double side, double minBody, double *first, double *second)
{
    // For a side of 210, a body of 190 and margins of 15 and 15, the room is 20 and the factor
    // 20/30, so each margin becomes 10. A body larger than the side leaves no room: both margins
    // drop to 0 and the body stays smaller than asked, as the page does not grow.
    const double room = qMax(0.0, side - minBody);
    const double margins = *first + *second;
    if (margins <= room)
        return;
    const double factor = margins > 0 ? room / margins : 0;
    *first *= factor;
    *second *= factor;
}
}

PageSetup PageSetup::withBodyAtLeast(double widthPx, double heightPx) const
{
    PageSetup s = *this;
    shrinkMargins(widthMm, pixelsToMm(widthPx), &s.leftMm, &s.rightMm);
    shrinkMargins(heightMm, pixelsToMm(heightPx), &s.topMm, &s.bottomMm);
    return s;
}

/*
 * Cuts the one long column of laid-out body text into pages and answers questions about the cuts.
 * An edit merely moves the stored page starts and widens a dirty range, and a new height asks for
 * a full pass; the breaking itself waits until a query calls update. The change notices must
 * arrive one for one with the document's changes, or the stored starts would point at other lines.
 */
#include "pageeditor/model/pagelayout.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextDocument>
#include <algorithm>

namespace {
// Pixels by which heights may differ and still count as equal: on a page from 0 with a body of
// 1000, a line ending at 1000.4 stays and one ending at 1000.6 goes over.
constexpr double slack = 0.5;
}

void PageLayout::setBodyHeight(double height)
{
    if (height != m_bodyHeight) {
        m_bodyHeight = height;
        m_full = true;
    }
}

void PageLayout::contentsChanged(int from, int removed, int added)
{
    if (m_full)
        return;
    const int delta = added - removed;
    for (Page &page : m_pages) {
        if (page.position < 0)
            continue;
        // A page start behind the removed text shifts, one inside it is lost: with from 100,
        // removed 5 and added 8, a start at 200 becomes 203 and one at 102 becomes -1. Text
        // inserted exactly at a start voids it too, as the page may now begin with the new text.
        if (page.position >= from + removed && !(removed == 0 && page.position == from))
            page.position += delta;
        else if (page.position >= from)
            page.position = -1;
    }
    if (m_dirtyFrom < 0) {
        m_dirtyFrom = from;
        m_dirtyEnd = from + added;
        return;
    }
    // Keeps the end of the range in positions of the new text: 10 to 20, followed by an edit at 15
    // that removes 2 and adds 5, ends at 23.
    if (m_dirtyEnd >= from + removed)
        m_dirtyEnd += delta;
    else
        m_dirtyEnd = qMax(m_dirtyEnd, from + added);
    m_dirtyEnd = qMax(m_dirtyEnd, from + added);
    if (m_dirtyFrom > from)
        m_dirtyFrom = from;
}

void PageLayout::update(const QTextDocument *body) const
{
    if (!m_full && m_dirtyFrom < 0)
        return;
    m_end = body->documentLayout()->documentSize().height();
    const LineScanner scanner(body);
    if (m_full || m_pages.isEmpty()) {
        m_full = false;
        m_dirtyFrom = -1;
        m_pages.clear();
        breakFrom(body, 0, -1, {});
        return;
    }
    const int from = scanner.elementStart(m_dirtyFrom);
    const int safeEnd = scanner.elementEnd(qMax(m_dirtyFrom, m_dirtyEnd));
    m_dirtyFrom = -1;
    int page = 0;
    for (int i = 1; i < m_pages.size(); ++i) {
        if (m_pages.at(i).position < 0 || m_pages.at(i).position >= from)
            break;
        page = i;
    }
    // One page further back, so that the break above the last page starting before the edit is
    // found again as well.
    page = qMax(0, page - 1);
    const QVector<Page> old = m_pages;
    m_pages.resize(page);
    breakFrom(body, page, safeEnd, old);
}

void PageLayout::breakFrom(const QTextDocument *body, int firstPage, int safeEnd, const QVector<Page> &old) const
{
    QHash<int, int> oldPages;
    for (int i = firstPage + 1; i < old.size(); ++i)
        if (old.at(i).position >= safeEnd && safeEnd >= 0)
            oldPages.insert(old.at(i).position, i);
    double top = firstPage == 0 ? 0 : old.at(firstPage).top;
    const int startPosition = firstPage == 0 ? 0 : old.at(firstPage).position;
    m_pages.push_back({top, startPosition});
    LineScanner scanner(body);
    scanner.startAt(startPosition);
    // The lines of the page being filled that lie below its top.
    QVector<LineBox> onPage;
    LineBox line;
    while (scanner.next(&line)) {
        if (line.top < top - slack)
            continue;
        double breakAt = -1;
        int breakPosition = line.position;
        // A line at the very top of a page is never pushed on, even if it is taller than the body;
        // the page would be left empty.
        if (line.forcedBreak && line.top > top + slack)
            breakAt = line.top;
        else if (line.bottom > top + m_bodyHeight + slack && line.top > top + slack)
            breakAt = line.top;
        if (breakAt >= 0) {
            // Lines beside this one (other table cells) must not be cut by the break either.
            bool moved = true;
            // Moving the break up can make it cut yet another line, hence the loop: a break at 990
            // beside a cell line from 980 to 1000 moves to 980. Each move goes upwards, so it
            // ends.
            while (moved) {
                moved = false;
                for (const LineBox &other : onPage)
                    if (other.top > top + slack && other.top < breakAt - slack && other.bottom > breakAt + slack) {
                        breakAt = other.top;
                        breakPosition = other.position;
                        moved = true;
                    }
            }
            if (breakAt > top + slack) {
                auto match = oldPages.constFind(breakPosition);
                if (match != oldPages.cend()) {
                    // Behind the edit the same starting line gives the same later breaks, only at
                    // another height: if this one went from 3000 to 3020, the rest move by 20 and
                    // the scan can stop.
                    const double shift = breakAt - old.at(*match).top;
                    for (int i = *match; i < old.size(); ++i)
                        m_pages.push_back({old.at(i).top + shift, old.at(i).position});
                    return;
                }
                top = breakAt;
                m_pages.push_back({top, breakPosition});
                QVector<LineBox> below;
                for (const LineBox &other : onPage)
                    if (other.top >= breakAt - slack)
                        below << other;
                onPage.swap(below);
            }
        }
        onPage.push_back(line);
    }
}

int PageLayout::pageCount(const QTextDocument *body) const
{
    update(body);
    return m_pages.size();
}

double PageLayout::pageTop(const QTextDocument *body, int index) const
{
    update(body);
    return m_pages.value(qBound(0, index, int(m_pages.size()) - 1)).top;
}

double PageLayout::pageContentHeight(const QTextDocument *body, int index) const
{
    update(body);
    index = qBound(0, index, int(m_pages.size()) - 1);
    const double start = m_pages.at(index).top;
    // The last page counts as full height; an earlier one ends where the next begins, so tops of 0
    // and 990 give 990 of a 1000 body.
    const double next = index + 1 < m_pages.size() ? m_pages.at(index + 1).top : qMax(m_end, start + m_bodyHeight);
    return qMin(m_bodyHeight, next - start);
}

int PageLayout::pageOfY(const QTextDocument *body, double y) const
{
    update(body);
    const auto it = std::upper_bound(m_pages.cbegin(), m_pages.cend(), y,
                                     [](double v, const Page &p) { return v < p.top; });
    // A y exactly on a page's top belongs to that page, and one above the first page gives 0.
    return qMax(0, int(it - m_pages.cbegin()) - 1);
}

QVector<LineBox> PageLayout::linesAtPageTop(const QTextDocument *body, int index) const
{
    update(body);
    if (index <= 0 || index >= m_pages.size())
        return {};
    return LineScanner(body).elementLines(m_pages.at(index).position);
}

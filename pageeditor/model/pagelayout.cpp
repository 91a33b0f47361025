#include "pagelayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace {
struct LineBox
{
    double top;
    double bottom;
    bool forcedBreak;
};
constexpr double slack = 0.5;
}

void PageLayout::setBodyHeight(double height)
{
    if (height != m_bodyHeight) {
        m_bodyHeight = height;
        m_dirty = true;
    }
}

void PageLayout::update(const QTextDocument *body) const
{
    if (!m_dirty)
        return;
    m_dirty = false;
    QAbstractTextDocumentLayout *layout = body->documentLayout();
    m_end = layout->documentSize().height();
    QVector<LineBox> lines;
    lines.reserve(body->blockCount() * 2);
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *tl = b.layout();
        if (!tl || tl->lineCount() == 0)
            continue;
        const QRectF rect = layout->blockBoundingRect(b);
        const double origin = rect.top() - tl->boundingRect().top();
        const bool forced = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            lines.push_back({origin + line.y(), origin + line.y() + line.height(), forced && i == 0});
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const LineBox &a, const LineBox &b) { return a.top < b.top; });
    m_tops = {0};
    double top = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const LineBox &line = lines.at(i);
        double breakAt = -1;
        if (line.forcedBreak && line.top > top + slack)
            breakAt = line.top;
        else if (line.bottom > top + m_bodyHeight + slack && line.top > top + slack)
            breakAt = line.top;
        if (breakAt < 0)
            continue;
        // Lines beside this one (other table cells) must not be cut by the break either.
        bool moved = true;
        while (moved) {
            moved = false;
            for (int j = i - 1; j >= 0 && lines.at(j).top > top + slack; --j)
                if (lines.at(j).top < breakAt - slack && lines.at(j).bottom > breakAt + slack) {
                    breakAt = lines.at(j).top;
                    moved = true;
                }
        }
        if (breakAt <= top + slack)
            continue;
        top = breakAt;
        m_tops << top;
    }
}

int PageLayout::pageCount(const QTextDocument *body) const
{
    update(body);
    return m_tops.size();
}

double PageLayout::pageTop(const QTextDocument *body, int index) const
{
    update(body);
    return m_tops.value(qBound(0, index, int(m_tops.size()) - 1));
}

double PageLayout::pageContentHeight(const QTextDocument *body, int index) const
{
    update(body);
    index = qBound(0, index, int(m_tops.size()) - 1);
    const double next = index + 1 < m_tops.size() ? m_tops.at(index + 1) : qMax(m_end, m_tops.at(index) + m_bodyHeight);
    return qMin(m_bodyHeight, next - m_tops.at(index));
}

int PageLayout::pageOfY(const QTextDocument *body, double y) const
{
    update(body);
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return qMax(0, int(it - m_tops.cbegin()) - 1);
}

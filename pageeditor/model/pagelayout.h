#pragma once

#include <QVector>

class QTextDocument;

// Splits the laid-out body into pages. The body is laid out as one long column (Qt's own
// pagination lays every table out again on each keystroke); a page ends above the first line
// that would cross the bottom of the body area, or at a forced page break.
class PageLayout
{
public:
    void invalidate() { m_dirty = true; }
    void setBodyHeight(double height);

    int pageCount(const QTextDocument *body) const;
    // Top of page `index` (from 0) in body coordinates, and the height of its content.
    double pageTop(const QTextDocument *body, int index) const;
    double pageContentHeight(const QTextDocument *body, int index) const;
    int pageOfY(const QTextDocument *body, double y) const;

private:
    void update(const QTextDocument *body) const;

    double m_bodyHeight = 1000;
    mutable bool m_dirty = true;
    mutable QVector<double> m_tops;
    mutable double m_end = 0;
};

#pragma once

#include "pageeditor/model/linescanner.h"

#include <QVector>

class QTextDocument;

// Splits the laid-out body into pages. The body is laid out as one long column (Qt's own
// pagination lays every table out again on each keystroke); a page ends above the first line
// that would cross the bottom of the body area, or at a forced page break. After an edit the
// breaks are found again from the page before the edit on, and no further than the first
// break that falls on the same line as before.
class PageLayout
{
public:
    void invalidate() { m_full = true; }
    // Follows an edit of the body (QTextDocument::contentsChange).
    void contentsChanged(int from, int removed, int added);
    void setBodyHeight(double height);
    double bodyHeight() const { return m_bodyHeight; }

    int pageCount(const QTextDocument *body) const;
    // Top of page `index` (from 0) in body coordinates, and the height of its content.
    double pageTop(const QTextDocument *body, int index) const;
    double pageContentHeight(const QTextDocument *body, int index) const;
    int pageOfY(const QTextDocument *body, double y) const;
    // The lines of the paragraph or table rows that hold the first line of page `index`:
    // painting leaves out those of them that lie on the page before.
    QVector<LineBox> linesAtPageTop(const QTextDocument *body, int index) const;

private:
    struct Page
    {
        double top;
        int position;  // of the page's first line; -1 once an edit went through it
    };
    void update(const QTextDocument *body) const;
    void breakFrom(const QTextDocument *body, int firstPage, int safeEnd, const QVector<Page> &old) const;

    double m_bodyHeight = 1000;
    mutable bool m_full = true;
    mutable int m_dirtyFrom = -1;
    mutable int m_dirtyEnd = -1;
    mutable QVector<Page> m_pages;
    mutable double m_end = 0;
};

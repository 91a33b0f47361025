#pragma once

#include <QTextBlock>
#include <QVector>

class QTextDocument;
class QTextTable;

// One laid-out line of the body as page breaking sees it: its box runs from its top to the
// top of the line after it (a line's own height may reach past that by the font's negative
// leading, which is no reason to break before it).
struct LineBox
{
    double top = 0;
    double bottom = 0;
    // Top of the line before it in its paragraph; +infinity for a paragraph's first line.
    double previousTop = 0;
    int position = 0;
    int lineIndex = 0;
    bool forcedBreak = false;
    QTextBlock block;
};

// Gives the body's lines in the order of their tops, one element at a time: a paragraph of
// the top level, or a group of table rows joined by merged cells (their cells' lines side by
// side). It starts at the element that holds a position, so page breaking can begin anywhere.
class LineScanner
{
public:
    explicit LineScanner(const QTextDocument *body);

    void startAt(int position);
    bool next(LineBox *line);

    // First and last-plus-one positions of the element that holds a position.
    int elementStart(int position) const;
    int elementEnd(int position) const;
    // The lines of the element that holds a position.
    QVector<LineBox> elementLines(int position) const;

private:
    struct Element
    {
        QTextBlock first;
        int start = 0;
        int end = 0;
        QTextTable *table = nullptr;
        int firstRow = 0;
        int endRow = 0;
    };
    Element elementAt(int position) const;
    Element rowsFrom(QTextTable *table, int row) const;
    // The element after `element`, found without a search of the document's frames.
    bool following(const Element &element, Element *next) const;
    void appendBlockLines(const QTextBlock &block, bool topLevel, QVector<LineBox> &out) const;
    QVector<LineBox> linesOf(const Element &element) const;

    const QTextDocument *m_doc;
    QVector<LineBox> m_lines;
    int m_index = 0;
    int m_startPosition = -1;
    bool m_started = false;
    Element m_element;
    // Where the root frame puts its blocks: a top-level block's lines are then read from its
    // own layout, without the frame search of blockBoundingRect.
    mutable double m_rootOffset = 0;
    mutable bool m_rootOffsetKnown = false;
    bool m_rootOffsetUsable = true;
};

#pragma once

#include <QRectF>
#include <QTextBlock>

class QTextDocument;

// The blocks of an area that may show within a clip (area coordinates): from the top-level
// paragraph or table rows at the clip's top to those at its bottom, so painting a page does not
// walk the whole document.
struct VisibleBlocks
{
    QTextBlock first;
    int endPosition = 0;  // blocks starting at or after it lie below the clip

    static VisibleBlocks in(const QTextDocument *doc, const QRectF &clip);
};

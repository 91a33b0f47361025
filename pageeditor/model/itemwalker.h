#pragma once

#include "pageeditor/model/documentitem.h"

#include <QTextFrame>

// Builds the item lists of an area or a table cell. A block gives one item per text run,
// picture or check box, or one empty text item when it holds nothing; a table is one item.
class ItemWalker
{
public:
    static QVector<DocumentItem> walk(PageDocument *owner, QTextDocument *doc, QTextFrame::iterator it);
    static void appendBlock(PageDocument *owner, QTextDocument *doc, const QTextBlock &block,
                            QVector<DocumentItem> &out);
    static DocumentItem tableItem(PageDocument *owner, QTextDocument *doc, QTextTable *table);
};

/*
 * Flattens a stretch of a Qt document into items in reading order. The walk steps through the
 * frame's direct children, hands each block over to be split by its fragments, and turns a table
 * into one item without entering its cells. Each item carries a cursor of its own, so its start
 * follows later edits of the document.
 */
#include "pageeditor/model/itemwalker.h"

#include "pageeditor/model/itemproperty.h"

#include <QTextBlock>
#include <QTextTable>

namespace {
DocumentItem::Kind fragmentKind(const QTextCharFormat &f)
{
    if (f.isImageFormat())
        return DocumentItem::Kind::Picture;
    if (f.objectType() == ItemProperty::CheckBoxObject)
        return DocumentItem::Kind::CheckBox;
    return DocumentItem::Kind::Text;
}
}

DocumentItem ItemWalker::tableItem(PageDocument *owner, QTextDocument *doc, QTextTable *table)
{
    DocumentItem item;
    item.m_owner = owner;
    item.m_doc = doc;
    item.m_kind = DocumentItem::Kind::Table;
    item.m_startsParagraph = true;
    item.m_start = QTextCursor(doc);
    // This position lies inside the first cell, not in front of the table.
    item.m_start.setPosition(table->firstPosition());
    item.m_table = table;
    return item;
}

void ItemWalker::appendBlock(PageDocument *owner, QTextDocument *doc, const QTextBlock &block,
                             QVector<DocumentItem> &out)
{
    auto make = [&](DocumentItem::Kind kind, int pos, int len, const QTextCharFormat &format = {},
                    bool empty = false) {
        DocumentItem item;
        item.m_owner = owner;
        item.m_doc = doc;
        item.m_kind = kind;
        // Only the item at the block's very start opens the paragraph; later runs of the same
        // block continue it.
        item.m_startsParagraph = pos == block.position();
        item.m_start = QTextCursor(doc);
        item.m_start.setPosition(pos);
        item.m_length = len;
        item.m_format = format;
        item.m_empty = empty;
        out << item;
    };
    // A block's length counts its separator, so 1 means no content. The ruler property matters
    // only here; a block with text yields its text items instead.
    if (block.length() <= 1) {
        make(block.blockFormat().hasProperty(ItemProperty::Ruler) ? DocumentItem::Kind::HorizontalLine
                                                                  : DocumentItem::Kind::Text,
             block.position(), 0);
        return;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        const DocumentItem::Kind kind = fragmentKind(frag.charFormat());
        // Tested ahead of the text case, because fragmentKind reports these placeholders as text
        // too. Each fills one position but has length 0: two at position 7 give empty items at 7
        // and 8.
        if (frag.charFormat().objectType() == ItemProperty::EmptyItemObject) {
            for (int i = 0; i < frag.length(); ++i)
                make(kind, frag.position() + i, 0, frag.charFormat(), true);
        } else if (kind == DocumentItem::Kind::Text) {
            make(kind, frag.position(), frag.length(), frag.charFormat());
        } else {
            // Equal neighbours share one fragment, so three check boxes from position 10 become
            // items at 10, 11 and 12.
            for (int i = 0; i < frag.length(); ++i)
                make(kind, frag.position() + i, 1, frag.charFormat());
        }
    }
}

QVector<DocumentItem> ItemWalker::walk(PageDocument *owner, QTextDocument *doc, QTextFrame::iterator it)
{
    QVector<DocumentItem> out;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            // A frame that is not a table is passed over together with its contents.
            if (auto *table = qobject_cast<QTextTable *>(frame))
                out << tableItem(owner, doc, table);
            continue;
        }
        appendBlock(owner, doc, it.currentBlock(), out);
    }
    return out;
}

#pragma once

#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

// The first block of a table cell: its character format is the cell's own format (spans,
// background, borders), so the run styles must never be written there.
inline bool startsTableCell(const QTextBlock &block)
{
    QTextCursor c(block);
    QTextTable *table = c.currentTable();
    return table && table->cellAt(c).firstPosition() == block.position();
}

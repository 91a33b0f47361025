#pragma once

#include <QStyledItemDelegate>

// Draws a read-only grid's cells of plain text: the item panel of the style (selection, hover), then
// the display text in the cell's alignment and colours, elided as the view elides when wider than the
// cell. The text of a cell is laid out once, where the style's own item drawing lays it out three
// times (size, elision, drawing): long grids page and scroll without that cost. Cells with a
// decoration or a check box, and the cells of a view that wraps words, are left to the style.
class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

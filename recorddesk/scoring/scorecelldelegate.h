#pragma once

#include <QStyledItemDelegate>

// The editors of the score sheet's cells: digits only in the count column, a number in the points
// column; the other columns take none.
class ScoreCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

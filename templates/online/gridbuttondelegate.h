#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// Draws the cells of the chosen columns that have a text as push buttons, as large as the cell less
// one pixel each way, and reports a press released over the same cell. A grid of many rows needs no
// widget per button.
class GridButtonDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridButtonDelegate(QList<int> columns, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void clicked(int row, int column);

private:
    bool isButton(const QModelIndex &index) const;

    QList<int> m_columns;
    QPersistentModelIndex m_pressed;
};

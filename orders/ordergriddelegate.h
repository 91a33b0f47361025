#pragma once

#include <QStyledItemDelegate>

class OrderGrid;

// Editors of an order grid as its host chooses them per cell; Enter in an editor commits it and
// goes on as Enter on the grid does.
class OrderGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit OrderGridDelegate(OrderGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    OrderGrid *m_grid;
};

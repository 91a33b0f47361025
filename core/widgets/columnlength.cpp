/*
 * These helpers carry a column's width from the schema definition to the boxes and grid editors
 * that fill it. Of reads the width and Limit applies it at once to an existing box, while
 * LimitColumn hands it to a delegate, which applies it to each editor the grid opens.
 */
#include "core/widgets/columnlength.h"

#include "core/schema/columnwidths.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

int ColumnLength::Of(const QString &table, const QString &column)
{
    return EmrSchema::columnWidth(table, column);
}

int ColumnLength::Limit(QLineEdit *box, const QString &table, const QString &column)
{
    const int width = Of(table, column);
    // Text already longer than the width is cut to it by setMaxLength.
    if (box && width > 0)
        box->setMaxLength(width);
    return width;
}

int ColumnLength::Limit(QComboBox *box, const QString &table, const QString &column)
{
    // A combo box that is not editable has no line edit: nothing is limited, yet the column's
    // width still comes back.
    return box ? Limit(box->lineEdit(), table, column) : 0;
}

void ColumnLength::LimitEditor(QWidget *editor, int width)
{
    if (width <= 0)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setMaxLength(width);
    else if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->lineEdit())
        combo->lineEdit()->setMaxLength(width);
}

int ColumnLength::OfGridColumn(const QAbstractItemView *grid, int column)
{
    const auto *delegate = qobject_cast<const ColumnLengthDelegate *>(grid->itemDelegateForColumn(column));
    return delegate ? delegate->Width() : 0;
}

int ColumnLength::LimitColumn(QAbstractItemView *grid, int column, const QString &table, const QString &field)
{
    const int width = Of(table, field);
    // The view does not own its delegates, so the grid is passed as parent to delete this one.
    if (width > 0)
        grid->setItemDelegateForColumn(column, new ColumnLengthDelegate(width, grid));
    return width;
}

ColumnLengthDelegate::ColumnLengthDelegate(int width, QObject *parent) : QStyledItemDelegate(parent), m_width(width) {}

QWidget *ColumnLengthDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    ColumnLength::LimitEditor(editor, m_width);
    return editor;
}

#pragma once

#include <QString>
#include <QStyledItemDelegate>

class QComboBox;
class QLineEdit;
class QAbstractItemView;

// Boxes and grid cells take no more characters than the column they are saved to holds; the limit
// is read from the one schema definition, so a widened column widens every box with it.
namespace ColumnLength {

// The limit of table.column; 0 for a column without one.
int Of(const QString &table, const QString &column);

// Limits the box (an editable combo box: its line edit) to table.column and returns the limit;
// a column without a limit leaves the box as it is.
int Limit(QLineEdit *box, const QString &table, const QString &column);
int Limit(QComboBox *box, const QString &table, const QString &column);

// Limits an editor that a delegate made (a line edit, or a combo box with one) to width characters.
void LimitEditor(QWidget *editor, int width);

// The limit a grid column's editors take, as LimitColumn set it; 0 when none.
int OfGridColumn(const QAbstractItemView *grid, int column);
// Gives the grid column a plain editor limited to table.field (grids whose column keeps the
// default editor); returns the limit.
int LimitColumn(QAbstractItemView *grid, int column, const QString &table, const QString &field);

}

// The plain editor of a grid column with a length limit.
class ColumnLengthDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ColumnLengthDelegate(int width, QObject *parent);
    int Width() const { return m_width; }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_width;
};

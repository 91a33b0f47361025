#pragma once

#include <QDialog>

class QSpinBox;

// Rows and columns, for inserting a table and splitting cells.
class TableSizeDialog : public QDialog
{
    Q_OBJECT
public:
    TableSizeDialog(const QString &title, int rows, int columns, QWidget *parent = nullptr);
    int rows() const;
    int columns() const;

private:
    QSpinBox *m_rows;
    QSpinBox *m_columns;
};

#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>
#include <functional>

// The cells of one order grid: row 0 is the caption row (a header cannot span), data rows follow.
// Neighbouring cells of a row can be merged; every cell of a range reads and writes the range's
// first cell, and a split gives each cell back what it held before.
class OrderGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<bool(int row, int column)> canEdit;
        std::function<QColor(int row, int column)> cellColor;       // invalid: default
        std::function<Qt::Alignment(int row, int column)> alignment; // 0: default
        // A committed edit of a text cell: may change value; false refuses it (the changed value stays).
        std::function<bool(int column, int row, QString &value)> validate;
    };

    OrderGridModel(int columns, QObject *parent = nullptr);

    void setCallbacks(const Callbacks &callbacks) { m_callbacks = callbacks; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // An edit coming from the user: the validate callback decides.
    bool commitCell(int row, int column, const QString &text);

    bool isCheckBox(int row, int column) const;
    bool isChecked(int row, int column) const;
    void addCheckBox(int row, int column, bool checked);
    void setChecked(int row, int column, bool checked);

    // First column of the range holding column (column itself when it is in none).
    int rangeStart(int row, int column) const;
    int rangeWidth(int row, int column) const;
    void merge(int row, int column, int width);
    void split(int row, int column);
    void splitAll(int row);

    // Whether the user changed a cell or a check box since the rows were last set, and in which rows.
    bool isEdited() const { return !m_editedRows.isEmpty(); }
    const QSet<int> &editedRows() const { return m_editedRows; }
    void markEdited(int row) { m_editedRows.insert(row); }

    // Data rows: keeps the caption row; the grid is no longer edited.
    void setDataRowCount(int rows);
    void appendRow();
    void removeDataRow(int row);
    void clearRow(int row);

Q_SIGNALS:
    void spansChanged(int row);

private:
    struct Cell {
        QString text;
        bool checkBox = false;
        bool checked = false;
    };
    struct Row {
        QVector<Cell> cells;
        QList<QPair<int, int>> ranges; // first column, width
    };
    Row emptyRow() const;
    const QPair<int, int> *rangeAt(int row, int column) const;

    int m_columns;
    QVector<Row> m_rows;
    Callbacks m_callbacks;
    QSet<int> m_editedRows;
};

#pragma once

#include "orders/ordergridmodel.h"

#include <QHash>
#include <QStringList>
#include <QTableView>
#include <functional>

// An order entry grid: a table view over its own cell model with a caption row, per-cell editors
// chosen by the host, one drop-down list refilled on every cell selection, and Enter that moves on
// to the next cell and past the last cell of the last row appends a row.
class OrderGrid : public QTableView {
    Q_OBJECT
public:
    enum class Editor { Number, PositiveNumber, Text, DropDownList, DropDownCombo, CheckBox };

    struct Callbacks {
        std::function<Editor(int column, int row)> editorType;
        std::function<void(int column, int row)> selectCell;
        // Enter on the current cell; true when the key was used up.
        std::function<bool()> enterKey;
        // appended: the move went past the last cell of the last row, which appended newRow.
        std::function<void(int oldRow, int oldColumn, int newRow, int newColumn, bool appended)> autoAdvance;
    };

    OrderGrid(int columns, QWidget *parent = nullptr);

    OrderGridModel *cells() const { return m_model; }
    void setCallbacks(const Callbacks &callbacks) { m_callbacks = callbacks; }
    void setCellCallbacks(const OrderGridModel::Callbacks &callbacks) { m_model->setCallbacks(callbacks); }

    QString cell(int column, int row) const { return m_model->cell(row, column); }
    void setCell(int column, int row, const QString &text) { m_model->setCell(row, column, text); }
    int rowCountAll() const { return m_model->rowCount(); }
    int currentRowNo() const;
    int currentColumnNo() const;
    void setCurrentCell(int column, int row);

    Editor editorFor(int column, int row) const;
    // The characters a cell of the column takes, as the column it is saved to holds; 0 for no limit.
    void setColumnLength(int column, int width) { m_lengths.insert(column, width); }
    int columnLength(int column) const { return m_lengths.value(column); }
    QStringList ComboItems;   // the drop-down items of the cell being entered
    bool AdvanceOnEnter = true;

    // Renumbers column 0 from 1.
    void renumber();
    // What Enter does when no editor is open: the host's key handler, then the advance.
    void pressEnter();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void applySpans(int row);

    OrderGridModel *m_model;
    Callbacks m_callbacks;
    QHash<int, int> m_lengths;
};

/*
 * Turns keys and cell selection into calls of the host's callbacks and keeps the view's spans
 * equal to the model's merged ranges. The model reports range changes by spansChanged and
 * applySpans copies them to the view. Enter, from the grid itself or from an editor that closes,
 * ends in pressEnter, which asks the host first and then moves on.
 */
#include "orders/ordergrid.h"

#include "orders/ordergriddelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

OrderGrid::OrderGrid(int columns, QWidget *parent)
    : QTableView(parent), m_model(new OrderGridModel(columns, this))
{
    setModel(m_model);
    setItemDelegate(new OrderGridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // A double click stops or cancels the row's order; a click on the current cell or typing edits.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::SelectedClicked);
    connect(m_model, &OrderGridModel::spansChanged, this, &OrderGrid::applySpans);
    // appendRow sends no spansChanged, so inserted rows get their spans here.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row)
            applySpans(row);
    });
}

void OrderGrid::applySpans(int row)
{
    // The model sends -1 after the rows were replaced or one was removed, when the rows no longer
    // stand where they did.
    if (row < 0) {
        clearSpans();
        for (int r = 0; r < m_model->rowCount(); ++r)
            applySpans(r);
        return;
    }
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const int width = m_model->rangeStart(row, column) == column ? m_model->rangeWidth(row, column) : 1;
        if (m_model->rangeStart(row, column) != column)
            continue;
        // A width of 1 is also set where the view still has a wider span, which is how a split
        // range is released.
        if (rowSpan(row, column) != 1 || columnSpan(row, column) != width)
            setSpan(row, column, 1, width);
    }
}

int OrderGrid::currentRowNo() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int OrderGrid::currentColumnNo() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void OrderGrid::setCurrentCell(int column, int row)
{
    setCurrentIndex(m_model->index(row, column));
}

OrderGrid::Editor OrderGrid::editorFor(int column, int row) const
{
    return m_callbacks.editorType ? m_callbacks.editorType(column, row) : Editor::Text;
}

void OrderGrid::renumber()
{
    for (int row = 1; row < m_model->rowCount(); ++row)
        m_model->setCell(row, 0, QString::number(row));
}

void OrderGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && m_callbacks.selectCell)
        m_callbacks.selectCell(current.column(), current.row());
}

void OrderGrid::keyPressEvent(QKeyEvent *event)
{
    // While an editor is open the delegate handles Enter, since the text must be committed first.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        pressEnter();
        return;
    }
    QTableView::keyPressEvent(event);
}

void OrderGrid::pressEnter()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (m_callbacks.enterKey && m_callbacks.enterKey())
        return;
    if (!AdvanceOnEnter)
        return;
    const int oldRow = current.row();
    const int oldColumn = current.column();
    // The step goes past the whole range: from any cell of a range at column 3 with width 2 it
    // leads to column 5.
    int column = m_model->rangeStart(oldRow, oldColumn) + m_model->rangeWidth(oldRow, oldColumn);
    int row = oldRow;
    bool appended = false;
    if (column >= m_model->columnCount()) {
        column = 0;
        ++row;
        if (row >= m_model->rowCount()) {
            m_model->appendRow();
            appended = true;
        }
    }
    setCurrentCell(column, row);
    // Moving the current cell has already run selectCell for the new cell, so autoAdvance comes
    // after it.
    if (m_callbacks.autoAdvance)
        m_callbacks.autoAdvance(oldRow, oldColumn, row, column, appended);
}

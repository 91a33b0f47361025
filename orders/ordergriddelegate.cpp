/*
 * Builds a cell's editor by the kind the grid's host gives, fills it from the model and writes the
 * text back if it changed. Enter is caught in eventFilter, which commits, closes the editor and
 * hands over to the grid's pressEnter.
 */
#include "orders/ordergriddelegate.h"

#include "orders/ordergrid.h"

#include "core/widgets/columnlength.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

OrderGridDelegate::OrderGridDelegate(OrderGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget *OrderGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const OrderGrid::Editor kind = m_grid->editorFor(index.column(), index.row());
    if (kind == OrderGrid::Editor::DropDownList || kind == OrderGrid::Editor::DropDownCombo) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(kind == OrderGrid::Editor::DropDownCombo);
        // The items are copied when the editor opens, so the host must have filled ComboItems for
        // this cell before.
        combo->addItems(m_grid->ComboItems);
        ColumnLength::LimitEditor(combo, m_grid->columnLength(index.column()));
        return combo;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    // Number takes digits alone; PositiveNumber also one point, as in "12.5", ".5" or "12.".
    // Neither takes a sign, and both let the cell be emptied.
    if (kind == OrderGrid::Editor::Number)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    else if (kind == OrderGrid::Editor::PositiveNumber)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*([.]\\d*)?")), edit));
    ColumnLength::LimitEditor(edit, m_grid->columnLength(index.column()));
    return edit;
}

void OrderGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int found = combo->findText(text);
        // A text outside the items is kept in an editable combo; a fixed list then shows no
        // selection.
        if (found >= 0)
            combo->setCurrentIndex(found);
        else if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(-1);
        return;
    }
    static_cast<QLineEdit *>(editor)->setText(text);
}

void OrderGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else
        text = static_cast<QLineEdit *>(editor)->text();
    // Unchanged text does not reach the model, so validate is not run for an editor that was
    // merely opened and closed.
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

bool OrderGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The commit comes first, because the view reads the text from the editor that the
            // next signal closes.
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            // pressEnter waits for the event loop, so the editor's closing is done before the
            // current cell moves; with the grid as context the call is dropped if the grid is gone
            // by then.
            QTimer::singleShot(0, m_grid, [grid = m_grid]() { grid->pressEnter(); });
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

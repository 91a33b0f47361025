/*
 * Paints cells as push buttons and turns mouse events on them into clicked(). paint() and
 * editorEvent() share isButton(), so what looks like a button also reacts like one, and m_pressed,
 * which is set by a press, drawn sunken and cleared by the release.
 */
#include "templates/online/gridbuttondelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

GridButtonDelegate::GridButtonDelegate(QList<int> columns, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_columns(std::move(columns))
{
}

bool GridButtonDelegate::isButton(const QModelIndex &index) const
{
    // A cell without text is no button, so a model can leave the button out of a row by returning
    // an empty string.
    return index.isValid() && m_columns.contains(index.column()) && !index.data().toString().isEmpty();
}

void GridButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isButton(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.text = index.data().toString();
    button.state = QStyle::State_Enabled | (m_pressed == index ? QStyle::State_Sunken : QStyle::State_Raised);
    button.fontMetrics = option.fontMetrics;
    button.palette = option.palette;
    // The view's own style is preferred, so the buttons match a style set on that widget; the
    // application's style is the fallback.
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool GridButtonDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    // Repainting needs a non-const view. If the option carries no item view, this is null and the
    // repaints are skipped.
    auto *view = qobject_cast<QAbstractItemView *>(const_cast<QWidget *>(option.widget));
    // A press released elsewhere lets its button come up without a click.
    if (event->type() == QEvent::MouseButtonRelease && m_pressed.isValid() && m_pressed != index) {
        if (view)
            view->viewport()->update(view->visualRect(m_pressed));
        m_pressed = QPersistentModelIndex();
    }
    if (!isButton(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The cast holds only for mouse events; other types fall to the default branch, which does not
    // use it.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    // The second press of a quick pair arrives as a double click, so it is treated as a press and
    // gives its own click.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = index;
        if (view)
            view->viewport()->update(option.rect);
        return true;
    case QEvent::MouseButtonRelease: {
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Compared before m_pressed is cleared, and cleared before the signal: a slot may open a
        // dialog, during which the button must be drawn raised.
        const bool same = m_pressed == index && option.rect.contains(mouse->position().toPoint());
        m_pressed = QPersistentModelIndex();
        if (view)
            view->viewport()->update(option.rect);
        if (same)
            emit clicked(index.row(), index.column());
        return true;
    }
    default:
        return false;
    }
}

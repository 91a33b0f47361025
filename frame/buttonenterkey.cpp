/*
 * Turns Return and the keypad's Enter into a click on the focused push button, through one filter
 * object shared by all buttons found, and consumes the key so that nothing else handles it.
 */
#include "frame/buttonenterkey.h"

#include <QKeyEvent>
#include <QPushButton>

void ButtonEnterKey::Install(QWidget *form)
{
    // The form owns the filter, so nobody has to delete it.
    auto *filter = new ButtonEnterKey(form);
    for (QPushButton *button : form->findChildren<QPushButton *>())
        button->installEventFilter(filter);
}

bool ButtonEnterKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *button = qobject_cast<QPushButton *>(watched);
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

/*
 * Two event filters decide what Enter does. DialogKeysPolicy sits on the application and sees key
 * presses and dialogs being shown across the program; EnterPressFilter sits on single boxes and
 * clicks a button from its own list. Both swallow the Enter they act on, so the dialog does not
 * press its default button too.
 */
#include "core/widgets/dialogkeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

void DialogKeys::SetDefault(QDialog *dialog, QPushButton *button)
{
    for (QPushButton *each : dialog->findChildren<QPushButton *>()) {
        each->setAutoDefault(false);
        each->setDefault(false);
    }
    if (button)
        button->setDefault(true);
}

void DialogKeys::EnterPresses(QWidget *box, const QList<QAbstractButton *> &buttons)
{
    // The box is the filter's parent, so the filter lives exactly as long as the box it watches.
    auto *filter = new EnterPressFilter(buttons, box);
    box->installEventFilter(filter);
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

void DialogKeys::InstallPolicy(QCoreApplication &app)
{
    app.installEventFilter(new DialogKeysPolicy(&app));
}

namespace {

// Qt's own dialogs (message, file, print, colour, font, input) choose their default themselves.
bool isOwnDialog(const QObject *object)
{
    if (!qobject_cast<const QDialog *>(object))
        return false;
    // The check goes by class name and includes derived classes, so a subclass of QMessageBox also
    // counts as one of Qt's.
    static const char *const standard[] = {"QMessageBox", "QFileDialog", "QPrintDialog", "QPageSetupDialog",
                                           "QPrintPreviewDialog", "QColorDialog", "QFontDialog", "QInputDialog",
                                           "QProgressDialog", "QErrorMessage", "QWizard"};
    for (const char *name : standard)
        if (object->inherits(name))
            return false;
    return true;
}

}

bool DialogKeysPolicy::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && isOwnDialog(watched)) {
        // This covers the buttons present at this moment; one added later keeps its auto-default
        // until the dialog is shown again.
        for (QPushButton *each : static_cast<QDialog *>(watched)->findChildren<QPushButton *>())
            if (!each->isDefault())
                each->setAutoDefault(false);
    } else if (event->type() == QEvent::KeyPress) {
        auto *button = qobject_cast<QPushButton *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Qt clicks a focused push button on Enter only while it is default or auto-default. With
        // auto-default off the key would pass up to the dialog, so the click is made here.
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter) && !button->autoDefault()
            && isOwnDialog(button->window())) {
            button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

EnterPressFilter::EnterPressFilter(const QList<QAbstractButton *> &buttons, QObject *parent) : QObject(parent)
{
    for (QAbstractButton *button : buttons)
        m_buttons.append(button);
}

bool EnterPressFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            // A combo box's open list takes Enter as the choice of its current row.
            if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->view() && combo->view()->isVisible())
                return false;
            // The order of the list is the priority: with search and save given, a disabled search
            // lets save be clicked. A button deleted meanwhile reads as null and is skipped.
            for (const QPointer<QAbstractButton> &button : m_buttons) {
                if (button && button->isEnabled() && button->isVisibleTo(button->window())) {
                    button->click();
                    break;
                }
            }
            // Enter stops here even when no button could be clicked.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

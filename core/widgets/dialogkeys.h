#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QCoreApplication;
class QDialog;
class QPushButton;
class QWidget;

// What Enter presses in a dialog. Qt makes the first push button that takes the focus the default
// one, so that Enter in any box presses whatever button the user last passed; the dialogs instead
// name their button.
namespace DialogKeys {

// Makes button the dialog's one default button and turns auto-default off on every other push
// button of the dialog; a null button leaves the dialog without a default (Enter in a box presses
// nothing).
void SetDefault(QDialog *dialog, QPushButton *button);

// Enter in box (a line edit, or a combo box and its line edit) presses the first of buttons that is
// enabled and shown (a box that searches while browsing and saves while editing names both), and
// goes no further: the dialog's default button is not pressed as well.
void EnterPresses(QWidget *box, const QList<QAbstractButton *> &buttons);

// The rule for every dialog of the suite (Qt's own dialogs keep theirs): when a dialog is shown,
// every push button that is not its default loses auto-default, so Enter in a box presses the
// dialog's named default button or nothing; Enter on a focused push button presses that button.
void InstallPolicy(QCoreApplication &app);

}

class DialogKeysPolicy : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class EnterPressFilter : public QObject {
    Q_OBJECT
public:
    EnterPressFilter(const QList<QAbstractButton *> &buttons, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QAbstractButton>> m_buttons;
};

#pragma once

#include <QObject>

class QWidget;

// Enter on a focused push button presses it, also where the form keeps its buttons from being the
// dialog's default (so that Enter in a box presses nothing).
class ButtonEnterKey : public QObject {
    Q_OBJECT
public:
    // Watches every push button of form, those added later excepted.
    static void Install(QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

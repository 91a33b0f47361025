#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

// "医嘱处理": whether a stored order is cancelled or stopped.
class Tfm_yzcl : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_yzcl(QWidget *owner);

    bool Confirmed = false;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QPushButton *Button1;
    QPushButton *Button2;

    void Button1Click();
    void Button2Click();
};

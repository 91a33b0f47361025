#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "编辑页面": the first page number of a record.
class TFRM_bijiyemian : public QDialog {
    Q_OBJECT
public:
    explicit TFRM_bijiyemian(QWidget *owner = nullptr);

    int StartPage = 0; // after OK

    QLineEdit *edt1;
    QPushButton *btn1; // "确定"
    QPushButton *btn2; // "退出"

private:
    void btn1Click();
};

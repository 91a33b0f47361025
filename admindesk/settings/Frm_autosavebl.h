#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDataBase;

// "自动保存病历设置": whether the record editor saves open records by itself, and how often.
class Tfm_autosavebl : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_autosavebl(QWidget *owner = nullptr);
    Tfm_autosavebl(QWidget *owner, TDataBase &db);

    void btn1Click();

    QCheckBox *chk1;
    QLineEdit *AdvEdit1;  // minutes, a whole number
    QPushButton *btn1;    // "确定"
    QPushButton *btn2;    // "退出"

private:
    TDataBase &m_db;
};

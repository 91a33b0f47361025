#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDataBase;

// "找回密码": the card of the user who forgot the work password, then its security question
// (Tfm_MiBao in recovery mode). The card list holds the enabled users; leaving the card shows the
// user's name. Enter in the card moves on.
class Tfm_GetMM : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_GetMM(QWidget *owner = nullptr);

    QComboBox *cb_card;     // "工作卡号:"
    QLineEdit *ed_name;     // "工作人员:"
    QPushButton *bu_next;   // "下一步"
    QPushButton *bu_cancel; // "取消"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cardLeft();
    void bu_nextClick();

    TDataBase &m_db;
};

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "验证权限": the card number and work password of a user who authorises one guarded operation.
// "确定" closes with Accepted once a card number is typed; the verification is the caller's.
class Tfm_checkpower : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_checkpower(QWidget *owner = nullptr);

    QString Card() const;      // as typed
    QString Password() const;  // as typed

    QLabel *lbl_prompt;
    QLabel *lbl_gzkh;
    QLabel *lbl_gzkl;
    QLineEdit *ed_gzkh;
    QLineEdit *ed_gzkl;
    QPushButton *bu_ok;
    QPushButton *bu_exit;

private:
    void okClick();
};

#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
struct ProgramServices;

// "密保": the security question of one card, entered in set-up mode (0). The answer is kept only in
// the one-way form of work passwords, so it can be checked but never read back.
class Tfm_MiBao : public QDialog {
    Q_OBJECT
public:
    Tfm_MiBao(QWidget *owner, int mode, const QString &card);

    // Lets the work-password dialog open this form in set-up mode.
    static void Install(ProgramServices &services);

    QLineEdit *ed_question;
    QLineEdit *ed_answer;
    QPushButton *bu_ok;   // "完成"
    QPushButton *bu_exit; // "退出"

private:
    void bu_okClick();

    int m_mode;
    QString m_card;
};

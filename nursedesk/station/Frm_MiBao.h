#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QWidget;
class TDataBase;
struct ProgramServices;

// "密保": the security question of one card. In set-up mode (0) question and answer are entered; the
// answer is kept only in the one-way form of work passwords, so it can be checked but never read
// back. In recovery mode (1) the stored question is shown; the right answer opens the panel of a new
// work password. While the login policy is on, each wrong answer counts as a failed login of the
// card, and a locked card is turned away.
class Tfm_MiBao : public QDialog {
    Q_OBJECT
public:
    enum Mode { SetUp = 0, Recovery = 1 };
    Tfm_MiBao(QWidget *owner, int mode, const QString &card);

    // Lets the work-password dialog open this form in set-up mode and the login window's link open
    // the password recovery.
    static void Install(ProgramServices &services);
    // The set-up of the card's question, modally.
    static void SetUpFor(QWidget *owner, const QString &card);

    QLineEdit *ed_question;
    QLineEdit *ed_answer;
    QWidget *pnl_buttons;
    QPushButton *bu_ok;   // "完成"
    QPushButton *bu_exit; // "退出"
    QWidget *pnl_password; // shown after the right answer
    QLineEdit *ed_password; // "工作口令:"
    QPushButton *bu_passwordExit; // "退出" of the password panel

private:
    void bu_okClick();
    void setUpClick();
    void recoveryClick();
    void passwordExitClick();

    TDataBase &m_db;
    int m_mode;
    QString m_card;
};

#pragma once

#include "frame/programservices.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "更改口令": changes the work password of the card in its card box after checking the old one.
// The opener fills in the card, shows the dialog modally and frees it; Accepted means changed.
class TF_AQGZKL : public QDialog {
    Q_OBJECT
public:
    // securityQuestion: the program's security-question form, offered after a change; none without it.
    explicit TF_AQGZKL(QWidget *owner = nullptr, ProgramServices::SecurityQuestion securityQuestion = {});

    void SetCard(const QString &card);
    // A forced change of the issued password of card: only that card's password can be changed (the
    // card box shows it read-only) and an empty new password is refused.
    void SetMustChange(const QString &card);
    // The card whose password the dialog changed; empty until it has changed one.
    QString ChangedCard() const { return m_changedCard; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btn_okClick();
    void btn_clearClick();
    void btn_mibaoClick();
    void suiEdit3Exit();
    void askSecurityQuestion();
    void openSecurityQuestion();
    QString card() const;

    QLineEdit *suiEdit1;
    QLineEdit *suiEdit2;
    QLineEdit *suiEdit3;
    QLineEdit *suiEdit4;
    QLabel *lbl_note = nullptr;
    bool m_mustChange = false;
    ProgramServices::SecurityQuestion m_securityQuestion;
    QString m_mustChangeCard;
    QString m_changedCard;
};

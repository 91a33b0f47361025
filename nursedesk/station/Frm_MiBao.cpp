/*
 * Runs one form in two modes for the security question of a card: entering question and answer, or
 * answering the stored question to choose a new work password. The OK button is routed by m_mode;
 * SecurityQuestion does the storing, checking and password change, and the form turns its results
 * into messages. In recovery a right answer swaps the button panel for the password panel, whose
 * exit button also saves what was typed. Install hooks both modes into ProgramServices, recovery
 * by way of Tfm_GetMM, which asks for the card first.
 */
#include "nursedesk/station/Frm_MiBao.h"

#include "nursedesk/station/Frm_GetMM.h"
#include "nursedesk/station/securityquestion.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"
#include "frame/programservices.h"
#include "platform/messageservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("错误：");

} // namespace

// The card is fixed for the life of the form, which has no field for it; the caller must have
// settled it before.
Tfm_MiBao::Tfm_MiBao(QWidget *owner, int mode, const QString &card)
    : QDialog(owner), m_db(*DMod->DataBase), m_mode(mode), m_card(card)
{
    setObjectName(QStringLiteral("Tfm_MiBao"));
    setWindowTitle(QStringLiteral("密保"));

    ed_question = makeNamed<QLineEdit>(this, QStringLiteral("ed_question"));
    ed_question->setMaxLength(50);
    ed_answer = makeNamed<QLineEdit>(this, QStringLiteral("ed_answer"));
    ed_answer->setMaxLength(50);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("请输入自定义的密保问题和密保答案:"), this), 0, 0, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("密保问题:"), this), 1, 0);
    fields->addWidget(ed_question, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("(如 1+1=？)"), this), 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("密保答案:"), this), 2, 0);
    fields->addWidget(ed_answer, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("(如 2)"), this), 2, 2);

    // These buttons and the password row each sit in a panel of their own, so recoveryClick can
    // exchange them with one hide and one show.
    pnl_buttons = makeNamed<QWidget>(this, QStringLiteral("pnl_buttons"));
    bu_ok = makeNamed<QPushButton>(pnl_buttons, QStringLiteral("bu_ok"), QStringLiteral("完成"));
    bu_exit = makeNamed<QPushButton>(pnl_buttons, QStringLiteral("bu_exit"), QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout(pnl_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(bu_ok);
    buttons->addWidget(bu_exit);

    pnl_password = makeNamed<QWidget>(this, QStringLiteral("pnl_password"));
    ed_password = makeNamed<QLineEdit>(pnl_password, QStringLiteral("ed_password"));
    ed_password->setEchoMode(QLineEdit::Password);
    bu_passwordExit = makeNamed<QPushButton>(pnl_password, QStringLiteral("bu_passwordExit"), QStringLiteral("退出"));
    auto *password = new QHBoxLayout(pnl_password);
    password->setContentsMargins(0, 0, 0, 0);
    password->addWidget(new QLabel(QStringLiteral("工作口令:"), pnl_password));
    password->addWidget(ed_password, 1);
    password->addWidget(bu_passwordExit);
    // Set-up mode never shows this panel; in recovery only Answer::Right does.
    pnl_password->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(pnl_buttons);
    layout->addWidget(pnl_password);

    connect(bu_ok, &QPushButton::clicked, this, &Tfm_MiBao::bu_okClick);
    connect(bu_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(bu_passwordExit, &QPushButton::clicked, this, &Tfm_MiBao::passwordExitClick);

    bu_ok->setDefault(true);
    if (m_mode == Recovery) {
        // The answer is what is typed here.
        ed_question->setReadOnly(true);
        // Read-only alone would leave the field in the tab order; without focus the user lands in
        // the answer.
        ed_question->setFocusPolicy(Qt::NoFocus);
        SecurityQuestion::Card stored;
        if (SecurityQuestion::Read(m_db, m_card, &stored))
            ed_question->setText(stored.question);
    }
}

void Tfm_MiBao::Install(ProgramServices &services)
{
    services.setSecurityQuestion = &Tfm_MiBao::SetUpFor;
    // The widget passed in is ignored, as Tfm_GetMM is built without an owner. A new form is made
    // on each call, so no entries survive from one recovery to the next.
    services.recoverPassword = [](QWidget *) {
        Tfm_GetMM form;
        form.exec();
    };
}

void Tfm_MiBao::SetUpFor(QWidget *owner, const QString &card)
{
    Tfm_MiBao form(owner, SetUp, card);
    form.exec();
}

void Tfm_MiBao::bu_okClick()
{
    if (m_mode == SetUp)
        setUpClick();
    else if (m_mode == Recovery)
        recoveryClick();
}

// Blankness is tested on the trimmed texts, but Store gets them as typed: an answer of two blanks
// is refused, while one with a leading blank is passed on with it. recoveryClick also hands over
// the answer untrimmed, so both sides treat it alike.
void Tfm_MiBao::setUpClick()
{
    if (ed_question->text().trimmed().isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("密保问题不能为空！"));
        return;
    }
    if (ed_answer->text().trimmed().isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("密保答案不能为空！"));
        return;
    }
    // The two failures return with the form still open and the entries in place; only Stored goes
    // on to the success message and closes it.
    switch (SecurityQuestion::Store(m_db, m_card, ed_question->text(), ed_answer->text())) {
    case SecurityQuestion::Stored::Failed:
        MessageService::inform(QStringLiteral("提示"), m_db.LastError());
        return;
    case SecurityQuestion::Stored::NoUser:
        CEmrError::ShowError(kError, QStringLiteral("没有该工作卡号的用户！"));
        return;
    case SecurityQuestion::Stored::Stored:
        break;
    }
    MessageService::inform(QStringLiteral("提示："), QStringLiteral("密保设置成功！"));
    accept();
}

void Tfm_MiBao::recoveryClick()
{
    switch (SecurityQuestion::Check(m_db, m_card, ed_answer->text())) {
    case SecurityQuestion::Answer::Right:
        // Hiding the panel takes the OK button away too, so the answer is not checked a second
        // time; the form stays open for the password.
        pnl_buttons->hide();
        pnl_password->show();
        ed_password->setFocus();
        return;
    case SecurityQuestion::Answer::Wrong:
        // Cleared before the message, so the next try starts with an empty field once the message
        // is closed.
        ed_answer->clear();
        CEmrError::ShowError(kError, QStringLiteral("您输入的密保答案不正确！"));
        return;
    // The only result that closes the form from here; after Wrong or Failed the user can try
    // again.
    case SecurityQuestion::Answer::Locked:
        CEmrError::ShowError(kError, QStringLiteral("账号已锁定！"));
        reject();
        return;
    case SecurityQuestion::Answer::Failed:
        CEmrError::ShowError(kError, QStringLiteral("读取失败：") + m_db.LastError());
        return;
    }
}

void Tfm_MiBao::passwordExitClick()
{
    const QString password = ed_password->text();
    // An empty field means leaving without a change: the first condition keeps SetPassword from
    // being called, and the old password stays. With a text, the form closes only after
    // SetPassword has succeeded.
    if (!password.isEmpty() && !SecurityQuestion::SetPassword(m_db, m_card, password)) {
        CEmrError::ShowError(kError, QStringLiteral("保存失败"));
        return;
    }
    accept();
}

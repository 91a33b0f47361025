/*
 * Runs the password dialog: it collects card, old password and new password, hands them to
 * PasswordChange and turns the result into a message, a closed dialog or another try. The current
 * LoginProfile decides which extras appear, such as the strength note, the reset button and the
 * security question. The handlers take the card from card() rather than from the box, which keeps
 * a forced change bound to one card. DMod must be set up beforehand, because the handlers use its
 * database and person.
 */
#include "frame/Frm_AQGZKL.h"

#include "core/access/cemrerror.h"
#include "platform/messageservice.h"
#include "core/access/cperson.h"
#include "core/access/loginhooks.h"
#include "core/access/passwordchange.h"
#include "core/access/rights.h"
#include "core/access/temryhrz.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/loginprofile.h"
#include "core/profile/programprofile.h"
#include "core/ui/namedwidget.h"
#include "frame/buttonenterkey.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("错误：");
const QString kInfo = QStringLiteral("提示：");

QLineEdit *passwordBox(const QString &name, QWidget *parent)
{
    auto *box = makeNamed<QLineEdit>(parent, name);
    box->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*", shown in place of each typed character.
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return box;
}

}

TF_AQGZKL::TF_AQGZKL(QWidget *owner, ProgramServices::SecurityQuestion securityQuestion)
    : QDialog(owner), m_securityQuestion(std::move(securityQuestion))
{
    const LoginProfile profile = LoginProfile::current();
    setObjectName(QStringLiteral("F_AQGZKL"));
    setWindowTitle(QStringLiteral("更改口令"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    suiEdit1 = new QLineEdit(this);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    suiEdit2 = passwordBox(QStringLiteral("suiEdit2"), this);
    suiEdit3 = passwordBox(QStringLiteral("suiEdit3"), this);
    suiEdit4 = passwordBox(QStringLiteral("suiEdit4"), this);
    // Leaving the new password box is what triggers the strength check in suiEdit3Exit.
    suiEdit3->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("工作卡号:"), suiEdit1);
    form->addRow(QStringLiteral("旧工作口令:"), suiEdit2);
    form->addRow(QStringLiteral("新口令:"), suiEdit3);
    form->addRow(QStringLiteral("确认新口令:"), suiEdit4);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // Without this option lbl_note stays null, and suiEdit3Exit does nothing.
    if (profile.passwordNote) {
        lbl_note = new QLabel(this);
        lbl_note->setObjectName(QStringLiteral("lbl_note"));
        lbl_note->setStyleSheet(QStringLiteral("color: red;"));
        layout->addWidget(lbl_note);
    }
    if (profile.passwordNurseForm) {
        auto *hint = new QLabel(QStringLiteral("(为方便您找回工作口令，请进行密保设置!)"), this);
        hint->setObjectName(QStringLiteral("lbl_hint"));
        layout->addWidget(hint);
    }

    auto *buttons = new QHBoxLayout;
    if (profile.passwordReset) {
        auto *clear = new QPushButton(QStringLiteral("清空口令"), this);
        clear->setObjectName(QStringLiteral("suiButton4"));
        clear->setAutoDefault(false);
        connect(clear, &QPushButton::clicked, this, &TF_AQGZKL::btn_clearClick);
        buttons->addWidget(clear);
    }
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("suiButton1"));
    // Enter in the password boxes confirms the change.
    ok->setAutoDefault(false);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TF_AQGZKL::btn_okClick);
    buttons->addWidget(ok);
    if (profile.passwordNurseForm) {
        auto *mibao = new QPushButton(QStringLiteral("密保设置"), this);
        mibao->setObjectName(QStringLiteral("suiButton3"));
        mibao->setAutoDefault(false);
        connect(mibao, &QPushButton::clicked, this, &TF_AQGZKL::btn_mibaoClick);
        buttons->addWidget(mibao);
    }
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("suiButton2"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Keeps the dialog at the size its layout asks for, so the user cannot resize it and it adapts
    // when the note text appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ButtonEnterKey::Install(this);
}

void TF_AQGZKL::SetCard(const QString &card)
{
    suiEdit1->setText(card);
}

// The card is kept apart from the box, so a later SetCard would change the displayed text but not
// the card whose password is changed.
void TF_AQGZKL::SetMustChange(const QString &card)
{
    m_mustChange = true;
    m_mustChangeCard = card;
    suiEdit1->setText(card);
    suiEdit1->setReadOnly(true);
}

// The card the dialog works on; in a forced change the login's card, whatever the box holds.
QString TF_AQGZKL::card() const
{
    return m_mustChange ? m_mustChangeCard : suiEdit1->text();
}

bool TF_AQGZKL::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed here; it still goes through the base class so that normal focus
    // handling continues.
    if (watched == suiEdit3 && event->type() == QEvent::FocusOut)
        suiEdit3Exit();
    return QDialog::eventFilter(watched, event);
}

void TF_AQGZKL::suiEdit3Exit()
{
    if (!lbl_note)
        return;
    // Cleared first so that a warning about an earlier entry does not outlast a better one.
    lbl_note->clear();
    TEmrYHRZ *policy = TEmrYHRZ::current();
    // A higher result means a weaker password: 3 brings up the warning, 2 does not. The warning is
    // advice only, as btn_okClick does not consult it.
    if (policy && policy->IsPolicyOn() && TEmrYHRZ::CheckPasswordStrength(suiEdit3->text()) >= 3)
        lbl_note->setText(QStringLiteral("新密码强度过低！"));
}

// nursedesk invites a user who gave the right old password and has no security question to set one.
void TF_AQGZKL::askSecurityQuestion()
{
    // A wrong old password ends this step silently; btn_okClick goes on to Change, whose results
    // have their own messages.
    if (!PasswordChange(*DMod->DataBase).Verify(card(), suiEdit2->text()))
        return;
    TQuery query;
    // A stored question made up only of spaces counts as not set.
    if (DMod->DataBase->ExecSql(query, QStringLiteral("select MMquestion from EMR_YHB where GZKH = :gzkh"),
                                {{QStringLiteral(":gzkh"), card()}}) == 0
        || !query.AsString(QStringLiteral("MMquestion")).trimmed().isEmpty())
        return;
    if (CEmrError::Confirm(QStringLiteral("提示:"),
                           QStringLiteral("为了方便您找回工作口令,请先进行密保设置！是否进行密保设置")))
        openSecurityQuestion();
}

void TF_AQGZKL::btn_okClick()
{
    const LoginProfile profile = LoginProfile::current();
    // Has to run before Change: it verifies the old password in suiEdit2, which would no longer
    // match once the new one is stored. Declining the offer does not stop the change.
    if (profile.passwordNurseForm)
        askSecurityQuestion();
    PasswordChange change(*DMod->DataBase);
    switch (change.Change(card(), suiEdit2->text(), suiEdit3->text(), suiEdit4->text(), m_mustChange)) {
    // Only the two new password boxes are emptied; card and old password stay for the next try.
    case PasswordChange::Result::Mismatch:
        suiEdit3->clear();
        suiEdit4->clear();
        CEmrError::ShowError(kError, QStringLiteral("您二次输入的新密码不同！"));
        return;
    case PasswordChange::Result::Empty:
        CEmrError::ShowError(kError, QStringLiteral("新口令不能为空！"));
        return;
    // With passwordNurseForm a wrong old password closes the dialog as rejected; otherwise it
    // stays open for another try.
    case PasswordChange::Result::WrongOld:
        CEmrError::ShowError(kError, QStringLiteral("您输入的旧密码不正确！"));
        if (profile.passwordNurseForm)
            reject();
        return;
    case PasswordChange::Result::Changed:
        // Set before accept() so that the opener can read ChangedCard() as soon as the modal call
        // returns.
        m_changedCard = card();
        if (!profile.passwordSuccess.isEmpty())
            MessageService::inform(kInfo, profile.passwordSuccess);
        accept();
        return;
    // The dialog stays open and adds no message of its own.
    case PasswordChange::Result::NotAllowed:
    case PasswordChange::Result::Failed:
        return;
    }
}

// Resets the password of the card in the dialog on behalf of the logged-in person; the old
// password box is not consulted. The dialog stays open afterwards and ChangedCard() is left as it
// was, since that reports only changes made through btn_okClick.
void TF_AQGZKL::btn_clearClick()
{
    const CPerson &person = *DMod->Person;
    const QString right = LoginProfile::current().passwordResetRight;
    // A blank right in the profile skips this check, which leaves the decision to Reset and its
    // NotAllowed result.
    if (!right.isEmpty() && !CheckPower(person.GZKH, right))
        return;
    PasswordChange change(*DMod->DataBase);
    switch (change.Reset(person.GZKH, card())) {
    case PasswordChange::Result::Changed: {
        // Only a successful reset is logged, with the target card in the text and the acting
        // person as the author.
        std::unique_ptr<OperationLog> log = MakeOperationLog();
        log->SetWorkStation(ProgramProfile::current().workstation);
        log->SetModule(QStringLiteral("用户设置"));
        log->WriteLog(QStringLiteral("修改"), QStringLiteral("清空口令:") + card(), person.Name, person.GZKH);
        MessageService::inform(kInfo, QStringLiteral("清空口令成功！"));
        return;
    }
    // For a reset this result stands for a card that has no user, hence the different message from
    // btn_okClick.
    case PasswordChange::Result::WrongOld:
        CEmrError::ShowError(kError, QStringLiteral("没有该工作卡号的用户！"));
        return;
    case PasswordChange::Result::NotAllowed:
        CEmrError::ShowError(kError, QStringLiteral("你没有该权限！"));
        return;
    default:
        return;
    }
}

void TF_AQGZKL::btn_mibaoClick()
{
    // The security question may be changed only by someone who knows the card's current password.
    if (!PasswordChange(*DMod->DataBase).Verify(card(), suiEdit2->text())) {
        CEmrError::ShowError(kError, QStringLiteral("您输入的旧密码不正确！"));
        return;
    }
    openSecurityQuestion();
}

void TF_AQGZKL::openSecurityQuestion()
{
    // Without a form passed to the constructor, the request ends here with no effect.
    if (m_securityQuestion)
        m_securityQuestion(this, card());
}

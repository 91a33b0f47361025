/*
 * Asks for a card number and password and hands both back as typed. The caller runs exec and reads
 * Card and Password after Accepted. okClick tests that the card number is not blank; nothing here
 * compares the input with stored data.
 */
#include "core/ui/Frm_checkpower.h"

#include "core/access/cemrerror.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Tfm_checkpower::Tfm_checkpower(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("fm_checkpower"));
    setWindowTitle(QStringLiteral("验证权限"));
    setModal(true);

    lbl_prompt = new QLabel(QStringLiteral("请输入管理员的工作卡号和工作口令:"), this);
    lbl_prompt->setObjectName(QStringLiteral("lbl_prompt"));
    lbl_gzkh = new QLabel(QStringLiteral("工作卡号："), this);
    lbl_gzkh->setObjectName(QStringLiteral("lbl_gzkh"));
    lbl_gzkl = new QLabel(QStringLiteral("工作口令："), this);
    lbl_gzkl->setObjectName(QStringLiteral("lbl_gzkl"));
    ed_gzkh = new QLineEdit(this);
    ed_gzkh->setObjectName(QStringLiteral("ed_gzkh"));
    ed_gzkl = new QLineEdit(this);
    ed_gzkl->setObjectName(QStringLiteral("ed_gzkl"));
    ed_gzkl->setEchoMode(QLineEdit::Password);
    ed_gzkl->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    lbl_gzkh->setBuddy(ed_gzkh);
    lbl_gzkl->setBuddy(ed_gzkl);
    bu_ok = new QPushButton(QStringLiteral("确定"), this);
    bu_ok->setObjectName(QStringLiteral("bu_ok"));
    // Enter in either field presses this button and so passes through the check in okClick.
    bu_ok->setDefault(true);
    bu_exit = new QPushButton(QStringLiteral("退出"), this);
    bu_exit->setObjectName(QStringLiteral("bu_exit"));

    auto *fields = new QGridLayout;
    fields->addWidget(lbl_gzkh, 0, 0);
    fields->addWidget(ed_gzkh, 0, 1);
    fields->addWidget(lbl_gzkl, 1, 0);
    fields->addWidget(ed_gzkl, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bu_ok);
    buttons->addWidget(bu_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbl_prompt);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(bu_ok, &QPushButton::clicked, this, &Tfm_checkpower::okClick);
    connect(bu_exit, &QPushButton::clicked, this, &QDialog::reject);

    // The size must be settled before centring, because the position is worked out from
    // geometry(). Without a primary screen the position is left to the window system.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Spaces are kept: " 1001 " passes the blank test in okClick and is returned with its spaces.
QString Tfm_checkpower::Card() const
{
    return ed_gzkh->text();
}

QString Tfm_checkpower::Password() const
{
    return ed_gzkl->text();
}

// A blank card number shows a message and leaves the dialog open for another try. An empty
// password is let through, so the caller must expect one.
void Tfm_checkpower::okClick()
{
    if (ed_gzkh->text().trimmed().isEmpty()) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("工作卡号不能为空！"));
        return;
    }
    accept();
}

/*
 * Asks for the card of a user who has lost the work password and leads on to the recovery form.
 * The card box is filled once at construction, and leaving it looks up the user's name for
 * display. The next step does not rely on that name: it reads the stored card and checks for a
 * password, a question and a lock, in this order, before it opens Tfm_MiBao. An empty card or a
 * failed read keeps the dialog open; the other outcomes close it.
 */
#include "nursedesk/station/Frm_GetMM.h"

#include "nursedesk/station/Frm_MiBao.h"
#include "nursedesk/station/securityquestion.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/formhelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("错误：");

} // namespace

Tfm_GetMM::Tfm_GetMM(QWidget *owner) : QDialog(owner), m_db(*DMod->DataBase)
{
    setObjectName(QStringLiteral("fm_GetMM"));
    setWindowTitle(QStringLiteral("找回密码"));
    cb_card = makeNamed<QComboBox>(this, QStringLiteral("cb_card"));
    cb_card->setEditable(true);
    // A card may be typed freely, but Enter must not add it to the list.
    cb_card->setInsertPolicy(QComboBox::NoInsert);
    cb_card->setMinimumWidth(180);
    ed_name = makeNamed<QLineEdit>(this, QStringLiteral("ed_name"));
    ed_name->setReadOnly(true);
    bu_next = makeNamed<QPushButton>(this, QStringLiteral("bu_next"), QStringLiteral("下一步"));
    bu_cancel = makeNamed<QPushButton>(this, QStringLiteral("bu_cancel"), QStringLiteral("取消"));
    bu_next->setAutoDefault(false);
    bu_cancel->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("工作卡号:"), cb_card);
    form->addRow(QStringLiteral("工作人员:"), ed_name);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bu_next);
    buttons->addWidget(bu_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("温馨提示:如果是第一次使用软件，默认密码为空"), this));
    layout->addLayout(buttons);

    TQuery cards;
    m_db.GetUserCards(cards);
    for (cards.First(); !cards.Eof(); cards.Next())
        cb_card->addItem(cards.AsString(QStringLiteral("GZKH")));
    // The first item added to an empty box becomes current, so the choice is removed again and the
    // form opens without a card.
    cb_card->setCurrentIndex(-1);
    cb_card->installEventFilter(this);
    cb_card->lineEdit()->installEventFilter(this);

    connect(cb_card->lineEdit(), &QLineEdit::editingFinished, this, &Tfm_GetMM::cardLeft);
    connect(bu_next, &QPushButton::clicked, this, &Tfm_GetMM::bu_nextClick);
    connect(bu_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfm_GetMM::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // When the filter returns true the key does not reach the line edit, which then cannot
            // emit editingFinished for it; the lookup is therefore made here first.
            if (watched == cb_card->lineEdit())
                cardLeft();
            if (FormHelpers::EnterToTab(this, key))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfm_GetMM::cardLeft()
{
    TQuery name;
    m_db.GetUserName(name, cb_card->currentText().trimmed());
    // An unknown card clears the field, so the name of the card entered before does not stay.
    ed_name->setText(name.IsEmpty() ? QString() : name.AsString(QStringLiteral("姓名")));
}

void Tfm_GetMM::bu_nextClick()
{
    const QString card = cb_card->currentText().trimmed();
    if (card.isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("工作卡号不能为空！"));
        return;
    }
    SecurityQuestion::Card stored;
    if (!SecurityQuestion::Read(m_db, card, &stored)) {
        CEmrError::ShowError(kError, QStringLiteral("读取失败：") + m_db.LastError());
        return;
    }
    // Without a password there is nothing to recover, and without a question nothing to ask, so
    // the lock is looked up last, only for a card that could go on.
    if (!stored.hasPassword) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("您的工作口令默认为空！"));
    } else if (stored.question.trimmed().isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("您没有进行密保设置！"));
    } else if (SecurityQuestion::IsLocked(m_db, card)) {
        CEmrError::ShowError(kError, QStringLiteral("账号已锁定！"));
    } else {
        // exec returns when the recovery form is closed. Its result is not used: this dialog is
        // accepted after each of the four branches.
        Tfm_MiBao recovery(nullptr, Tfm_MiBao::Recovery, card);
        recovery.exec();
    }
    accept();
}

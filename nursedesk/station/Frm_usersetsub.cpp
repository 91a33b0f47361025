/*
 * Edits one user in a form and stores it through StationUsers. The constructor builds the fields,
 * fills the lists and, if it was given a card, loads that user over the defaults. On "确  定" the
 * fields are collected into an entry, and the outcome of Save decides between a message with the
 * dialog left open and closing with OK. The card given at the start stays in m_card throughout, so
 * it still names the stored user after the card field has been edited.
 */
#include "nursedesk/station/Frm_usersetsub.h"

#include "nursedesk/station/stationusers.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"
#include "core/db/tdatabase.h"
#include "core/widgets/formhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("错误：");

QComboBox *choice(QWidget *parent, const QString &name)
{
    auto *combo = makeNamed<QComboBox>(parent, name);
    combo->setMinimumWidth(160);
    return combo;
}

// The code of the chosen item; empty without a choice.
QString chosenCode(const QComboBox *combo)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toString() : QString();
}

} // namespace

Tfm_usersetsub::Tfm_usersetsub(QWidget *owner, const QString &card)
    : QDialog(owner), m_db(*DMod->DataBase), m_card(card)
{
    setObjectName(QStringLiteral("fm_usersetsub"));
    setWindowTitle(QStringLiteral("用户设置"));
    ed_card = makeNamed<QLineEdit>(this, QStringLiteral("ed_card"));
    // Text beyond a field's limit is cut, both when typed and when load() sets it. A limit shorter
    // than a stored value would therefore shorten that value at the next save.
    ed_card->setMaxLength(50);
    ed_name = makeNamed<QLineEdit>(this, QStringLiteral("ed_name"));
    ed_name->setMaxLength(50);
    cb_sex = choice(this, QStringLiteral("cb_sex"));
    cb_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    cb_dept = choice(this, QStringLiteral("cb_dept"));
    cb_position = choice(this, QStringLiteral("cb_position"));
    cb_title = choice(this, QStringLiteral("cb_title"));
    ed_phone = makeNamed<QLineEdit>(this, QStringLiteral("ed_phone"));
    ed_phone->setMaxLength(50);
    ed_address = makeNamed<QLineEdit>(this, QStringLiteral("ed_address"));
    ed_address->setMaxLength(200);
    cb_group = choice(this, QStringLiteral("cb_group"));
    chk_enabled = makeNamed<QCheckBox>(this, QStringLiteral("chk_enabled"), QStringLiteral("是否启用"));
    chk_enabled->setChecked(true);
    bu_ok = makeNamed<QPushButton>(this, QStringLiteral("bu_ok"), QStringLiteral("确  定"));
    bu_cancel = makeNamed<QPushButton>(this, QStringLiteral("bu_cancel"), QStringLiteral("取  消"));
    // With no automatic default button, Enter in a text field does not store the user.
    bu_ok->setAutoDefault(false);
    bu_cancel->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("工作卡号"), ed_card);
    fields->addRow(QStringLiteral("姓  名"), ed_name);
    fields->addRow(QStringLiteral("性   别"), cb_sex);
    fields->addRow(QStringLiteral("科  室"), cb_dept);
    fields->addRow(QStringLiteral("职   位"), cb_position);
    fields->addRow(QStringLiteral("职  称"), cb_title);
    fields->addRow(QStringLiteral("联系电话"), ed_phone);
    fields->addRow(QStringLiteral("住    址"), ed_address);
    fields->addRow(QStringLiteral("权限组"), cb_group);
    fields->addRow(QString(), chk_enabled);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bu_ok);
    buttons->addWidget(bu_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(bu_ok, &QPushButton::clicked, this, &Tfm_usersetsub::bu_okClick);
    connect(bu_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The lists must be filled before load(), which selects entries by searching them.
    fillLists();
    if (!m_card.isEmpty())
        load();
}

void Tfm_usersetsub::fillLists()
{
    TDataBase &db = *DMod->DataBase;
    FormHelpers::FillCodeList(db, cb_dept, QStringLiteral("EMR_KB"), QStringLiteral("bh"), QStringLiteral("ksmc"));
    FormHelpers::FillCodeList(db, cb_position, QStringLiteral("EMR_Zw"), QStringLiteral("bh"), QStringLiteral("mc"));
    FormHelpers::FillCodeList(db, cb_title, QStringLiteral("EMR_Zc"), QStringLiteral("bh"), QStringLiteral("mc"));
    // The name is shown and the id is kept as the item's data, which bu_okClick later stores as
    // the group.
    for (const StationUsers::Group &group : StationUsers::Groups(m_db))
        cb_group->addItem(group.name, group.id);
    // A combo box selects its first item by itself when it is filled, so the choice is cleared to
    // make the user decide. The sex list is left out and keeps its first entry, "男", for a new
    // user.
    for (QComboBox *combo : {cb_dept, cb_position, cb_title, cb_group})
        combo->setCurrentIndex(-1);
}

// Lists are matched by their visible text, not by code. A text that is no longer in its table
// gives index -1, so the field shows no choice and its code is empty on saving until one is
// picked.
void Tfm_usersetsub::load()
{
    StationUsers::Shown user;
    if (!StationUsers::Read(m_db, m_card, &user))
        return;
    ed_card->setText(user.card);
    ed_name->setText(user.name);
    ed_phone->setText(user.phone);
    ed_address->setText(user.address);
    // The indexes follow the order in which the constructor added the two items; any value other
    // than "男" shows as "女".
    cb_sex->setCurrentIndex(user.sex == QStringLiteral("男") ? 0 : 1);
    cb_dept->setCurrentIndex(cb_dept->findText(user.department));
    cb_position->setCurrentIndex(cb_position->findText(user.position));
    cb_title->setCurrentIndex(cb_title->findText(user.title));
    // An empty group means no choice; the test keeps it from matching a group whose name is empty.
    cb_group->setCurrentIndex(user.group.isEmpty() ? -1 : cb_group->findText(user.group));
    chk_enabled->setChecked(user.enabled);
}

// Makes no checks of its own: Save judges the entry, and this method turns its answer into a
// message.
void Tfm_usersetsub::bu_okClick()
{
    StationUsers::Entry entry;
    entry.card = ed_card->text();
    entry.name = ed_name->text();
    // The sex is stored as the visible word, unlike the department, position and title below,
    // which go in as codes.
    entry.sex = cb_sex->currentText();
    entry.department = chosenCode(cb_dept);
    entry.position = chosenCode(cb_position);
    entry.title = chosenCode(cb_title);
    entry.phone = ed_phone->text();
    entry.address = ed_address->text();
    // Without a choice the group is an invalid QVariant, which stays distinct from any real id.
    entry.group = cb_group->currentIndex() >= 0 ? cb_group->currentData() : QVariant();
    entry.enabled = chk_enabled->isChecked();
    // Stays empty only for Stored, and an empty text is taken as success below. A new outcome of
    // Save therefore needs its own case that sets a message.
    QString refusal;
    // Passes the card the dialog was opened with as well as the typed one; they differ when the
    // card of an existing user is being changed.
    switch (StationUsers::Save(m_db, m_card, entry)) {
    case StationUsers::Saved::Stored:
        break;
    case StationUsers::Saved::EmptyCard:
        refusal = QStringLiteral("工作卡号不能为空！");
        break;
    case StationUsers::Saved::EmptyName:
        refusal = QStringLiteral("姓名不能为空！");
        break;
    case StationUsers::Saved::NoDepartment:
        refusal = QStringLiteral("请选择科室！");
        break;
    case StationUsers::Saved::NoPosition:
        refusal = QStringLiteral("请选择职位！");
        break;
    case StationUsers::Saved::NoTitle:
        refusal = QStringLiteral("请选择职称！");
        break;
    case StationUsers::Saved::CardTaken:
        refusal = QStringLiteral("工作卡号已存在！");
        break;
    case StationUsers::Saved::Failed:
        refusal = QStringLiteral("保存失败");
        break;
    }
    if (!refusal.isEmpty()) {
        CEmrError::ShowError(kError, refusal);
        return;
    }
    CEmrError::ShowDone(QStringLiteral("提示："), QStringLiteral("操作成功！"));
    // Only a stored user leads here, so a caller can reload its list on Accepted alone.
    accept();
}

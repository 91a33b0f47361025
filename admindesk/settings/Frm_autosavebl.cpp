/*
 * Shows the autosave switch and its interval in a small dialog and stores them on request. The
 * constructor builds the controls and fills them from AutosaveStore::Read; btn1Click checks the
 * interval and hands both values to AutosaveStore::Write. Saving leaves the dialog open, and btn2
 * closes it through reject without writing.
 */
#include "admindesk/settings/Frm_autosavebl.h"

#include "admindesk/settings/autosavestore.h"
#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Takes the database from the global DMod, which must be set up before the dialog is created.
Tfm_autosavebl::Tfm_autosavebl(QWidget *owner) : Tfm_autosavebl(owner, *DMod->DataBase) {}

Tfm_autosavebl::Tfm_autosavebl(QWidget *owner, TDataBase &db) : QDialog(owner), m_db(db)
{
    setObjectName(QStringLiteral("fm_autosavebl"));
    setWindowTitle(QStringLiteral("自动保存病历设置"));
    chk1 = makeNamed<QCheckBox>(this, QStringLiteral("chk1"), QStringLiteral("是否启用自动保存病历"));
    auto *label = makeNamed<QLabel>(this, QStringLiteral("lbl1"), QStringLiteral("自动保存时间间隔:"));
    AdvEdit1 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit1"), QStringLiteral("0"));
    // The validator stops letters as they are typed but accepts an empty field as unfinished
    // input, so btn1Click has to check the text again.
    AdvEdit1->setValidator(new QIntValidator(0, 99999, AdvEdit1));
    label->setBuddy(AdvEdit1);
    auto *unit = makeNamed<QLabel>(this, QStringLiteral("lbl2"), QStringLiteral("(单位:分钟)"));
    btn1 = makeNamed<QPushButton>(this, QStringLiteral("btn1"), QStringLiteral("确定"));
    btn2 = makeNamed<QPushButton>(this, QStringLiteral("btn2"), QStringLiteral("退出"));
    btn1->setDefault(true);
    auto *interval = new QHBoxLayout;
    interval->addWidget(label);
    interval->addWidget(AdvEdit1, 1);
    interval->addWidget(unit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chk1);
    layout->addLayout(interval);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumSize(320, 150);

    // With no stored row Read returns the defaults, and the dialog opens unchecked with 0 minutes.
    const AutosaveStore::Setting setting = AutosaveStore::Read(m_db);
    chk1->setChecked(setting.on);
    AdvEdit1->setText(QString::number(setting.minutes));
    connect(btn1, &QPushButton::clicked, this, &Tfm_autosavebl::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_autosavebl::btn1Click()
{
    bool whole = false;
    const int minutes = AdvEdit1->text().trimmed().toInt(&whole);
    // "15" gives 15 and passes, and so does "0"; an empty field makes toInt set whole to false,
    // and nothing is written.
    if (!whole || minutes < 0) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("自动保存时间间隔必须是整数！"));
        AdvEdit1->setFocus();
        return;
    }
    QString error;
    if (!AutosaveStore::Write(m_db, {chk1->isChecked(), minutes}, &error)) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("保存失败！") + error);
        return;
    }
    CEmrError::ShowDone(QStringLiteral("提示："), QStringLiteral("设置成功！"));
}

/*
 * Lays out the setup form, fills its department and ward lists from the database, and turns the
 * typed values into one saved entry. Choosing a department also sets the ward. On "确定" the steps
 * run in a fixed order: empty fields are refused, an existing user confirms if there are enabled
 * ones, the entry is saved, and the user is loaded by card. A failure at any step leaves the
 * dialog open with its fields as typed. The flag m_open links saving with closing, since done()
 * asks before an unsaved dialog goes away.
 */
#include "nursedesk/station/Frm_SetFirst.h"

#include "nursedesk/station/firstsettings.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/formhelpers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("错误：");
const QString kRequired = QStringLiteral("(*必填)");

// Puts the field and a red mark into one row widget that can be added to the form as a single
// field. The layout moves the field from the dialog to the row, and stretch 1 gives it all the
// width the mark leaves.
QWidget *required(QWidget *parent, QWidget *field)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    auto *mark = new QLabel(kRequired, row);
    mark->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(mark);
    return row;
}

// Editable, so that a name not yet in the table can be typed. NoInsert keeps Enter from adding
// that text to the list.
QComboBox *codeCombo(QWidget *parent, const QString &name)
{
    auto *combo = makeNamed<QComboBox>(parent, name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

} // namespace

Tfm_SetFirst::Tfm_SetFirst(QWidget *owner, const StationHooks &station) : QDialog(owner), m_station(station)
{
    setObjectName(QStringLiteral("fm_SetFirst"));
    setWindowTitle(QStringLiteral("基本设置"));
    Label3 = makeNamed<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("欢迎使用电子病历"));
    QFont big = Label3->font();
    big.setPixelSize(20);
    big.setBold(true);
    Label3->setFont(big);
    Edit1 = makeNamed<QLineEdit>(this, QStringLiteral("Edit1"));
    ComboBox1 = codeCombo(this, QStringLiteral("ComboBox1"));
    Edit2 = makeNamed<QLineEdit>(this, QStringLiteral("Edit2"));
    ComboBox2 = codeCombo(this, QStringLiteral("ComboBox2"));
    Edit3 = makeNamed<QLineEdit>(this, QStringLiteral("Edit3"));
    Label2 = makeNamed<QLabel>(this, QStringLiteral("Label2"),
                               QStringLiteral("其它信息可在系统管理菜单中设置,登录密码默认为空"));
    suiButton1 = makeNamed<QPushButton>(this, QStringLiteral("suiButton1"), QStringLiteral("确定"));
    suiButton1->setDefault(true);

    auto *note = new QLabel(QStringLiteral("医院名称将在已经设置好关键字的模板中显示"), this);
    note->setStyleSheet(QStringLiteral("color: gray;"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("医院名称:"), required(this, Edit1));
    form->addRow(QString(), note);
    form->addRow(QStringLiteral("科室名称:"), required(this, ComboBox1));
    form->addRow(QStringLiteral("工作卡号："), required(this, Edit2));
    form->addRow(QStringLiteral("病区名称:"), required(this, ComboBox2));
    form->addRow(QStringLiteral("姓    名："), required(this, Edit3));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label2, 1);
    buttons->addWidget(suiButton1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(Label3);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // The label becomes a link only if the station supplies a code table hook; otherwise it stays
    // plain text. The handler ignores the link target and always opens the table for "职位".
    if (m_station.codeTable) {
        Label2->setText(QStringLiteral("<a href=\"zw\">%1</a>").arg(Label2->text()));
        connect(Label2, &QLabel::linkActivated, this, [this] { m_station.codeTable(this, QStringLiteral("职位")); });
    }
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &Tfm_SetFirst::ComboBox1Change);
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_SetFirst::suiButton1Click);

    Edit1->setText(DMod->HospitalName);
    TDataBase &db = *DMod->DataBase;
    FormHelpers::FillCodeList(db, ComboBox1, QStringLiteral("EMR_KB"), QStringLiteral("bh"), QStringLiteral("ksmc"));
    FormHelpers::FillCodeList(db, ComboBox2, QStringLiteral("EMR_BQ"), QStringLiteral("BH"), QStringLiteral("bqmc"));
    // Both lists start without a choice, so the user has to pick or type one. The emptied
    // department text makes ComboBox1Change return early.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
}

// Runs on every change of the text, typed characters included, so a half-typed department is
// looked up too. Each lookup replaces what stands in the ward field, so a ward typed by hand lasts
// only until the department changes again.
void Tfm_SetFirst::ComboBox1Change()
{
    const QString department = ComboBox1->currentText().trimmed();
    if (!department.isEmpty())
        ComboBox2->setEditText(FirstSettings::WardOfDepartment(*DMod->DataBase, department));
}

void Tfm_SetFirst::suiButton1Click()
{
    const QString hospital = Edit1->text().trimmed();
    DMod->HospitalName = hospital;
    // The order here decides which message comes first, and only the first empty field is
    // reported. With ward and card both empty the ward is named, although the card stands above it
    // in the form.
    const struct {
        QString text;
        const char *message;
    } checks[] = {{hospital, "医院名称不能为空!"},
                  {ComboBox1->currentText().trimmed(), "科室名称不能为空!"},
                  {ComboBox2->currentText().trimmed(), "病区名称不能为空!"},
                  {Edit2->text().trimmed(), "工作卡号不能为空!"},
                  {Edit3->text().trimmed(), "姓名不能为空!"}};
    for (const auto &check : checks) {
        if (check.text.isEmpty()) {
            CEmrError::ShowError(kError, QString::fromUtf8(check.message));
            return;
        }
    }
    TDataBase &db = *DMod->DataBase;
    // Comes after the field checks, so nobody is asked for a password over an incomplete form.
    // Without enabled users the question is skipped, as there is nobody who could answer it.
    if (FirstSettings::HasEnabledUsers(db) && !confirmedByUser())
        return;
    // Takes the texts as typed, while the checks above looked at trimmed copies; the card is
    // trimmed again for LoadUser below.
    const FirstSettings::Entry entry{ComboBox1->currentText(), Edit2->text(), ComboBox2->currentText(),
                                     Edit3->text()};
    QString error;
    switch (FirstSettings::Save(db, entry, &error)) {
    case FirstSettings::Result::CardExists:
        CEmrError::ShowError(kError, QStringLiteral("工作卡号已存在！"));
        return;
    case FirstSettings::Result::Failed:
        CEmrError::ShowError(kError, QStringLiteral("保存失败：") + error);
        return;
    case FirstSettings::Result::Saved:
        break;
    }
    // Needs the finished save, because the user is looked up by the card just stored.
    DMod->Person->LoadUser(entry.card.trimmed());
    // done() asks only while this is set, so it is cleared before the dialog closes.
    m_open = false;
    accept();
}

bool Tfm_SetFirst::confirmedByUser()
{
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("fm_SetFirstUser"));
    ask.setWindowTitle(QStringLiteral("提示"));
    auto *card = makeNamed<QLineEdit>(&ask, QStringLiteral("ed_card"));
    auto *password = makeNamed<QLineEdit>(&ask, QStringLiteral("ed_password"));
    password->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    buttons->setObjectName(QStringLiteral("bb_user"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    auto *form = new QFormLayout(&ask);
    form->addRow(new QLabel(QStringLiteral("已有用户，请输入一位用户的工作卡号和工作口令:"), &ask));
    form->addRow(QStringLiteral("工作卡号："), card);
    form->addRow(QStringLiteral("工作口令："), password);
    form->addRow(buttons);
    if (ask.exec() != QDialog::Accepted)
        return false;
    const QString typed = card->text().trimmed();
    // The card must belong to an enabled user before its password is checked. An unknown card, a
    // disabled user and a wrong password all end in the same message.
    if (FirstSettings::IsEnabledUser(*DMod->DataBase, typed) && DMod->Person->CheckPassword(typed, password->text()))
        return true;
    CEmrError::ShowError(kError, QStringLiteral("您输入的工作口令不正确！"));
    return false;
}

// Cancel, Escape and the window's close button all end here through reject(). Returning without
// calling the base class keeps the dialog open.
void Tfm_SetFirst::done(int result)
{
    if (result != QDialog::Accepted && m_open
        && !CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要退出!")))
        return;
    QDialog::done(result);
}

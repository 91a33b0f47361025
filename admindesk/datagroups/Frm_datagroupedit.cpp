/*
 * Edits one data group, new or stored, and saves it through DataGroupStore. The constructors meet
 * in a private one that builds the fields and, when an id is given and found, loads the group into
 * them. m_id, fixed at construction, later decides whether saveClick adds or changes. The parent
 * is chosen by name in cb_parent, but the id kept in edt_parentid is what gets saved, so the two
 * are kept in step by the combo's signal and by fillParents.
 */
#include "admindesk/datagroups/Frm_datagroupedit.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"
#include "platform/messageservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admindesk {

namespace {

const QString prompt = QStringLiteral("提示");

// Turns a refused save into its message. The last four values share the general text: Default and
// HasChildren come from the deletion checks, and saveClick does not ask for Stored. With no
// default label, a compiler can warn when a new Check value is not handled here.
QString refusal(DataGroupStore::Check check)
{
    using C = DataGroupStore::Check;
    switch (check) {
    case C::Empty:
        return QStringLiteral("数据组ID或数据组名称不能为空");
    case C::BadId:
        return QStringLiteral("数据组ID须以字母或下划线开头，只含字母、数字、下划线、点或连字符！");
    case C::Exists:
        return QStringLiteral("该数据组ID已经存在！");
    case C::BadParent:
        return QStringLiteral("从属于数据组只能是另一个一级数据组！");
    case C::ParentOfOthers:
        return QStringLiteral("该数据组下含有子数据组，不能再从属于其他数据组！");
    case C::Default:
    case C::HasChildren:
    case C::Failed:
    case C::Stored:
        break;
    }
    return QStringLiteral("保存失败！");
}

}

// An empty id marks a new group, so the kind text is not needed either.
Tfm_datagroupedit::Tfm_datagroupedit(QWidget *owner) : Tfm_datagroupedit(owner, *DMod, QString(), QString()) {}

Tfm_datagroupedit::Tfm_datagroupedit(QWidget *owner, const QString &kindText, const QString &id)
    : Tfm_datagroupedit(owner, *DMod, kindText, id)
{
}

Tfm_datagroupedit::Tfm_datagroupedit(QWidget *owner, TDMod &module, const QString &kindText, const QString &id)
    : QDialog(owner), m_store(module), m_id(id), m_kindText(kindText)
{
    setObjectName(QStringLiteral("fm_datagroupedit"));
    setWindowTitle(QStringLiteral("数据组设置"));
    buildForm();
    DataGroupStore::Row row;
    if (id.isEmpty() || !m_store.Read(id, &row)) {
        fillParents(QString());
        return;
    }
    // The literal must equal the one the list's kindText returns, since the kind arrives only as
    // text.
    const bool custom = kindText == QStringLiteral("自定义");
    // Change finds the row by this id, so the id of a stored group must stay as it is.
    edt_id->setReadOnly(true);
    // For a default group the store writes only the use flag, so the fields it would ignore are
    // disabled.
    for (QWidget *w : std::initializer_list<QWidget *>{edt_name, cb_parent})
        w->setEnabled(custom);
    edt_id->setText(row.id);
    edt_name->setText(row.name);
    chk_use->setChecked(row.inUse);
    fillParents(row.parent);
}

void Tfm_datagroupedit::buildForm()
{
    edt_id = makeNamed<QLineEdit>(this, QStringLiteral("edt_id"));
    edt_id->setPlaceholderText(QStringLiteral("如：S.01.008"));
    edt_name = makeNamed<QLineEdit>(this, QStringLiteral("edt_name"));
    edt_name->setPlaceholderText(QStringLiteral("如：主诉（XXXX）"));
    cb_parent = makeNamed<QComboBox>(this, QStringLiteral("cb_parent"));
    cb_parent->setPlaceholderText(QStringLiteral("如：主诉（症状/体征）"));
    edt_parentid = makeNamed<QLineEdit>(this, QStringLiteral("edt_parentid"));
    edt_parentid->setReadOnly(true);
    edt_parentid->setPlaceholderText(QStringLiteral("如：S.01"));
    chk_use = makeNamed<QCheckBox>(this, QStringLiteral("chk_use"), QStringLiteral("是否启用"));
    // A new group starts in use; for a stored group the constructor overwrites this afterwards.
    chk_use->setChecked(true);
    for (QLineEdit *edit : {edt_id, edt_parentid})
        edit->setMaxLength(50);
    edt_name->setMaxLength(200);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("数据组ID"), edt_id);
    fields->addRow(QStringLiteral("数据组名称"), edt_name);
    fields->addRow(QStringLiteral("从属于数据组"), cb_parent);
    fields->addRow(QStringLiteral("从属于数据组ID"), edt_parentid);
    fields->addRow(QString(), chk_use);
    btn_save = makeNamed<QPushButton>(this, QStringLiteral("btn_save"), QStringLiteral("保存"));
    btn_cancel = makeNamed<QPushButton>(this, QStringLiteral("btn_cancel"), QStringLiteral("取消"));
    btn_exit = makeNamed<QPushButton>(this, QStringLiteral("btn_exit"), QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {btn_save, btn_cancel, btn_exit}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    // Copies the id behind the chosen name into the field that saveClick reads. The empty first
    // entry carries an empty id, which makes a top group.
    connect(cb_parent, &QComboBox::currentIndexChanged, this,
            [this] { edt_parentid->setText(cb_parent->currentData().toString()); });
    connect(btn_save, &QPushButton::clicked, this, &Tfm_datagroupedit::saveClick);
    connect(btn_cancel, &QPushButton::clicked, this, &Tfm_datagroupedit::cancelClick);
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Offers all groups, including sub-groups and the group being edited; parentCheck refuses the
// unsuitable ones on saving.
void Tfm_datagroupedit::fillParents(const QString &parent)
{
    QVector<DataGroupStore::Row> groups;
    m_store.List(QString(), &groups);
    // Clearing and refilling changes the current index; blocked signals keep the handler from
    // writing passing values to edt_parentid, which is set by hand at the end.
    const QSignalBlocker blocker(cb_parent);
    cb_parent->clear();
    // The first entry is no parent: a top group.
    cb_parent->addItem(QString(), QString());
    for (const DataGroupStore::Row &group : std::as_const(groups))
        cb_parent->addItem(group.name, group.id);
    // findData gives -1 for an id that is not in the list, and qMax turns that into entry 0, the
    // empty one. edt_parentid still shows the id that was passed in.
    cb_parent->setCurrentIndex(qMax(0, cb_parent->findData(parent)));
    edt_parentid->setText(parent);
}

void Tfm_datagroupedit::saveClick()
{
    // The values follow the member order of Row. The true for custom has no effect: Add writes 1
    // itself and Change goes by the stored row.
    const DataGroupStore::Row row{edt_id->text(), edt_name->text(), true, chk_use->isChecked(), edt_parentid->text(), QString()};
    const DataGroupStore::Check check = m_id.isEmpty() ? m_store.Add(row) : m_store.Change(row);
    if (check != DataGroupStore::Check::Stored) {
        CEmrError::ShowError(check == DataGroupStore::Check::Failed ? QStringLiteral("错误：") : prompt, refusal(check));
        return;
    }
    // The dialog stays open and m_id does not change, so after storing a new group the next save
    // is again an Add and needs another id.
    MessageService::inform(prompt, QStringLiteral("保存成功"));
}

// Writes nothing to the store and leaves the dialog open. With the id emptied, a save right
// afterwards is refused as Empty by both Add and Change.
void Tfm_datagroupedit::cancelClick()
{
    edt_id->clear();
    edt_name->clear();
    edt_parentid->clear();
}

}

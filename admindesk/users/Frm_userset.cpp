/*
 * Shows the users in a tree by department and edits one of them: details, viewable departments and
 * rights. A click in the tree or a matching card in the search runs LoadUser, which fills the
 * fields and the panel; formUser gathers them again and save checks and writes them. m_adding
 * decides whether save inserts a user or changes the one selected in the tree. After a successful
 * save or delete the tree is rebuilt from the database. Choosing a rights group changes the ticks
 * on screen, and they reach the store with save.
 */
#include "admindesk/users/Frm_userset.h"

#include "admindesk/users/Frm_nursebr.h"
#include "admindesk/users/rightspanel.h"
#include "admindesk/users/userdirectory.h"
#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/access/rights.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/ui/formparts.h"
#include "frame/Frm_AQGZKL.h"
#include "core/widgets/formhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("错误");
const QString kInfo = QStringLiteral("提示：");
// SelectedCard returns this when no user is selected; callers compare with it before they load,
// change or delete.
const QString kNoUser = QStringLiteral("0");
const QString kRecordOffice = QStringLiteral("病案管理员组");
const QString kSuperGroup = QStringLiteral("超级管理员组");
const QString kRightsRight = QStringLiteral("权限维护权限");
// Carries the user's card on tree nodes and the department's code on the rows of lst_viewkb. Nodes
// for departments have no value under it.
constexpr int kCardRole = Qt::UserRole;

// Keeps "nothing chosen" apart from a chosen code, even an empty one: index -1 gives no value.
std::optional<QString> chosenCode(const QComboBox *box)
{
    if (box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().toString();
}

// findData gives -1 for a code that is not in the list, so the box then shows nothing, just as it
// does for a missing code, and chosenCode reads it as no choice.
void chooseCode(QComboBox *box, const std::optional<QString> &code)
{
    box->setCurrentIndex(code ? box->findData(*code) : -1);
}

}

// DMod with its DataBase and Person must exist before the dialog is built, since they are
// dereferenced here. The cards of the operator and the administrator are read once, at opening.
Tfm_userSet::Tfm_userSet(QWidget *owner)
    : QDialog(owner),
      m_db(*DMod->DataBase),
      m_users(m_db),
      m_groups(m_db),
      m_operator(DMod->Person->GZKH),
      m_administrator(UserStore::AdministratorCard(m_db))
{
    setObjectName(QStringLiteral("fm_userSet"));
    setWindowTitle(QStringLiteral("用户设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Left: the search and the tree.
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("工作卡号"), this));
    AdvEdit1 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit1"));
    search->addWidget(AdvEdit1, 1);
    suiButton9 = makeNamed<QPushButton>(this, QStringLiteral("suiButton9"), QStringLiteral("查询"));
    suiButton9->setAutoDefault(false);
    search->addWidget(suiButton9);
    tv1 = makeNamed<QTreeWidget>(this, QStringLiteral("tv1"));
    tv1->setHeaderHidden(true);
    tv1->setMinimumWidth(200);
    auto *left = new QVBoxLayout;
    left->addLayout(search);
    left->addWidget(tv1, 1);

    // Right: the user's fields.
    auto *details = new QGroupBox(QStringLiteral("用户详细信息"), this);
    const auto combo = [details](const char *name) { return makeNamed<QComboBox>(details, QString::fromLatin1(name)); };
    edt_gzkh = makeField(details, "edt_gzkh", 50);
    edt_xm = makeField(details, "edt_xm", 50);
    edt_lxdh = makeField(details, "edt_lxdh", 50);
    edt_zz = makeField(details, "edt_zz", 200);
    cbb_xb = combo("cbb_xb");
    // The order matters: LoadUser and formUser take index 0 as 男 and index 1 as 女.
    cbb_xb->addItems({QStringLiteral("男"), QStringLiteral("女")});
    cbb1 = combo("cbb1");
    cbb2 = combo("cbb2");
    cbb3 = combo("cbb3");
    cbb4 = combo("cbb4");
    cbb5 = combo("cbb5");
    chk_zt = makeNamed<QCheckBox>(details, QStringLiteral("chk_zt"), QStringLiteral("是否启用"));
    chk_zt->setChecked(true);
    auto *fields = new QGridLayout;
    // Each logical column takes two grid columns, one for the label and one for the field: column
    // 1 puts them in grid columns 2 and 3.
    const auto place = [fields, details](int row, int column, const char *label, QWidget *field) {
        fields->addWidget(new QLabel(QString::fromUtf8(label), details), row, column * 2);
        fields->addWidget(field, row, column * 2 + 1);
    };
    place(0, 0, "工作卡号", edt_gzkh);
    place(0, 1, "姓    名", edt_xm);
    place(1, 0, "性    别", cbb_xb);
    place(1, 1, "科    室", cbb1);
    place(2, 0, "病    区", cbb2);
    place(2, 1, "职    位", cbb3);
    place(3, 0, "职    称", cbb4);
    place(3, 1, "权 限 组", cbb5);
    place(4, 0, "联系电话", edt_lxdh);
    place(4, 1, "住    址", edt_zz);
    fields->addWidget(chk_zt, 5, 1);
    lst_viewkb = makeNamed<QListWidget>(details, QStringLiteral("lst_viewkb"));
    lst_viewkb->setMinimumWidth(150);
    suiButton6 = makeNamed<QPushButton>(details, QStringLiteral("suiButton6"), QStringLiteral("口令设置"));
    suiButton8 = makeNamed<QPushButton>(details, QStringLiteral("suiButton8"), QStringLiteral("护士管床"));
    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("可查看科室"), details));
    side->addWidget(lst_viewkb, 1);
    side->addWidget(suiButton6);
    side->addWidget(suiButton8);
    auto *detailLayout = new QHBoxLayout(details);
    detailLayout->addLayout(fields, 1);
    detailLayout->addLayout(side);

    m_panel = new RightsPanel(this, {QStringLiteral("CheckBox5"), QStringLiteral("CheckBox6"),
                                     QStringLiteral("CheckBox8"), QStringLiteral("CheckBox7")});

    auto *commands = new CommandRow(this);
    suiButton1 = commands->add("suiButton1", "增加");
    suiButton2 = commands->add("suiButton2", "修改");
    suiButton3 = commands->add("suiButton3", "保存");
    suiButton4 = commands->add("suiButton4", "取消");
    suiButton5 = commands->add("suiButton5", "删除");
    suiButton7 = commands->add("suiButton7", "退出");
    // Without this, Enter in one of the fields could press one of these buttons and open its
    // dialog.
    suiButton6->setAutoDefault(false);
    suiButton8->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(details);
    right->addWidget(m_panel, 1);
    right->addLayout(commands);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    resize(980, 680);

    // Opening: the code lists, the viewable departments, the rights groups, the panel, the tree.
    TDataBase &db = *DMod->DataBase;
    // The code boxes must be filled before a user is loaded, because chooseCode looks the user's
    // codes up among their items.
    FormHelpers::FillCodeList(db, cbb1, QStringLiteral("EMR_KB"), QStringLiteral("bh"), QStringLiteral("ksmc"));
    FormHelpers::FillCodeList(db, cbb2, QStringLiteral("EMR_BQ"), QStringLiteral("bh"), QStringLiteral("bqmc"));
    FormHelpers::FillCodeList(db, cbb3, QStringLiteral("EMR_Zw"), QStringLiteral("bh"), QStringLiteral("mc"));
    FormHelpers::FillCodeList(db, cbb4, QStringLiteral("EMR_Zc"), QStringLiteral("bh"), QStringLiteral("mc"));
    QVector<UserDirectory::Entry> departments;
    UserDirectory::Departments(m_db, &departments);
    for (const UserDirectory::Entry &department : departments) {
        auto *item = new QListWidgetItem(department.name, lst_viewkb);
        item->setData(kCardRole, department.code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is what makes Qt draw the check box, so it is needed even for unticked
        // rows.
        item->setCheckState(Qt::Unchecked);
    }
    QVector<RightsGroupStore::Group> groups;
    m_groups.Groups(&groups);
    // The number is stored as the item's data. LoadUser finds a user's group by it, and formUser
    // and cbb5Click read it back.
    for (const RightsGroupStore::Group &group : groups)
        cbb5->addItem(group.name, group.number);
    m_panel->Fill(m_groups);
    LoadUserTree();
    ClearInput();
    setEditing(false);

    // The signals are connected after the first fill, so the calls above do not run these
    // handlers. A click on a single right brings the group's box in line, and for the nurse group
    // also the button for the beds.
    connect(m_panel, &RightsPanel::entryClicked, this, [this](int group) {
        SyncSelectAll(group);
        if (group == RightsPanel::Nurse)
            showNurseButton();
    });
    connect(m_panel, &RightsPanel::selectAllToggled, this, [this](int group, bool checked) {
        if (group == RightsPanel::Nurse)
            suiButton8->setVisible(checked);
    });
    connect(tv1, &QTreeWidget::itemClicked, this, &Tfm_userSet::tv1Click);
    // The search runs on each change of the text, but loads a user only when the whole card
    // matches. The button repeats it for the same text, for instance after another node was
    // selected.
    connect(AdvEdit1, &QLineEdit::textChanged, this, [this](const QString &text) { SelectUserNode(text); });
    connect(suiButton9, &QPushButton::clicked, this, [this] { SelectUserNode(AdvEdit1->text()); });
    // activated is emitted for a choice by the operator and not for setCurrentIndex. LoadUser can
    // therefore set the box without the group's rights replacing the user's own.
    connect(cbb5, QOverload<int>::of(&QComboBox::activated), this, &Tfm_userSet::cbb5Click);
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_userSet::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_userSet::suiButton2Click);
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_userSet::suiButton3Click);
    // Cancelling just switches the buttons back. The store needs no undo, as writing starts in
    // save.
    connect(suiButton4, &QPushButton::clicked, this, [this] { setEditing(false); });
    connect(suiButton5, &QPushButton::clicked, this, &Tfm_userSet::suiButton5Click);
    connect(suiButton6, &QPushButton::clicked, this, &Tfm_userSet::suiButton6Click);
    connect(suiButton7, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiButton8, &QPushButton::clicked, this, &Tfm_userSet::suiButton8Click);
}

// Departments in code order with their users; then the users without a department that exists;
// then the built-in administrator alone.
void Tfm_userSet::LoadUserTree()
{
    QVector<UserDirectory::Entry> departments;
    QVector<UserDirectory::Entry> users;
    UserDirectory::Departments(m_db, &departments);
    UserDirectory::Users(m_db, &users);
    // Painting is held back while the tree is rebuilt and must be turned on again at the end.
    tv1->setUpdatesEnabled(false);
    // Deletes the old nodes and with them the selection, so a caller that wants a user selected
    // must select the node again afterwards.
    tv1->clear();
    QList<QTreeWidgetItem *> top;
    QHash<QString, QTreeWidgetItem *> byCode;
    for (const UserDirectory::Entry &department : departments) {
        auto *node = new QTreeWidgetItem(QStringList{department.name});
        top << node;
        // An empty code is left out and the first department of a repeated code is kept. A user
        // with an empty or unknown department code thus finds no entry here and falls to
        // recordOffice.
        if (!department.code.isEmpty() && !byCode.contains(department.code))
            byCode.insert(department.code, node);
    }
    auto *recordOffice = new QTreeWidgetItem(QStringList{kRecordOffice});
    for (const UserDirectory::Entry &user : users) {
        // The administrator gets a separate node below and would otherwise appear twice.
        if (user.code == m_administrator)
            continue;
        // The second argument of value is the parent used when the department is not found.
        auto *node = new QTreeWidgetItem(byCode.value(user.department, recordOffice), QStringList{user.name});
        node->setData(0, kCardRole, user.code);
    }
    auto *super = new QTreeWidgetItem(QStringList{kSuperGroup});
    // Built from the card alone, so the node shows the card instead of a name and exists even if
    // the user list has no such entry.
    auto *administrator = new QTreeWidgetItem(super, QStringList{m_administrator});
    administrator->setData(0, kCardRole, m_administrator);
    top << recordOffice << super;
    tv1->addTopLevelItems(top);
    tv1->setUpdatesEnabled(true);
}

// Gives the card of the selected user node, or kNoUser when nothing is selected or a node with
// children is. A department without users has no children either; it is recognised by the missing
// card value.
QString Tfm_userSet::SelectedCard() const
{
    const QTreeWidgetItem *item = tv1->currentItem();
    if (!item || !item->isSelected() || item->childCount() > 0)
        return kNoUser;
    const QString card = item->data(0, kCardRole).toString();
    return item->data(0, kCardRole).isValid() ? card : kNoUser;
}

// Compares the card exactly with the second level of the tree. Without a match it returns false
// and leaves the fields as they are, with the tree collapsed.
bool Tfm_userSet::SelectUserNode(const QString &card)
{
    tv1->collapseAll();
    for (int i = 0; i < tv1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *group = tv1->topLevelItem(i);
        for (int j = 0; j < group->childCount(); ++j) {
            QTreeWidgetItem *node = group->child(j);
            if (node->data(0, kCardRole).toString() == card && node->data(0, kCardRole).isValid()) {
                // Setting the current item emits no itemClicked, so LoadUser is called here
                // directly. scrollToItem opens the branch that collapseAll has just closed.
                tv1->setCurrentItem(node);
                tv1->scrollToItem(node);
                LoadUser(card);
                return true;
            }
        }
    }
    return false;
}

void Tfm_userSet::tv1Click()
{
    lst_viewkb->setCurrentRow(-1);
    const QString card = SelectedCard();
    // A click on a department leaves the user shown before in the form.
    if (card != kNoUser)
        LoadUser(card);
}

// The user's row by its codes, his viewable departments and his rights.
void Tfm_userSet::LoadUser(const QString &card)
{
    UserStore::User user;
    if (!m_users.Read(card, &user)) {
        // When the user cannot be read the fields are emptied, but the card stays visible. The
        // code below still runs and sets the departments and rights.
        ClearInput();
        edt_gzkh->setText(card);
    } else {
        edt_gzkh->setText(user.card);
        edt_xm->setText(user.name);
        edt_lxdh->setText(user.phone);
        edt_zz->setText(user.address);
        // A stored value other than 男 is shown as 女.
        cbb_xb->setCurrentIndex(user.sex == QStringLiteral("男") ? 0 : 1);
        chooseCode(cbb1, user.department);
        chooseCode(cbb2, user.ward);
        chooseCode(cbb3, user.post);
        chooseCode(cbb4, user.title);
        cbb5->setCurrentIndex(user.rightsGroup ? cbb5->findData(*user.rightsGroup) : -1);
        chk_zt->setChecked(user.enabled);
    }
    for (int row = 0; row < lst_viewkb->count(); ++row)
        lst_viewkb->item(row)->setCheckState(Qt::Unchecked);
    // Each code ended by a comma ticks the first department of that code.
    const QStringList pieces = user.viewKb.value_or(QString()).split(QLatin1Char(','));
    // The last piece is skipped because each code ends with a comma: "01,02," splits into "01",
    // "02" and "", and the first two are ticked. An empty text gives one empty piece, so nothing
    // is ticked.
    for (int i = 0; i + 1 < pieces.size(); ++i)
        for (int row = 0; row < lst_viewkb->count(); ++row)
            if (lst_viewkb->item(row)->data(kCardRole).toString() == pieces[i]) {
                lst_viewkb->item(row)->setCheckState(Qt::Checked);
                break;
            }
    // A user without a group does not equal AllRightsGroup, since an empty optional matches no
    // number; the stored rights are used then.
    LoadUserRights(card, user.rightsGroup == UserStore::AllRightsGroup);
}

void Tfm_userSet::LoadUserRights(const QString &card, bool allRights)
{
    // TickRight adds to the ticks that are there, so the rights of the user shown before must go
    // first.
    m_panel->UntickAll();
    // The administrator is shown with every right by card, whatever rights are stored.
    if (allRights || card == m_administrator) {
        m_panel->TickAll();
    } else {
        for (const QString &right : m_users.Rights(card))
            m_panel->TickRight(right);
    }
    // The groups' boxes are derived from the ticks, so they are brought in line after the last
    // tick is set.
    for (int group = 0; group < RightsPanel::GroupCount; ++group)
        SyncSelectAll(group);
}

// All ticked checks the group's box, none ticked unchecks it, some leave it as it is.
void Tfm_userSet::SyncSelectAll(int group)
{
    // Zero is tested before the full count. A group without entries has 0 of 0 ticked and so ends
    // up unchecked.
    const int ticked = m_panel->TickedCount(group);
    if (ticked == 0)
        m_panel->SelectAll(group)->setChecked(false);
    else if (ticked == m_panel->EntryCount(group))
        m_panel->SelectAll(group)->setChecked(true);
}

// One ticked right of the nurse group is enough to show the button for the beds.
void Tfm_userSet::showNurseButton()
{
    suiButton8->setVisible(m_panel->TickedCount(RightsPanel::Nurse) > 0);
}

// The chosen group's rights are proposed in place of the ticks; group 10 proposes every right.
void Tfm_userSet::cbb5Click()
{
    m_panel->UntickAll();
    if (cbb5->currentIndex() < 0)
        return;
    const int number = cbb5->currentData().toInt();
    if (number == UserStore::AllRightsGroup) {
        m_panel->TickAll();
    } else {
        // Reads the rights of the group, whereas LoadUserRights reads those of the user. The
        // operator can still change the proposed ticks before saving.
        for (const QString &right : m_groups.Rights(number))
            m_panel->TickRight(right);
    }
    for (int group = 0; group < RightsPanel::GroupCount; ++group)
        SyncSelectAll(group);
}

// Empties the texts, the code boxes and all ticks. cbb_xb and chk_zt are not touched and keep
// their last state.
void Tfm_userSet::ClearInput()
{
    for (int group = 0; group < RightsPanel::GroupCount; ++group)
        m_panel->SelectAll(group)->setChecked(false);
    edt_gzkh->clear();
    edt_xm->clear();
    edt_lxdh->clear();
    edt_zz->clear();
    for (QComboBox *box : {cbb1, cbb2, cbb3, cbb4, cbb5})
        box->setCurrentIndex(-1);
    m_panel->UntickAll();
    for (int row = 0; row < lst_viewkb->count(); ++row)
        lst_viewkb->item(row)->setCheckState(Qt::Unchecked);
}

// Switches buttons only. The fields, the tree and the panel stay usable in both states, and
// m_adding is set by the callers.
void Tfm_userSet::setEditing(bool editing)
{
    suiButton1->setEnabled(!editing);
    suiButton2->setEnabled(!editing);
    suiButton5->setEnabled(!editing);
    suiButton7->setEnabled(!editing);
    suiButton3->setEnabled(editing);
    suiButton4->setEnabled(editing);
}

void Tfm_userSet::suiButton1Click()
{
    m_panel->UntickAll();
    setEditing(true);
    ClearInput();
    edt_gzkh->setFocus();
    // From here on save ignores the tree selection, which ClearInput leaves in place, and treats
    // the form as a new user.
    m_adding = true;
}

void Tfm_userSet::suiButton2Click()
{
    // A change needs a selected node because save takes the old card from the tree, not from the
    // card field.
    if (SelectedCard() == kNoUser) {
        CEmrError::ShowError(kInfo, QStringLiteral("请选择你要修改的用户！"));
        return;
    }
    edt_gzkh->setFocus();
    setEditing(true);
    m_adding = false;
}

// Collects the form as it stands, without checks or trimming. It reads m_adding, so that flag must
// be right before the call.
UserStore::User Tfm_userSet::formUser() const
{
    UserStore::User user;
    user.card = edt_gzkh->text();
    user.name = edt_xm->text();
    // For a new user an index other than 0, even no choice, gives 女. For an existing user the text
    // of the box is taken as it is.
    user.sex = m_adding ? (cbb_xb->currentIndex() == 0 ? QStringLiteral("男") : QStringLiteral("女"))
                        : cbb_xb->currentText();
    user.phone = edt_lxdh->text();
    user.address = edt_zz->text();
    user.enabled = chk_zt->isChecked();
    user.department = chosenCode(cbb1);
    user.ward = chosenCode(cbb2);
    user.post = chosenCode(cbb3);
    user.title = chosenCode(cbb4);
    // Without a chosen group rightsGroup stays unset, which LoadUser shows as an empty box.
    if (cbb5->currentIndex() >= 0)
        user.rightsGroup = cbb5->currentData().toInt();
    // Writes the form LoadUser reads: a comma after each code, the last one too, so rows "01" and
    // "02" give "01,02,". With nothing ticked the text is empty.
    QString viewKb;
    for (int row = 0; row < lst_viewkb->count(); ++row)
        if (lst_viewkb->item(row)->checkState() == Qt::Checked)
            viewKb += lst_viewkb->item(row)->data(kCardRole).toString() + QLatin1Char(',');
    user.viewKb = viewKb;
    // The flags follow from the ticks at this moment, in the order doctor, nurse, admin, record.
    // One ticked right in a group sets its flag.
    user.loginFlags = UserStore::LoginFlags{m_panel->TickedCount(RightsPanel::Doctor) > 0,
                                            m_panel->TickedCount(RightsPanel::Nurse) > 0,
                                            m_panel->TickedCount(RightsPanel::Admin) > 0,
                                            m_panel->TickedCount(RightsPanel::Record) > 0};
    return user;
}

// Validates and writes the user; true when saved. Every refusal leaves the form editing.
bool Tfm_userSet::save()
{
    const UserStore::User user = formUser();
    if (user.card.trimmed().isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("工作卡号不能为空!"));
        return false;
    }
    if (user.name.trimmed().isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("姓名不能为空!"));
        return false;
    }
    // An empty old card stands for a new user. For a change it is the card on the selected node,
    // so the card field itself may hold a new number.
    const QString oldCard = m_adding ? QString() : SelectedCard();
    if (oldCard == kNoUser) {
        CEmrError::ShowError(kInfo, QStringLiteral("请选择你要修改的用户！"));
        return false;
    }
    if (m_users.CardTaken(user.card, oldCard)) {
        CEmrError::ShowError(kError, QStringLiteral("工作卡号已存在!"));
        return false;
    }
    // Read once, so the rights that are checked are the same ones that are written. CheckPower is
    // asked only when ChangesRights reports a change; other details can be saved without that
    // right.
    const QStringList rights = m_panel->Ticked();
    // Rights are given only by a holder of the right to keep them.
    if (m_users.ChangesRights(user, oldCard, rights) && !CheckPower(m_operator, kRightsRight))
        return false;
    // The card was tested above, yet Save can still answer CardTaken, so that result has its own
    // message here.
    switch (m_users.Save(user, oldCard, rights)) {
    case UserStore::Result::Saved:
        break;
    case UserStore::Result::CardTaken:
        CEmrError::ShowError(kError, QStringLiteral("工作卡号已存在!"));
        return false;
    case UserStore::Result::Missing:
        CEmrError::ShowError(kError, QStringLiteral("保存失败！该用户已不存在。"));
        return false;
    default:
        CEmrError::ShowError(kError, QStringLiteral("保存失败！") + m_users.LastError());
        return false;
    }
    // The message depends on m_adding, so the flag is reset by suiButton3Click after save has
    // returned.
    CEmrError::ShowDone(kInfo, m_adding ? QStringLiteral("新增用户成功！") : QStringLiteral("修改用户成功！"));
    return true;
}

void Tfm_userSet::suiButton3Click()
{
    if (!save())
        return;
    // Taken from the field because the card may have been changed. It is trimmed because
    // SelectUserNode compares exactly.
    const QString card = edt_gzkh->text().trimmed();
    m_adding = false;
    // The name or department may have changed, so the tree is rebuilt first. SelectUserNode then
    // finds the new node and loads the user again from the store.
    LoadUserTree();
    SelectUserNode(card);
    setEditing(false);
    lst_viewkb->setCurrentRow(-1);
}

void Tfm_userSet::suiButton5Click()
{
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    const QString card = SelectedCard();
    // Deleting needs the same right as changing rights. Without a selected user nothing happens.
    if (card == kNoUser || !CheckPower(m_operator, kRightsRight))
        return;
    // The user removed is the one selected in the tree, whatever the card field holds.
    if (m_users.Remove(card) != UserStore::Result::Saved) {
        CEmrError::ShowError(kError, QStringLiteral("删除失败！") + m_users.LastError());
        return;
    }
    CEmrError::ShowDone(kInfo, QStringLiteral("删除用户成功！"));
    ClearInput();
    LoadUserTree();
    setEditing(false);
}

void Tfm_userSet::suiButton6Click()
{
    // Works on the card in the field rather than the tree selection; without a card there is
    // nobody to open the dialog for.
    if (edt_gzkh->text().isEmpty())
        return;
    TF_AQGZKL dialog(this);
    // The card must be set before exec, which returns only when the dialog is closed.
    dialog.SetCard(edt_gzkh->text());
    dialog.exec();
}

void Tfm_userSet::suiButton8Click()
{
    if (edt_gzkh->text().isEmpty() || edt_xm->text().isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("工作卡号或姓名不能为空!"));
        return;
    }
    // warddesk compares the signed-in card, which never has blanks around it.
    Tfm_nursebr form(this, edt_gzkh->text().trimmed(), edt_xm->text().trimmed());
    // The bed dialog stores its rows itself when confirmed, so they do not wait for save here.
    form.exec();
}

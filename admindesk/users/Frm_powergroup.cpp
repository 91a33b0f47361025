/*
 * Lists the rights groups and lets the operator add, rename and delete them and change the rights
 * each one carries. Selecting a row runs loadGroup, which sets m_current and ticks that group's
 * rights in the panel; renaming and saving rights work on m_current, while deleting starts from
 * the selected row. Name and rights are saved apart: suiButton4Click writes the name,
 * suiButton7Click the ticks. m_adding tells the name save whether to insert or rename.
 */
#include "admindesk/users/Frm_powergroup.h"

#include "admindesk/users/rightspanel.h"
#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/ui/formparts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("错误：");
const QString kInfo = QStringLiteral("提示：");
// Holds the group's number on its list item. Rows are found again by this number and not by their
// text, which a rename changes.
constexpr int kNumberRole = Qt::UserRole;

}

Tfm_PowerGroup::Tfm_PowerGroup(QWidget *owner)
    : QDialog(owner), m_db(*DMod->DataBase), m_store(m_db)
{
    setObjectName(QStringLiteral("fm_PowerGroup"));
    setWindowTitle(QStringLiteral("权限管理"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("权限组"), this));
    AdvSmoothListBox1 = makeNamed<QListWidget>(this, QStringLiteral("AdvSmoothListBox1"));
    AdvSmoothListBox1->setMinimumWidth(180);
    left->addWidget(AdvSmoothListBox1);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("权限组名称"), this));
    AdvEdit1 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit1"));
    AdvEdit1->setMaxLength(100);
    nameRow->addWidget(AdvEdit1, 1);
    suiButton7 = makeNamed<QPushButton>(this, QStringLiteral("suiButton7"), QStringLiteral("保存权限"));
    nameRow->addWidget(suiButton7);

    m_panel = new RightsPanel(this, {QStringLiteral("chk1"), QStringLiteral("chk2"), QStringLiteral("chk3"),
                                     QStringLiteral("chk4")});
    auto *right = new QVBoxLayout;
    right->addLayout(nameRow);
    right->addWidget(m_panel, 1);

    auto *commands = new CommandRow(this);
    suiButton1 = commands->add("suiButton1", "新增");
    suiButton2 = commands->add("suiButton2", "修改");
    suiButton4 = commands->add("suiButton4", "保存");
    suiButton5 = commands->add("suiButton5", "取消");
    suiButton3 = commands->add("suiButton3", "删除");
    suiButton6 = commands->add("suiButton6", "退出");
    // Keeps the dialog from taking this button as its default, so Enter in the name edit does not
    // store the rights.
    suiButton7->setAutoDefault(false);

    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(commands);
    resize(760, 520);

    connect(suiButton1, &QPushButton::clicked, this, &Tfm_PowerGroup::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_PowerGroup::suiButton2Click);
    connect(suiButton4, &QPushButton::clicked, this, &Tfm_PowerGroup::suiButton4Click);
    connect(suiButton5, &QPushButton::clicked, this, &Tfm_PowerGroup::suiButton5Click);
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_PowerGroup::suiButton3Click);
    connect(suiButton6, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiButton7, &QPushButton::clicked, this, &Tfm_PowerGroup::suiButton7Click);
    // A group is loaded when it is selected, not when the list only takes the focus.
    connect(AdvSmoothListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = AdvSmoothListBox1->selectedItems();
        loadGroup(selected.isEmpty() ? -1 : AdvSmoothListBox1->row(selected.first()));
    });
    // Clicking the row that is already selected changes no selection, so this handler is what
    // reloads it. The reload puts the stored name and rights back over unsaved changes.
    connect(AdvSmoothListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { loadGroup(AdvSmoothListBox1->row(item)); });

    m_panel->Fill(m_store);
    fillGroups();
}

void Tfm_PowerGroup::fillGroups()
{
    QVector<RightsGroupStore::Group> groups;
    m_store.Groups(&groups);
    // Clearing and refilling would otherwise emit selection changes and run loadGroup in the
    // middle of the fill.
    const QSignalBlocker blocker(AdvSmoothListBox1);
    AdvSmoothListBox1->clear();
    for (const RightsGroupStore::Group &group : groups) {
        auto *item = new QListWidgetItem(group.name, AdvSmoothListBox1);
        item->setData(kNumberRole, group.number);
    }
    AdvSmoothListBox1->setCurrentRow(-1);
}

// Gives 0 when no row is selected. A list can keep a current item that is not selected, as after
// clearSelection, so both are tested.
int Tfm_PowerGroup::selectedNumber() const
{
    const QListWidgetItem *item = AdvSmoothListBox1->currentItem();
    return item && item->isSelected() ? item->data(kNumberRole).toInt() : 0;
}

// The group of the row becomes current: its name in the edit, the panel showing its rights alone.
void Tfm_PowerGroup::loadGroup(int row)
{
    for (int group = 0; group < RightsPanel::GroupCount; ++group)
        m_panel->SelectAll(group)->setChecked(false);
    m_panel->UntickAll();
    const QListWidgetItem *item = AdvSmoothListBox1->item(row);
    // Row -1 has no item, so it means no group: m_current becomes 0 and suiButton7Click then
    // refuses to save. The name edit is left alone here, which is why suiButton3Click clears it
    // itself.
    if (!item) {
        m_current = 0;
        return;
    }
    AdvEdit1->setText(item->text());
    m_current = item->data(kNumberRole).toInt();
    for (const QString &right : m_store.Rights(m_current))
        m_panel->TickRight(right);
}

// Switches the buttons between browsing and editing. The list, the panel and suiButton7 are not
// touched and stay usable in both states.
void Tfm_PowerGroup::setEditing(bool editing)
{
    suiButton1->setEnabled(!editing);
    suiButton2->setEnabled(!editing);
    suiButton3->setEnabled(!editing);
    suiButton6->setEnabled(!editing);
    suiButton4->setEnabled(editing);
    suiButton5->setEnabled(editing);
}

// Reads the store's last error, so it must run right after the failed call, before another store
// call.
void Tfm_PowerGroup::reportFailure()
{
    CEmrError::ShowError(kError, QStringLiteral("保存失败！") + m_store.LastError());
}

void Tfm_PowerGroup::suiButton1Click()
{
    setEditing(true);
    AdvEdit1->clear();
    AdvEdit1->setFocus();
    m_adding = true;
}

void Tfm_PowerGroup::suiButton2Click()
{
    if (selectedNumber() == 0) {
        CEmrError::ShowError(kError, QStringLiteral("请选择要修改的权限组！"));
        return;
    }
    setEditing(true);
    AdvEdit1->setFocus();
    m_adding = false;
}

void Tfm_PowerGroup::suiButton4Click()
{
    const QString name = AdvEdit1->text();
    if (name.isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("权限组名称不能为空！"));
        return;
    }
    if (m_adding) {
        // A number of 0 means the group was not added. The form then stays in editing with the
        // typed name.
        const int number = m_store.Add(name);
        if (number == 0) {
            reportFailure();
            return;
        }
        auto *item = new QListWidgetItem(name, AdvSmoothListBox1);
        // The number must be on the item before it becomes current: setCurrentItem runs loadGroup
        // through the selection signal, and loadGroup takes m_current from this value. Without it
        // m_current would be 0.
        item->setData(kNumberRole, number);
        // The new group is the one whose rights are edited next.
        AdvSmoothListBox1->setCurrentItem(item);
    } else {
        if (m_store.Rename(m_current, name) != RightsGroupStore::Result::Saved) {
            reportFailure();
            return;
        }
        // The label changes once the store has accepted the name, so the list does not show a name
        // that was not saved.
        for (int row = 0; row < AdvSmoothListBox1->count(); ++row)
            if (AdvSmoothListBox1->item(row)->data(kNumberRole).toInt() == m_current)
                AdvSmoothListBox1->item(row)->setText(name);
    }
    m_adding = false;
    setEditing(false);
}

void Tfm_PowerGroup::suiButton5Click()
{
    // m_adding needs no reset here, because both ways into editing set it anew.
    setEditing(false);
}

void Tfm_PowerGroup::suiButton3Click()
{
    const int number = selectedNumber();
    if (number == 0) {
        CEmrError::ShowError(kError, QStringLiteral("请选择要删除的权限组！"));
        return;
    }
    m_current = number;
    // Default groups are turned away before the question, so nobody confirms a deletion that
    // cannot happen.
    if (RightsGroupStore::IsDefault(number)) {
        CEmrError::ShowError(kError, QStringLiteral("默认权限组不能删除！"));
        return;
    }
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    if (m_store.Remove(number) != RightsGroupStore::Result::Saved) {
        CEmrError::ShowError(kError, QStringLiteral("删除失败！") + m_store.LastError());
        return;
    }
    // Runs from the last row up because taking a row out shifts the ones below it. takeItem hands
    // the item to the caller, hence the delete.
    for (int row = AdvSmoothListBox1->count() - 1; row >= 0; --row)
        if (AdvSmoothListBox1->item(row)->data(kNumberRole).toInt() == number)
            delete AdvSmoothListBox1->takeItem(row);
    // No group is current afterwards.
    AdvSmoothListBox1->clearSelection();
    // Called directly because clearSelection emits nothing when no row was selected; m_current
    // must not keep the deleted number.
    loadGroup(-1);
    AdvEdit1->clear();
}

void Tfm_PowerGroup::suiButton7Click()
{
    if (m_current == 0) {
        CEmrError::ShowError(kError, QStringLiteral("请选择要修改的权限组！"));
        return;
    }
    // Hands over the full list of ticked rights, not the changes since loading.
    if (m_store.SetRights(m_current, m_panel->Ticked()) != RightsGroupStore::Result::Saved) {
        reportFailure();
        return;
    }
    CEmrError::ShowDone(kInfo, QStringLiteral("保存权限成功！"));
}

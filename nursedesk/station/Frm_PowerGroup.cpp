/*
 * Maintains the permission groups: a grid of their names, with one of three levels for the chosen
 * group. m_groups mirrors the grid row for row, and current turns the grid's row into a group, so
 * reload renews both together. Adding and renaming are stored right after the name prompt, whereas
 * a level picked in the radio buttons is written only by the OK button. Each successful change
 * ends in reload, after which pointers obtained from current before it must not be used.
 */
#include "nursedesk/station/Frm_PowerGroup.h"

#include "nursedesk/station/stationgroups.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("错误：");
const QString kInfo = QStringLiteral("提示：");

} // namespace

Tfm_PowerGroup::Tfm_PowerGroup(QWidget *owner) : QDialog(owner), m_db(*DMod->DataBase)
{
    setObjectName(QStringLiteral("fm_PowerGroup"));
    setWindowTitle(QStringLiteral("用户组编辑"));
    auto *menu = new QMenuBar(this);
    N1 = menu->addAction(QStringLiteral("新增"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = menu->addAction(QStringLiteral("修改"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = menu->addAction(QStringLiteral("删除"));
    N3->setObjectName(QStringLiteral("N3"));

    DBGrid1 = makeNamed<QTableWidget>(this, QStringLiteral("DBGrid1"), 0, 1);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("权限组名称")});
    DBGrid1->setColumnWidth(0, 118);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMinimumWidth(160);

    // The object name RadioGroup1 goes to the visible box, while the member of that name is the
    // QButtonGroup, which only manages the buttons and draws nothing.
    auto *levels = makeNamed<QGroupBox>(this, QStringLiteral("RadioGroup1"));
    RadioGroup1 = new QButtonGroup(this);
    auto *levelLayout = new QVBoxLayout(levels);
    const QStringList captions{QStringLiteral("是否允许浏览"), QStringLiteral("是否允许修改"), QStringLiteral("是否允许删除")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = makeNamed<QRadioButton>(levels, QStringLiteral("rb_level%1").arg(i), captions.at(i));
        // The button's id is the stored level: 0 for browsing, 1 for changing, 2 for deleting.
        // showLevel and okClick rely on this, so reordering the captions would change the meaning
        // of stored levels.
        RadioGroup1->addButton(radio, i);
        levelLayout->addWidget(radio);
    }
    auto *note = new QLabel(QStringLiteral("备注:以下三个权限都是相对于其它用户的病历来设定的，\n"
                                           "自己写的病历都具有最高权限删除权限>修改权限>浏览权限"),
                            this);
    note->setWordWrap(true);
    suiButton1 = makeNamed<QPushButton>(this, QStringLiteral("suiButton1"), QStringLiteral("确定"));
    suiButton2 = makeNamed<QPushButton>(this, QStringLiteral("suiButton2"), QStringLiteral("退出"));
    suiButton1->setAutoDefault(false);
    suiButton2->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(note);
    right->addWidget(levels);
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    right->addLayout(buttons);
    auto *body = new QHBoxLayout;
    body->addWidget(DBGrid1);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(body);
    resize(480, 300);

    connect(N1, &QAction::triggered, this, &Tfm_PowerGroup::newClick);
    connect(N2, &QAction::triggered, this, &Tfm_PowerGroup::changeClick);
    connect(N3, &QAction::triggered, this, &Tfm_PowerGroup::deleteClick);
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_PowerGroup::okClick);
    connect(suiButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, &Tfm_PowerGroup::showLevel);
    reload();
}

// Reads the groups again and picks the row by id: the given one, else the group chosen before,
// else the first row. With ids 4, 7 and 9 and 7 chosen, a negative chooseId returns to row 1 and 9
// goes to row 2; if 7 has been deleted, row 0 is taken.
void Tfm_PowerGroup::reload(int chooseId)
{
    const StationGroups::Group *chosen = current();
    // The id has to be copied before List refills m_groups, because chosen points into that list.
    const int keep = chooseId >= 0 ? chooseId : (chosen ? chosen->id : -1);
    StationGroups::List(m_db, &m_groups);
    // Rebuilding the grid would otherwise emit currentCellChanged and run showLevel halfway
    // through; it is called once at the end instead.
    const QSignalBlocker blocker(DBGrid1);
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(m_groups.size());
    int row = m_groups.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_groups.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(m_groups.at(i).name));
        if (m_groups.at(i).id == keep)
            row = i;
    }
    if (row >= 0)
        DBGrid1->setCurrentCell(row, 0);
    showLevel();
}

const StationGroups::Group *Tfm_PowerGroup::current() const
{
    // The row is -1 when nothing is chosen, and the upper check guards against a grid longer than
    // the list. The pointer returned stays good only until m_groups is filled again.
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < m_groups.size() ? &m_groups.at(row) : nullptr;
}

void Tfm_PowerGroup::showLevel()
{
    // An exclusive group does not let its checked button be cleared, so exclusiveness is lifted
    // for a moment. Otherwise a group with a negative level would keep showing the level of the
    // group before it.
    RadioGroup1->setExclusive(false);
    for (QAbstractButton *button : RadioGroup1->buttons())
        button->setChecked(false);
    RadioGroup1->setExclusive(true);
    const StationGroups::Group *group = current();
    if (group && group->level >= 0)
        RadioGroup1->button(group->level)->setChecked(true);
}

bool Tfm_PowerGroup::askName(const QString &preset, QString *name)
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("InputDialog1"));
    dialog.setWindowTitle(QStringLiteral("权限组"));
    dialog.setLabelText(QStringLiteral("权限组名称:"));
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setTextValue(preset);
    // On cancel the caller's string stays untouched, and both callers then return without storing.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *name = dialog.textValue();
    return true;
}

void Tfm_PowerGroup::newClick()
{
    QString name;
    if (!askName(QString(), &name))
        return;
    // Add reports the new group's id here, which lets reload choose it; if it stayed -1, the
    // former choice would be kept.
    int id = -1;
    const StationGroups::Result result = StationGroups::Add(m_db, name, &id);
    stored(result, id);
}

void Tfm_PowerGroup::changeClick()
{
    const StationGroups::Group *group = current();
    if (!group)
        return;
    // Copied before the prompt, so the rename does not depend on a pointer into m_groups once the
    // dialog has returned.
    const int id = group->id;
    QString name;
    if (!askName(group->name, &name))
        return;
    stored(StationGroups::Rename(m_db, id, name), id);
}

// The list shows the stored group, or the user reads why it was not stored.
void Tfm_PowerGroup::stored(StationGroups::Result result, int id)
{
    switch (result) {
    case StationGroups::Result::Done:
        // Choosing by id rather than by row finds the group even if its new name gives it another
        // place in the list.
        reload(id);
        return;
    case StationGroups::Result::Duplicate:
        CEmrError::ShowError(kError, QStringLiteral("已存在此权限组！"));
        return;
    case StationGroups::Result::Failed:
        CEmrError::ShowError(kError, QStringLiteral("保存失败"));
        return;
    }
}

void Tfm_PowerGroup::deleteClick()
{
    const StationGroups::Group *group = current();
    if (!group)
        return;
    if (!CEmrError::Confirm(kInfo, QStringLiteral("确定删除") + group->name + QStringLiteral("?")))
        return;
    // Any result but Done counts as a failure, and the list is left as it was.
    if (StationGroups::Remove(m_db, group->id) != StationGroups::Result::Done) {
        CEmrError::ShowError(kError, QStringLiteral("删除失败"));
        return;
    }
    // The deleted id matches none of the rows read now, so the choice falls to the first group, or
    // to none when the list is empty.
    reload();
}

void Tfm_PowerGroup::okClick()
{
    const StationGroups::Group *group = current();
    if (!group)
        return;
    // checkedId is -1 while no button is checked, as for a group without a level; SetLevel is then
    // not called.
    const int level = RadioGroup1->checkedId();
    if (level >= 0 && StationGroups::SetLevel(m_db, group->id, level) != StationGroups::Result::Done) {
        CEmrError::ShowError(kError, QStringLiteral("保存失败"));
        return;
    }
    // This refills m_groups, so group must not be used below; the same group is chosen again by
    // its id, with the level as stored.
    reload();
    CEmrError::ShowDone(kInfo, QStringLiteral("保存成功！"));
}

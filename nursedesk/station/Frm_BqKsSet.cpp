/*
 * Edits wards and departments in a dialog of two pages, with one row of buttons acting on the page
 * in front. m_editing separates browsing from editing and, together with the page's HasNodes,
 * decides which buttons are enabled. New and edit start an entry on the page; save hands that
 * entry to the page's store and returns to browsing only when it was stored, while cancel goes
 * back without storing. After a ward is saved or deleted, the wards of the department page are
 * filled again.
 */
#include "nursedesk/station/Frm_BqKsSet.h"

#include "nursedesk/station/wardpage.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Dereferences DMod, its DataBase and its Person, so all three must exist before this constructor
// is used; the other one takes the database and user directly.
Tfm_BqKsSet::Tfm_BqKsSet(QWidget *owner) : Tfm_BqKsSet(owner, *DMod->DataBase, DMod->Person->Name) {}

Tfm_BqKsSet::Tfm_BqKsSet(QWidget *owner, TDataBase &db, const QString &user)
    : QDialog(owner), m_db(db), m_user(user)
{
    setObjectName(QStringLiteral("fm_BqKsSet"));
    setWindowTitle(QStringLiteral("病区/科室设置"));
    PageControl1 = makeNamed<QTabWidget>(this, QStringLiteral("PageControl1"));
    WardSheet = new WardPage(WardStore::Kind::Ward, db, PageControl1);
    WardSheet->setObjectName(QStringLiteral("TabSheet1"));
    DepartmentSheet = new WardPage(WardStore::Kind::Department, db, PageControl1);
    DepartmentSheet->setObjectName(QStringLiteral("TabSheet2"));
    // The order of the tabs matters: CurrentPage takes index 1 as the departments and any other
    // index as the wards.
    PageControl1->addTab(WardSheet, QStringLiteral("病区设置"));
    PageControl1->addTab(DepartmentSheet, QStringLiteral("科室设置"));

    btn_new = makeNamed<QPushButton>(this, QStringLiteral("btn_new"), QStringLiteral("新增"));
    btn_cancel = makeNamed<QPushButton>(this, QStringLiteral("btn_cancel"), QStringLiteral("取消"));
    btn_edit = makeNamed<QPushButton>(this, QStringLiteral("btn_edit"), QStringLiteral("修改"));
    btn_delete = makeNamed<QPushButton>(this, QStringLiteral("btn_delete"), QStringLiteral("删除"));
    btn_save = makeNamed<QPushButton>(this, QStringLiteral("btn_save"), QStringLiteral("保存"));
    btn_close = makeNamed<QPushButton>(this, QStringLiteral("btn_close"), QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {btn_new, btn_cancel, btn_edit, btn_delete, btn_save, btn_close}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field
        // could then press one of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(620, 420);

    connect(btn_new, &QPushButton::clicked, this, &Tfm_BqKsSet::newClick);
    connect(btn_cancel, &QPushButton::clicked, this, &Tfm_BqKsSet::cancelClick);
    connect(btn_edit, &QPushButton::clicked, this, &Tfm_BqKsSet::editClick);
    connect(btn_delete, &QPushButton::clicked, this, &Tfm_BqKsSet::deleteClick);
    connect(btn_save, &QPushButton::clicked, this, &Tfm_BqKsSet::saveClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only now because adding the first tab already emits currentChanged, at a time when
    // the buttons updateButtons works on did not exist yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tfm_BqKsSet::updateButtons);
    PageControl1->setCurrentIndex(0);
    // Index 0 was already current, so the line above emits nothing; this call gives the buttons
    // their first state.
    setEditing(false);
}

WardPage *Tfm_BqKsSet::CurrentPage() const
{
    return PageControl1->currentIndex() == 1 ? DepartmentSheet : WardSheet;
}

bool Tfm_BqKsSet::ward() const
{
    return CurrentPage() == WardSheet;
}

void Tfm_BqKsSet::setEditing(bool editing)
{
    m_editing = editing;
    updateButtons();
}

void Tfm_BqKsSet::updateButtons()
{
    // The answer belongs to the page in front, which is why a change of tab has to run this method
    // too.
    const bool nodes = CurrentPage()->HasNodes();
    btn_new->setEnabled(!m_editing);
    btn_close->setEnabled(!m_editing);
    btn_edit->setEnabled(!m_editing && nodes);
    btn_delete->setEnabled(!m_editing && nodes);
    btn_save->setEnabled(m_editing);
    btn_cancel->setEnabled(m_editing);
}

void Tfm_BqKsSet::newClick()
{
    CurrentPage()->StartNew(m_user, QDateTime::currentDateTime());
    setEditing(true);
}

void Tfm_BqKsSet::editClick()
{
    WardPage *page = CurrentPage();
    // The button is enabled by HasNodes, which does not promise a current row, so the empty code
    // is caught before editing starts.
    if (page->CurrentCode().isEmpty()) {
        CEmrError::ShowError(QStringLiteral("提示："), ward() ? QStringLiteral("请选择你要修改的病区！")
                                                           : QStringLiteral("请选择你要修改的科室！"));
        return;
    }
    page->StartChange(m_user, QDateTime::currentDateTime());
    setEditing(true);
}

// Each refusal returns before the page leaves editing, so the entries remain and the user can
// correct them and save again.
void Tfm_BqKsSet::saveClick()
{
    WardPage *page = CurrentPage();
    // A local copy whose address goes to Save; its code is read again afterwards for FillTree, so
    // any change Save makes to it is respected.
    WardStore::Row row = page->Entry();
    const QString caption = QStringLiteral("提示");
    switch (page->store().Save(&row, m_user, QDateTime::currentDateTime())) {
    case WardStore::Result::Saved:
        break;
    case WardStore::Result::DuplicateName:
        CEmrError::ShowError(caption, QStringLiteral("对不起,你输入的名称已经存在,请返回更改！"));
        return;
    case WardStore::Result::EmptyName:
        CEmrError::ShowError(caption, ward() ? QStringLiteral("病区名称不能为空!") : QStringLiteral("科室名称不能为空!"));
        return;
    case WardStore::Result::EmptyWard:
        CEmrError::ShowError(caption, QStringLiteral("病区名称不能为空!"));
        return;
    // Unlike in deleteClick, InUse has no message of its own here and is reported like a failure.
    case WardStore::Result::InUse:
    case WardStore::Result::Failed:
        CEmrError::ShowError(QStringLiteral("数据库错误"), QStringLiteral("保存失败：") + m_db.LastError());
        return;
    }
    page->SetEditing(false);
    page->FillTree(row.code);
    // A ward may be new or renamed, which concerns the department page as well; a saved department
    // does not affect the ward page.
    if (page == WardSheet)
        DepartmentSheet->FillWards();
    setEditing(false);
}

void Tfm_BqKsSet::cancelClick()
{
    WardPage *page = CurrentPage();
    // Nothing goes to the store: the page leaves editing first and then shows its current row in
    // place of the abandoned entries.
    page->SetEditing(false);
    page->ShowCurrent();
    setEditing(false);
}

void Tfm_BqKsSet::deleteClick()
{
    WardPage *page = CurrentPage();
    // Fetched before the confirmation, so that Remove gets the row that was current when the
    // button was pressed.
    const QString code = page->CurrentCode();
    if (code.isEmpty()) {
        CEmrError::ShowError(QStringLiteral("提示："), ward() ? QStringLiteral("请选择你要删除的病区！")
                                                           : QStringLiteral("请选择你要删除的科室！"));
        setEditing(false);
        return;
    }
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    switch (page->store().Remove(code)) {
    case WardStore::Result::Saved:
        break;
    case WardStore::Result::InUse:
        CEmrError::ShowError(QStringLiteral("错误"), ward() ? QStringLiteral("对不起，此病区后续已有引用，不能删除!")
                                                         : QStringLiteral("对不起，此科室后续已有引用，不能删除!"));
        return;
    default:
        CEmrError::ShowError(QStringLiteral("数据库错误"), QStringLiteral("删除失败：") + m_db.LastError());
        return;
    }
    // No code is passed, since the row that was current no longer exists.
    page->FillTree();
    if (page == WardSheet)
        DepartmentSheet->FillWards();
    // Browsing was already on; the call is needed for updateButtons, which disables edit and
    // delete when the last row is gone.
    setEditing(false);
}

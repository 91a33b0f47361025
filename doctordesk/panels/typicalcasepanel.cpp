/*
 * Shows stored typical cases as a tree and moves their group texts between the database, a memo
 * and the active record page. Filling the tree creates case roots; a click on a root then adds its
 * group nodes, so a case has no children until it has been clicked. Clicking, pouring, saving and
 * altering share the page's TDoc: they read the case row again by its number and load the case
 * into that document through loadCase, replacing what it held. These actions follow the tree's
 * current item, whereas a change of kind follows the selected roots. Changing the properties or
 * the kind ends in Reload, which discards the old nodes.
 */
#include "doctordesk/panels/typicalcasepanel.h"

#include "doctordesk/panels/datagrouptext.h"
#include "doctordesk/panels/putdatagroup.h"
#include "doctordesk/panels/typicalcaserow.h"

#include "core/access/cemrerror.h"
#include "platform/messageservice.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/dialogs/Frm_datagroupsx.h"
#include "document/casekindbox.h"
#include "document/tdoc.h"
#include "document/tdocview.h"
#include "editor/record/Frm_EditSub.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Position in DMod->ico16, so the list needs at least 15 entries before the case roots get an
// icon.
constexpr int CaseImage = 14;

// An empty name stands in while there is no data module, so callers may pass the result on
// unchecked. Once DMod exists, its Person must be set too.
QString department()
{
    return DMod ? DMod->Person->DeptName : QString();
}

QString userName()
{
    return DMod ? DMod->Person->Name : QString();
}

// Climbs the parent links, so a group node leads to its case and a root leads to itself. A null
// node comes back as null, which rowOf accepts.
QTreeWidgetItem *rootOf(QTreeWidgetItem *node)
{
    while (node && node->parent())
        node = node->parent();
    return node;
}

// Goes back to the database instead of trusting the tree: a case changed since the tree was filled
// yields its present values, and one deleted meanwhile yields none. A null root also yields none.
std::optional<TypicalCaseRow> rowOf(const QTreeWidgetItem *root)
{
    return root ? TypicalCaseRow::Read(root->data(0, TDoc::IdRole).toInt()) : std::nullopt;
}

}

TypicalCasePanel::TypicalCasePanel(QWidget *parent, ActiveRecordPage activePage)
    : QWidget(parent), m_activePage(std::move(activePage))
{
    setObjectName(QStringLiteral("AdvToolPanel4"));
    setWindowTitle(QStringLiteral("选择典型病例"));

    auto *searchLabel = new QLabel(QStringLiteral("典型病例"), this);
    AdvEdit2 = new QLineEdit(this);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    searchLabel->setBuddy(AdvEdit2);

    const CaseKindBox kinds = MakeCaseKindBox(this);
    rglx = kinds.box;
    rglx0 = kinds.personal;
    rglx1 = kinds.department;
    rglx2 = kinds.web;
    m_kinds = kinds.group;

    tvlocal = new QTreeWidget(this);
    tvlocal->setObjectName(QStringLiteral("tvlocal"));
    tvlocal->setHeaderHidden(true);
    // Several roots can be marked together, and setKindOfSelected then changes them in one go.
    tvlocal->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvlocal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvlocal->setContextMenuPolicy(Qt::CustomContextMenu);
    pmdatagroup = new QMenu(this);
    pmdatagroup->setObjectName(QStringLiteral("pmdatagroup"));
    N10 = pmdatagroup->addAction(QStringLiteral("设为专科模板"));
    N10->setObjectName(QStringLiteral("N10"));
    N11 = pmdatagroup->addAction(QStringLiteral("设为个人模板"));
    N11->setObjectName(QStringLiteral("N11"));
    // Fits kind 0, where the cases are personal already; rglxClick and ResetTypicalCasePanel keep
    // the two actions in step with the kind afterwards.
    N11->setVisible(false);

    Label1 = new QLabel(QStringLiteral("已选数据组内容："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    datagroupmemo = new QPlainTextEdit(this);
    datagroupmemo->setObjectName(QStringLiteral("datagroupmemo"));
    Label1->setBuddy(datagroupmemo);
    btn_save = new QPushButton(QStringLiteral("保存"), this);
    btn_save->setObjectName(QStringLiteral("btn_save"));
    agb_alter = new QPushButton(QStringLiteral("修改典型病例属性"), this);
    agb_alter->setObjectName(QStringLiteral("agb_alter"));
    btn_clear = new QPushButton(QStringLiteral("重填"), this);
    btn_clear->setObjectName(QStringLiteral("btn_clear"));

    auto *search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(AdvEdit2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn_save);
    buttons->addWidget(agb_alter);
    buttons->addWidget(btn_clear);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(rglx);
    layout->addWidget(tvlocal, 3);
    layout->addWidget(Label1);
    layout->addWidget(datagroupmemo, 2);
    layout->addLayout(buttons);
    setMinimumWidth(260);

    connect(AdvEdit2, &QLineEdit::textChanged, this, &TypicalCasePanel::SelectTypicalCases);
    connect(m_kinds, &QButtonGroup::idClicked, this, &TypicalCasePanel::rglxClick);
    connect(tvlocal, &QTreeWidget::itemClicked, this, &TypicalCasePanel::tvlocalClick);
    connect(tvlocal, &QTreeWidget::itemDoubleClicked, this, &TypicalCasePanel::tvlocalDblClick);
    // The position arrives in viewport coordinates, so it has to be mapped through the viewport
    // and not through the tree widget itself.
    connect(tvlocal, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmdatagroup->popup(tvlocal->viewport()->mapToGlobal(at)); });
    connect(N10, &QAction::triggered, this, &TypicalCasePanel::N10Click);
    connect(N11, &QAction::triggered, this, &TypicalCasePanel::N11Click);
    connect(btn_save, &QPushButton::clicked, this, &TypicalCasePanel::btn_saveClick);
    connect(btn_clear, &QPushButton::clicked, this, &TypicalCasePanel::btn_clearClick);
    connect(agb_alter, &QPushButton::clicked, this, &TypicalCasePanel::agb_alterClick);
}

Tfm_EditSub *TypicalCasePanel::page() const
{
    // Null when no callback was given or when the callback has no page to offer; callers test for
    // it before touching the document.
    return m_activePage ? m_activePage() : nullptr;
}

int TypicalCasePanel::Kind() const
{
    // checkedId() is -1 when no button is checked; the clamp turns that into 0, the personal kind.
    return std::max(0, m_kinds->checkedId());
}

void TypicalCasePanel::DataGroupsChanged()
{
    // The reset comes first so that the radio buttons and menu already stand at kind 0 when the
    // tree is filled with that same kind.
    ResetTypicalCasePanel();
    FillTypicalCaseTree(department(), 0);
}

void TypicalCasePanel::ResetTypicalCasePanel()
{
    // Without the blocker, clearing the box would emit textChanged and run SelectTypicalCases.
    const QSignalBlocker blocker(AdvEdit2);
    AdvEdit2->clear();
    // setChecked() does not emit idClicked, so rglxClick does not run and the menu actions have to
    // be set by hand below.
    rglx0->setChecked(true);
    N10->setVisible(true);
    N11->setVisible(false);
    datagroupmemo->clear();
}

void TypicalCasePanel::Reload()
{
    FillTypicalCaseTree(department(), Kind());
}

// Rebuilds the roots for one department and kind. The old nodes are deleted first, so no item
// pointer may be kept across this call. Group nodes are left out and added by tvlocalClick when a
// case is opened.
void TypicalCasePanel::FillTypicalCaseTree(const QString &departmentName, int kind)
{
    tvlocal->clear();
    // Happens before the early return, so the page receives the tree even when the list stays
    // empty.
    if (Tfm_EditSub *p = page())
        p->TypicalCaseTree = tvlocal;
    // Kind 2 ends here with an empty tree, because the query below serves just the personal and
    // department kinds.
    if ((kind != 0 && kind != 1) || !DMod || !DMod->DataBase)
        return;
    // Cases marked "通用" suit both sexes. With DMod->Sex at "男", the query returns cases marked
    // "通用" or "男" and leaves out those marked "女".
    SqlParams params{{QStringLiteral(":dept"), departmentName},
                     {QStringLiteral(":kind"), kind},
                     {QStringLiteral(":common"), QStringLiteral("通用")},
                     {QStringLiteral(":sex"), DMod->Sex}};
    QString statement = QStringLiteral("select datagroupmbbh, datagroupmbname, datagroupmbsex from EMR_DataGroupMB "
                                       "where datagroupmbkeshiname = :dept and datagroupmbkind = :kind "
                                       "and (datagroupmbsex = :common or datagroupmbsex = :sex)");
    // Personal cases are narrowed to their owner as well; department cases are shared, so their
    // owner is not tested.
    if (kind == 0) {
        statement += QStringLiteral(" and datagroupmbpeoplename = :user");
        params << SqlParam{QStringLiteral(":user"), userName()};
    }
    QIcon icon;
    if (DMod->ico16.size() > CaseImage)
        icon = DMod->ico16.at(CaseImage);
    TQuery query;
    const int rows = DMod->DataBase->ExecSql(query, statement + QStringLiteral(" order by datagroupmbbh"), params);
    for (int i = 0; i < rows; ++i) {
        query.Seek(i);
        const QString name = query.AsString(QStringLiteral("datagroupmbname"));
        auto *root = new QTreeWidgetItem(
            tvlocal, QStringList{name + QLatin1Char('(') + query.AsString(QStringLiteral("datagroupmbsex")) + QLatin1Char(')')});
        // A root carries its case number as an integer, while a group node keeps its group id as a
        // string under the same role. Check the node's level before converting the value.
        root->setData(0, TDoc::IdRole, query.AsInteger(QStringLiteral("datagroupmbbh")));
        // The bare name is kept apart because the visible text has the sex appended, and
        // SelectTypicalCases compares names exactly.
        root->setData(0, CaseNameRole, name);
        root->setIcon(0, icon);
    }
}

// The header is written after the load has succeeded, so a failed load never pairs this row's
// header with another case's content. A false result means the document must not be used as this
// case.
bool TypicalCasePanel::loadCase(Tfm_EditSub &page, const TypicalCaseRow &row)
{
    TDoc &doc = page.Doc();
    if (!doc.LoadTypicalCase(row.bh))
        return false;
    row.ToHeader(doc);
    return true;
}

// Adds a child for each group in use that has text in this case. The caller must make sure the
// node has no children yet, since nothing here checks for duplicates.
void TypicalCasePanel::addTypicalCaseGroups(QTreeWidgetItem *caseNode, Tfm_EditSub &page, const TypicalCaseRow &row)
{
    if (!loadCase(page, row) || !DMod || !DMod->DataBase)
        return;
    TQuery query;
    const int rows = DMod->DataBase->ExecSql(
        query, QStringLiteral("select EMR_DataGroupID, EMR_DataGroup from Emr_DataGroup where IsUse = 1 "
                              "order by EMR_DataGroupID"));
    for (int i = 0; i < rows; ++i) {
        query.Seek(i);
        const QString id = query.AsString(QStringLiteral("EMR_DataGroupID"));
        // Groups without text get no node, so a case that fills 2 of 10 groups shows 2 children.
        if (page.Doc().GetDataGroupText(id).isEmpty())
            continue;
        auto *child = new QTreeWidgetItem(caseNode, QStringList{query.AsString(QStringLiteral("EMR_DataGroup"))});
        child->setData(0, TDoc::IdRole, id);
    }
}

// Loads the clicked node's case into the working document in either branch. A group node then
// shows its text in the memo; a root gets its children.
void TypicalCasePanel::tvlocalClick()
{
    QTreeWidgetItem *node = tvlocal->currentItem();
    Tfm_EditSub *p = page();
    if (!node || !p)
        return;
    const std::optional<TypicalCaseRow> row = rowOf(rootOf(node));
    if (!row || !loadCase(*p, *row))
        return;
    if (node->parent()) {
        datagroupmemo->setPlainText(DataGroupText::Shown(p->Doc().GetDataGroupText(node->data(0, TDoc::IdRole).toString())));
        return;
    }
    // Guards against adding the groups twice. A case without any group text keeps no children and
    // is looked up again at the next click.
    if (node->childCount() == 0)
        addTypicalCaseGroups(node, *p, *row);
}

// Pours the current group, or the whole case when a root is current, into the page. A read-only
// page is left untouched.
void TypicalCasePanel::tvlocalDblClick()
{
    QTreeWidgetItem *node = tvlocal->currentItem();
    Tfm_EditSub *p = page();
    if (!node || !p || p->Editor()->isReadOnly())
        return;
    const std::optional<TypicalCaseRow> row = rowOf(rootOf(node));
    if (!row)
        return;
    TDoc &doc = p->Doc();
    const PageDocument &body = *p->Editor()->document();
    if (node->parent()) {
        // Loading is handed over as a callback, which reports failure through its bool. It
        // captures row by reference, so it must not be kept beyond this function.
        PutDataGroup(*p, node->data(0, TDoc::IdRole).toString(), [this, p, &row] { return loadCase(*p, *row); });
        return;
    }
    // Collects the groups of the case that have an element in the page body. FindDataGroupElement
    // leaves its answer in HasDataGroupElement, so the flag must be read before the next lookup.
    // With groups 3, 5 and 8 in the case and elements for 3 and 8 in the page, found becomes 3, 8.
    QStringList found;
    for (int i = 0; i < node->childCount(); ++i) {
        const QString id = node->child(i)->data(0, TDoc::IdRole).toString();
        doc.FindDataGroupElement(body, id);
        if (doc.HasDataGroupElement)
            found << id;
    }
    if (!loadCase(*p, *row))
        return;
    // When elements were found, the loaded case is cut down to those groups before filling: in the
    // example above group 5 is dropped. With no element at all, the case goes in through the data
    // group tables.
    if (!found.isEmpty()) {
        doc.KeepDataGroups(found);
        TDocView::FillElements(doc, *p->Editor());
    } else {
        p->FillDataGroupTables(true);
    }
}

// Marks matching roots without hiding the others. It sets the selection, not the current item, so
// a hit is open to the kind menu but does not become the case that saving or altering works on.
void TypicalCasePanel::SelectTypicalCases(const QString &text)
{
    tvlocal->collapseAll();
    // An emptied search box collapses the tree but leaves the existing selection alone.
    if (text.isEmpty() || !DMod || !DMod->DataBase)
        return;
    for (int i = 0; i < tvlocal->topLevelItemCount(); ++i)
        tvlocal->topLevelItem(i)->setSelected(false);
    TQuery query;
    // Lowering both the columns and the pattern makes the match independent of case, on the name
    // or on datagroupmbnamepy. The query does not filter by department or kind; hits that have no
    // root in the present tree are passed over below.
    const int rows = DMod->DataBase->ExecSql(
        query,
        QStringLiteral("select datagroupmbname, datagroupmbnamepy from EMR_DataGroupMB "
                       "where lower(datagroupmbname) like :p escape '\\' or lower(datagroupmbnamepy) like :p escape '\\' "
                       "order by datagroupmbbh"),
        {{QStringLiteral(":p"), QueryBuilders::containsPattern(text).toLower()}});
    for (int r = 0; r < rows; ++r) {
        query.Seek(r);
        const QString name = query.AsString(QStringLiteral("datagroupmbname"));
        for (int i = 0; i < tvlocal->topLevelItemCount(); ++i) {
            QTreeWidgetItem *root = tvlocal->topLevelItem(i);
            if (root->data(0, CaseNameRole).toString() == name) {
                root->setSelected(true);
                // With several hits the view ends at the last one found, in order of case number.
                tvlocal->scrollToItem(root);
                break;
            }
        }
    }
}

void TypicalCasePanel::rglxClick()
{
    // An action is hidden when the cases already have the kind it would set. Kind 2 leaves both
    // visible.
    N10->setVisible(Kind() != 1);
    N11->setVisible(Kind() != 0);
    Reload();
}

void TypicalCasePanel::btn_saveClick()
{
    SaveTypicalCaseGroupText(DataGroupText::FromMemo(datagroupmemo->toPlainText()));
}

void TypicalCasePanel::btn_clearClick()
{
    datagroupmemo->clear();
}

// Replaces one group's text inside a freshly loaded case and stores the case as a whole, so its
// other groups keep their stored text.
void TypicalCasePanel::SaveTypicalCaseGroupText(const QString &text)
{
    QTreeWidgetItem *node = tvlocal->currentItem();
    Tfm_EditSub *p = page();
    // Accepts just a group node: a root has no parent and is refused, as is a missing page.
    if (!node || !p || !node->parent() || node->childCount() > 0)
        return;
    const std::optional<TypicalCaseRow> row = rowOf(rootOf(node));
    // The working document may hold the patient's groups or another case: the selected case is
    // what this stores.
    if (!row || !loadCase(*p, *row))
        return;
    p->Doc().SetDataGroupText(node->data(0, TDoc::IdRole).toString(), text);
    if (!p->SaveTypicalCase(row->bh))
        return;
    MessageService::inform(QStringLiteral("提示："), QStringLiteral("操作成功！"));
    // Deleting the item also takes it out of the tree, so node must not be used after this.
    if (text.isEmpty())
        delete node;
}

// Edits the header of the current case. The stored row fills the dialog, and the case is saved
// under its old number.
void TypicalCasePanel::agb_alterClick()
{
    QTreeWidgetItem *node = tvlocal->currentItem();
    Tfm_EditSub *p = page();
    // A root without children has either not been opened by a click or has no group text; both
    // count as nothing selected.
    if (!node || node->parent() || node->childCount() == 0) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("未选中任何典型病例！"));
        return;
    }
    if (!p)
        return;
    const std::optional<TypicalCaseRow> row = rowOf(node);
    if (!row || !loadCase(*p, *row))
        return;
    TDoc &doc = p->Doc();
    bool changed = false;
    {
        Tfm_datagroupsx dialog(nullptr, doc);
        dialog.adv_mbname->setText(row->name);
        if (DMod)
            dialog.cb_keshi->setCurrentIndex(dialog.cb_keshi->findData(DMod->Person->DeptNo));
        (row->kind == 1 ? dialog.rg_fw1 : dialog.rg_fw0)->setChecked(true);
        // The buttons are matched by caption, so the stored sex must equal a button's text
        // exactly; otherwise the dialog keeps its own default.
        for (QRadioButton *sex : {dialog.rg_sex0, dialog.rg_sex1, dialog.rg_sex2})
            if (sex->text() == row->sex)
                sex->setChecked(true);
        dialog.adv_peoplename->setText(row->peoplename);
        dialog.adv_hospitalname->setText(row->hospitalname);
        dialog.EditMode = true;
        // Cancelling leaves before the save, so the stored case stays as it was.
        if (dialog.exec() != QDialog::Accepted)
            return;
        doc.SetDataGroupInfo();
        changed = p->SaveTypicalCase(row->bh);
    }
    if (!changed)
        return;
    MessageService::inform(QStringLiteral("提示："), QStringLiteral("修改成功！"));
    Reload();
}

// Goes through the top-level items, so selected group nodes have no effect. Reload runs after the
// loop because it deletes the items being walked.
void TypicalCasePanel::setKindOfSelected(int kind)
{
    if (!DMod || !DMod->DataBase)
        return;
    for (int i = 0; i < tvlocal->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *root = tvlocal->topLevelItem(i);
        if (!root->isSelected())
            continue;
        TQuery query;
        // The owner changes along with the kind. Kind 1 clears it, as a shared case belongs to
        // nobody; kind 0 writes the current user, without which the case would be missing from
        // that user's personal list.
        DMod->DataBase->ExecSql(query,
                                QStringLiteral("update EMR_DataGroupMB set datagroupmbkind = :kind, "
                                               "datagroupmbpeoplename = :people where datagroupmbbh = :bh"),
                                {{QStringLiteral(":kind"), kind},
                                 {QStringLiteral(":people"), kind == 1 ? QString() : userName()},
                                 {QStringLiteral(":bh"), root->data(0, TDoc::IdRole).toInt()}},
                                false);
    }
    Reload();
}

void TypicalCasePanel::N10Click()
{
    setKindOfSelected(1);
}

void TypicalCasePanel::N11Click()
{
    setKindOfSelected(0);
}

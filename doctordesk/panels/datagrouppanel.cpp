/*
 * Lists the data groups that hold text for the active page's patient, and edits them, pours them
 * into the record or stores them as a typical case. The tree nodes carry the group id, which the
 * handlers read from the current node to reach the text in the page's document. That document's
 * working groups are shared with the typical cases, so each handler that reads or writes texts
 * first reloads the patient's own through LoadPagePatientGroups. The page is asked for anew on
 * each action, since the user may have switched pages in between.
 */
#include "doctordesk/panels/datagrouppanel.h"

#include "doctordesk/panels/datagrouptext.h"
#include "doctordesk/panels/pagepatientgroups.h"
#include "doctordesk/panels/putdatagroup.h"

#include "core/access/cemrerror.h"
#include "platform/messageservice.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/dialogs/Frm_datagroupsx.h"
#include "document/tdoc.h"
#include "editor/record/Frm_EditSub.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The name of a data group; empty when it is not defined.
QString groupName(const QString &id)
{
    if (!DMod || !DMod->DataBase)
        return QString();
    TQuery query;
    if (DMod->DataBase->ExecSql(query,
                                QStringLiteral("select EMR_DataGroup from Emr_DataGroup where EMR_DataGroupID = :id"),
                                {{QStringLiteral(":id"), id}})
        == 0)
        return QString();
    return query.AsString(QStringLiteral("EMR_DataGroup"));
}

QTreeWidgetItem *addGroupNode(QTreeWidget *tree, const QString &name, const QString &id)
{
    auto *node = new QTreeWidgetItem(tree, QStringList{name});
    // Clicking, inserting and saving find the group by this id, not by the visible name.
    node->setData(0, TDoc::IdRole, id);
    node->setData(0, TDoc::NameRole, name);
    return node;
}

}

DataGroupPanel::DataGroupPanel(QWidget *parent, ActiveRecordPage activePage)
    : QWidget(parent), m_activePage(std::move(activePage))
{
    setObjectName(QStringLiteral("AdvToolPanel3"));
    setWindowTitle(QStringLiteral("调用数据组"));

    tv_datagroup = new QTreeWidget(this);
    tv_datagroup->setObjectName(QStringLiteral("tv_datagroup"));
    tv_datagroup->setHeaderHidden(true);
    tv_datagroup->setSelectionMode(QAbstractItemView::SingleSelection);
    tv_datagroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Label2 = new QLabel(QStringLiteral("已选数据组内容："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Label2->setBuddy(Memo);
    agb_save = new QPushButton(QStringLiteral("保存"), this);
    agb_save->setObjectName(QStringLiteral("agb_save"));
    agb_clear = new QPushButton(QStringLiteral("重填"), this);
    agb_clear->setObjectName(QStringLiteral("agb_clear"));
    agb_saveas = new QPushButton(QStringLiteral("存为典型病例"), this);
    agb_saveas->setObjectName(QStringLiteral("agb_saveas"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(agb_save);
    buttons->addWidget(agb_clear);
    buttons->addWidget(agb_saveas);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tv_datagroup, 3);
    layout->addWidget(Label2);
    layout->addWidget(Memo, 2);
    layout->addLayout(buttons);
    setMinimumWidth(220);

    // The slots take no arguments from these signals; they work on the tree's current item.
    connect(tv_datagroup, &QTreeWidget::itemClicked, this, &DataGroupPanel::tv_datagroupClick);
    connect(tv_datagroup, &QTreeWidget::itemDoubleClicked, this, &DataGroupPanel::tv_datagroupDblClick);
    connect(agb_save, &QPushButton::clicked, this, &DataGroupPanel::agb_saveClick);
    connect(agb_clear, &QPushButton::clicked, this, &DataGroupPanel::agb_clearClick);
    connect(agb_saveas, &QPushButton::clicked, this, &DataGroupPanel::agb_saveasClick);
}

Tfm_EditSub *DataGroupPanel::page() const
{
    // An unset callback counts as no open page, so callers need to test for null only.
    return m_activePage ? m_activePage() : nullptr;
}

void DataGroupPanel::handTree(Tfm_EditSub *page)
{
    // Each page holds its own pointer to the tree, so the page active now is given it whenever
    // nodes were added or removed.
    if (page)
        page->DataGroupTree = tv_datagroup;
}

void DataGroupPanel::DataGroupTextChanged(const QString &groupId)
{
    // The memo empties even when the selected node stays, so an old text is not left standing
    // after a change; the next click reads the text again.
    Memo->clear();
    if (groupId.isEmpty())
        FillPatientGroupTree();
    else
        AddPatientGroupNode(groupId);
}

void DataGroupPanel::FillPatientGroupTree()
{
    // Cleared before the page is tested, so that without an open page the tree stands empty
    // instead of showing the last patient's groups.
    tv_datagroup->clear();
    Tfm_EditSub *p = page();
    if (!p)
        return;
    LoadPagePatientGroups(*p);
    QStringList shown;
    for (const TDoc::TDataGroupInfo &entry : std::as_const(p->Doc().DataGroupValues)) {
        // The list may name a group more than once, and the first entry with a value makes the
        // node. Entries 3 "", 3 "a" and 3 "b" give a single node for 3.
        if (entry.Value.isEmpty() || shown.contains(entry.DataGroupID))
            continue;
        shown << entry.DataGroupID;
        addGroupNode(tv_datagroup, groupName(entry.DataGroupID), entry.DataGroupID);
    }
    handTree(p);
}

void DataGroupPanel::AddPatientGroupNode(const QString &groupId)
{
    Tfm_EditSub *p = page();
    if (!p)
        return;
    const QString name = groupName(groupId);
    // A name already in the tree ends the call before anything is loaded.
    for (int i = 0; i < tv_datagroup->topLevelItemCount(); ++i)
        if (tv_datagroup->topLevelItem(i)->text(0) == name)
            return;
    // The text is tested after the reload, so it is the patient's own; a group of nothing but
    // blanks gets no node.
    LoadPagePatientGroups(*p);
    if (p->Doc().GetDataGroupText(groupId).trimmed().isEmpty())
        return;
    addGroupNode(tv_datagroup, name, groupId);
    handTree(p);
}

void DataGroupPanel::tv_datagroupClick()
{
    Tfm_EditSub *p = page();
    if (!p)
        return;
    LoadPagePatientGroups(*p);
    const QTreeWidgetItem *node = tv_datagroup->currentItem();
    if (!node)
        return;
    // The stored text "abc," shows as "abc"; saving puts the comma back through FromMemo.
    Memo->setPlainText(DataGroupText::Shown(p->Doc().GetDataGroupText(node->data(0, TDoc::IdRole).toString())));
}

void DataGroupPanel::tv_datagroupDblClick()
{
    Tfm_EditSub *p = page();
    const QTreeWidgetItem *node = tv_datagroup->currentItem();
    if (!p || !node || p->Editor()->isReadOnly())
        return;
    // PutDataGroup calls this only after it has searched the body. Loading the groups reports no
    // failure, hence the fixed true.
    PutDataGroup(*p, node->data(0, TDoc::IdRole).toString(), [p] {
        LoadPagePatientGroups(*p);
        return true;
    });
}

void DataGroupPanel::agb_saveClick()
{
    // A blank memo arrives as an empty text, which empties the group and takes its node out of the
    // tree.
    SavePatientGroupText(DataGroupText::FromMemo(Memo->toPlainText()));
}

void DataGroupPanel::agb_clearClick()
{
    // Nothing is stored here: the group keeps its text until the user saves.
    Memo->clear();
}

void DataGroupPanel::SavePatientGroupText(const QString &text)
{
    Tfm_EditSub *p = page();
    QTreeWidgetItem *node = tv_datagroup->currentItem();
    if (!p || !node)
        return;
    // The working document may hold a typical case a click in the other panel loaded: the
    // patient's own groups are what this stores.
    LoadPagePatientGroups(*p);
    p->Doc().SetDataGroupText(node->data(0, TDoc::IdRole).toString(), text);
    // When storing fails, the node and the memo stay, so the user's text is still there for
    // another try.
    if (!p->SaveDataGroupInfo())
        return;
    MessageService::inform(QStringLiteral("提示："), QStringLiteral("操作成功！"));
    if (text.isEmpty()) {
        // Deleting the item also takes it out of the tree, which lists only groups with text.
        delete node;
        handTree(p);
    }
}

void DataGroupPanel::agb_saveasClick()
{
    // The tree stands for the patient's filled groups, so an empty tree means there is nothing to
    // store.
    if (tv_datagroup->topLevelItemCount() == 0) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("没有任何数据组内容，不能存为典型病例！"));
        return;
    }
    Tfm_EditSub *p = page();
    if (!p)
        return;
    TDoc &doc = p->Doc();
    LoadPagePatientGroups(*p);
    // The patient's texts are taken before the tables' values replace the working document.
    QList<QPair<QString, QString>> stored;
    for (int i = 0; i < tv_datagroup->topLevelItemCount(); ++i) {
        const QString id = tv_datagroup->topLevelItem(i)->data(0, TDoc::IdRole).toString();
        stored << qMakePair(id, doc.GetDataGroupText(id));
    }
    {
        // The enclosing block ends the dialog's life before the signal below is emitted.
        Tfm_datagroupsx dialog(nullptr, doc);
        if (dialog.exec() == QDialog::Accepted) {
            p->ReadDataGroupTables();
            // The patient's texts are laid over what the tables gave; a group without a node in
            // the tree keeps the tables' value.
            for (const auto &[id, text] : std::as_const(stored))
                doc.SetDataGroupText(id, text);
            const TDoc::DataGroupInfo &info = doc.CaseInfo;
            if (p->SaveTypicalCase(info.name, info.kind, info.keshiname))
                MessageService::inform(QStringLiteral("提示："), QStringLiteral("存为典型病例成功！"));
        }
    }
    // This is also reached after a cancelled dialog, so a receiver should read the stored cases
    // again and not assume a new one.
    emit typicalCaseStored();
}

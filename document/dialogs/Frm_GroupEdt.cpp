/*
 * Lists the element groups of the data group selected in the tree and writes additions, changes
 * and deletions to the database as they are made. Tree and list are filled through one TDoc, and
 * their entries carry identifiers under TDoc::IdRole, which the handlers read back. Adding and
 * changing collect their fields in Tfm_GroupEdtPop and build a TDocGroup from them. Each of the
 * three actions that gets through ends in FillGroupList, which reloads the list.
 */
#include "document/dialogs/Frm_GroupEdt.h"

#include "document/dialogs/Frm_GroupEdtPop.h"
#include "document/documentdialogs.h"
#include "document/tdoc.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tquery.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

Tfm_GroupEdt::Tfm_GroupEdt(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_context(context), m_doc(std::make_unique<TDoc>(context.Profile(), context))
{
    setObjectName(QStringLiteral("fm_GroupEdt"));
    setWindowTitle(QStringLiteral("元素组编辑"));
    setModal(true);

    Button1 = new QPushButton(QStringLiteral("增加"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("修改"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("删除"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    auto *splitter = new QSplitter(this);
    TreeView1 = new QTreeWidget(splitter);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    ListView1 = new QListWidget(splitter);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setResizeMode(QListView::Adjust);
    splitter->setStretchFactor(1, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(Button1);
    top->addWidget(Button2);
    top->addWidget(Button3);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    resize(640, 420);

    // Fills the tree alone; the group list waits for the first click on a node.
    m_doc->FillAllDataGroups(TreeView1);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { FillGroupList(); });
    connect(Button1, &QPushButton::clicked, this, &Tfm_GroupEdt::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfm_GroupEdt::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfm_GroupEdt::Button3Click);
    // The designer is looked up at the double click, not when the dialog opens, and may be unset.
    // The list is not reloaded after it returns.
    connect(ListView1, &QListWidget::itemDoubleClicked, this, [this] {
        const QString guid = selectedGuid();
        const auto &designer = DocumentDialogs::installed().groupDesigner;
        if (!guid.isEmpty() && designer)
            designer(this, m_context, guid);
    });
}

// Defined here, where TDoc is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
Tfm_GroupEdt::~Tfm_GroupEdt() = default;

// Without a current node the list is left as it stands, not emptied.
void Tfm_GroupEdt::FillGroupList()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    // The root "全部" has no parent and lists every group.
    m_doc->FillElementGroupList(ListView1, node->parent() ? node->data(0, TDoc::IdRole).toString() : QString());
}

// An empty string means that no group is selected; the callers test for it before they use the
// guid.
QString Tfm_GroupEdt::selectedGuid() const
{
    const QListWidgetItem *item = ListView1->currentItem();
    return item ? item->data(TDoc::IdRole).toString() : QString();
}

void Tfm_GroupEdt::Button1Click()
{
    Tfm_GroupEdtPop pop(this, m_context.database, QString());
    if (pop.exec() != QDialog::Accepted)
        return;
    TDocGroup group;
    group.guid = TDMod::NewGuid();
    group.DataGroupID = pop.KindID;
    group.GroupName = pop.Edt_Name->text();
    group.powerkindNo = pop.PowerNo;
    if (m_context.database)
        group.Insert(*m_context.database);
    // Reloads for the node selected in the tree, not for the data group just chosen in the pop-up.
    FillGroupList();
}

void Tfm_GroupEdt::Button2Click()
{
    const QString guid = selectedGuid();
    if (guid.isEmpty())
        return;
    Tfm_GroupEdtPop pop(this, m_context.database, guid);
    if (pop.exec() != QDialog::Accepted)
        return;
    TDocGroup group;
    // The record is built anew from the pop-up's fields and carries the guid the pop-up was opened
    // with; no new one is made for a change.
    group.guid = guid;
    group.DataGroupID = pop.KindID;
    group.GroupName = pop.Edt_Name->text();
    group.powerkindNo = pop.PowerNo;
    if (m_context.database)
        group.Update(*m_context.database);
    FillGroupList();
}

void Tfm_GroupEdt::Button3Click()
{
    const QString guid = selectedGuid();
    // Both tests come before the question, so the user is not asked to confirm a deletion that
    // cannot be carried out.
    if (guid.isEmpty() || !m_context.database)
        return;
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    TQuery query;
    m_context.database->ExecSql(query, QStringLiteral("delete from Emr_Groups where guid = :guid"),
                            {{QStringLiteral(":guid"), guid}}, false);
    FillGroupList();
}

/*
 * Browses the ICD10 codes by a category tree or by a search, edits both, and in picker mode
 * returns one code to the caller. The tree's nodes refer to categories by their index in Kinds, so
 * tree and list must match. Whatever fills the grid is stored in m_listing as a function, and
 * relist runs it again after a code was changed, so the user stays in the same category or search.
 * showCodes keeps m_codes and the grid rows in the same order, and the row commands depend on
 * that.
 */
#include "admindesk/dictionaries/Frm_ICD10.h"

#include "admindesk/dictionaries/Frm_ICD10Edt.h"
#include "admindesk/dictionaries/dictionaryparts.h"
#include "admindesk/dictionaries/icd10commands.h"
#include "core/widgets/textrowsmodel.h"
#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"
#include "editor/dialogs/icd10kindtree.h"
#include "platform/messageservice.h"
#include "core/widgets/formhelpers.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace admindesk {

using namespace DictionaryParts;

namespace {

const QString promptCaption = QStringLiteral("提示");

// The node of a big kind code or a kind id.
// A node's key across rebuilds: its big kind code or its kind id.
QString nodeKey(const QTreeWidgetItem *node, const QList<TICD10kind> &kinds)
{
    const int index = Icd10KindTree::KindIndex(node);
    // The prefix keeps the two number ranges apart: big kind 5 gives B5 and kind id 5 gives K5.
    // The list passed in must be the one the tree was filled from, since the node holds only an
    // index into it.
    return index < 0 ? QLatin1Char('B') + Icd10KindTree::BigKindCode(node) : QLatin1Char('K') + kinds.at(index).id;
}

// Searches for a kind if kindId is given, otherwise for a big kind. With kindId "12" only kind
// nodes are compared and bigKind is ignored; with an empty kindId only nodes without a kind index
// are compared. Returns null if no node fits.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QList<TICD10kind> &kinds, const QString &bigKind, const QString &kindId)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const int index = Icd10KindTree::KindIndex(*it);
        if (kindId.isEmpty() ? index < 0 && (*it)->data(0, Icd10KindTree::BigKindRole).toString() == bigKind
                             : index >= 0 && kinds.at(index).id == kindId)
            return *it;
    }
    return nullptr;
}

}

Tfm_ICD10::Tfm_ICD10(QWidget *owner) : Tfm_ICD10(owner, false) {}

// The string is not used; this signature only switches the picker mode on.
Tfm_ICD10::Tfm_ICD10(QWidget *owner, const QString &) : Tfm_ICD10(owner, true) {}

// Both public constructors end here. DMod is dereferenced in the initialisers, so the data module
// must exist first, and LoadTree needs the tree that buildForm creates.
Tfm_ICD10::Tfm_ICD10(QWidget *owner, bool picker)
    : QDialog(owner), m_db(*DMod->DataBase), m_module(DMod), m_picker(picker), m_store(m_db)
{
    setObjectName(QStringLiteral("fm_ICD10"));
    setWindowTitle(QStringLiteral("ICD_10编码"));
    buildForm();
    LoadTree();
}

void Tfm_ICD10::buildForm()
{
    const Bars bars = makeBars(this);
    QMenu *kinds = bars.menus->addMenu(QStringLiteral("编辑ICD10类"));
    QAction *addNode = addCommand(this, "bsAddNode", QStringLiteral("添加项目"), kinds, bars.tools);
    QAction *addChild = addCommand(this, "bbAddChild", QStringLiteral("添加子项目"), kinds, bars.tools);
    QAction *rename = addCommand(this, "bbRenameNode", QStringLiteral("重命名项目"), kinds, bars.tools);
    QAction *remove = addCommand(this, "bbDeleteNode", QStringLiteral("删除项目"), kinds, bars.tools);
    bars.tools->addSeparator();
    QMenu *codes = bars.menus->addMenu(QStringLiteral("编辑ICD10类信息"));
    // The three code commands are given no toolbar, unlike the category commands above.
    QAction *addCode = addCommand(this, "dxBarButton2", QStringLiteral("增加信息"), codes);
    QAction *editCode = addCommand(this, "dxBarButton6", QStringLiteral("修改信息"), codes);
    QAction *removeCode = addCommand(this, "dxBarButton3", QStringLiteral("删除信息"), codes);
    QMenu *view = bars.menus->addMenu(QStringLiteral("视图"));
    QAction *expand = addCommand(this, "bbFullExpand", QStringLiteral("全部展开"), view, bars.tools);
    QAction *collapse = addCommand(this, "bbFullCollaps", QStringLiteral("全部收缩"), view, bars.tools);

    TreeView1 = makeNamed<QTreeWidget>(this, QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // The order of the headings must match the code and name pairs that showCodes builds.
    m_model = new TextRowsModel({QStringLiteral("ICD10编码"), QStringLiteral("ICD10名称")}, this);
    DBGridEh1 = makeGrid(this, "DBGridEh1", m_model);
    DBGridEh1->setColumnWidth(0, 110);
    AdvEdit1 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit1"));
    AdvEdit2 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit2"));
    Button3 = makeNamed<QPushButton>(this, QStringLiteral("Button3"), QStringLiteral("查询"));
    QHBoxLayout *search = searchStrip({{QStringLiteral("编码："), AdvEdit1}, {QStringLiteral("名称："), AdvEdit2}}, Button3);
    suiButton1 = makeNamed<QPushButton>(this, QStringLiteral("suiButton1"), QStringLiteral("确定"));
    suiButton1->setVisible(m_picker);
    Button2 = makeNamed<QPushButton>(this, QStringLiteral("Button2"), QStringLiteral("退  出"));
    layOut(this, bars, TreeView1, rightPanel(DBGridEh1, nullptr, search, true), {suiButton1, Button2});

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &Tfm_ICD10::TreeView1Change);
    connect(Button3, &QPushButton::clicked, this, &Tfm_ICD10::SearchCodes);
    connect(AdvEdit1, &QLineEdit::returnPressed, this, &Tfm_ICD10::SearchCodes);
    connect(AdvEdit2, &QLineEdit::returnPressed, this, &Tfm_ICD10::SearchCodes);
    // The command travels as an int and is turned back into an Icd10Command in categoryCommand.
    connect(addNode, &QAction::triggered, this, [this] { categoryCommand(int(Icd10Command::AddNode)); });
    connect(addChild, &QAction::triggered, this, [this] { categoryCommand(int(Icd10Command::AddChild)); });
    connect(rename, &QAction::triggered, this, [this] { categoryCommand(int(Icd10Command::Rename)); });
    connect(remove, &QAction::triggered, this, &Tfm_ICD10::bbDeleteNodeClick);
    connect(expand, &QAction::triggered, TreeView1, &QTreeWidget::expandAll);
    connect(collapse, &QAction::triggered, TreeView1, &QTreeWidget::collapseAll);
    connect(addCode, &QAction::triggered, this, &Tfm_ICD10::dxBarButton2Click);
    connect(editCode, &QAction::triggered, this, &Tfm_ICD10::dxBarButton6Click);
    connect(removeCode, &QAction::triggered, this, &Tfm_ICD10::dxBarButton3Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_ICD10::suiButton1Click);
    // Outside picker mode a double click does nothing, just as the confirm button is hidden then.
    connect(DBGridEh1, &QTableView::doubleClicked, this, [this] {
        if (m_picker)
            suiButton1Click();
    });
}

// Rebuilds the tree and puts back its open nodes and its current node. Both are noted as codes and
// ids before Kinds is reloaded, because the old nodes' indexes fit only the old list and the nodes
// themselves are replaced.
void Tfm_ICD10::LoadTree()
{
    QString bigKind;
    QString kindId;
    if (QTreeWidgetItem *current = TreeView1->currentItem()) {
        const int index = Icd10KindTree::KindIndex(current);
        bigKind = Icd10KindTree::BigKindCode(current);
        kindId = index >= 0 ? Kinds.at(index).id : QString();
    }
    QSet<QString> expanded;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert(nodeKey(*it, Kinds));
    QList<Icd10BigKind> bigKinds;
    if (!m_store.LoadKinds(&Kinds) || !m_store.LoadBigKinds(&bigKinds))
        return;
    // Lasts to the end of the method, so neither the refill nor setCurrentItem reaches
    // TreeView1Change. Without it a reload would replace m_listing, and a search result would give
    // way to a category's codes. Callers that want the grid to follow the tree must see to it
    // themselves.
    const QSignalBlocker blocker(TreeView1);
    Icd10KindTree::Fill(TreeView1, bigKinds, Kinds);
    if (m_module)
        FormHelpers::SetTreeIcons(TreeView1, m_module->ico16);
    // The keys are now built from the new Kinds, which the new nodes index. A category that no
    // longer exists simply finds no match.
    for (QTreeWidgetItemIterator it(TreeView1); *it && !expanded.isEmpty(); ++it)
        if (expanded.contains(nodeKey(*it, Kinds)))
            (*it)->setExpanded(true);
    if (QTreeWidgetItem *node = findNode(TreeView1, Kinds, bigKind, kindId)) {
        TreeView1->setCurrentItem(node);
        TreeView1->scrollToItem(node);
    }
}

// Replaces m_codes and the grid together, because the commands use the grid row as an index into
// m_codes. The first row is selected so that they have a target at once.
void Tfm_ICD10::showCodes(QVector<Icd10Code> codes)
{
    m_codes = std::move(codes);
    QVector<QStringList> rows;
    rows.reserve(m_codes.size());
    for (const Icd10Code &code : std::as_const(m_codes))
        rows.append({code.code, code.name});
    m_model->SetRows(std::move(rows));
    if (!m_codes.isEmpty())
        DBGridEh1->selectRow(0);
}

// Does nothing while no listing is set, as before the first choice or search and after a category
// was deleted.
void Tfm_ICD10::relist()
{
    if (m_listing)
        m_listing();
}

// Makes the chosen node the source of the grid, or empties the grid if there is none.
void Tfm_ICD10::TreeView1Change()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node) {
        m_listing = nullptr;
        showCodes({});
        return;
    }
    const int index = Icd10KindTree::KindIndex(node);
    if (index < 0) {
        const QString bigKind = Icd10KindTree::BigKindCode(node);
        // The code is captured by value: LoadTree may replace the nodes and Kinds before relist
        // runs this again. The same holds for the kind id below.
        m_listing = [this, bigKind] {
            QVector<Icd10Code> codes;
            m_store.CodesOfBigKind(bigKind, &codes);
            showCodes(std::move(codes));
        };
    } else {
        const int kindId = Kinds.at(index).id.toInt();
        m_listing = [this, kindId] {
            QVector<Icd10Code> codes;
            m_store.CodesOfKind(kindId, &codes);
            showCodes(std::move(codes));
        };
    }
    relist();
}

void Tfm_ICD10::SearchCodes()
{
    // The texts are taken when the search starts, so a later relist repeats that search even if
    // the boxes have been edited since.
    const QString code = AdvEdit1->text();
    const QString name = AdvEdit2->text();
    m_listing = [this, code, name] {
        QVector<Icd10Code> codes;
        m_store.SearchCodeAndName(code, name, &codes);
        showCodes(std::move(codes));
    };
    relist();
}

// Works out the dialog's arguments from the command and the current node, and stops if
// CategoryArgs returns false. After saving, the tree is rebuilt and the saved category is looked
// up in it.
void Tfm_ICD10::categoryCommand(int command)
{
    Icd10CategoryArgs args;
    if (!CategoryArgs(Icd10Command(command), TreeView1->currentItem(), Kinds, &args))
        return;
    Tfm_ICD10Edt dialog(this, m_db, args.bigKindCode, args.key, args.level, args.parentId);
    if (dialog.exec() != QDialog::Accepted)
        return;
    LoadTree();
    // The category saved becomes the chosen node.
    const bool bigKind = args.level == 0;
    // SavedKey is a big kind code at level 0 and a kind id otherwise. A saved key 7 is therefore
    // searched as bigKind "7" with an empty kindId at level 0, and as kindId "7" at other levels.
    if (QTreeWidgetItem *node = findNode(TreeView1, Kinds, bigKind ? dialog.SavedKey() : QString(),
                                         bigKind ? QString() : dialog.SavedKey())) {
        node->setExpanded(true);
        // LoadTree has released its blocker, so a change of node now runs TreeView1Change and
        // fills the grid. If LoadTree already restored this node, no signal comes and the grid
        // keeps its listing.
        TreeView1->setCurrentItem(node);
        TreeView1->scrollToItem(node);
    } else {
        // LoadTree kept its changes silent, so the grid is brought in line with the current node
        // by hand.
        TreeView1Change();
    }
}

// Deletes only a category without child nodes, so no node loses its parent. The node leaves the
// tree only after the store reports success.
void Tfm_ICD10::bbDeleteNodeClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    if (node->childCount() > 0) {
        MessageService::warn(promptCaption, QStringLiteral("项目存在子结点，不允许删除!"));
        return;
    }
    if (!CEmrError::Confirm(promptCaption, QStringLiteral("您是否真的要删除!")))
        return;
    const int index = Icd10KindTree::KindIndex(node);
    const bool removed = index < 0 ? m_store.RemoveBigKind(Icd10KindTree::BigKindCode(node))
                                   : m_store.RemoveKind(Kinds.at(index).id.toInt());
    if (!removed) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("删除失败！"));
        return;
    }
    // Deleting the current item makes the tree move to another one, which would list that
    // category's codes. Signals are held back while the choice is cleared. Kinds is not reloaded,
    // so the indexes held by the remaining nodes still fit.
    const QSignalBlocker blocker(TreeView1);
    delete node;
    TreeView1->setCurrentItem(nullptr);
    // Otherwise relist would go on asking for the codes of the deleted category.
    m_listing = nullptr;
    showCodes({});
}

void Tfm_ICD10::dxBarButton2Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    const int index = Icd10KindTree::KindIndex(node);
    // The 0 stands where dxBarButton6Click passes the id of a stored code. The current node
    // supplies the category: a kind node gives its big kind and kind id, a big kind node gives
    // kind id 0.
    Tfm_ICD10Edt dialog(this, m_db, 0, node ? Icd10KindTree::BigKindCode(node) : QString(),
                        index >= 0 ? Kinds.at(index).id.toInt() : 0);
    if (dialog.exec() == QDialog::Accepted)
        relist();
}

void Tfm_ICD10::dxBarButton6Click()
{
    const int row = currentRow(DBGridEh1);
    if (row < 0) {
        CEmrError::ShowError(promptCaption, QStringLiteral("请先选择要修改的ICD类信息"));
        return;
    }
    // The id comes from m_codes, since the grid's model holds only code and name.
    Tfm_ICD10Edt dialog(this, m_db, m_codes.at(row).id);
    if (dialog.exec() == QDialog::Accepted)
        relist();
}

void Tfm_ICD10::dxBarButton3Click()
{
    const int row = currentRow(DBGridEh1);
    if (row < 0) {
        CEmrError::ShowError(promptCaption, QStringLiteral("请先选择要删除的ICD类信息"));
        return;
    }
    if (!confirmOk(QStringLiteral("确定删除结点") + m_codes.at(row).name))
        return;
    if (!m_store.Remove(m_codes.at(row).id)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("删除失败！"));
        return;
    }
    // Reading the listing again also rebuilds m_codes, so the row indexes fit once more, and the
    // first row becomes the selected one.
    relist();
}

void Tfm_ICD10::suiButton1Click()
{
    const int row = currentRow(DBGridEh1);
    if (row < 0) {
        CEmrError::ShowError(promptCaption, QStringLiteral("请先选择记录！"));
        return;
    }
    // The results are set before accept, so they are ready when exec returns. Leaving through the
    // exit button does not touch them.
    ResultText = m_codes.at(row).name;
    ResultCode = m_codes.at(row).code;
    accept();
}

}

/*
 * Manages the drug library with a directory tree, a grid of drug names and a memo with the current
 * drug's text. Choosing a directory or searching stores a closure in m_listing that queries the
 * store and passes the drugs to showDrugs; relist runs it again after a change, so the user keeps
 * the same listing. Grid rows index m_drugs and tree items index m_directories, so each list and
 * its widget must be replaced together. Changes to directories therefore end in LoadDirectories,
 * which rebuilds the tree and then the listing.
 */
#include "admindesk/dictionaries/Frm_YaoPinList.h"

#include "admindesk/dictionaries/Frm_YaoPinListEdt.h"
#include "admindesk/dictionaries/dictionaryparts.h"
#include "core/widgets/textrowsmodel.h"
#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"
#include "lookups/drugdirectorytree.h"
#include "platform/messageservice.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace admindesk {

using namespace DictionaryParts;

namespace {

const QString promptCaption = QStringLiteral("提示");

}

// Uses the application's shared database, so DMod and its DataBase must exist before this dialog
// is created.
Tfm_YaoPinList::Tfm_YaoPinList(QWidget *owner) : Tfm_YaoPinList(owner, *DMod->DataBase) {}

Tfm_YaoPinList::Tfm_YaoPinList(QWidget *owner, TDataBase &db) : QDialog(owner), m_db(db), m_store(db)
{
    setObjectName(QStringLiteral("fm_YaoPinList"));
    setWindowTitle(QStringLiteral("药品库管理"));
    buildForm();
    // Needs the finished form, because it fills the tree and through it the grid and the memo.
    LoadDirectories();
}

void Tfm_YaoPinList::buildForm()
{
    const Bars bars = makeBars(this);
    QMenu *directories = bars.menus->addMenu(QStringLiteral("编辑药品类"));
    QAction *addNode = addCommand(this, "bsAddNode", QStringLiteral("添加项目"), directories, bars.tools);
    QAction *addChild = addCommand(this, "bbAddChild", QStringLiteral("添加子项目"), directories, bars.tools);
    QAction *rename = addCommand(this, "bbRenameNode", QStringLiteral("重命名项目"), directories, bars.tools);
    QAction *remove = addCommand(this, "bbDeleteNode", QStringLiteral("删除项目"), directories, bars.tools);
    bars.tools->addSeparator();
    QMenu *drugs = bars.menus->addMenu(QStringLiteral("编辑药品信息"));
    QAction *addDrug = addCommand(this, "dxBarButton2", QStringLiteral("增加药品信息"), drugs);
    QAction *editDrugAction = addCommand(this, "dxBarButton6", QStringLiteral("修改药品信息"), drugs);
    QAction *removeDrug = addCommand(this, "dxBarButton3", QStringLiteral("删除药品信息"), drugs);
    QMenu *view = bars.menus->addMenu(QStringLiteral("视图"));
    QAction *expand = addCommand(this, "bbFullExpand", QStringLiteral("全部展开"), view, bars.tools);
    QAction *collapse = addCommand(this, "bbFullCollaps", QStringLiteral("全部收缩"), view, bars.tools);

    dxDBTreeView1 = makeNamed<QTreeWidget>(this, QStringLiteral("dxDBTreeView1"));
    dxDBTreeView1->setHeaderHidden(true);
    m_model = new TextRowsModel({QStringLiteral("名  称")}, this);
    DBGridEh1 = makeGrid(this, "DBGridEh1", m_model);
    DBMemo1 = makeMemo(this, "DBMemo1", true);
    AdvEdit1 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit1"));
    AdvEdit2 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit2"));
    Button3 = makeNamed<QPushButton>(this, QStringLiteral("Button3"), QStringLiteral("查询"));
    QHBoxLayout *search = searchStrip({{QStringLiteral("名称："), AdvEdit1}, {QStringLiteral("内容："), AdvEdit2}}, Button3);
    Button1 = makeNamed<QPushButton>(this, QStringLiteral("Button1"), QStringLiteral("复  制"));
    Button2 = makeNamed<QPushButton>(this, QStringLiteral("Button2"), QStringLiteral("退  出"));
    layOut(this, bars, dxDBTreeView1, rightPanel(DBGridEh1, DBMemo1, search, false), {Button1, Button2});

    connect(dxDBTreeView1, &QTreeWidget::currentItemChanged, this, &Tfm_YaoPinList::directoryChanged);
    // The selection model goes with the model the grid has now. Setting another model would
    // replace it and cut this connection, so new rows are put into m_model instead.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Tfm_YaoPinList::showContent);
    connect(Button3, &QPushButton::clicked, this, &Tfm_YaoPinList::SearchDrugs);
    connect(AdvEdit1, &QLineEdit::returnPressed, this, &Tfm_YaoPinList::SearchDrugs);
    connect(AdvEdit2, &QLineEdit::returnPressed, this, &Tfm_YaoPinList::SearchDrugs);
    connect(addNode, &QAction::triggered, this, [this] { addDirectory(false); });
    connect(addChild, &QAction::triggered, this, [this] { addDirectory(true); });
    connect(rename, &QAction::triggered, this, &Tfm_YaoPinList::bbRenameNodeClick);
    connect(remove, &QAction::triggered, this, &Tfm_YaoPinList::bbDeleteNodeClick);
    // Expanding or collapsing also reads the current listing again, which puts the grid back on
    // its first row if there are drugs.
    connect(expand, &QAction::triggered, this, [this] {
        dxDBTreeView1->expandAll();
        relist();
    });
    connect(collapse, &QAction::triggered, this, [this] {
        dxDBTreeView1->collapseAll();
        relist();
    });
    connect(addDrug, &QAction::triggered, this, [this] { editDrug(true); });
    connect(editDrugAction, &QAction::triggered, this, [this] { editDrug(false); });
    connect(removeDrug, &QAction::triggered, this, &Tfm_YaoPinList::dxBarButton3Click);
    connect(Button1, &QPushButton::clicked, this, [this] { copySelection(DBMemo1); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces both the directory rows and the tree, then selects a directory and lists its drugs.
// Pointers obtained from currentDirectory() must not be used after this call.
void Tfm_YaoPinList::LoadDirectories(int currentId)
{
    m_store.LoadDirectories(&m_directories);
    {
        // Filling the tree and setting the current item would otherwise fire directoryChanged
        // while the items and m_directories are still being brought into line.
        const QSignalBlocker blocker(dxDBTreeView1);
        DrugDirectoryTree::Fill(dxDBTreeView1, m_directories, DrugDirectoryTree::Unreached::AtTop);
        // The first directory is the fallback when the id is 0 or not found. In an empty tree this
        // is null, and the listing is then cleared below.
        QTreeWidgetItem *current = dxDBTreeView1->topLevelItem(0);
        // Walks all nodes at any depth, comparing ids through the row index each item carries. An
        // id of 0 ends the loop before its first step.
        for (QTreeWidgetItemIterator it(dxDBTreeView1); *it && currentId != 0; ++it)
            if (m_directories.at(DrugDirectoryTree::RowIndex(*it)).id.toInt() == currentId) {
                current = *it;
                break;
            }
        dxDBTreeView1->setCurrentItem(current);
        if (current) {
            current->setSelected(true);
            dxDBTreeView1->scrollToItem(current);
        }
    }
    // Called directly because the blocked signals announced no new current item; without it the
    // grid would go on showing the old listing.
    directoryChanged();
}

// Returns a pointer into m_directories, or null when the row index is negative. It is good until
// the next LoadDirectories.
const TYanPinDate *Tfm_YaoPinList::currentDirectory() const
{
    const int index = DrugDirectoryTree::RowIndex(dxDBTreeView1->currentItem());
    return index >= 0 ? &m_directories.at(index) : nullptr;
}

void Tfm_YaoPinList::directoryChanged()
{
    const TYanPinDate *directory = currentDirectory();
    if (!directory) {
        // Dropping the closure keeps a later relist from bringing back the drugs of a directory
        // that is no longer current.
        m_listing = nullptr;
        showDrugs({});
        return;
    }
    // The closure takes the id by value rather than the pointer, since it may run after
    // m_directories has been replaced.
    const int id = directory->id.toInt();
    m_listing = [this, id] {
        QVector<DrugEntry> drugs;
        m_store.ListDirectory(id, &drugs);
        showDrugs(std::move(drugs));
    };
    relist();
}

void Tfm_YaoPinList::relist()
{
    if (m_listing)
        m_listing();
}

void Tfm_YaoPinList::showDrugs(QVector<DrugEntry> drugs)
{
    // m_drugs must change before the model does. Selecting a row can fire showContent, which looks
    // up the row number here and would otherwise read the text of an older listing.
    m_drugs = std::move(drugs);
    QVector<QStringList> rows;
    rows.reserve(m_drugs.size());
    for (const DrugEntry &drug : std::as_const(m_drugs))
        rows.append({drug.name});
    m_model->SetRows(std::move(rows));
    if (!m_drugs.isEmpty())
        DBGridEh1->selectRow(0);
    // Needed besides the signal: an empty listing has to blank the memo, and the row number may be
    // the same as before although the drug is another.
    showContent();
}

void Tfm_YaoPinList::showContent()
{
    const int row = currentRow(DBGridEh1);
    DBMemo1->setPlainText(row >= 0 ? m_drugs.at(row).content : QString());
}

void Tfm_YaoPinList::SearchDrugs()
{
    const QString name = AdvEdit1->text().trimmed();
    const QString content = AdvEdit2->text().trimmed();
    // One filled field is enough to search; with both blank the present listing stays.
    if (name.isEmpty() && content.isEmpty())
        return;
    // The search words are copied, so relist repeats this search even if the user has since typed
    // something else into the fields.
    m_listing = [this, name, content] {
        QVector<DrugEntry> drugs;
        m_store.Search(name, content, &drugs);
        showDrugs(std::move(drugs));
    };
    relist();
}

// Adds a directory below the current one or beside it. A child needs a current directory, a
// sibling does not.
void Tfm_YaoPinList::addDirectory(bool child)
{
    const TYanPinDate *current = currentDirectory();
    if (child && !current)
        return;
    QString name;
    if (!askName(this, child ? QStringLiteral("子目录为:") : QStringLiteral("目录为:"), &name))
        return;
    // Without a current directory the new one gets parent -1 and level 0. With current id 7,
    // parent 3 and level 2, a child gets parent 7 and level 3, a sibling parent 3 and level 2.
    int parent = -1;
    int level = 0;
    if (current) {
        parent = child ? current->id.toInt() : current->paraid.toInt();
        level = current->theLevel.toInt() + (child ? 1 : 0);
    }
    // An id of 0 signals failure; otherwise the id is used to make the new directory current after
    // the reload.
    const int id = m_store.AddDirectory(parent, level, name);
    if (id == 0) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("保存失败！"));
        return;
    }
    LoadDirectories(id);
}

void Tfm_YaoPinList::bbRenameNodeClick()
{
    const TYanPinDate *current = currentDirectory();
    if (!current)
        return;
    // The present name goes into the prompt, and the same variable brings back the new one.
    QString name = current->Dirname;
    if (!askName(this, QStringLiteral("目录为:"), &name))
        return;
    const int id = current->id.toInt();
    if (!m_store.RenameDirectory(id, name)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("保存失败！"));
        return;
    }
    LoadDirectories(id);
}

void Tfm_YaoPinList::bbDeleteNodeClick()
{
    QTreeWidgetItem *node = dxDBTreeView1->currentItem();
    if (!node)
        return;
    // Only a node without children may be deleted, so no subdirectory loses its parent.
    if (node->childCount() > 0) {
        MessageService::warn(promptCaption, QStringLiteral("项目存在子结点，不允许删除!"));
        return;
    }
    if (!confirmOk(QStringLiteral("确定删除结点") + node->text(0)))
        return;
    if (!m_store.DeleteDirectory(currentDirectory()->id.toInt())) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("删除失败！"));
        return;
    }
    // The deleted id can no longer be selected, so the reload goes to the first directory.
    LoadDirectories();
}

void Tfm_YaoPinList::editDrug(bool isNew)
{
    // A current directory is required for changing a drug too, even when the grid shows search
    // results from elsewhere.
    const TYanPinDate *directory = currentDirectory();
    if (!directory)
        return;
    const int row = currentRow(DBGridEh1);
    if (!isNew && row < 0)
        return;
    // Drug id 0 tells the dialog to add. The row is read only when changing, so -1 does no harm
    // for a new drug.
    Tfm_YaoPinListEdt dialog(this, m_db, isNew ? 0 : m_drugs.at(row).id, directory->id.toInt());
    dialog.exec();
    // Saved() is asked instead of the dialog's result, because the user can store several drugs
    // with "保存后新增" and then leave with "退  出", which rejects.
    if (dialog.Saved())
        relist();
}

void Tfm_YaoPinList::dxBarButton3Click()
{
    const int row = currentRow(DBGridEh1);
    if (row < 0) {
        CEmrError::ShowError(promptCaption, QStringLiteral("请先选择要删除的记录"));
        return;
    }
    if (!confirmOk(QStringLiteral("确定删除") + m_drugs.at(row).name))
        return;
    if (!m_store.DeleteEntry(m_drugs.at(row).id)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("删除失败！"));
        return;
    }
    // Runs the same query again, so deleting from search results leaves the user in that search.
    relist();
}

}

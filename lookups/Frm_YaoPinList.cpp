/*
 * Runs a two-pane window over a directory tree and a list of text entries, in one of two layouts
 * fixed at construction by the profile's drugListMaintains flag. Choosing a directory or searching
 * fetches entries from m_store and hands them to showEntries, which fills the grid and then the
 * memo from the current row. Tree items are resolved through DrugDirectoryTree to an index in
 * Rows, so Rows and the tree are reloaded together. In the maintaining layout EditMode, the
 * enabled buttons and the hidden controls change together when an edit starts, is stored or is
 * cancelled.
 */
#include "lookups/Frm_YaoPinList.h"

#include "core/access/cemrerror.h"
#include "core/widgets/columnlength.h"
#include "core/widgets/dialogkeys.h"
#include "core/ui/namedwidget.h"
#include "lookups/drugdirectorytree.h"
#include "lookups/drugentrymodel.h"
#include "core/db/tdatabase.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString noDirectoryText = QStringLiteral("请先选择左边的类别！");

// Walks the subtree recursively: the root passed with top set gets icon 8, and each item below it
// gets icon 10 however deep it lies, because the recursion passes false.
void setLevelIcons(QTreeWidgetItem *item, bool top, const QList<QIcon> &icons)
{
    // Index 10 is the highest one read, so a list needs at least 11 icons. A shorter list leaves
    // the tree without icons instead of reading past its end.
    if (icons.size() <= 10)
        return;
    item->setIcon(0, icons.at(top ? 8 : 10));
    for (int i = 0; i < item->childCount(); ++i)
        setLevelIcons(item->child(i), false, icons);
}

}

// Unpacks the context and delegates to the other constructor. The database pointer is dereferenced
// at once, so it must be set; a null icons pointer becomes an empty list, which setLevelIcons
// accepts.
Tfm_YaoPinList::Tfm_YaoPinList(QWidget *owner, const DocumentContext &context)
    : Tfm_YaoPinList(owner, context.Profile(), *context.database, context.icons ? *context.icons : QList<QIcon>())
{
}

// Creates the widgets both layouts share, lets one build method add the rest, then connects the
// signals and loads the tree. Widgets get this dialog as parent, so Qt deletes them with it.
Tfm_YaoPinList::Tfm_YaoPinList(QWidget *owner, const ProgramProfile &profile, TDataBase &db,
                               const QList<QIcon> &icons)
    : QDialog(owner), m_maintains(profile.drugListMaintains), m_store(db), m_icons(icons)
{
    setObjectName(QStringLiteral("fm_YaoPinList"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(200);
    m_entries = new DrugEntryModel(this);
    m_grid = new QTableView(this);
    // The model must be set before the selection model is connected further down, because the view
    // creates a new selection model for each model it is given.
    m_grid->setModel(m_entries);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_memo = new QPlainTextEdit(this);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Just one of the two runs, so pointers that belong to the other layout stay null for the life
    // of the window.
    if (m_maintains)
        buildMaintaining();
    else
        buildLookup();
    resize(800, 560);
    setMinimumSize(640, 420);

    // Connected before the first load, so a current item set from then on lists its directory.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &Tfm_YaoPinList::TreeView1Change);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tfm_YaoPinList::showCurrentContent);
    LoadDirectories();
    // SetEditing touches the save, cancel, add, modify and delete buttons, which exist in the
    // maintaining layout alone; calling it for the look-up layout would dereference null pointers.
    if (m_maintains)
        SetEditing(false);
}

Tfm_YaoPinList::~Tfm_YaoPinList() = default;

// Name box and memo serve two purposes here: while browsing they are the search text and the
// current entry's text, while editing they are the entry being written.
void Tfm_YaoPinList::buildMaintaining()
{
    setWindowTitle(QStringLiteral("资料列表"));
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setObjectName(QStringLiteral("dbgrdh1"));
    m_memo->setObjectName(QStringLiteral("mmo1"));
    m_nameBox = makeNamed<QLineEdit>(this, "Edit1");
    ColumnLength::Limit(m_nameBox, QStringLiteral("EMR_YAOPINLIST"), QStringLiteral("Name_CN"));
    m_contentBox = makeNamed<QLineEdit>(this, "Edit2");
    Label2 = new QLabel(QStringLiteral("内容"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    m_add = makeNamed<QPushButton>(this, "suiButton1", QStringLiteral("增加"));
    m_modify = makeNamed<QPushButton>(this, "suiButton2", QStringLiteral("修改"));
    m_save = makeNamed<QPushButton>(this, "suiButton3", QStringLiteral("保存"));
    m_cancel = makeNamed<QPushButton>(this, "suiButton4", QStringLiteral("取消"));
    m_delete = makeNamed<QPushButton>(this, "suiButton5", QStringLiteral("删除"));
    m_query = makeNamed<QPushButton>(this, "suiButton7", QStringLiteral("查询"));
    m_exit = makeNamed<QPushButton>(this, "suiButton6", QStringLiteral("退出"));

    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName(QStringLiteral("AdvPopupMenu1"));
    // Each row ties an object name and caption to the member function run by the menu action; a
    // new directory command needs one more row and its handler.
    const struct {
        const char *name;
        const char *caption;
        void (Tfm_YaoPinList::*run)();
    } items[] = {{"N53", "增加目录", &Tfm_YaoPinList::N53Click},
                 {"N49", "增加子目录", &Tfm_YaoPinList::N49Click},
                 {"N58", "修改目录", &Tfm_YaoPinList::N58Click},
                 {"N1", "删除目录", &Tfm_YaoPinList::N1Click}};
    for (const auto &item : items) {
        QAction *action = AdvPopupMenu1->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.name));
        connect(action, &QAction::triggered, this, item.run);
    }
    // The requested position is relative to the viewport of the scroll area, not to the tree
    // widget, so it has to be mapped from the viewport for the menu to open under the pointer.
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { AdvPopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });
    buildDirectoryDialog();

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("名称"), this));
    search->addWidget(m_nameBox, 1);
    search->addWidget(Label2);
    search->addWidget(m_contentBox, 1);
    search->addWidget(m_query);
    auto *right = new QVBoxLayout;
    right->addLayout(search);
    right->addWidget(m_grid, 1);
    right->addWidget(m_memo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {m_add, m_modify, m_save, m_cancel, m_delete, m_exit})
        buttons->addWidget(b);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TreeView1);
    layout->addLayout(right, 1);

    // Typing searches while browsing; during an edit the same box holds the entry's name and must
    // not replace the list. The signal textEdited fires for user input alone, so the setText and
    // clear calls in the handlers start no search.
    connect(m_nameBox, &QLineEdit::textEdited, this, [this]() {
        if (EditMode == 0)
            SearchEntries();
    });
    connect(m_query, &QPushButton::clicked, this, &Tfm_YaoPinList::SearchEntries);
    connect(m_add, &QPushButton::clicked, this, &Tfm_YaoPinList::suiButton1Click);
    connect(m_modify, &QPushButton::clicked, this, &Tfm_YaoPinList::suiButton2Click);
    connect(m_save, &QPushButton::clicked, this, &Tfm_YaoPinList::suiButton3Click);
    connect(m_cancel, &QPushButton::clicked, this, &Tfm_YaoPinList::suiButton4Click);
    connect(m_delete, &QPushButton::clicked, this, &Tfm_YaoPinList::suiButton5Click);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets no Label2, m_add, m_modify, m_save, m_cancel or m_delete, so SetEditing and
// setEntryControlsShown must not be called in this layout.
void Tfm_YaoPinList::buildLookup()
{
    setWindowTitle(QStringLiteral("药品列表"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_memo->setObjectName(QStringLiteral("DBMemo1"));
    m_memo->setReadOnly(true);
    m_nameBox = makeNamed<QLineEdit>(this, "suiEdit1");
    m_contentBox = makeNamed<QLineEdit>(this, "suiEdit2");
    m_query = makeNamed<QPushButton>(this, "suiButton2", QStringLiteral("查 询"));
    auto *copy = makeNamed<QPushButton>(this, "suiButton3", QStringLiteral("复  制"));
    m_exit = makeNamed<QPushButton>(this, "suiButton1", QStringLiteral("退  出"));

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("名称"), this));
    search->addWidget(m_nameBox, 1);
    search->addWidget(new QLabel(QStringLiteral("内容"), this));
    search->addWidget(m_contentBox, 1);
    search->addWidget(m_query);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(m_exit);
    auto *right = new QVBoxLayout;
    right->addLayout(search);
    right->addWidget(m_grid, 1);
    right->addWidget(m_memo, 1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TreeView1);
    layout->addLayout(right, 1);

    // Each keystroke in either box searches again with the text of both; the query button repeats
    // the same search.
    connect(m_nameBox, &QLineEdit::textEdited, this, &Tfm_YaoPinList::SearchEntries);
    connect(m_contentBox, &QLineEdit::textEdited, this, &Tfm_YaoPinList::SearchEntries);
    connect(m_query, &QPushButton::clicked, this, &Tfm_YaoPinList::SearchEntries);
    connect(copy, &QPushButton::clicked, this, &Tfm_YaoPinList::copyClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    DialogKeys::SetDefault(this, m_query);
}

// Built once and shown again by each directory command. The typed name stays in m_directoryName
// after the dialog closes, which is where the callers read it.
void Tfm_YaoPinList::buildDirectoryDialog()
{
    advnptskdlg1 = new QDialog(this);
    advnptskdlg1->setObjectName(QStringLiteral("advnptskdlg1"));
    advnptskdlg1->setWindowTitle(QStringLiteral("资料列表"));
    m_directoryName = makeNamed<QLineEdit>(advnptskdlg1, "advnptskdlg1_Edit");
    ColumnLength::Limit(m_directoryName, QStringLiteral("EMR_YAOPINDIRLIST"), QStringLiteral("DirName"));
    auto *buttons = new QDialogButtonBox(advnptskdlg1);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("advnptskdlg1_OK"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("advnptskdlg1_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, advnptskdlg1, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, advnptskdlg1, &QDialog::reject);
    auto *layout = new QVBoxLayout(advnptskdlg1);
    layout->addWidget(new QLabel(QStringLiteral("目录为"), advnptskdlg1));
    layout->addWidget(m_directoryName);
    layout->addWidget(buttons);
}

// Refills Rows first and builds the tree from it. The items lead back to positions in Rows, so
// changing Rows without refilling the tree would make a selected item point at a different
// directory.
void Tfm_YaoPinList::LoadDirectories()
{
    m_store.LoadDirectories(&Rows);
    DrugDirectoryTree::Fill(TreeView1, Rows);
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        setLevelIcons(TreeView1->topLevelItem(i), true, m_icons);
}

void Tfm_YaoPinList::ListDirectoryEntries(int directoryId)
{
    QVector<DrugEntry> entries;
    m_store.ListDirectory(directoryId, &entries);
    showEntries(std::move(entries));
}

// Passes both boxes to the store without a directory, so the result does not depend on the tree's
// selection, which stays as it was.
void Tfm_YaoPinList::SearchEntries()
{
    QVector<DrugEntry> entries;
    m_store.Search(m_nameBox->text(), m_contentBox->text(), &entries);
    showEntries(std::move(entries));
}

// Common end of directory listing and searching: replaces the model's entries and makes the first
// one current.
void Tfm_YaoPinList::showEntries(QVector<DrugEntry> entries)
{
    m_entries->SetEntries(std::move(entries));
    if (m_entries->rowCount() > 0)
        m_grid->selectRow(0);
    // Called even when no row could be selected, so that an empty result also empties the memo
    // instead of leaving the text of an earlier entry.
    showCurrentContent();
}

void Tfm_YaoPinList::showCurrentContent()
{
    const int row = currentRow();
    m_memo->setPlainText(row < 0 ? QString() : m_entries->Entry(row).content);
}

// Gives -1 when there is no current index or when it lies beyond the model's rows; callers test
// for a negative row before they ask the model for an entry.
int Tfm_YaoPinList::currentRow() const
{
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() && index.row() < m_entries->rowCount() ? index.row() : -1;
}

// A negative index means that no row of Rows belongs to the current item; the grid then keeps its
// list.
void Tfm_YaoPinList::TreeView1Change()
{
    const int index = DrugDirectoryTree::RowIndex(TreeView1->currentItem());
    if (index >= 0)
        ListDirectoryEntries(Rows.at(index).id.toInt());
}

// Returns null when no directory is current; required decides whether the user is told. The
// message comes from here, so callers simply return on null.
QTreeWidgetItem *Tfm_YaoPinList::selectedDirectory(bool required)
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item && required)
        CEmrError::ShowError(QStringLiteral("错误："), noDirectoryText);
    return item;
}

void Tfm_YaoPinList::SetEditing(bool on)
{
    // Enter in 名称 searches while browsing and saves the entry being written.
    DialogKeys::SetDefault(this, on ? m_save : m_query);
    // Save and cancel are the exact opposite of the other four, so an edit can be left through
    // these buttons only by storing or cancelling it.
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    m_add->setEnabled(!on);
    m_modify->setEnabled(!on);
    m_delete->setEnabled(!on);
    m_exit->setEnabled(!on);
}

// Hides the list and the content search during an edit. The name box and the memo remain, as they
// hold the entry's two texts.
void Tfm_YaoPinList::setEntryControlsShown(bool shown)
{
    m_grid->setVisible(shown);
    Label2->setVisible(shown);
    m_contentBox->setVisible(shown);
    m_query->setVisible(shown);
}

// Starts a new entry. A directory must be current, because saving stores the entry under its path.
void Tfm_YaoPinList::suiButton1Click()
{
    if (!selectedDirectory(true))
        return;
    setEntryControlsShown(false);
    // The memo showed the current entry's text, which must not become the content of the new one.
    m_memo->clear();
    SetEditing(true);
    EditMode = 1;
    m_nameBox->setFocus();
}

// Loads the grid's current entry into the name box and memo, and remembers its id for saving.
void Tfm_YaoPinList::suiButton2Click()
{
    if (!selectedDirectory(true))
        return;
    const int row = currentRow();
    setEntryControlsShown(false);
    m_nameBox->setFocus();
    SetEditing(true);
    EditMode = 2;
    // An id of 0 stands for no chosen entry: with an empty grid the row is -1, both texts start
    // empty, and saving then takes the adding branch although EditMode is 2.
    m_editId = row < 0 ? 0 : m_entries->Entry(row).id;
    m_nameBox->setText(row < 0 ? QString() : m_entries->Entry(row).name);
    m_memo->setPlainText(row < 0 ? QString() : m_entries->Entry(row).content);
}

// Checks the name and the directory before writing. Each early return leaves the editing state and
// the typed text untouched, so the user can correct the input and save again.
void Tfm_YaoPinList::suiButton3Click()
{
    if (m_nameBox->text().trimmed().isEmpty()) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("名称不能为空！"));
        return;
    }
    QTreeWidgetItem *directory = selectedDirectory(true);
    if (!directory)
        return;
    // Taken from the directory current at the time of saving, not from the one current when the
    // edit began.
    const QString path = DrugDirectoryTree::Path(directory, Rows);
    // AddEntry reports failure with 0, ModifyEntry with false. For example, EditMode 2 with
    // m_editId 7 modifies entry 7, while EditMode 2 with m_editId 0 adds a new one.
    const bool stored = EditMode == 1 || m_editId == 0
        ? m_store.AddEntry(m_nameBox->text(), m_memo->toPlainText(), path) != 0
        : m_store.ModifyEntry(m_editId, m_nameBox->text(), m_memo->toPlainText(), path);
    if (!stored)
        return;
    SetEditing(false);
    setEntryControlsShown(true);
    m_memo->clear();
    m_nameBox->clear();
    EditMode = 0;
    // Comes after the clearing above, because listing selects the first entry and writes its text
    // into the memo. It also brings the stored entry's new state into the grid.
    ListDirectoryEntries(Rows.at(DrugDirectoryTree::RowIndex(directory)).id.toInt());
}

// Leaves the edit without calling the store; the grid reappears with the list it had, as nothing
// is fetched again.
void Tfm_YaoPinList::suiButton4Click()
{
    SetEditing(false);
    setEntryControlsShown(true);
    EditMode = 0;
}

// The directory is required because its entries are listed afterwards, replacing a search result
// that was shown before. With no current row nothing is deleted and the listing is merely
// refreshed.
void Tfm_YaoPinList::suiButton5Click()
{
    QTreeWidgetItem *directory = selectedDirectory(true);
    if (!directory || !CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    const int row = currentRow();
    if (row >= 0)
        m_store.DeleteEntry(m_entries->Entry(row).id);
    ListDirectoryEntries(Rows.at(DrugDirectoryTree::RowIndex(directory)).id.toInt());
}

// Qt separates the paragraphs of a selection with U+2029 instead of a newline. Two selected lines
// "a" and "b" arrive as one string with that character between them and reach the clipboard as
// "a\nb".
void Tfm_YaoPinList::copyClick()
{
    QString text = m_memo->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(text);
}

// Blocks until the dialog is closed; true means it was accepted, and the name is then in
// m_directoryName.
bool Tfm_YaoPinList::askDirectoryName()
{
    return advnptskdlg1->exec() == QDialog::Accepted;
}

// Adds a directory at the top, so none has to be selected: the parent id is given as -1 and the
// depth as 0.
void Tfm_YaoPinList::N53Click()
{
    if (!askDirectoryName())
        return;
    m_store.AddDirectory(-1, 0, m_directoryName->text());
    TreeView1->setCurrentItem(nullptr);
    m_directoryName->clear();
    LoadDirectories();
}

// Adds a directory below the selected one, passing that one's id as parent and its depth plus one:
// under a directory of depth 0 the child is stored with depth 1.
void Tfm_YaoPinList::N49Click()
{
    QTreeWidgetItem *directory = selectedDirectory(true);
    if (!directory || !askDirectoryName())
        return;
    // The item is resolved to its id and depth before LoadDirectories refills the tree; the
    // pointer should not be used after that.
    m_store.AddDirectory(Rows.at(DrugDirectoryTree::RowIndex(directory)).id.toInt(),
                         DrugDirectoryTree::Depth(directory) + 1, m_directoryName->text());
    LoadDirectories();
    m_directoryName->clear();
}

void Tfm_YaoPinList::N58Click()
{
    QTreeWidgetItem *directory = selectedDirectory(true);
    if (!directory)
        return;
    // Starts the dialog with the present name, so the user edits it instead of typing it anew.
    m_directoryName->setText(directory->text(0));
    if (askDirectoryName())
        m_store.RenameDirectory(Rows.at(DrugDirectoryTree::RowIndex(directory)).id.toInt(), m_directoryName->text());
    LoadDirectories();
}

void Tfm_YaoPinList::N1Click()
{
    QTreeWidgetItem *directory = selectedDirectory(true);
    if (!directory || !CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    // The ids are collected from the tree and Rows while both still describe the same state, then
    // deleted in one call before the reload.
    m_store.DeleteDirectories(DrugDirectoryTree::SubTreeIds(directory, Rows));
    LoadDirectories();
}

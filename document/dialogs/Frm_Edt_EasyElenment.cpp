/*
 * Dialog that maintains a tree of directories and basic elements kept in the database, and that
 * can also hand one element back to its caller. Tree items carry raw pointers to records owned by
 * m_records, so record and item lifetimes must be kept in step whenever nodes are loaded, added or
 * deleted. Selecting a node picks the page that matches its kind and fills it, and saving later
 * uses the visible page to decide what to write. Changes go to m_library first, and the in-memory
 * record and tree follow only once the library reports success. Insert mode swaps the save button
 * for one that publishes the selected record through ChosenElement and accepts the dialog.
 */
#include "document/dialogs/Frm_Edt_EasyElenment.h"

#include "document/dialogs/Frm_Find.h"
#include "document/dialogs/Frm_Input.h"

#include "core/access/cemrerror.h"
#include "platform/messageservice.h"
#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"
#include "core/widgets/columnlength.h"
#include "core/widgets/dialogkeys.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kPrompt = QStringLiteral("提示：");

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    return makeNamed<QPushButton>(parent, QString::fromLatin1(name), caption);
}

// The object name is a key, not decoration: TreeView1Change looks pages up by it and saveClick
// branches on it. Renaming a page here means changing both. The first page added becomes the
// current one, so p1 shows until a node is selected.
QWidget *page(QStackedWidget *book, const char *name)
{
    auto *w = new QWidget(book);
    w->setObjectName(QString::fromLatin1(name));
    book->addWidget(w);
    return w;
}
}

// Builds the widgets for both modes and lets insertMode decide only which bottom buttons are
// visible and which one is the default. Adding, renaming, deleting and finding stay available
// either way.
Tfm_Edt_EasyElenment::Tfm_Edt_EasyElenment(QWidget *owner, const DocumentContext &context, bool insertMode)
    : QDialog(owner), m_context(context), m_library(*context.database), m_insertMode(insertMode)
{
    setObjectName(QStringLiteral("fm_Edt_EasyElenment"));
    setWindowTitle(QStringLiteral("简单元素编辑器"));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setUniformRowHeights(true);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    QWidget *p1 = page(Notebook1, "p1");
    RadioButton1 = new QRadioButton(QStringLiteral("单选类型"), p1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("多选类型"), p1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // The two radio buttons share the parent p1, which makes them exclusive. Checking one is
    // therefore enough to clear the other, here and when a node is loaded.
    RadioButton1->setChecked(true);
    Memo1 = new QPlainTextEdit(p1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    auto *choice = new QHBoxLayout;
    choice->addWidget(RadioButton1);
    choice->addWidget(RadioButton2);
    choice->addStretch();
    auto *p1Layout = new QVBoxLayout(p1);
    p1Layout->addLayout(choice);
    p1Layout->addWidget(Memo1, 1);

    QWidget *p2 = page(Notebook1, "p2");
    Edit1 = new QLineEdit(p2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ColumnLength::Limit(Edit1, QStringLiteral("EMR_BASICINPUTELEMENTINFO"), QStringLiteral("DefaultValue"));
    auto *p2Layout = new QHBoxLayout(p2);
    p2Layout->addWidget(new QLabel(QStringLiteral("默认值:"), p2));
    p2Layout->addWidget(Edit1, 1);
    p2Layout->setAlignment(Qt::AlignTop);

    QWidget *p3 = page(Notebook1, "p3");
    DirCaption = new QLabel(p3);
    DirCaption->setObjectName(QStringLiteral("DirCaption"));
    // A directory's caption is the user's text, never markup.
    DirCaption->setTextFormat(Qt::PlainText);
    auto *p3Layout = new QHBoxLayout(p3);
    p3Layout->addWidget(new QLabel(QStringLiteral("目录:"), p3));
    p3Layout->addWidget(DirCaption, 1);
    p3Layout->setAlignment(Qt::AlignTop);

    QWidget *p4 = page(Notebook1, "p4");
    suiComboBox1 = new QComboBox(p4);
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    auto *p4Layout = new QHBoxLayout(p4);
    p4Layout->addWidget(new QLabel(QStringLiteral("对应病人信息"), p4));
    p4Layout->addWidget(suiComboBox1, 1);
    p4Layout->setAlignment(Qt::AlignTop);

    btn_add = button(this, "btn_add", QStringLiteral("增 加"));
    btn_edit = button(this, "btn_edit", QStringLiteral("修  改"));
    btn_delete = button(this, "btn_delete", QStringLiteral("删  除"));
    btn_find = button(this, "btn_find", QStringLiteral("查  找"));
    btn_save = button(this, "btn_save", QStringLiteral("保  存"));
    btn_cancel = button(this, "btn_cancel", QStringLiteral("取  消"));
    btn_insert = button(this, "btn_insert", QStringLiteral("插   入"));
    btn_close = button(this, "btn_close", QStringLiteral("关  闭"));

    AddMenu = new QMenu(this);
    AddMenu->setObjectName(QStringLiteral("AddMenu"));
    // One row per add command: the menu text, the title of the name box, the kind of node, and
    // whether it becomes a root or a child of the current node. Only N1 creates roots; the others
    // need a directory to be selected.
    const struct {
        const char *name;
        const char *caption;
        const char *boxCaption;
        BasicElementLibrary::NodeType type;
        bool topLevel;
    } adds[] = {
        {"N1", "增加目录", "新建目录", BasicElementLibrary::Directory, true},
        {"N2", "增加子目录", "新建子目录", BasicElementLibrary::Directory, false},
        {"N3", "增加选择类元素", "新建选择元素", BasicElementLibrary::Select, false},
        {"N4", "增加输入框类元素", "新建填空元素", BasicElementLibrary::Input, false},
        {"N5", "增加病人信息类元素", "新建病人信息类元素", BasicElementLibrary::PatientInfo, false},
    };
    for (const auto &add : adds) {
        QAction *action = AddMenu->addAction(QString::fromUtf8(add.caption));
        action->setObjectName(QString::fromLatin1(add.name));
        // Copies are taken because the lambda runs long after this constructor and its local table
        // are gone, so it must not capture the loop reference.
        const QString boxCaption = QString::fromUtf8(add.boxCaption);
        const auto type = add.type;
        const bool topLevel = add.topLevel;
        connect(action, &QAction::triggered, this, [this, type, topLevel, boxCaption]() {
            addNode(type, topLevel, boxCaption);
        });
    }

    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {btn_add, btn_edit, btn_delete, btn_find})
        tools->addWidget(b);
    tools->addStretch();
    auto *maintenance = new QHBoxLayout;
    maintenance->addStretch();
    maintenance->addWidget(btn_save);
    maintenance->addWidget(btn_cancel);
    auto *right = new QVBoxLayout;
    right->addWidget(Notebook1, 1);
    right->addLayout(maintenance);
    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1, 1);
    body->addLayout(right, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btn_insert);
    bottom->addWidget(btn_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    btn_save->setVisible(!insertMode);
    btn_cancel->setVisible(!insertMode);
    btn_insert->setVisible(insertMode);
    btn_close->setVisible(insertMode);
    // Enter in 默认值 saves (inserts in insert mode); it never opens the add menu.
    DialogKeys::SetDefault(this, insertMode ? btn_insert : btn_save);

    connect(btn_add, &QPushButton::clicked, this,
            [this]() { AddMenu->popup(btn_add->mapToGlobal(QPoint(0, btn_add->height()))); });
    connect(btn_edit, &QPushButton::clicked, this, &Tfm_Edt_EasyElenment::renameClick);
    connect(btn_delete, &QPushButton::clicked, this, &Tfm_Edt_EasyElenment::deleteClick);
    // The lambda reads m_find when the button is clicked, so connecting it before m_find is
    // created further down is fine. Raising and activating bring the window back to the front when
    // it is already open.
    connect(btn_find, &QPushButton::clicked, this, [this]() {
        m_find->show();
        m_find->raise();
        m_find->activateWindow();
        m_find->Edit1->setFocus();
    });
    connect(btn_save, &QPushButton::clicked, this, &Tfm_Edt_EasyElenment::saveClick);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_insert, &QPushButton::clicked, this, &Tfm_Edt_EasyElenment::insertClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &Tfm_Edt_EasyElenment::TreeView1Change);

    suiComboBox1->addItems(m_library.PatientInfoColumns());
    // Filling an empty combo box selects its first entry. Index -1 undoes that, so no column looks
    // chosen before an element supplies one.
    suiComboBox1->setCurrentIndex(-1);
    m_find = new Tfm_Find(this, TreeView1);
    // The find window is shown separately from this dialog, so it is hidden on both accept and
    // reject.
    connect(this, &QDialog::finished, m_find, &QWidget::hide);

    setMinimumSize(666, 502);
    resize(666, 502);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The size has to be set before this point, since centring works from the current
        // geometry. With an available area of 1920 by 1040 at the origin, the 666 by 502 dialog is
        // moved to 627, 269.
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    LoadTree();
}

Tfm_Edt_EasyElenment::~Tfm_Edt_EasyElenment() = default;

// Rebuilds records and tree from the library in two passes: first every element is copied and
// grouped by its parent, then items are created downwards from the roots. An element whose parent
// is not in the loaded set is never reached, so it has a record but no item.
void Tfm_Edt_EasyElenment::LoadTree()
{
    // The tree is emptied before the records, because its items point into them and clearing can
    // fire TreeView1Change. ChosenElement is reset for the same reason: it would otherwise point
    // at a freed record.
    TreeView1->clear();
    ChosenElement = nullptr;
    m_records.clear();
    QVector<TBaseElement> elements;
    m_library.LoadElements(&elements);
    m_records.reserve(elements.size());
    QHash<QString, QVector<TBaseElement *>> children;
    QVector<TBaseElement *> roots;
    for (const TBaseElement &element : elements) {
        // Each record has its own heap allocation, so its address stays valid when m_records grows
        // or is compacted. The pointers stored in tree items depend on this.
        m_records.push_back(std::make_unique<TBaseElement>(element));
        TBaseElement *record = m_records.back().get();
        // Parent ids are text, and "-1" marks a root. addNode writes the same value for top-level
        // nodes.
        if (record->ParentID == QLatin1String("-1"))
            roots.append(record);
        else
            children[record->ParentID].append(record);
    }
    // Depth first without recursion: a deep chain of directories cannot exhaust the stack.
    QVector<QTreeWidgetItem *> pending;
    QList<QTreeWidgetItem *> top;
    for (TBaseElement *root : roots) {
        QTreeWidgetItem *item = makeItem(root);
        top.append(item);
        pending.append(item);
    }
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeLast();
        // Children are grouped under the text form of the parent's id, so the numeric id is
        // converted before the lookup. A record with id 12 finds the elements whose ParentID is
        // "12".
        const auto found = children.constFind(QString::number(recordOf(item)->id));
        if (found == children.constEnd())
            continue;
        // Siblings keep the order in which the library returned them. Taking from the end of
        // pending changes only which parent is handled next, not the order within a parent.
        QList<QTreeWidgetItem *> kids;
        for (TBaseElement *child : *found) {
            QTreeWidgetItem *kid = makeItem(child);
            kids.append(kid);
            pending.append(kid);
        }
        item->addChildren(kids);
    }
    // The finished branches are attached in one call, so the view does not have to react to each
    // item while the tree is being built.
    TreeView1->addTopLevelItems(top);
}

// Stores the record's address in the item without taking ownership. The record must stay in
// m_records for as long as the item exists.
QTreeWidgetItem *Tfm_Edt_EasyElenment::makeItem(TBaseElement *record)
{
    auto *item = new QTreeWidgetItem(QStringList{record->caption});
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    return item;
}

// Reverses makeItem. A null item gives a null record, which lets callers pass currentItem()
// directly when nothing is selected.
TBaseElement *Tfm_Edt_EasyElenment::recordOf(QTreeWidgetItem *item) const
{
    return item ? reinterpret_cast<TBaseElement *>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// Shows the page for the selected node and fills it. With no current node the last page stays as
// it was. IsDir is tested first, so a directory gets p3 whatever its type id says.
void Tfm_Edt_EasyElenment::TreeView1Change()
{
    TBaseElement *record = recordOf(TreeView1->currentItem());
    if (!record)
        return;
    if (record->IsDir != 0) {
        Notebook1->setCurrentWidget(Notebook1->findChild<QWidget *>(QStringLiteral("p3")));
        DirCaption->setText(record->caption);
    } else if (record->BasicElementTypeID == QLatin1String("1")) {
        Notebook1->setCurrentWidget(Notebook1->findChild<QWidget *>(QStringLiteral("p1")));
        // Choice items are not kept in the record but read again on each selection, one per line.
        // saveClick splits the text at the same character.
        Memo1->setPlainText(m_library.SelectItems(record->id).join(QLatin1Char('\n')));
        (record->IsMultiSelect == 0 ? RadioButton1 : RadioButton2)->setChecked(true);
    } else if (record->BasicElementTypeID == QLatin1String("2")) {
        Notebook1->setCurrentWidget(Notebook1->findChild<QWidget *>(QStringLiteral("p2")));
        record->DefaultValue = m_library.InputDefault(record->id);
        Edit1->setText(record->DefaultValue);
    } else if (record->BasicElementTypeID == QLatin1String("3")) {
        Notebook1->setCurrentWidget(Notebook1->findChild<QWidget *>(QStringLiteral("p4")));
        // findText returns -1 when the stored column is not in the list, which leaves the box
        // blank instead of showing another element's column.
        suiComboBox1->setCurrentIndex(suiComboBox1->findText(record->infofiled, Qt::MatchExactly));
    }
}

// Asks until the name is acceptable or the user cancels. A refused text is put back into the next
// box, so "a|b" can be corrected without retyping it. On cancel, *name is left untouched.
bool Tfm_Edt_EasyElenment::askName(const QString &caption, const QString &preset, QString *name)
{
    QString text = preset;
    for (;;) {
        Tfm_Input box(this, m_context, 0, caption);
        box.Edit1->setText(text);
        if (box.exec() != QDialog::Accepted)
            return false;
        text = box.Text();
        // Element tags of the document services carry captions between "|" unescaped.
        if (!text.contains(QLatin1Char('|'))) {
            *name = text;
            return true;
        }
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("名称不能包含“|”！"));
    }
}

// Creates the node in the library, then mirrors it in m_records and the tree. A child needs a
// selected directory as its parent; otherwise the call does nothing. Cancelling the name box also
// leaves everything unchanged.
void Tfm_Edt_EasyElenment::addNode(BasicElementLibrary::NodeType type, bool topLevel, const QString &caption)
{
    QTreeWidgetItem *parent = topLevel ? nullptr : TreeView1->currentItem();
    if (!topLevel && (!parent || recordOf(parent)->IsDir == 0))
        return;
    QString name;
    if (!askName(caption, QString(), &name))
        return;
    const int parentId = parent ? recordOf(parent)->id : -1;
    // An id of 0 means no node was created, so nothing is added to the tree.
    const int id = m_library.AddNode(parentId, type, name);
    if (id == 0)
        return;
    m_records.push_back(std::make_unique<TBaseElement>());
    // The fields are filled before makeItem, which copies the caption into the item. The type id
    // is stored in the text form that TreeView1Change compares, so the enum's numbers must agree
    // with the ids tested there.
    TBaseElement *record = m_records.back().get();
    record->id = id;
    record->caption = name;
    record->BasicElementTypeID = QString::number(int(type));
    record->ParentID = QString::number(parentId);
    record->IsDir = type == BasicElementLibrary::Directory ? 1 : 0;
    QTreeWidgetItem *item = makeItem(record);
    if (!parent) {
        TreeView1->addTopLevelItem(item);
    } else {
        // A new child goes first, which shifts its siblings, so the order of the whole group is
        // written again. With children 7 and 9 and a new id 12, the list passed on is 12, 7, 9. A
        // new root is appended at the end and needs no reordering.
        parent->insertChild(0, item);
        parent->setExpanded(true);
        QVector<int> order;
        for (int i = 0; i < parent->childCount(); ++i)
            order.append(recordOf(parent->child(i))->id);
        m_library.WriteOrder(order);
    }
    // Selecting the item comes last because it triggers TreeView1Change, which reads the completed
    // record.
    TreeView1->setCurrentItem(item);
}

// The record, the item and the directory label change only after the library accepts the trimmed
// name, so a failed rename leaves the old caption in all three places.
void Tfm_Edt_EasyElenment::renameClick()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item)
        return;
    TBaseElement *record = recordOf(item);
    QString name;
    if (!askName(QStringLiteral("修改名称"), record->caption, &name))
        return;
    name = name.trimmed();
    if (!m_library.Rename(record->id, name))
        return;
    record->caption = name;
    item->setText(0, name);
    if (record->IsDir != 0 && Notebook1->currentWidget()->objectName() == QLatin1String("p3"))
        DirCaption->setText(name);
}

// Deletes the current node with its whole subtree after confirmation. Nothing in memory changes
// unless the library call succeeds.
void Tfm_Edt_EasyElenment::deleteClick()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item)
        return;
    TBaseElement *record = recordOf(item);
    if (!CEmrError::Confirm(kPrompt, QStringLiteral("确定删除") + record->caption + QStringLiteral("?")))
        return;
    // Each node after all its descendants.
    QVector<QTreeWidgetItem *> order;
    QVector<QTreeWidgetItem *> pending{item};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *node = pending.takeLast();
        order.append(node);
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
    // The walk lists each parent before its descendants, and reversing turns that round. For A
    // with children B and C, and D under B, it yields A, C, B, D, which becomes D, B, C, A.
    std::reverse(order.begin(), order.end());
    QVector<TBaseElement> nodes;
    for (QTreeWidgetItem *node : order)
        nodes.append(*recordOf(node));
    if (!m_library.DeleteNodes(nodes))
        return;
    // The record addresses are collected while the items still exist, because recordOf reads them
    // from the items.
    QSet<const TBaseElement *> gone;
    for (QTreeWidgetItem *node : order)
        gone.insert(recordOf(node));
    if (ChosenElement && gone.contains(ChosenElement))
        ChosenElement = nullptr;
    // Deleting the item removes its descendants too and may move the selection, which runs
    // TreeView1Change. The records are therefore freed only afterwards. From here on, gone is used
    // just to compare addresses, never to dereference them.
    delete item;
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&gone](const std::unique_ptr<TBaseElement> &r) { return gone.contains(r.get()); }),
                    m_records.end());
}

// Writes the visible page to the current node. It does nothing in insert mode, where Enter must
// not save, or for a node that has children. Record fields are updated only after a successful
// write, so they keep matching the database.
void Tfm_Edt_EasyElenment::saveClick()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (m_insertMode || !item || item->childCount() > 0)
        return;
    TBaseElement *record = recordOf(item);
    const QString shown = Notebook1->currentWidget()->objectName();
    bool saved = true;
    if (shown == QLatin1String("p1")) {
        QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
        // Splitting an empty text yields one empty string. Clearing the list makes an empty box
        // mean no items rather than a single blank one.
        if (Memo1->toPlainText().isEmpty())
            lines.clear();
        const bool multi = RadioButton2->isChecked();
        saved = m_library.SaveSelectItems(record->id, lines, multi);
        if (saved)
            record->IsMultiSelect = multi ? 1 : 0;
    } else if (shown == QLatin1String("p2")) {
        saved = m_library.SaveInputDefault(record->id, Edit1->text());
        if (saved)
            record->DefaultValue = Edit1->text();
    } else if (shown == QLatin1String("p4")) {
        const QString column = suiComboBox1->currentText();
        saved = m_library.SaveInfoField(record->id, column);
        if (saved)
            record->infofiled = column;
    }
    if (saved)
        MessageService::inform(kPrompt, QStringLiteral("保存成功"));
}

// Hands the selected node to the caller; nodes with children are ignored. ChosenElement is set
// before accept() so it is ready when the dialog finishes. It points into m_records rather than at
// a copy, so it is valid only while this dialog exists and the tree is not reloaded.
void Tfm_Edt_EasyElenment::insertClick()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item || item->childCount() > 0)
        return;
    ChosenElement = recordOf(item);
    accept();
}

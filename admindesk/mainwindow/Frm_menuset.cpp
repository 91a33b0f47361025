/*
 * Lets the user edit a two-level menu tree, with every change going through m_store first and into
 * the tree only once the store has accepted it. The constructor lays out the widgets, connects the
 * handlers and fills the tree. Each handler works on the tree's current node, and the node's depth
 * decides whether its id is passed on as a menu's or an item's. A refusal by the store leaves the
 * tree and the typed text as they were and shows the store's last error.
 */
#include "admindesk/mainwindow/Frm_menuset.h"

#include "admindesk/mainwindow/menueditstore.h"
#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A node is a first-level menu at the root and an item below it.
bool isMenu(const QTreeWidgetItem *node)
{
    return node->parent() == nullptr;
}

QString idOf(const QTreeWidgetItem *node)
{
    return node->data(0, Qt::UserRole).toString();
}

// The node has no parent yet, so the caller must hand it to the tree or to another node, which
// then owns it.
QTreeWidgetItem *makeNode(const QString &name, const QString &id)
{
    auto *node = new QTreeWidgetItem(QStringList{name});
    node->setData(0, Qt::UserRole, id);
    return node;
}

} // namespace

// DMod and its DataBase must already exist here, since the pointer is dereferenced before the
// dialog is built.
Tfm_menuset::Tfm_menuset(QWidget *owner) : Tfm_menuset(owner, *DMod->DataBase) {}

Tfm_menuset::Tfm_menuset(QWidget *owner, TDataBase &db) : QDialog(owner), m_store(std::make_unique<MenuEditStore>(db))
{
    setObjectName(QStringLiteral("fm_menuset"));
    setWindowTitle(QStringLiteral("菜单设置"));
    resize(553, 365);
    TreeView1 = makeNamed<QTreeWidget>(this, QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    lbl1 = makeNamed<QLabel>(this, QStringLiteral("lbl1"), QStringLiteral("请选择要导入的图片:"));
    Image1 = makeNamed<QLabel>(this, QStringLiteral("Image1"));
    Image1->setFixedSize(136, 105);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    Button1 = makeNamed<QPushButton>(this, QStringLiteral("Button1"), QStringLiteral("浏览<<<"));
    Button2 = makeNamed<QPushButton>(this, QStringLiteral("Button2"), QStringLiteral("导入"));
    lbl2 = makeNamed<QLabel>(this, QStringLiteral("lbl2"), QStringLiteral("菜单名:"));
    Edit1 = makeNamed<QLineEdit>(this, QStringLiteral("Edit1"));
    lbl3 = makeNamed<QLabel>(this, QStringLiteral("lbl3"), QStringLiteral("二级菜单描述:"));
    Edit2 = makeNamed<QLineEdit>(this, QStringLiteral("Edit2"));
    Button3 = makeNamed<QPushButton>(this, QStringLiteral("Button3"), QStringLiteral("增加一级菜单"));
    Button4 = makeNamed<QPushButton>(this, QStringLiteral("Button4"), QStringLiteral("增加二级菜单"));
    Button5 = makeNamed<QPushButton>(this, QStringLiteral("Button5"), QStringLiteral("删除菜单"));
    // In a QDialog, Enter pressed in a line edit clicks an auto-default button. With that turned
    // off, Enter in Edit1 or Edit2 can't open the file dialog or add or delete a menu.
    for (QPushButton *button : {Button1, Button2, Button3, Button4, Button5})
        button->setAutoDefault(false);

    auto *picture = new QHBoxLayout;
    picture->addWidget(Image1);
    auto *pictureButtons = new QVBoxLayout;
    pictureButtons->addStretch(1);
    pictureButtons->addWidget(Button1);
    pictureButtons->addWidget(Button2);
    picture->addLayout(pictureButtons);
    picture->addStretch(1);
    auto *fields = new QGridLayout;
    fields->addWidget(lbl2, 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(lbl3, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    auto *commands = new QHBoxLayout;
    commands->addWidget(Button3);
    commands->addWidget(Button4);
    commands->addWidget(Button5);
    auto *side = new QVBoxLayout;
    side->addWidget(lbl1);
    side->addLayout(picture);
    side->addLayout(fields);
    side->addStretch(1);
    side->addLayout(commands);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(side, 1);

    connect(Button1, &QPushButton::clicked, this, &Tfm_menuset::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &Tfm_menuset::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tfm_menuset::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tfm_menuset::Button5Click);
    // This has to come last: it needs TreeView1 and m_store, both of which exist by now.
    FormCreate();
}

// Defined here because the header only forward-declares MenuEditStore, and unique_ptr needs the
// complete type to delete it.
Tfm_menuset::~Tfm_menuset() = default;

// Rebuilds the whole tree from the store. Clearing first deletes the old nodes, so a repeated call
// doesn't double the entries, but node pointers held from before become invalid.
void Tfm_menuset::FormCreate()
{
    TreeView1->clear();
    for (const MenuEditStore::Menu &menu : m_store->ReadTree()) {
        // A root node carries menu.id and a child carries item.code in the same role, so the value
        // of idOf means something only together with isMenu.
        QTreeWidgetItem *root = makeNode(menu.name, menu.id);
        for (const MenuEditStore::Item &item : menu.items)
            root->addChild(makeNode(item.name, item.code));
        TreeView1->addTopLevelItem(root);
    }
    TreeView1->expandAll();
}

void Tfm_menuset::refused(const QString &error)
{
    CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("保存失败！") + error);
}

// "增加一级菜单": a new menu at the end of the tree.
void Tfm_menuset::Button3Click()
{
    const QString name = Edit1->text();
    const QString id = m_store->AddFirstMenu(name);
    // An empty id is the store's sign of failure. The node is made only after this test, so the
    // tree shows no menu that wasn't stored.
    if (id.isEmpty()) {
        refused(m_store->LastError());
        return;
    }
    TreeView1->addTopLevelItem(makeNode(name, id));
    Edit1->clear();
}

// "增加二级菜单": a new item in the selected menu, or in the menu of the selected item.
void Tfm_menuset::Button4Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    // The tree is two levels deep, so the parent of an item is always a menu. With an item
    // selected, the new one becomes its sibling, not its child.
    QTreeWidgetItem *menu = isMenu(node) ? node : node->parent();
    const QString name = Edit1->text();
    const QString code = m_store->AddItem(idOf(menu), name, Edit2->text());
    if (code.isEmpty()) {
        refused(m_store->LastError());
        return;
    }
    menu->addChild(makeNode(name, code));
    // A menu that had no items until now would otherwise keep its first one hidden.
    menu->setExpanded(true);
    Edit1->clear();
    Edit2->clear();
}

// "浏览<<<": shows the chosen picture and stores it for the selected item.
void Tfm_menuset::Button1Click()
{
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("*.bmp"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without extension is taken as the ".bmp" file of that name.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString file = dialog.selectedFiles().constFirst();
    // "logo" becomes "logo.bmp", while "logo.v2" stays as it is because "v2" already counts as a
    // suffix.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".bmp");
    storePicture(file);
}

// Previews the file in any case, but stores it only when it could be read and an item is selected.
void Tfm_menuset::storePicture(const QString &file)
{
    const QImage image(file);
    // The scaled copy is for display only: a 400 x 200 picture is shown as 136 x 68 in the 136 x
    // 105 label. An unreadable file gives a null pixmap, which empties the preview.
    Image1->setPixmap(QPixmap::fromImage(image).scaled(Image1->size(), Qt::KeepAspectRatio));
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (image.isNull() || !node || isMenu(node))
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes the full-size image, not the preview, into bytes through the buffer. What gets
    // stored is thus BMP data, whatever format the file itself had.
    image.save(&buffer, "BMP");
    if (!m_store->SetItemPicture(idOf(node), bytes))
        refused(m_store->LastError());
}

// "删除菜单": a menu with its items, or one item.
void Tfm_menuset::Button5Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    // The id must go to the call for its level, as menu ids and item codes are different keys.
    const bool done = isMenu(node) ? m_store->DeleteFirstMenu(idOf(node)) : m_store->DeleteItem(idOf(node));
    if (!done) {
        refused(m_store->LastError());
        return;
    }
    // Deleting a QTreeWidgetItem takes it out of the tree and deletes its children too, so a
    // menu's items vanish with it. It waits for the store's success, and node must not be used
    // afterwards.
    delete node;
    Edit1->clear();
}

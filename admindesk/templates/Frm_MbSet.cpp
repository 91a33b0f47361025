/*
 * Edits one department's template set in two lists, lb_found with the search results and lb_set
 * with the set in its order. The constructor builds the form and fills both combos from m_store.
 * Choosing a department then loads lb_set, while choosing a business item or typing a name reloads
 * lb_found. Items carry their template key under Qt::UserRole, and the move between the lists goes
 * by that key. Only okClick writes, handing the keys of lb_set from top to bottom to the store.
 */
#include "admindesk/templates/Frm_MbSet.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace admindesk {

namespace {

const QString kNote = QStringLiteral("提示：");
const QString kError = QStringLiteral("错误：");

// The combo starts with nothing chosen; filling it is no choice.
void fill(QComboBox *box, const QVector<TemplateSetStore::Entry> &entries)
{
    // The combos are connected before they are filled, and the first item added to an empty combo
    // becomes the current one. Unblocked, that would load the first department's set.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const auto &e : entries)
        box->addItem(e.text, e.key);
    box->setCurrentIndex(-1);
}

// Constructing the item with the list as parent adds it at the end and gives the list its
// ownership.
void append(QListWidget *list, const QString &text, const QString &key)
{
    auto *item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, key);
}

QSet<QString> keysOf(const QListWidget *list)
{
    QSet<QString> keys;
    for (int i = 0; i < list->count(); ++i)
        keys.insert(list->item(i)->data(Qt::UserRole).toString());
    return keys;
}

// Moves the selected items of `from`, in list order, to the end of `to`; those `to` holds already
// only leave `from`.
void moveSelected(QListWidget *from, QListWidget *to)
{
    QSet<QString> present = keysOf(to);
    // The index moves on only past items that stay, since a removal brings the next item into the
    // same row. With A and B selected in A, B, C, both are taken at row 0, then C is passed.
    for (int i = 0; i < from->count();) {
        QListWidgetItem *item = from->item(i);
        if (!item->isSelected()) {
            ++i;
            continue;
        }
        const QString key = item->data(Qt::UserRole).toString();
        if (!present.contains(key)) {
            // Recorded at once, so a key selected twice in `from` still arrives once.
            present.insert(key);
            append(to, item->text(), key);
        }
        // takeItem gives the item up to the caller, so it must be deleted here; its text and key
        // were copied before.
        delete from->takeItem(i);
    }
}

}

// Needs DMod to be set up already, as its DataBase is dereferenced here.
Tfm_MbSet::Tfm_MbSet(QWidget *owner) : Tfm_MbSet(owner, *DMod->DataBase) {}

Tfm_MbSet::Tfm_MbSet(QWidget *owner, TDataBase &db) : QDialog(owner), m_store(db)
{
    setObjectName(QStringLiteral("fm_MbSet"));
    setWindowTitle(QStringLiteral("设置"));
    setModal(true);
    buildForm();
    // One vector serves both reads, since the store empties it before each. A failed read
    // therefore leaves its combo empty and not filled with the other's entries.
    QVector<TemplateSetStore::Entry> entries;
    m_store.BusinessItems(&entries);
    fill(cb_ywhd, entries);
    m_store.Departments(&entries);
    fill(cb_ks, entries);
}

// Creates the widgets before the layouts and connections that use them, and must run before the
// combos are filled. No tab order is set, so the order of creation is also the order of the Tab
// key.
void Tfm_MbSet::buildForm()
{
    auto button = [this](const char *name, const QString &caption) {
        return makeNamed<QPushButton>(this, QLatin1String(name), caption);
    };
    cb_ks = makeNamed<QComboBox>(this, QStringLiteral("cb_ks"));
    cb_ywhd = makeNamed<QComboBox>(this, QStringLiteral("cb_ywhd"));
    edt_mbmc = makeNamed<QLineEdit>(this, QStringLiteral("edt_mbmc"));
    btn_query = button("btn_query", QStringLiteral("模板查询"));
    lb_found = makeNamed<QListWidget>(this, QStringLiteral("lb_found"));
    lb_set = makeNamed<QListWidget>(this, QStringLiteral("lb_set"));
    for (QListWidget *list : {lb_found, lb_set}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setUniformItemSizes(true);
        list->setMinimumSize(220, 300);
    }
    btn_add = button("btn_add", QStringLiteral("添  加"));
    btn_revoke = button("btn_revoke", QStringLiteral("撤 销"));
    btn_all = button("btn_all", QStringLiteral("全 选"));
    btn_none = button("btn_none", QStringLiteral("全不选"));
    btn_up = button("btn_up", QStringLiteral("向上"));
    btn_down = button("btn_down", QStringLiteral("向下"));
    btn_ok = button("btn_ok", QStringLiteral("确  定"));
    btn_exit = button("btn_exit", QStringLiteral("退  出"));
    for (QComboBox *box : {cb_ks, cb_ywhd})
        box->setMinimumWidth(160);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("科室:"), this), 0, 0);
    top->addWidget(cb_ks, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("类别:"), this), 0, 2);
    top->addWidget(cb_ywhd, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("模板名称"), this), 1, 0);
    top->addWidget(edt_mbmc, 1, 1, 1, 3);
    top->addWidget(btn_query, 1, 4);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {btn_add, btn_revoke, btn_all, btn_none})
        middle->addWidget(b);
    middle->addStretch();
    auto *order = new QVBoxLayout;
    order->addStretch();
    order->addWidget(btn_up);
    order->addWidget(btn_down);
    order->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addWidget(lb_found, 1);
    lists->addLayout(middle);
    lists->addWidget(lb_set, 1);
    lists->addLayout(order);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btn_ok);
    bottom->addWidget(btn_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);

    // activated also fires when the same item is chosen again, which repeats the search. The
    // department uses currentIndexChanged instead, so choosing the same one again does not reload
    // lb_set over an arrangement not yet stored.
    connect(cb_ywhd, &QComboBox::activated, this, &Tfm_MbSet::Search);
    connect(edt_mbmc, &QLineEdit::textChanged, this, &Tfm_MbSet::Search);
    connect(btn_query, &QPushButton::clicked, this, &Tfm_MbSet::Search);
    connect(cb_ks, &QComboBox::currentIndexChanged, this, &Tfm_MbSet::departmentChanged);
    connect(btn_add, &QPushButton::clicked, this, &Tfm_MbSet::addClick);
    connect(btn_revoke, &QPushButton::clicked, this, &Tfm_MbSet::revokeClick);
    // Both selection buttons act on the search results only; lb_set is selected by hand.
    connect(btn_all, &QPushButton::clicked, lb_found, &QListWidget::selectAll);
    connect(btn_none, &QPushButton::clicked, lb_found, &QListWidget::clearSelection);
    connect(btn_up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(btn_down, &QPushButton::clicked, this, [this] { move(1); });
    connect(btn_ok, &QPushButton::clicked, this, &Tfm_MbSet::okClick);
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_MbSet::Search()
{
    lb_found->clear();
    // Without a chosen item currentData() is invalid and toInt() gives 0, so the search runs for
    // item number 0.
    const int itemId = cb_ywhd->currentData().toInt();
    QVector<TemplateSetStore::Entry> found;
    m_store.Search(itemId, edt_mbmc->text(), &found);
    // One insertion of all the names, then their keys: item by item the list lays out each time.
    QStringList names;
    names.reserve(found.size());
    for (const auto &e : found)
        names << e.text;
    lb_found->addItems(names);
    // Row i belongs to found.at(i) because the list was just cleared and is not sorted. With
    // sorting switched on the keys would land on the wrong names.
    for (int i = 0; i < found.size(); ++i)
        lb_found->item(i)->setData(Qt::UserRole, found.at(i).key);
}

void Tfm_MbSet::departmentChanged()
{
    if (cb_ks->currentIndex() < 0)
        return;
    // The new department's set replaces the list, and changes to the former one that were not
    // stored are dropped.
    lb_set->clear();
    QVector<TemplateSetStore::Entry> set;
    m_store.Set(cb_ks->currentData().toString(), &set);
    for (const auto &e : set)
        append(lb_set, e.text, e.key);
}

void Tfm_MbSet::addClick()
{
    moveSelected(lb_found, lb_set);
}

void Tfm_MbSet::revokeClick()
{
    // Revoked templates join the results even when they do not match the filter, and stay there
    // until the next search clears the list.
    moveSelected(lb_set, lb_found);
}

// Moves the current item by one row; step is -1 for up and 1 for down.
void Tfm_MbSet::move(int step)
{
    // The current row counts, not the selection: with several items selected only the current one
    // moves.
    const int row = lb_set->currentRow();
    if (row < 0)
        return;
    if (step < 0 && row == 0) {
        CEmrError::ShowError(kError, QStringLiteral("已经是第一条记录，不能向上移动！"));
        return;
    }
    if (step > 0 && row == lb_set->count() - 1) {
        CEmrError::ShowError(kError, QStringLiteral("已经是最后一条记录，不能向下移动！"));
        return;
    }
    // Taking the item out closes the gap first, so row + step is right both ways. For B in A, B, C
    // and step 1, the list becomes A, C and the insertion at 2 gives A, C, B.
    QListWidgetItem *item = lb_set->takeItem(row);
    lb_set->insertItem(row + step, item);
    lb_set->clearSelection();
    // Taking the item out made another one current. Making it current again lets repeated clicks
    // carry the same item further.
    lb_set->setCurrentItem(item);
    item->setSelected(true);
}

void Tfm_MbSet::okClick()
{
    if (cb_ks->currentIndex() < 0) {
        CEmrError::ShowError(kNote, QStringLiteral("请选择科室！"));
        return;
    }
    // The order of this list becomes the stored order. An empty lb_set is passed on as well and
    // leaves the department without a set.
    QStringList templates;
    for (int i = 0; i < lb_set->count(); ++i)
        templates << lb_set->item(i)->data(Qt::UserRole).toString();
    // On failure the dialog stays open with both lists unchanged, so the user can try again.
    if (!m_store.Store(cb_ks->currentData().toString(), templates)) {
        CEmrError::ShowError(kNote, QStringLiteral("设置失败！"));
        return;
    }
    CEmrError::ShowDone(kNote, QStringLiteral("设置成功！"));
    accept();
}

}

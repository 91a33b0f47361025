/*
 * Edits one small code table, chosen by the dialog's title. A profile setting picks one of two
 * ways of working: typing in the grid and saving all rows together, or adding and renaming single
 * entries through Edit1, where m_mode tells which. Changes go through m_store, and told() turns
 * its answer into a message. After a success Reload() refills m_rows and the grid, and
 * SetEditing() switches the buttons back. Grid rows and m_rows share their indexes, except for the
 * unsaved row m_newRow, which is only in the grid.
 */
#include "lookups/Frm_EasySet.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/profile/programprofile.h"
#include "core/ui/namedwidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An unknown title falls back to "职位", so the constructor gets a valid table in every case.
Tfm_EasySet::Table tableOf(const QString &title)
{
    Tfm_EasySet::Table table;
    if (!Tfm_EasySet::TableOfTitle(title, &table))
        Tfm_EasySet::TableOfTitle(QStringLiteral("职位"), &table);
    return table;
}

}

// For an unknown title the result is false and *table stays untouched.
bool Tfm_EasySet::TableOfTitle(const QString &title, Table *table)
{
    if (title == QStringLiteral("职位"))
        *table = {QStringLiteral("EMR_ZW"), title, QStringLiteral("职位名称")};
    else if (title == QStringLiteral("职称"))
        *table = {QStringLiteral("EMR_ZC"), title, QStringLiteral("职称名称")};
    else if (title == QStringLiteral("职业"))
        *table = {QStringLiteral("EMR_ZY"), title, QStringLiteral("职业名称")};
    else
        return false;
    return true;
}

// m_store is built from m_table.table, so m_table must be declared before it in the class.
// context.database is dereferenced here and must not be null.
Tfm_EasySet::Tfm_EasySet(QWidget *owner, const QString &title, const DocumentContext &context)
    : QDialog(owner), m_table(tableOf(title)),
      m_store(*context.database, m_table.table, !context.Profile().codeTablesInGrid),
      m_inGrid(context.Profile().codeTablesInGrid)
{
    setObjectName(QStringLiteral("fm_EasySet"));
    setWindowTitle(m_table.caption);
    buildForm();
    Reload();
}

void Tfm_EasySet::buildForm()
{
    Label1 = makeNamed<QLabel>(this, QStringLiteral("Label1"), m_table.label);
    DBGridEh1 = makeNamed<QTableWidget>(this, QStringLiteral("DBGridEh1"), 0, 2);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("BH"), m_table.caption});
    DBGridEh1->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    // The code column is hidden, which is why the current cell is set in column 1 throughout.
    DBGridEh1->setColumnHidden(0, true);
    DBGridEh1->setEditTriggers(m_inGrid ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setMinimumWidth(220);
    Edit1 = makeNamed<QLineEdit>(this, QStringLiteral("Edit1"));

    suiButton1 = makeNamed<QPushButton>(this, QStringLiteral("suiButton1"), QStringLiteral("新  增"));
    suiButton6 = makeNamed<QPushButton>(this, QStringLiteral("suiButton6"), QStringLiteral("修改"));
    suiButton2 = makeNamed<QPushButton>(this, QStringLiteral("suiButton2"), QStringLiteral("保  存"));
    suiButton3 = makeNamed<QPushButton>(this, QStringLiteral("suiButton3"), QStringLiteral("删  除"));
    suiButton4 = makeNamed<QPushButton>(this, QStringLiteral("suiButton4"), QStringLiteral("取  消"));
    suiButton5 = makeNamed<QPushButton>(this, QStringLiteral("suiButton5"), QStringLiteral("退  出"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {suiButton1, suiButton6, suiButton2, suiButton3, suiButton4, suiButton5}) {
        // Otherwise Return in Edit1 would press one of the dialog's buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    if (m_inGrid) {
        suiButton6->hide();
        Label1->hide();
        Edit1->hide();
    }

    auto *edit = new QHBoxLayout;
    edit->addWidget(Label1);
    edit->addWidget(Edit1, 1);
    auto *left = new QVBoxLayout;
    left->addWidget(DBGridEh1, 1);
    left->addLayout(edit);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(380, 360);

    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, &Tfm_EasySet::rowChanged);
    // itemChanged also comes for changes made by code, so Reload() and newClick() block the grid's
    // signals while they fill cells.
    connect(DBGridEh1, &QTableWidget::itemChanged, this, [this] {
        if (m_inGrid)
            SetEditing(true);
    });
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_EasySet::newClick);
    connect(suiButton6, &QPushButton::clicked, this, &Tfm_EasySet::changeClick);
    connect(suiButton2, &QPushButton::clicked, this, [this] { m_inGrid ? saveGridClick() : saveClick(); });
    connect(suiButton4, &QPushButton::clicked, this, &Tfm_EasySet::cancelClick);
    connect(suiButton3, &QPushButton::clicked, this, [this] { m_inGrid ? deleteGridClick() : deleteClick(); });
    connect(suiButton5, &QPushButton::clicked, this, &QDialog::reject);
}

// While editing, only save and cancel are available; otherwise only the other four buttons are.
void Tfm_EasySet::SetEditing(bool editing)
{
    suiButton2->setEnabled(editing);
    suiButton4->setEnabled(editing);
    for (QPushButton *button : {suiButton1, suiButton3, suiButton5, suiButton6})
        button->setEnabled(!editing);
}

void Tfm_EasySet::Reload()
{
    m_store.Load(&m_rows);
    // Blocks the signals of a half-filled grid until the function ends. currentCellChanged is lost
    // with them, hence the direct call of rowChanged() below.
    const QSignalBlocker blocker(DBGridEh1);
    DBGridEh1->setRowCount(0);
    DBGridEh1->setRowCount(m_rows.size());
    // A new row that was not saved is gone with the old grid content.
    m_newRow = -1;
    for (int row = 0; row < m_rows.size(); ++row) {
        DBGridEh1->setItem(row, 0, new QTableWidgetItem(m_rows.at(row).code));
        DBGridEh1->setItem(row, 1, new QTableWidgetItem(m_rows.at(row).name));
    }
    if (!m_rows.isEmpty())
        DBGridEh1->setCurrentCell(0, 1);
    rowChanged();
}

// Gives -1 for no current row and also for the unsaved new row, which has no entry in m_rows.
int Tfm_EasySet::currentRow() const
{
    const int row = DBGridEh1->currentRow();
    return row >= 0 && row < m_rows.size() ? row : -1;
}

void Tfm_EasySet::rowChanged()
{
    const int row = currentRow();
    if (row >= 0)
        Edit1->setText(m_rows.at(row).name);
}

void Tfm_EasySet::newClick()
{
    if (m_inGrid) {
        SetEditing(true);
        // At most one unsaved row exists; if there is one already, it is used again.
        if (m_newRow < 0) {
            const QSignalBlocker blocker(DBGridEh1);
            // One past the last stored row: with 5 entries the new row is 5, while m_rows ends at
            // 4.
            m_newRow = DBGridEh1->rowCount();
            DBGridEh1->insertRow(m_newRow);
            DBGridEh1->setItem(m_newRow, 0, new QTableWidgetItem);
            DBGridEh1->setItem(m_newRow, 1, new QTableWidgetItem);
        }
        DBGridEh1->setCurrentCell(m_newRow, 1);
        DBGridEh1->setFocus();
        DBGridEh1->editItem(DBGridEh1->item(m_newRow, 1));
        return;
    }
    SetEditing(true);
    Edit1->clear();
    Edit1->setFocus();
    // Makes saveClick() add an entry instead of renaming the current one.
    m_mode = SaveMode::New;
}

void Tfm_EasySet::changeClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    Edit1->setText(m_rows.at(row).name);
    Edit1->setFocus();
    SetEditing(true);
    m_mode = SaveMode::Change;
}

void Tfm_EasySet::cancelClick()
{
    // Rereading the table throws away typed cells and the new row. Outside the grid nothing but
    // Edit1 was touched.
    if (m_inGrid)
        Reload();
    SetEditing(false);
}

// True only for Stored, so callers stop on any other answer. The failure text is used only for
// Failed; the other cases have their own wording.
bool Tfm_EasySet::told(CodeTableStore::Check check, const QString &failure)
{
    const QString caption = QStringLiteral("提示");
    switch (check) {
    case CodeTableStore::Check::Stored:
        return true;
    case CodeTableStore::Check::EmptyName:
        CEmrError::ShowError(caption, m_table.caption + QStringLiteral("名称不能为空！"));
        break;
    case CodeTableStore::Check::DuplicateName:
        CEmrError::ShowError(caption, QStringLiteral("该名称已存在,请返回更改！"));
        break;
    case CodeTableStore::Check::InUse:
        CEmrError::ShowError(caption, m_table.caption + QStringLiteral("正在使用，不能删除！"));
        break;
    case CodeTableStore::Check::Failed:
        CEmrError::ShowError(QStringLiteral("错误："), failure);
        break;
    }
    return false;
}

void Tfm_EasySet::saveClick()
{
    CodeTableStore::Check check;
    if (m_mode == SaveMode::New) {
        check = m_store.Add(Edit1->text());
    } else {
        // The row current at saving counts, not the one at the click on "修改". Moving the selection
        // refills Edit1, so row and text stay together.
        const int row = currentRow();
        if (row < 0)
            return;
        check = m_store.Rename(m_rows.at(row).code, Edit1->text());
    }
    // After a refusal the text and the editing state remain, so the user can correct the name.
    if (!told(check, QStringLiteral("保存失败！")))
        return;
    Reload();
    // Must follow Reload(), which puts the first row's name into Edit1.
    Edit1->clear();
    SetEditing(false);
}

void Tfm_EasySet::deleteClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    if (!told(m_store.Remove(m_rows.at(row).code), QStringLiteral("删除失败！")))
        return;
    Reload();
    SetEditing(false);
}

// Stores one grid row: the new row is added, a changed name is renamed, and an unchanged one
// counts as success without a call to the store.
bool Tfm_EasySet::saveGridRow(int row)
{
    const QString name = DBGridEh1->item(row, 1) ? DBGridEh1->item(row, 1)->text() : QString();
    CodeTableStore::Check check;
    // Tested first, because m_rows has no entry at this index.
    if (row == m_newRow)
        check = m_store.Add(name);
    else if (name != m_rows.at(row).name)
        check = m_store.Rename(m_rows.at(row).code, name);
    else
        return true;
    // Handled here rather than in told() so that the cursor moves to the empty cell.
    if (check == CodeTableStore::Check::EmptyName) {
        DBGridEh1->setCurrentCell(row, 1);
        CEmrError::ShowError(QStringLiteral("错误："), m_table.caption + QStringLiteral("名称不能为空!"));
        return false;
    }
    return told(check, QStringLiteral("保存失败！"));
}

void Tfm_EasySet::saveGridClick()
{
    // Stops at the first row that fails. Rows before it are already stored, and the grid keeps
    // what was typed in the others.
    for (int row = 0; row < DBGridEh1->rowCount(); ++row) {
        if (!saveGridRow(row))
            return;
        // Once stored, the row must not be added a second time.
        if (row == m_newRow)
            m_newRow = -1;
    }
    Reload();
    SetEditing(false);
}

void Tfm_EasySet::deleteGridClick()
{
    // Asks the grid directly, since currentRow() would give -1 for the new row.
    const int row = DBGridEh1->currentRow();
    if (row < 0)
        return;
    // The new row is not in the store yet, so Reload() alone removes it; the test also keeps
    // m_rows.at() within its range.
    if (row != m_newRow && !told(m_store.Remove(m_rows.at(row).code), QStringLiteral("删除失败！")))
        return;
    Reload();
    SetEditing(false);
}

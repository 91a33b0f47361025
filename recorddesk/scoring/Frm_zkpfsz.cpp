/*
 * Maintains the scoring catalogue in three grids: grades, items and the rules of the current item.
 * Grades are edited in place: a changed row is noted in m_changedGrades and stored when it is left
 * or the dialog closes. Items and rules go through Browse, Insert and Edit states with their own
 * buttons, and a stored or cancelled item is followed by a fresh load from the database. Choosing
 * another item drops a rule edit in progress and loads that item's details. Changes made by code
 * are kept from the handlers by m_loading or a QSignalBlocker, and grid rows share their index
 * with m_grades and m_items.
 */
#include "recorddesk/scoring/Frm_zkpfsz.h"

#include "recorddesk/scoring/cataloguecells.h"

#include "core/ui/namedwidget.h"
#include "platform/messageservice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using CatalogueCells::cell;
using CatalogueCells::checkCell;
using CatalogueCells::numberText;

namespace {

// Gives the grids a common start: single selection of whole rows and no editing. A width of 0 or
// less, or a column beyond the list of widths, keeps Qt's default width.
QTableWidget *makeGrid(QWidget *parent, const QString &name, const QStringList &headers, const QList<int> &widths)
{
    auto *grid = makeNamed<QTableWidget>(parent, name);
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < widths.size(); ++column)
        if (widths.at(column) > 0)
            grid->setColumnWidth(column, widths.at(column));
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

// One row under the grid, its columns as wide as the grid's and moving with it.
QTableWidget *makeFooter(QWidget *parent, const QString &name, QTableWidget *grid)
{
    auto *footer = makeNamed<QTableWidget>(parent, name);
    footer->setRowCount(1);
    footer->setColumnCount(grid->columnCount());
    footer->horizontalHeader()->hide();
    footer->verticalHeader()->setVisible(false);
    // The grid shows no row numbers either, so the footer's columns stand under the grid's.
    grid->verticalHeader()->setVisible(false);
    footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    footer->setSelectionMode(QAbstractItemView::NoSelection);
    // The hidden bar still holds a scroll position, which the connection below sets from the
    // grid's bar. The footer has no bar of its own to drag, so the link runs one way.
    footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer->setFixedHeight(24);
    footer->verticalHeader()->setDefaultSectionSize(22);
    for (int column = 0; column < grid->columnCount(); ++column) {
        // Copies the widths set so far; later changes arrive through sectionResized. The items
        // made here let the footer texts be set without a null test.
        footer->setColumnWidth(column, grid->columnWidth(column));
        footer->setItem(0, column, new QTableWidgetItem);
    }
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, footer,
                     [footer](int column, int, int width) { footer->setColumnWidth(column, width); });
    QObject::connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, footer->horizontalScrollBar(),
                     &QScrollBar::setValue);
    return footer;
}

// Creates a named button and appends it to the row; the order of the calls is the order in the
// layout.
QPushButton *button(QWidget *parent, QHBoxLayout *row, const QString &name, const QString &caption)
{
    auto *b = makeNamed<QPushButton>(parent, name);
    b->setText(caption);
    row->addWidget(b);
    return b;
}

} // namespace

// The three build methods come first because the layouts below take over the grids, footers and
// buttons they create. FormCreate comes last, when the footers it fills and the connections exist.
Tfm_zkpfsz::Tfm_zkpfsz(QWidget *owner, TDataBase &db) : QDialog(owner), m_db(db)
{
    setObjectName(QStringLiteral("fm_zkpfsz"));
    setWindowTitle(QStringLiteral("质控评分设置"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    buildGrades();
    buildItems();
    buildRules();
    auto *grades = makeNamed<QGroupBox>(this, QStringLiteral("grp_grades"));
    grades->setTitle(QStringLiteral("病历评分等级设置"));
    (new QVBoxLayout(grades))->addWidget(grd_grades);
    grd_grades->setMinimumHeight(130);

    auto *items = makeNamed<QGroupBox>(this, QStringLiteral("grp_items"));
    items->setTitle(QStringLiteral("质控评分项目"));
    auto *itemLayout = new QVBoxLayout(items);
    // No spacing, so that the footer touches its grid; the gap above the buttons is added by hand
    // further down.
    itemLayout->setSpacing(0);
    itemLayout->addWidget(grd_items, 1);
    itemLayout->addWidget(grd_itemsFooter);
    auto *itemButtons = new QHBoxLayout;
    for (QPushButton *b : {btn_itemAdd, btn_itemEdit, btn_itemSave, btn_itemCancel, btn_itemDelete})
        itemButtons->addWidget(b);
    itemLayout->addSpacing(4);
    itemLayout->addLayout(itemButtons);

    auto *rules = makeNamed<QGroupBox>(this, QStringLiteral("grp_rules"));
    rules->setTitle(QStringLiteral("质控评分项目明细"));
    auto *ruleLayout = new QVBoxLayout(rules);
    ruleLayout->setSpacing(0);
    ruleLayout->addWidget(grd_rules, 1);
    ruleLayout->addWidget(grd_rulesFooter);
    auto *ruleButtons = new QHBoxLayout;
    ruleButtons->addStretch(1);
    for (QPushButton *b : {btn_ruleAdd, btn_ruleEdit, btn_ruleSave, btn_ruleCancel, btn_ruleDelete})
        ruleButtons->addWidget(b);
    ruleLayout->addSpacing(4);
    ruleLayout->addLayout(ruleButtons);

    auto *lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(items);
    lower->addWidget(rules);
    // Extra width goes to the rules on the right, whose content column needs it most.
    lower->setStretchFactor(1, 1);
    items->setMinimumWidth(330);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grades);
    layout->addWidget(lower, 1);
    resize(1000, 680);
    setWindowState(windowState() | Qt::WindowMaximized);
    FormCreate();
}

void Tfm_zkpfsz::buildGrades()
{
    grd_grades = makeGrid(this, QStringLiteral("grd_grades"),
                          {QStringLiteral("等级名称"), QStringLiteral("最大值"), QStringLiteral("最小值"),
                           QStringLiteral("扣分值")},
                          {70, 70, 70, 70});
    // Unlike the other two grids this one has no edit buttons, so single cells are selected and
    // open for typing right away.
    grd_grades->setSelectionBehavior(QAbstractItemView::SelectItems);
    grd_grades->setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(grd_grades, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading)
            return;
        // Only notes the row. Storing waits until it is left, so that a grade isn't written while
        // half of its cells are still empty.
        m_changedGrades.insert(item->row());
        // Typing into the empty last row opens the next one.
        if (item->row() == grd_grades->rowCount() - 1 && !item->text().trimmed().isEmpty())
            addGradeRow();
    });
    // Moves between cells of one row arrive here too; gradeRowLeft sorts them out by comparing the
    // two rows.
    connect(grd_grades, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) { gradeRowLeft(row, previous); });
}

void Tfm_zkpfsz::buildItems()
{
    grd_items = makeGrid(this, QStringLiteral("grd_items"),
                         {QStringLiteral("项目编号"), QStringLiteral("项目名称"), QStringLiteral("总分"),
                          QStringLiteral("状态")},
                         {67, 130, 57, 33});
    grd_itemsFooter = makeFooter(this, QStringLiteral("grd_itemsFooter"), grd_items);
    grd_itemsFooter->item(0, ItemNumber)->setText(QStringLiteral("小计:"));
    auto *row = new QHBoxLayout;
    btn_itemAdd = button(this, row, QStringLiteral("btn_itemAdd"), QStringLiteral("新  增"));
    btn_itemEdit = button(this, row, QStringLiteral("btn_itemEdit"), QStringLiteral("修  改"));
    btn_itemSave = button(this, row, QStringLiteral("btn_itemSave"), QStringLiteral("保  存"));
    btn_itemCancel = button(this, row, QStringLiteral("btn_itemCancel"), QStringLiteral("取  消"));
    btn_itemDelete = button(this, row, QStringLiteral("btn_itemDelete"), QStringLiteral("删  除"));
    // The layout served only to satisfy button(). Deleting it leaves its widgets alive, and the
    // constructor puts them into the group's own row.
    delete row;
    connect(btn_itemAdd, &QPushButton::clicked, this, [this] { startItem(State::Insert); });
    connect(btn_itemEdit, &QPushButton::clicked, this, [this] { startItem(State::Edit); });
    connect(btn_itemSave, &QPushButton::clicked, this, &Tfm_zkpfsz::saveItem);
    connect(btn_itemCancel, &QPushButton::clicked, this, &Tfm_zkpfsz::cancelItem);
    connect(btn_itemDelete, &QPushButton::clicked, this, &Tfm_zkpfsz::deleteItem);
    // Qt lets the lambda take fewer arguments than the signal sends; only the new row matters
    // here.
    connect(grd_items, &QTableWidget::currentCellChanged, this,
            [this](int row) { itemRowChanged(row); });
}

void Tfm_zkpfsz::buildRules()
{
    grd_rules = makeGrid(this, QStringLiteral("grd_rules"),
                         {QStringLiteral("扣分内容"), QStringLiteral("扣分类型"), QStringLiteral("扣分标准"),
                          QStringLiteral("扣分分数"), QStringLiteral("状态")},
                         {335, 80, 90, 70, 38});
    grd_rulesFooter = makeFooter(this, QStringLiteral("grd_rulesFooter"), grd_rules);
    grd_rulesFooter->item(0, RuleContent)->setText(QStringLiteral("小计:"));
    auto *row = new QHBoxLayout;
    btn_ruleAdd = button(this, row, QStringLiteral("btn_ruleAdd"), QStringLiteral("新  增"));
    btn_ruleEdit = button(this, row, QStringLiteral("btn_ruleEdit"), QStringLiteral("修  改"));
    btn_ruleSave = button(this, row, QStringLiteral("btn_ruleSave"), QStringLiteral("保  存"));
    btn_ruleCancel = button(this, row, QStringLiteral("btn_ruleCancel"), QStringLiteral("取  消"));
    btn_ruleDelete = button(this, row, QStringLiteral("btn_ruleDelete"), QStringLiteral("删  除"));
    // As with the items, only the temporary layout goes; the buttons belong to the dialog.
    delete row;
    connect(btn_ruleAdd, &QPushButton::clicked, this, [this] { startRule(State::Insert); });
    connect(btn_ruleEdit, &QPushButton::clicked, this, [this] { startRule(State::Edit); });
    connect(btn_ruleSave, &QPushButton::clicked, this, &Tfm_zkpfsz::saveRule);
    connect(btn_ruleCancel, &QPushButton::clicked, this, &Tfm_zkpfsz::cancelRule);
    connect(btn_ruleDelete, &QPushButton::clicked, this, &Tfm_zkpfsz::deleteRule);
    connect(grd_rules, &QTableWidget::currentCellChanged, this, [this](int row) { ruleRowChanged(row); });
}

void Tfm_zkpfsz::FormCreate()
{
    LoadGrades();
    // Ends by loading the details of the selected item, so the rules need no call of their own.
    LoadItems();
}

// QDialog sends accept, reject and the window's close button through done, so this one override
// sees them all.
void Tfm_zkpfsz::done(int result)
{
    const int row = grd_grades->currentRow();
    // A grade row is otherwise stored on being left, so the current one can still be pending. If
    // storing it is refused, the dialog stays open and the entry isn't lost.
    if (row >= 0 && m_changedGrades.contains(row) && !storeGradeRow(row))
        return;
    QDialog::done(result);
}

// Grades.

void Tfm_zkpfsz::LoadGrades()
{
    // Covers the setText calls and the move of the current cell below, which would otherwise mark
    // loaded rows as changed or try to store them.
    m_loading = true;
    m_grades = ScoringCatalogue::Grades(m_db);
    m_gradeNames.clear();
    grd_grades->setRowCount(0);
    for (const ScoringCatalogue::Grade &grade : m_grades) {
        m_gradeNames.append(grade.name);
        // Rows are appended in the order of m_grades, so storeGradeRow can use the grid row as an
        // index into it.
        addGradeRow();
        const int row = grd_grades->rowCount() - 1;
        grd_grades->item(row, 0)->setText(grade.name);
        grd_grades->item(row, 1)->setText(numberText(grade.maximum));
        grd_grades->item(row, 2)->setText(numberText(grade.minimum));
        grd_grades->item(row, 3)->setText(numberText(grade.deduction));
    }
    // The empty row for a new grade: with four grades the grid has five rows, and row 4 has no
    // entry in m_grades.
    addGradeRow();
    m_changedGrades.clear();
    grd_grades->setCurrentCell(0, 0);
    m_loading = false;
}

void Tfm_zkpfsz::addGradeRow()
{
    // Also called from the itemChanged handler, so the new cells must not fire that signal again.
    // The view still follows, as the model's own signals aren't blocked.
    const QSignalBlocker blocker(grd_grades);
    const int row = grd_grades->rowCount();
    grd_grades->insertRow(row);
    for (int column = 0; column < grd_grades->columnCount(); ++column)
        grd_grades->setItem(row, column, new QTableWidgetItem);
}

// True means the row needs no more attention: unchanged, left empty or stored. False means the
// store was refused and the user has been told.
bool Tfm_zkpfsz::storeGradeRow(int row)
{
    if (!m_changedGrades.contains(row))
        return true;
    auto text = [this, row](int column) {
        const QTableWidgetItem *item = grd_grades->item(row, column);
        return item ? item->text().trimmed() : QString();
    };
    ScoringCatalogue::Grade grade;
    // Starting from the loaded grade keeps its seq, which below tells an existing grade from a new
    // one.
    if (row < m_grades.size())
        grade = m_grades.at(row);
    grade.name = text(0);
    grade.maximum = text(1);
    grade.minimum = text(2);
    grade.deduction = text(3);
    // A new row left empty is no grade.
    if (grade.seq == 0 && grade.name.isEmpty() && text(1).isEmpty() && text(2).isEmpty() && text(3).isEmpty()) {
        m_changedGrades.remove(row);
        return true;
    }
    const ScoringCatalogue::Outcome outcome = ScoringCatalogue::StoreGrade(m_db, grade);
    // The row stays in m_changedGrades, so leaving it or closing the dialog tries again.
    if (outcome != ScoringCatalogue::Outcome::Stored) {
        MessageService::warn(QStringLiteral("提示"), ScoringCatalogue::OutcomeText(outcome));
        return false;
    }
    // Fills the list up to this row. With four grades, storing row 4 appends one entry and then
    // overwrites it; a blank row skipped on the way gets a default grade, which keeps the indexes
    // aligned.
    while (m_grades.size() <= row)
        m_grades.append(ScoringCatalogue::Grade());
    m_grades[row] = grade;
    m_changedGrades.remove(row);
    return true;
}

void Tfm_zkpfsz::gradeRowLeft(int row, int previous)
{
    // The order matters: storeGradeRow runs last, and only for a real change of row outside
    // loading. When it succeeds nothing is left to do.
    if (m_loading || previous < 0 || row == previous || storeGradeRow(previous))
        return;
    // The store was refused, so the selection goes back to the row at fault. Without the blocker
    // this move would call the handler again for the row just entered.
    const QSignalBlocker blocker(grd_grades);
    grd_grades->setCurrentCell(previous, 0);
}

// Items.

void Tfm_zkpfsz::LoadItems(const QString &current)
{
    m_loading = true;
    m_items = ScoringCatalogue::Items(m_db);
    // Emptying the grid first discards the old cells, along with an unsaved new row and the flags
    // opened for editing.
    grd_items->setRowCount(0);
    grd_items->setRowCount(int(m_items.size()));
    // The first row is the fallback when current isn't found, and -1 stands for an empty list.
    int currentRow = m_items.isEmpty() ? -1 : 0;
    for (int row = 0; row < m_items.size(); ++row) {
        const ScoringCatalogue::Item &item = m_items.at(row);
        grd_items->setItem(row, ItemNumber, cell(item.number));
        grd_items->setItem(row, ItemName, cell(item.name));
        grd_items->setItem(row, ItemTotal, cell(numberText(item.total)));
        grd_items->setItem(row, ItemInUse, checkCell(item.inUse));
        if (item.number == current)
            currentRow = row;
    }
    // Must be reset before currentItem is asked, since that answers only in the Browse state.
    m_itemState = State::Browse;
    m_itemRow = -1;
    m_loading = false;
    // Runs with m_loading off, so a real change of row already reaches itemRowChanged.
    grd_items->setCurrentCell(currentRow, ItemNumber);
    itemFooter();
    setItemButtons();
    // Also needed when the list is empty: the current cell then doesn't change, no signal comes,
    // and the rules of the former item would stay on screen.
    LoadDetails(currentItem());
}

QString Tfm_zkpfsz::currentItem() const
{
    // While an item is edited or added none counts as current. That also makes deleteItem end at
    // once, and a new row has no number in m_items to return.
    const int row = m_itemState == State::Browse ? grd_items->currentRow() : -1;
    return row >= 0 && row < m_items.size() ? m_items.at(row).number : QString();
}

void Tfm_zkpfsz::itemRowChanged(int row)
{
    if (m_loading)
        return;
    if (m_itemState != State::Browse) {
        // The row being edited stays current until it is stored or dropped.
        if (row != m_itemRow) {
            // Going back to the edited row would otherwise fire this handler once more.
            const QSignalBlocker blocker(grd_items);
            grd_items->setCurrentCell(m_itemRow, ItemNumber);
        }
        return;
    }
    // A rule belongs to the item being left, so its unfinished edit is dropped before other
    // details are loaded.
    if (m_ruleState != State::Browse)
        cancelRule();
    LoadDetails(currentItem());
}

void Tfm_zkpfsz::startItem(State state)
{
    // Editing needs a selected row, while adding also works on an empty list.
    if (state == State::Edit && grd_items->currentRow() < 0)
        return;
    if (m_ruleState != State::Browse)
        cancelRule();
    m_itemState = state;
    if (state == State::Insert) {
        // Keeps itemRowChanged quiet while the row and its cells are being put together.
        m_loading = true;
        // The new row comes after the loaded ones, so it has no counterpart in m_items. That is
        // why saveItem and cancelItem look there only in the Edit state.
        m_itemRow = grd_items->rowCount();
        grd_items->insertRow(m_itemRow);
        grd_items->setItem(m_itemRow, ItemNumber, cell(QString()));
        grd_items->setItem(m_itemRow, ItemName, cell(QString()));
        grd_items->setItem(m_itemRow, ItemTotal, cell(QString()));
        grd_items->setItem(m_itemRow, ItemInUse, checkCell(true));
        grd_items->setCurrentCell(m_itemRow, ItemNumber);
        m_loading = false;
    } else {
        m_itemRow = grd_items->currentRow();
    }
    const Qt::ItemFlags editable = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    // An item's number stays with its rules: it is typed once, for a new item.
    if (state == State::Insert)
        grd_items->item(m_itemRow, ItemNumber)->setFlags(editable);
    grd_items->item(m_itemRow, ItemName)->setFlags(editable);
    grd_items->item(m_itemRow, ItemTotal)->setFlags(editable);
    grd_items->item(m_itemRow, ItemInUse)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // This opens the whole grid; itemRowChanged holds the selection on m_itemRow until the edit
    // ends.
    grd_items->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Starts typing in the first cell open to the user: the number for a new item, the name for an
    // existing one.
    grd_items->editItem(grd_items->item(m_itemRow, state == State::Insert ? ItemNumber : ItemName));
    setItemButtons();
    // Passes no item, so the rules grid isn't tied to an item that is still being changed.
    LoadDetails(QString());
}

void Tfm_zkpfsz::saveItem()
{
    if (m_itemState == State::Browse)
        return;
    // Ends an editor still open, so that its text counts.
    grd_items->setCurrentCell(m_itemRow, ItemInUse);
    ScoringCatalogue::Item item;
    item.number = grd_items->item(m_itemRow, ItemNumber)->text().trimmed();
    item.name = grd_items->item(m_itemRow, ItemName)->text();
    item.total = grd_items->item(m_itemRow, ItemTotal)->text().trimmed();
    item.inUse = grd_items->item(m_itemRow, ItemInUse)->checkState() == Qt::Checked;
    // The number under which the item was loaded, or empty for a new one, which lets StoreItem
    // tell the two cases apart.
    const QString original = m_itemState == State::Edit ? m_items.at(m_itemRow).number : QString();
    const ScoringCatalogue::Outcome outcome = ScoringCatalogue::StoreItem(m_db, item, original);
    // A refusal leaves state, row and typed text as they are, so the user can correct the entry
    // and save again.
    if (outcome != ScoringCatalogue::Outcome::Stored) {
        MessageService::warn(QStringLiteral("提示"), ScoringCatalogue::OutcomeText(outcome));
        return;
    }
    grd_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Returns to Browse and selects the item by its number, wherever the reloaded order puts it.
    LoadItems(item.number);
}

void Tfm_zkpfsz::cancelItem()
{
    if (m_itemState == State::Browse)
        return;
    // Taken as a copy because LoadItems replaces m_items. After a cancelled new item it is empty,
    // and the first row is normally selected.
    const QString current = m_itemState == State::Edit ? m_items.at(m_itemRow).number : QString();
    grd_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LoadItems(current);
}

void Tfm_zkpfsz::deleteItem()
{
    const QString item = currentItem();
    // Covers both no selected row and an item still being edited.
    if (item.isEmpty())
        return;
    if (MessageService::ask({QStringLiteral("提示"), QStringLiteral("是否删除当前记录?"), MessageIcon::Information,
                             {MessageButton::Ok, MessageButton::Cancel}})
        != MessageButton::Ok)
        return;
    // The outcome Stored stands for a successful deletion here; a plain failure gets its own
    // wording below.
    const ScoringCatalogue::Outcome outcome = ScoringCatalogue::DeleteItem(m_db, item);
    if (outcome != ScoringCatalogue::Outcome::Stored) {
        MessageService::warn(QStringLiteral("提示"), outcome == ScoringCatalogue::Outcome::Failed
                                                        ? QStringLiteral("删除失败")
                                                        : ScoringCatalogue::OutcomeText(outcome));
        return;
    }
    const int row = grd_items->currentRow();
    // m_items still contains the deleted item, so row + 1 is its follower. Of A, B and C, deleting
    // B (row 1) selects C, since 2 < 3; deleting C finds no follower and falls back to the first
    // row. The conditional yields a copy, which outlives the reload of m_items.
    LoadItems(row + 1 < m_items.size() ? m_items.at(row + 1).number : QString());
}

void Tfm_zkpfsz::setItemButtons()
{
    // Save and cancel are open exactly when add, edit and delete are not, so a second edit can't
    // begin over a running one.
    const bool browsing = m_itemState == State::Browse;
    btn_itemAdd->setEnabled(browsing);
    btn_itemEdit->setEnabled(browsing);
    btn_itemDelete->setEnabled(browsing);
    btn_itemSave->setEnabled(!browsing);
    btn_itemCancel->setEnabled(!browsing);
}

// Sums the loaded items whether in use or not, and a missing total adds nothing. It reads m_items
// rather than the cells, so typed values count only after saving and reloading.
void Tfm_zkpfsz::itemFooter()
{
    double total = 0;
    for (const ScoringCatalogue::Item &item : m_items)
        if (item.total.isValid() && !item.total.isNull())
            total += item.total.toDouble();
    grd_itemsFooter->item(0, ItemName)->setText(QString::number(m_items.size()));
    // Fifteen digits hide the remainder of binary addition: 0.1 + 0.2 is shown as "0.3". The
    // default of six digits would cut longer totals short.
    grd_itemsFooter->item(0, ItemTotal)->setText(QString::number(total, 'g', 15));
}

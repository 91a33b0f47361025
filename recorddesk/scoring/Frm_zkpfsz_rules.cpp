/*
 * Fills the rule grid of the current item and lets one row at a time be added, changed or deleted.
 * Starting an edit puts choosers and editable cells into that row; saving, cancelling and deleting
 * all end in LoadDetails, which reads the rules again and returns the grid to browsing. Row n of
 * the grid is entry n of m_rules, except for a row being added, which lies past the end of the
 * list. m_ruleRow is -1 while browsing, and the choosers are then null.
 */
#include "recorddesk/scoring/Frm_zkpfsz.h"

#include "recorddesk/scoring/cataloguecells.h"

#include "platform/messageservice.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

using CatalogueCells::cell;
using CatalogueCells::numberText;

namespace {

// The position in this list is the kind number that is stored, so reordering the names would
// change the meaning of existing rules.
const QStringList kKinds{QStringLiteral("一次性"), QStringLiteral("计算型"), QStringLiteral("评级型")};

QString kindText(int kind)
{
    // A kind outside the list is shown as its number: 5 appears as "5".
    return kind >= 0 && kind < kKinds.size() ? kKinds.at(kind) : QString::number(kind);
}

} // namespace

void Tfm_zkpfsz::ruleRowChanged(int row)
{
    // The row being edited holds the current cell until it is saved or cancelled. The blocker
    // keeps the move back from being signalled as another row change.
    if (m_ruleState != State::Browse && row != m_ruleRow) {
        const QSignalBlocker blocker(grd_rules);
        grd_rules->setCurrentCell(m_ruleRow, RuleContent);
    }
    setRuleButtons();
}

QString Tfm_zkpfsz::NextDetailCode(const QString &item) const
{
    return ScoringCatalogue::NextDetailCode(m_db, item);
}

void Tfm_zkpfsz::LoadDetails(const QString &item, const QString &current)
{
    m_rules = item.isEmpty() ? QList<ScoringCatalogue::Rule>() : ScoringCatalogue::Rules(m_db, item);
    const QSignalBlocker blocker(grd_rules);
    // Going through zero rows drops the old cells together with any choosers left in the edited
    // row.
    grd_rules->setRowCount(0);
    grd_rules->setRowCount(int(m_rules.size()));
    // The first row is current unless a rule with the wanted number turns up; -1 leaves an empty
    // grid without a current cell.
    int currentRow = m_rules.isEmpty() ? -1 : 0;
    for (int row = 0; row < m_rules.size(); ++row) {
        const ScoringCatalogue::Rule &rule = m_rules.at(row);
        grd_rules->setItem(row, RuleContent, cell(rule.content));
        grd_rules->setItem(row, RuleKind, cell(kindText(rule.kind)));
        grd_rules->setItem(row, RuleStandard, cell(rule.standard));
        grd_rules->setItem(row, RulePoints, cell(numberText(rule.points)));
        grd_rules->setItem(row, RuleInUse, CatalogueCells::checkCell(rule.inUse));
        if (rule.number == current)
            currentRow = row;
    }
    grd_rules->setCurrentCell(currentRow, RuleContent);
    m_ruleState = State::Browse;
    m_ruleRow = -1;
    grd_rules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ruleFooter();
    setRuleButtons();
}

QComboBox *Tfm_zkpfsz::KindChooser() const
{
    return m_ruleRow >= 0 ? qobject_cast<QComboBox *>(grd_rules->cellWidget(m_ruleRow, RuleKind)) : nullptr;
}

QComboBox *Tfm_zkpfsz::GradeChooser() const
{
    // Null also while a row of another kind is edited, which is how the callers tell a chosen
    // grade from typed text.
    return m_ruleRow >= 0 ? qobject_cast<QComboBox *>(grd_rules->cellWidget(m_ruleRow, RuleStandard)) : nullptr;
}

void Tfm_zkpfsz::startRule(State state)
{
    if (m_itemState != State::Browse)
        return;
    if (state == State::Insert && m_items.isEmpty()) {
        MessageService::warn(QStringLiteral("提示"), QStringLiteral("请选择质控评分项目"));
        return;
    }
    if (currentItem().isEmpty() || (state == State::Edit && grd_rules->currentRow() < 0))
        return;
    m_ruleState = state;
    const QSignalBlocker blocker(grd_rules);
    if (state == State::Insert) {
        // The row count before the insertion is the index of the new row: with three rules it is
        // 3, one past the last entry of m_rules, so that list may be indexed by m_ruleRow only in
        // the Edit state.
        m_ruleRow = grd_rules->rowCount();
        grd_rules->insertRow(m_ruleRow);
        for (int column = RuleContent; column <= RuleInUse; ++column)
            grd_rules->setItem(m_ruleRow, column, cell(column == RuleKind ? kindText(0) : QString()));
        grd_rules->item(m_ruleRow, RuleInUse)->setCheckState(Qt::Checked);
        grd_rules->setCurrentCell(m_ruleRow, RuleContent);
    } else {
        m_ruleRow = grd_rules->currentRow();
    }
    const Qt::ItemFlags editable = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    // Only this row's cells become editable, so the edit triggers switched on below open no editor
    // in the other rows.
    for (int column : {int(RuleContent), int(RuleStandard), int(RulePoints)})
        grd_rules->item(m_ruleRow, column)->setFlags(editable);
    grd_rules->item(m_ruleRow, RuleInUse)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    auto *kind = new QComboBox(grd_rules);
    kind->setObjectName(QStringLiteral("cbo_kind"));
    kind->addItems(kKinds);
    // A stored kind outside 0 to 2 is clamped, so the chooser starts with a valid choice: 5
    // selects the last kind.
    kind->setCurrentIndex(state == State::Insert ? 0 : qBound(0, m_rules.at(m_ruleRow).kind, 2));
    grd_rules->setCellWidget(m_ruleRow, RuleKind, kind);
    connect(kind, &QComboBox::currentIndexChanged, this, &Tfm_zkpfsz::ADOQuery2KFKINDChange);
    // The index was set before the signal was connected, so the standard cell is brought into line
    // by hand. The chooser must already be in the grid, because KindChooser looks it up there.
    ADOQuery2KFKINDChange();
    grd_rules->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grd_rules->editItem(grd_rules->item(m_ruleRow, RuleContent));
    setRuleButtons();
}

void Tfm_zkpfsz::ADOQuery2KFKINDChange()
{
    QComboBox *kind = KindChooser();
    if (!kind)
        return;
    QTableWidgetItem *standard = grd_rules->item(m_ruleRow, RuleStandard);
    if (kind->currentIndex() == 2) {
        // A grade chooser already in place is kept, along with its selection.
        if (GradeChooser())
            return;
        auto *grades = new QComboBox(grd_rules);
        grades->setObjectName(QStringLiteral("cbo_grade"));
        grades->addItems(m_gradeNames);
        // A standard that is not among the grade names gives -1, so nothing is selected and the
        // chooser's text is empty.
        grades->setCurrentIndex(int(m_gradeNames.indexOf(standard->text())));
        grd_rules->setCellWidget(m_ruleRow, RuleStandard, grades);
    } else if (GradeChooser()) {
        // The cell beneath never received the chosen grade, so its earlier text shows again.
        grd_rules->removeCellWidget(m_ruleRow, RuleStandard);
    }
}

void Tfm_zkpfsz::saveRule()
{
    if (m_ruleState == State::Browse)
        return;
    // Leaving the text cell closes its open editor and commits what was typed; without this the
    // last entry would be missing from the values read below.
    grd_rules->setCurrentCell(m_ruleRow, RuleInUse);
    ScoringCatalogue::Rule rule;
    if (m_ruleState == State::Edit)
        rule.number = m_rules.at(m_ruleRow).number;
    rule.item = currentItem();
    rule.content = grd_rules->item(m_ruleRow, RuleContent)->text();
    rule.kind = KindChooser() ? KindChooser()->currentIndex() : 0;
    rule.standard = GradeChooser() ? GradeChooser()->currentText() : grd_rules->item(m_ruleRow, RuleStandard)->text();
    rule.points = grd_rules->item(m_ruleRow, RulePoints)->text().trimmed();
    rule.inUse = grd_rules->item(m_ruleRow, RuleInUse)->checkState() == Qt::Checked;
    const ScoringCatalogue::Outcome outcome = ScoringCatalogue::StoreRule(m_db, rule, m_gradeNames);
    // On failure the row stays in its editing state with its contents, so the user can correct it
    // and save again.
    if (outcome != ScoringCatalogue::Outcome::Stored) {
        MessageService::warn(QStringLiteral("提示"), ScoringCatalogue::OutcomeText(outcome));
        return;
    }
    LoadDetails(rule.item, rule.number);
}

void Tfm_zkpfsz::cancelRule()
{
    if (m_ruleState == State::Browse)
        return;
    // The number is taken before LoadDetails replaces m_rules. A row being added has no entry
    // there, so cancelling it names no rule to return to.
    const QString current = m_ruleState == State::Edit ? m_rules.at(m_ruleRow).number : QString();
    LoadDetails(currentItem(), current);
}

void Tfm_zkpfsz::deleteRule()
{
    const int row = grd_rules->currentRow();
    if (m_ruleState != State::Browse || row < 0 || row >= m_rules.size())
        return;
    if (MessageService::ask({QStringLiteral("提示"), QStringLiteral("是否删除当前记录?"), MessageIcon::Information,
                             {MessageButton::Ok, MessageButton::Cancel}})
        != MessageButton::Ok)
        return;
    if (ScoringCatalogue::DeleteRule(m_db, m_rules.at(row).number) != ScoringCatalogue::Outcome::Stored) {
        MessageService::warn(QStringLiteral("提示"), QStringLiteral("删除失败"));
        return;
    }
    // The rule after the deleted one becomes current: of A, B and C, deleting B selects C, while
    // deleting C falls back to the first row.
    LoadDetails(currentItem(), row + 1 < m_rules.size() ? m_rules.at(row + 1).number : QString());
}

void Tfm_zkpfsz::setRuleButtons()
{
    const bool browsing = m_ruleState == State::Browse;
    // An item being edited has no rules to work on until it is stored.
    const bool itemBrowsing = m_itemState == State::Browse;
    btn_ruleAdd->setEnabled(browsing && itemBrowsing);
    btn_ruleEdit->setEnabled(browsing && itemBrowsing);
    btn_ruleDelete->setEnabled(browsing && itemBrowsing);
    btn_ruleSave->setEnabled(!browsing);
    btn_ruleCancel->setEnabled(!browsing);
}

void Tfm_zkpfsz::ruleFooter()
{
    // Counts the loaded rules, so a row still being added is not included.
    grd_rulesFooter->item(0, RuleKind)->setText(QString::number(m_rules.size()));
}

#pragma once

#include "recorddesk/scoring/scoringcatalogue.h"

#include <QDialog>
#include <QSet>
#include <QStringList>

class QComboBox;
class QPushButton;
class QTableWidget;
class TDataBase;

// "质控评分设置": the scoring catalogue. The grade bands are edited in place and stored when their
// row is left; the items and the rules of the current item change only through their five buttons,
// which follow each grid's state (browsing, or editing one row).
class Tfm_zkpfsz : public QDialog {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };
    enum ItemColumn { ItemNumber, ItemName, ItemTotal, ItemInUse };
    enum RuleColumn { RuleContent, RuleKind, RuleStandard, RulePoints, RuleInUse };

    Tfm_zkpfsz(QWidget *owner, TDataBase &db);

    QString NextDetailCode(const QString &item) const;
    // The rule row's kind chooser changed: by grade (2) the standard is one of the grade names.
    void ADOQuery2KFKINDChange();

    State ItemState() const { return m_itemState; }
    State RuleState() const { return m_ruleState; }
    const QStringList &GradeNames() const { return m_gradeNames; }
    // The kind chooser and the grade chooser of the rule row being edited; null otherwise.
    QComboBox *KindChooser() const;
    QComboBox *GradeChooser() const;

    QTableWidget *grd_grades;
    QTableWidget *grd_items;
    QTableWidget *grd_itemsFooter;
    QTableWidget *grd_rules;
    QTableWidget *grd_rulesFooter;
    QPushButton *btn_itemAdd, *btn_itemEdit, *btn_itemSave, *btn_itemCancel, *btn_itemDelete;
    QPushButton *btn_ruleAdd, *btn_ruleEdit, *btn_ruleSave, *btn_ruleCancel, *btn_ruleDelete;

    void done(int result) override;

private:
    void buildGrades();
    void buildItems();
    void buildRules();
    void FormCreate();

    void LoadGrades();
    void addGradeRow();
    // Stores the grade row when it was changed; false (the row kept) when it could not be stored.
    bool storeGradeRow(int row);
    void gradeRowLeft(int row, int previous);

    void LoadItems(const QString &current = QString());
    void itemRowChanged(int row);
    void startItem(State state);
    void saveItem();
    void cancelItem();
    void deleteItem();
    void setItemButtons();
    void itemFooter();

    void LoadDetails(const QString &item, const QString &current = QString());
    void ruleRowChanged(int row);
    void startRule(State state);
    void saveRule();
    void cancelRule();
    void deleteRule();
    void setRuleButtons();
    void ruleFooter();
    QString currentItem() const;

    TDataBase &m_db;
    QStringList m_gradeNames;
    QList<ScoringCatalogue::Grade> m_grades;
    QSet<int> m_changedGrades;
    QList<ScoringCatalogue::Item> m_items;
    QList<ScoringCatalogue::Rule> m_rules;
    State m_itemState = State::Browse;
    State m_ruleState = State::Browse;
    int m_itemRow = -1; // the row being edited
    int m_ruleRow = -1;
    bool m_loading = false;
};

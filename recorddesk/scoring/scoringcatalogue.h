#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDataBase;

// The catalogue the score sheets are made from, without widgets: the grade bands, the scoring items
// and the deduction rules of each item, with the checks a row must pass before it is stored.
namespace ScoringCatalogue {

struct Grade {
    int seq = 0;          // 0: not stored yet
    QString name;         // DJMC
    QVariant maximum;     // MAXVALUE
    QVariant minimum;     // MINVALUE
    QVariant deduction;   // KF
};

struct Item {
    QString number;       // XMBH, two characters
    QString name;         // XMMC
    QVariant total;       // XMZF
    bool inUse = false;   // ZT
};

struct Rule {
    QString number;       // XMMXBH: the item number and two digits
    QString item;         // XMBH
    QString content;      // XMMXMC
    QString standard;     // KFBZ
    int kind = 0;         // KFKIND: 0 once, 1 counted, 2 by grade
    QVariant points;      // KFFS
    bool inUse = false;   // ZT
};

enum class Outcome {
    Stored,
    Failed,          // a statement failed (the runner has reported it)
    BadItemNumber,   // not two characters
    ItemNumberTaken,
    ItemHasRules,
    BadStandard,     // kind 0 without a number as standard
    BadPoints,       // kind 1 without a number as points
    BadGrade,        // kind 2 without a grade name as standard
    RulesFull,       // the item has rule 99 (or lines under it)
    BadGradeRow      // a grade without name, or with bounds or deduction that are no numbers
};

// Our text for an outcome other than Stored and Failed.
QString OutcomeText(Outcome outcome);

QList<Grade> Grades(TDataBase &db);
// Inserts (seq 0, then given its seq) or updates the grade.
Outcome StoreGrade(TDataBase &db, Grade &grade);

QList<Item> Items(TDataBase &db);
// originalNumber: the number of the stored row edited; empty for a new item.
Outcome StoreItem(TDataBase &db, const Item &item, const QString &originalNumber);
Outcome DeleteItem(TDataBase &db, const QString &number);

QList<Rule> Rules(TDataBase &db, const QString &item);
// The number of a new rule of the item: one above the largest two digits among the item's rules and
// the score lines under its numbers, compared as numbers; "" past 99.
QString NextDetailCode(TDataBase &db, const QString &item);
// A new rule (empty number) takes NextDetailCode inside its transaction, once more when another seat
// stored that number first; the rule always goes to rule.item. gradeNames: the standards of kind 2.
Outcome StoreRule(TDataBase &db, Rule &rule, const QStringList &gradeNames);
Outcome DeleteRule(TDataBase &db, const QString &number);

} // namespace ScoringCatalogue

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class TDataBase;

// One admission's quality-control score sheet without widgets: the rules in use with their items,
// the grade bands, the tally of the deducted points and the stored result with its lines.
namespace ScoreSheet {

// A rule in use (ZYEmr_ZKPFXMMX with ZT not 0) joined with its item (ZYEmr_ZKPFXM).
struct Rule {
    QString itemName;  // XMMC
    QString number;    // XMMXBH
    QString content;   // XMMXMC
    QString standard;  // KFBZ
    int kind = 0;      // KFKIND: 0 once, 1 counted, 2 by grade
    double points = 0; // KFFS: points per unit of a counted rule
};

// A grade band of ZYEmr_ZKPFDJ.
struct Grade {
    QString name;      // DJMC
    double minimum = 0;
    double maximum = 0;
    int deduction = 0; // KF
};

// One line of ZYEmr_ZKPFMX; a null count or deduction is stored without value.
struct Line {
    QString rule;
    bool ticked = false;
    QVariant count;      // int
    QVariant deduction;  // double
};

struct Result {
    bool found = false;
    double score = 0;
    QString grade;
};

// The rules in use, by item number, then rule number (compared as text, as they are kept).
QList<Rule> Rules(TDataBase &db);
// Every band, in order of seq.
QList<Grade> Grades(TDataBase &db);

// The first band, in order, with minimum <= score <= maximum; "" when none holds it.
QString GradeOfScore(const QList<Grade> &grades, double score);
// KF of the band of that name; 0 when there is none.
int DeductionOfGrade(const QList<Grade> &grades, const QString &name);
// The deducted points of a counted rule: count × points.
double CountedDeduction(int count, double points);
// 100 − the sum of the deductions (the sum capped at 100), to one decimal.
double Tally(const QList<double> &deductions);
// A number as the sheet writes it into a cell: up to 15 significant digits, no trailing zeros.
QString NumberText(double value);

// The patient's name of the admission; "" when it is not there.
QString PatientName(TDataBase &db, const QString &zhuYuanNo, int count);
Result LoadResult(TDataBase &db, const QString &zhuYuanNo, int count);
// The stored lines of the admission.
QList<Line> LoadLines(TDataBase &db, const QString &zhuYuanNo, int count);
// Stores the result and replaces the lines in one transaction; false (nothing changed) when a
// statement failed, which the runner has reported.
bool Store(TDataBase &db, const QString &zhuYuanNo, int count, const QString &card, const QDateTime &when,
           double score, const QString &grade, const QList<Line> &lines);

} // namespace ScoreSheet

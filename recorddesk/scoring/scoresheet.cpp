/*
 * Reads the scoring rules, the grade bands and the stored result of one admission, does the score
 * arithmetic, and writes a result back. The functions keep no state; an admission is identified by
 * its number together with its count. Deductions, by count or by grade, are summed by Tally into a
 * score, and GradeOfScore finds the band for it. Store replaces the earlier result and its lines
 * as a whole.
 */
#include "recorddesk/scoring/scoresheet.h"

#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <cmath>

namespace ScoreSheet {

namespace {

SqlParams admissionParams(const QString &zhuYuanNo, int count)
{
    return {{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":count"), count}};
}

} // namespace

QList<Rule> Rules(TDataBase &db)
{
    TQuery query;
    // Rules whose ZT is null or 0 are left out, as are those without a matching item. Ordering by
    // item first keeps the rules of one item together.
    db.ExecSql(query, QStringLiteral("select d.XMMXBH, d.KFFS, x.XMMC, d.XMMXMC, d.KFBZ, d.KFKIND"
                                     " from ZYEmr_ZKPFXMMX d join ZYEmr_ZKPFXM x on x.XMBH = d.XMBH"
                                     " where coalesce(d.ZT, 0) <> 0 order by x.XMBH, d.XMMXBH"));
    QList<Rule> rules;
    for (query.First(); !query.Eof(); query.Next())
        rules.append({query.AsString(QStringLiteral("XMMC")), query.AsString(QStringLiteral("XMMXBH")),
                      query.AsString(QStringLiteral("XMMXMC")), query.AsString(QStringLiteral("KFBZ")),
                      query.AsInteger(QStringLiteral("KFKIND")), query.AsFloat(QStringLiteral("KFFS"))});
    return rules;
}

QList<Grade> Grades(TDataBase &db)
{
    TQuery query;
    // The order matters to GradeOfScore, which takes the first band that fits.
    db.ExecSql(query, QStringLiteral("select DJMC, MINVALUE, MAXVALUE, KF from ZYEmr_ZKPFDJ order by seq"));
    QList<Grade> grades;
    for (query.First(); !query.Eof(); query.Next())
        grades.append({query.AsString(QStringLiteral("DJMC")), query.AsFloat(QStringLiteral("MINVALUE")),
                       query.AsFloat(QStringLiteral("MAXVALUE")), query.AsInteger(QStringLiteral("KF"))});
    return grades;
}

QString GradeOfScore(const QList<Grade> &grades, double score)
{
    // Both ends belong to the band, so with 90 to 100 listed before 80 to 90, a score of 90 gets
    // the first of them. A score that falls between two bands gets an empty name.
    for (const Grade &grade : grades)
        if (grade.minimum <= score && score <= grade.maximum)
            return grade.name;
    return {};
}

int DeductionOfGrade(const QList<Grade> &grades, const QString &name)
{
    for (const Grade &grade : grades)
        if (grade.name == name)
            return grade.deduction;
    // An unknown grade name deducts nothing.
    return 0;
}

double CountedDeduction(int count, double points)
{
    return count * points;
}

double Tally(const QList<double> &deductions)
{
    double sum = 0;
    for (double deduction : deductions)
        sum += deduction;
    // Deductions are capped at 100 so the score cannot fall below 0: a sum of 120 gives 0.
    if (sum >= 100)
        sum = 100;
    // Rounded to one decimal: deductions of 12.34 leave 87.66, which becomes 87.7.
    return std::round((100 - sum) * 10) / 10;
}

QString NumberText(double value)
{
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
    return QString::number(value, 'g', 15);
}

QString PatientName(TDataBase &db, const QString &zhuYuanNo, int count)
{
    TQuery query;
    AdmissionRow::Read(db, query, QStringLiteral("PeopleName"), zhuYuanNo, count);
    return query.AsString(QStringLiteral("PeopleName"));
}

Result LoadResult(TDataBase &db, const QString &zhuYuanNo, int count)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select fs, DJ from ZYEmr_ZKPF where ZYH = :zyh and RYCS = :count"),
               admissionParams(zhuYuanNo, count));
    if (query.RecordCount() == 0)
        return {};
    // The leading true marks a result that was found, even when its score is 0.
    return {true, query.AsFloat(QStringLiteral("fs")), query.AsString(QStringLiteral("DJ"))};
}

QList<Line> LoadLines(TDataBase &db, const QString &zhuYuanNo, int count)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select XMMXBH, XZ, SL, KFFS from ZYEmr_ZKPFMX where ZYH = :zyh and RYCS = :count"),
               admissionParams(zhuYuanNo, count));
    QList<Line> lines;
    // A null count or deduction stays a null QVariant instead of turning into 0, and Store writes
    // it back as null.
    for (query.First(); !query.Eof(); query.Next())
        lines.append({query.AsString(QStringLiteral("XMMXBH")), query.AsInteger(QStringLiteral("XZ")) != 0,
                      query.IsNull(QStringLiteral("SL")) ? QVariant() : QVariant(query.AsInteger(QStringLiteral("SL"))),
                      query.IsNull(QStringLiteral("KFFS")) ? QVariant()
                                                            : QVariant(query.AsFloat(QStringLiteral("KFFS")))});
    return lines;
}

bool Store(TDataBase &db, const QString &zhuYuanNo, int count, const QString &card, const QDateTime &when,
           double score, const QString &grade, const QList<Line> &lines)
{
    // Both deletes and all inserts share this transaction; each early return leaves before Commit
    // is reached.
    TDataBase::Transaction transaction(db);
    TQuery query;
    SqlParams params = admissionParams(zhuYuanNo, count);
    db.ExecSql(query, QStringLiteral("delete from ZYEmr_ZKPF where ZYH = :zyh and RYCS = :count"), params, false);
    if (query.Failed())
        return false;
    // The additions go into a copy, because params must keep just the two key values for the
    // second delete and for each line.
    SqlParams result = params;
    result << SqlParam{QStringLiteral(":when"), db.DateTimeValue(when)} << SqlParam{QStringLiteral(":card"), card}
           << SqlParam{QStringLiteral(":fs"), score} << SqlParam{QStringLiteral(":dj"), grade};
    db.ExecSql(query, QStringLiteral("insert into ZYEmr_ZKPF (ZYH, RYCS, PFSJ, pfr, fs, DJ)"
                                     " values (:zyh, :count, :when, :card, :fs, :dj)"),
               result, false);
    if (query.Failed())
        return false;
    db.ExecSql(query, QStringLiteral("delete from ZYEmr_ZKPFMX where ZYH = :zyh and RYCS = :count"), params, false);
    if (query.Failed())
        return false;
    for (const Line &line : lines) {
        SqlParams values = params;
        // A missing value is bound as a null that still carries its int or double type.
        values << SqlParam{QStringLiteral(":rule"), line.rule} << SqlParam{QStringLiteral(":xz"), line.ticked ? 1 : 0}
               << SqlParam{QStringLiteral(":sl"), line.count.isNull() ? QVariant(QMetaType::fromType<int>()) : line.count}
               << SqlParam{QStringLiteral(":kf"), line.deduction.isNull() ? QVariant(QMetaType::fromType<double>())
                                                                         : line.deduction};
        db.ExecSql(query, QStringLiteral("insert into ZYEmr_ZKPFMX (ZYH, RYCS, XMMXBH, XZ, SL, KFFS)"
                                         " values (:zyh, :count, :rule, :xz, :sl, :kf)"),
                   values, false);
        if (query.Failed())
            return false;
    }
    // Success depends on the commit as well. With no lines, the old ones are removed and only the
    // result row is written.
    return transaction.Commit();
}

} // namespace ScoreSheet

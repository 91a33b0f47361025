/*
 * Provides the data of the score statistics: the doctors of a department, and per scored admission
 * the summed deductions with a grade worked out from them. The grade comes from GradeOfSum while
 * each row is read, not from a stored result. Optional filters are added to one statement together
 * with their parameters.
 */
#include "recorddesk/statistics/scorestatistics.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QVariant>

#include <cmath>

namespace ScoreStatistics {

QList<Doctor> Doctors(TDataBase &db, const QString &department)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select GZKH, XM from EMR_YHB where KBBH = :dept order by GZKH"),
               {{QStringLiteral(":dept"), department}});
    QList<Doctor> doctors;
    for (query.First(); !query.Eof(); query.Next())
        doctors.append({query.AsString(QStringLiteral("GZKH")), query.AsString(QStringLiteral("XM"))});
    return doctors;
}

QString GradeOfSum(double sum)
{
    // Rounding comes before the comparison: a sum of 9.99 leaves 90.01, the upper grade, while
    // 9.999 leaves 90.001, rounded to 90, the lower one. A negative sum gives more than 100 and so
    // no grade.
    const double score = std::round((100 - sum) * 100) / 100;
    if (score > 100)
        return {};
    return score == 100 || score > 90 ? QStringLiteral("甲级") : QStringLiteral("乙级");
}

QList<Row> Rows(TDataBase &db, const QString &department, const QString &card)
{
    // A scored admission without lines sums to 0 through coalesce and so reaches 100. The join
    // drops scores that have no admission record. The constant condition lets each filter begin
    // with "and".
    QString statement = QStringLiteral(
        "select i.ZhuYuanNo, i.RuYuanCount, i.PeopleName, i.ZhuZhiYiShengName,"
        " (select coalesce(sum(m.KFFS), 0) from ZYEmr_ZKPFMX m where m.ZYH = p.ZYH and m.RYCS = p.RYCS) as total"
        " from ZYEmr_ZKPF p join EMR_DOC_EMR_INFO i on i.ZhuYuanNo = p.ZYH and i.RuYuanCount = p.RYCS where 1 = 1");
    SqlParams params;
    if (!department.isEmpty()) {
        statement += QStringLiteral(" and i.TagReciveUnitID = :dept");
        params.append({QStringLiteral(":dept"), department});
    }
    if (!card.isEmpty()) {
        statement += QStringLiteral(" and i.ZhuZhiYiShengUid = :card");
        params.append({QStringLiteral(":card"), card});
    }
    statement += QStringLiteral(" order by i.ZhuYuanNo, i.RuYuanCount");
    TQuery query;
    QList<Row> rows;
    // Set before the statement runs, because the rows arrive through it. Values are read by
    // position, so the order must match the select list.
    query.SetRowReader([&rows](const TQuery::Row &row) {
        Row r;
        r.zhuYuanNo = row.value(0).toString();
        r.count = row.value(1).toInt();
        r.name = row.value(2).toString();
        r.doctor = row.value(3).toString();
        r.sum = row.value(4).toDouble();
        r.grade = GradeOfSum(r.sum);
        rows.append(r);
    });
    db.ExecSql(query, statement, params);
    // Rows collected before a failure are dropped, so a partial result never looks complete.
    return query.Failed() ? QList<Row>() : rows;
}

} // namespace ScoreStatistics

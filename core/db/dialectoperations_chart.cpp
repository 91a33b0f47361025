#include "core/db/dialectoperations.h"

#include "core/db/chartdaytable.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"

#include <QStringList>

// The temperature chart's day table, built from the readings of one admission.
namespace {

// The admission's readings into readings; false when the statement failed (query holds the failure).
bool readChartReadings(TDataBase &db, TQuery &query, const SqlParams &admission,
                       QList<ChartDayTable::Reading> *readings)
{
    // The reading tables are joined on the admission count as well as the inpatient number, so that
    // another admission's readings never reach this chart.
    db.ExecSql(query,
               QStringLiteral("select d.RQ, d.SJ, k.MC as CLMC, d.CLSZ, d.QTSM, d.JLRQSJ, d.BQMC, d.CW"
                              " from EMR_TWDB b join EMR_TWDB_DT d on d.ZYH = b.ZYH and d.ZYCS = b.ZYCS"
                              " left join EMR_TWDLXB k on k.BH = d.CLBH"
                              " where b.ZYH = :zyh and b.ZYCS = :zycs order by d.RQ, d.SJ, d.BH"),
               admission);
    if (query.Failed())
        return false;
    for (query.First(); !query.Eof(); query.Next()) {
        ChartDayTable::Reading r;
        r.day = query.AsDate(QStringLiteral("RQ"));
        r.hasTime = !query.IsNull(QStringLiteral("SJ"));
        r.time = query.AsString(QStringLiteral("SJ"));
        r.kind = query.AsString(QStringLiteral("CLMC"));
        r.value = query.AsString(QStringLiteral("CLSZ"));
        r.remark = query.AsString(QStringLiteral("QTSM"));
        r.recordTime = query.AsString(QStringLiteral("JLRQSJ"));
        r.ward = query.AsString(QStringLiteral("BQMC"));
        r.bed = query.AsString(QStringLiteral("CW"));
        *readings << r;
    }
    return true;
}

QString dayInsertStatement()
{
    QStringList names{QStringLiteral("ZYH"), QStringLiteral("ZYCS"), QStringLiteral("RQ")};
    QStringList values{QStringLiteral(":zyh"), QStringLiteral(":zycs"), QStringLiteral(":rq")};
    for (const ChartDayTable::Column &column : ChartDayTable::columns()) {
        names << column.name;
        values << QLatin1Char(':') + column.name.toLower();
    }
    return QStringLiteral("insert into Emr_TWDMAIN (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") values (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Deletes the admission's day rows and inserts days; false as soon as a statement failed (write holds
// the failure).
bool writeChartDays(TDataBase &db, TQuery &write, const SqlParams &admission, const QList<ChartDayTable::Day> &days)
{
    db.ExecSql(write, QStringLiteral("delete from Emr_TWDMAIN where ZYH = :zyh and ZYCS = :zycs"), admission, false);
    const QString insert = dayInsertStatement();
    const QList<ChartDayTable::Column> &columns = ChartDayTable::columns();
    for (const ChartDayTable::Day &day : days) {
        if (write.Failed())
            return false;
        SqlParams params = admission;
        params.append({QStringLiteral(":rq"), db.DateTimeValue(QDateTime(day.day, QTime(0, 0)))});
        for (int i = 0; i < columns.size(); ++i) {
            QVariant value = day.values.at(i);
            if (columns.at(i).type == ChartDayTable::ValueType::DateTime)
                value = db.DateTimeValue(value.toDateTime());
            params.append({QLatin1Char(':') + columns.at(i).name.toLower(), value});
        }
        db.ExecSql(write, insert, params, false);
    }
    return !write.Failed();
}

} // namespace

void DialectOperations::BuildTemperatureChart(TQuery &query, const QString &zhuYuanNo)
{
    if (!profile().hasBuildTemperatureChart) {
        query.Close();
        return;
    }
    // The chart is built for the first admission.
    const int ruYuanCount = 1;
    const SqlParams admission{{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":zycs"), ruYuanCount}};
    {
        Transaction transaction(*this);
        lock(QStringLiteral("chart\n") + zhuYuanNo + QLatin1Char('\n') + QString::number(ruYuanCount));
        // Read under the lock, so that the rows written match the readings of this moment. A failed
        // statement rolls back, keeping the stored chart, and leaves its failure in query.
        QList<ChartDayTable::Reading> readings;
        if (!readChartReadings(*this, query, admission, &readings)
            || !writeChartDays(*this, query, admission, ChartDayTable::build(readings)))
            return;
        transaction.Commit();
    }
    ExecSql(query, QStringLiteral("select * from Emr_TWDMAIN where ZYH = :zyh and ZYCS = :zycs order by RQ"),
            admission);
}

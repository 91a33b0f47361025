/*
 * Runs the operations that need several statements on a connection the caller passes in, and hands
 * each result back through the caller's query. The document list and the chart rebuild share one
 * pattern for writing: open a transaction, take the write lock as its first statement, change
 * rows, and commit only if the writes succeeded. Leaving the block without a commit undoes the
 * changes. The final select runs after that block, so it shows what the database really holds.
 */
#include "dialectoperations.h"

#include "chartdaytable.h"
#include "cperson.h"
#include "programprofile.h"
#include "tdatabase.h"
#include "tdmod.h"
#include "tquery.h"

#include <QStringList>

namespace DialectOperations {

TemplateUser signedInUser()
{
    if (!DMod || !DMod->Person)
        return {};
    // The values are matched by position, so their order must stay that of the fields of
    // TemplateUser.
    return {DMod->Person->Name, DMod->Person->DeptNo, DMod->Person->DeptName, DMod->OwnDeptTemplates};
}

void open(TDataBase &db, TQuery &query, const SqlStatement &statement)
{
    if (statement.text.isEmpty()) {
        // query may still hold the rows of an earlier statement; closing it keeps the caller from
        // reading them as this result.
        query.Close();
        return;
    }
    db.ExecSql(query, statement);
}

// Call it inside an open transaction and before the writes it protects, because the lock lasts
// until that transaction ends. An empty statement means the dialect needs no lock.
static void lock(TDataBase &db, Dialect dialect, const QString &key)
{
    const SqlStatement statement = QueryBuilders::writeLock(dialect, key);
    if (statement.text.isEmpty())
        return;
    TQuery query;
    db.ExecSql(query, statement);
}

void patientDocuments(TDataBase &db, Dialect dialect, TQuery &query, const QString &zhuYuanNo,
                      const QString &ruYuanCount, int defaultDocuments, const QString &recordKind)
{
    const ProgramProfile &profile = ProgramProfile::current();
    // Default documents need a readable admission count: they are records of that one admission.
    if (profile.documentList == ProgramProfile::DocumentList::AdmissionWithDefaults && defaultDocuments == 0
        && !QueryBuilders::integerKey(ruYuanCount).isNull()) {
        // The transaction lives only in this block, so it has ended before the list is opened
        // below.
        TDataBase::Transaction transaction(db);
        // The line breaks keep the parts of the key apart: without them number 12 with count 3 and
        // number 1 with count 23 would share a lock. Trimming makes " 2" and "2" the same
        // admission. The leading word separates this lock from the chart's.
        lock(db, dialect, QStringLiteral("documents\n") + zhuYuanNo + QLatin1Char('\n') + ruYuanCount.trimmed());
        TQuery insert;
        db.ExecSql(insert, QueryBuilders::defaultDocuments(zhuYuanNo, ruYuanCount, signedInUser().deptNo), false);
        // A failed insertion is rolled back and reported by the runner; the list is shown all the same.
        if (!insert.Failed())
            transaction.Commit();
    }
    open(db, query, QueryBuilders::patientDocuments(profile, zhuYuanNo, ruYuanCount, recordKind));
}

bool appendNumbered(TDataBase &db, TQuery &query, const QString &table)
{
    TDataBase::NumberedInsert insert;
    insert.numberStatement = QStringLiteral("select BH from ") + table;
    insert.numberField = QStringLiteral("BH");
    insert.insertStatement = QStringLiteral("insert into ") + table + QStringLiteral(" (BH) values (:number)");
    // BH is written as text, and the select below must look for the same text: number 12 is stored
    // and sought as "12".
    insert.format = [](int number) { return QVariant(QString::number(number)); };
    const int number = db.InsertWithNextNumber(query, insert);
    // 0 means no row was inserted, so query is closed rather than left in the state of the
    // attempt.
    if (number == 0) {
        query.Close();
        return false;
    }
    db.ExecSql(query, QStringLiteral("select * from ") + table + QStringLiteral(" where BH = :bh"),
               {{QStringLiteral(":bh"), QString::number(number)}});
    return !query.Failed() && query.RecordCount() == 1;
}

static QList<ChartDayTable::Reading> readChartReadings(TDataBase &db, const QString &zhuYuanNo, int ruYuanCount)
{
    // The reading tables are joined on the admission count as well as the inpatient number, so that
    // another admission's readings never reach this chart.
    TQuery query;
    // The left join keeps a reading whose CLBH has no entry in EMR_TWDLXB; its kind is then empty
    // text. BH settles the order of readings with equal day and time.
    db.ExecSql(query,
               QStringLiteral("select d.RQ, d.SJ, k.MC as CLMC, d.CLSZ, d.QTSM, d.JLRQSJ, d.BQMC, d.CW"
                              " from EMR_TWDB b join EMR_TWDB_DT d on d.ZYH = b.ZYH and d.ZYCS = b.ZYCS"
                              " left join EMR_TWDLXB k on k.BH = d.CLBH"
                              " where b.ZYH = :zyh and b.ZYCS = :zycs order by d.RQ, d.SJ, d.BH"),
               {{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":zycs"), ruYuanCount}});
    QList<ChartDayTable::Reading> readings;
    for (query.First(); !query.Eof(); query.Next()) {
        ChartDayTable::Reading r;
        r.day = query.AsDate(QStringLiteral("RQ"));
        // AsString turns null into "", so whether a time was recorded at all has to be kept
        // separately.
        r.hasTime = !query.IsNull(QStringLiteral("SJ"));
        r.time = query.AsString(QStringLiteral("SJ"));
        r.kind = query.AsString(QStringLiteral("CLMC"));
        r.value = query.AsString(QStringLiteral("CLSZ"));
        r.remark = query.AsString(QStringLiteral("QTSM"));
        r.recordTime = query.AsString(QStringLiteral("JLRQSJ"));
        r.ward = query.AsString(QStringLiteral("BQMC"));
        r.bed = query.AsString(QStringLiteral("CW"));
        readings << r;
    }
    return readings;
}

// The placeholders are the lower-case column names, built by the same walk over
// ChartDayTable::columns() that binds the values in writeChartDays. Both must form the names
// alike, or a value would not find its placeholder.
static QString dayInsertStatement()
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

// Deleting the old day rows and inserting the new ones succeed or fail together, so a failed
// rebuild leaves the previous chart in place.
static void writeChartDays(TDataBase &db, Dialect dialect, const QString &zhuYuanNo, int ruYuanCount,
                           const QList<ChartDayTable::Day> &days)
{
    const SqlParams admission{{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":zycs"), ruYuanCount}};
    TDataBase::Transaction transaction(db);
    lock(db, dialect, QStringLiteral("chart\n") + zhuYuanNo + QLatin1Char('\n') + QString::number(ruYuanCount));
    TQuery write;
    db.ExecSql(write, QStringLiteral("delete from Emr_TWDMAIN where ZYH = :zyh and ZYCS = :zycs"), admission, false);
    const QString insert = dayInsertStatement();
    const QList<ChartDayTable::Column> &columns = ChartDayTable::columns();
    for (const ChartDayTable::Day &day : days) {
        // write remembers only its last statement, so the delete or the previous insert must be
        // tested before the next run overwrites the outcome.
        if (write.Failed())
            return;
        SqlParams params = admission;
        params.append({QStringLiteral(":rq"), db.DateTimeValue(QDateTime(day.day, QTime(0, 0)))});
        for (int i = 0; i < columns.size(); ++i) {
            // The values of a day are matched to the columns by index, so both lists need the same
            // order and length.
            QVariant value = day.values.at(i);
            if (columns.at(i).type == ChartDayTable::ValueType::DateTime)
                value = db.DateTimeValue(value.toDateTime());
            params.append({QLatin1Char(':') + columns.at(i).name.toLower(), value});
        }
        db.ExecSql(write, insert, params, false);
    }
    // Tests the last insert, which the loop no longer checks. With no days at all this tests the
    // delete, and committing it leaves the admission without day rows.
    if (!write.Failed())
        transaction.Commit();
}

void buildTemperatureChart(TDataBase &db, Dialect dialect, TQuery &query, const QString &zhuYuanNo,
                           int ruYuanCount)
{
    if (!ProgramProfile::current().hasBuildTemperatureChart) {
        query.Close();
        return;
    }
    writeChartDays(db, dialect, zhuYuanNo, ruYuanCount,
                   ChartDayTable::build(readChartReadings(db, zhuYuanNo, ruYuanCount)));
    db.ExecSql(query, QStringLiteral("select * from Emr_TWDMAIN where ZYH = :zyh and ZYCS = :zycs order by RQ"),
               {{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":zycs"), ruYuanCount}});
}

} // namespace DialectOperations

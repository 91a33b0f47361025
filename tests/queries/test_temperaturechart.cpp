/*
 * Checks how single readings become one chart row per day, first in memory and then through the
 * database. ChartDayTable::build is fed readings directly, which pins down the time bands, the
 * conversion of values and the rule for repeated readings. BuildTemperatureChart is then run on
 * each back end: it takes the readings in EMR_TWDB_DT, stores the days in Emr_TWDMAIN and returns
 * them in the TQuery. Those tests also look at the stored rows, since a rebuild must replace one
 * patient's days and leave others alone.
 */
#include "core/db/chartdaytable.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QTest>

// The day table of the older temperature chart: the grouping into days and bands, and the operation
// of both dialects.
class TestTemperatureChart : public QObject {
    Q_OBJECT

private:
    // All readings share one day, so build groups them into a single Day. Ward and bed are not set
    // here.
    static ChartDayTable::Reading reading(const QString &kind, const QString &time, const QString &value)
    {
        ChartDayTable::Reading r;
        r.day = QDate(2012, 8, 1);
        r.kind = kind;
        r.time = time;
        r.hasTime = true;
        r.value = value;
        return r;
    }

    // A day's values lie in the order of ChartDayTable::columns(), so the index of the name finds
    // the value. An unknown name gives the same null as an empty cell; spell names exactly as in
    // columns().
    static QVariant valueOf(const ChartDayTable::Day &day, const QString &column)
    {
        const QList<ChartDayTable::Column> &columns = ChartDayTable::columns();
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).name == column)
                return day.values.at(i);
        return QVariant();
    }

    // The day is bound as midnight, because QDateTime replaces an invalid time by 00:00 when the
    // date is valid. Ward and bed are fixed, so the chart test knows what to expect in BQMC and
    // CW.
    static bool addReading(TestDatabase &t, const QString &zyh, int zycs, const QDate &day, const QString &time,
                           int kind, const QString &value)
    {
        return t.exec("insert into EMR_TWDB_DT (ZYH, ZYCS, RQ, SJ, CLBH, CLSZ, BQMC, CW) values"
                      " (:z, :c, :rq, :sj, :k, :v, '一病区', '12床')",
                      {{":z", zyh}, {":c", zycs}, {":rq", TDataBase::DateTimeValue(t.connection(), QDateTime(day, {}))},
                       {":sj", time}, {":k", kind}, {":v", value}});
    }

private slots:
    void init() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }
    void cleanup() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }

    void bands_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected");
        // A band starts on the full hour: 04:59:59 is still band 1 and 05:00:00 already band 2.
        // The prefix of the column comes from the kind, its digit from the band.
        QTest::newRow("04:59:59 band 1") << "口表" << "04:59:59" << "36.8" << "KB1" << QVariant(36.8);
        QTest::newRow("05:00:00 band 2") << "腋表" << "05:00:00" << "37" << "YB2" << QVariant(37.0);
        QTest::newRow("12:59:59 band 3") << "肛表" << "12:59:59" << "38" << "GB3" << QVariant(38.0);
        QTest::newRow("23:59:59 band 6") << "脉搏" << "23:59:59" << "80" << "MB6" << QVariant(80.0);
        // An hour without its leading zero fits no band, so the reading is dropped, though
        // 10:00:00 falls in band 3.
        QTest::newRow("9:30:00 no band") << "心率" << "9:30:00" << "70" << "XL3" << QVariant();
        // Text that is no number, and empty text, are stored as 0 and not as null, so the cell
        // counts as filled.
        QTest::newRow("no number gives 0") << "呼吸" << "10:00:00" << "abc" << "HX3" << QVariant(0.0);
        QTest::newRow("empty gives 0") << "呼吸" << "14:00:00" << "" << "HX4" << QVariant(0.0);
        // Blood pressure has two columns, split at 13:00, and stays text because of its slash.
        QTest::newRow("pressure 12:59:59 morning") << "血压" << "12:59:59" << "120/80" << "XY1" << QVariant("120/80");
        QTest::newRow("pressure 13:00:00 afternoon") << "血压" << "13:00:00" << "110/70" << "XY2" << QVariant("110/70");
        // Kinds with one column a day ignore the time.
        QTest::newRow("daily kind at any time") << "体重" << "02:00:00" << "60.5" << "TZ" << QVariant(60.5);
        QTest::newRow("other output") << "排出其他" << "02:00:00" << "3" << "PCQT" << QVariant(3.0);
        QTest::newRow("text cut to its column") << "皮试" << "02:00:00" << QString(30, 'x') << "PS"
                                                << QVariant(QString(20, 'x'));
    }

    void bands()
    {
        QFETCH(QString, kind);
        QFETCH(QString, time);
        QFETCH(QString, value);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        const QList<ChartDayTable::Day> days = ChartDayTable::build({reading(kind, time, value)});
        QCOMPARE(days.size(), 1);
        const QVariant got = valueOf(days.first(), column);
        // Null is compared first, since a null would otherwise read as empty text. The count below
        // then shows that the value went into no second column: a dropped reading leaves 2 filled
        // cells, a stored one 3.
        QCOMPARE(got.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(got.toString(), expected.toString());
        int filled = 0;
        for (const QVariant &v : days.first().values)
            filled += v.isNull() ? 0 : 1;
        // Ward and bed come from the first reading of the day, whatever its kind.
        QCOMPARE(filled, 2 + (expected.isNull() ? 0 : 1));
    }

    void firstReadingCounts()
    {
        ChartDayTable::Reading surgery = reading("手术", "08:00:00", "");
        surgery.recordTime = "2012-08-01 08:30:00";
        // 01:00 and 02:00 both fall in band 1, and the earlier entry of the list keeps the cell.
        // For surgery the cell takes recordTime, 08:30, and not the reading's own time of 08:00.
        const QList<ChartDayTable::Day> days = ChartDayTable::build(
            {reading("口表", "01:00:00", "36.1"), reading("口表", "02:00:00", "36.9"), surgery});
        QCOMPARE(valueOf(days.first(), "KB1").toDouble(), 36.1);
        QCOMPARE(valueOf(days.first(), "SSRQ").toDateTime(), QDateTime(QDate(2012, 8, 1), QTime(8, 30)));
        QVERIFY(valueOf(days.first(), "CYRQ").isNull());
    }

    void buildOneAdmission_data() { TestDatabase::addBackendRows(); }
    void buildOneAdmission()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("insert into EMR_TWDB (ZYH, ZYCS, XM) values ('Z1', 1, '甲'), ('Z1', 2, '甲'), ('Z2', 1, '乙')"));
        const QDate d1(2012, 8, 1), d2(2012, 8, 2);
        // Inserted with the later time first. The codes show in the columns checked below: 4 fills
        // MB, 1 fills KB and 7 fills XY.
        QVERIFY2(addReading(t, "Z1", 1, d1, "08:00:00", 4, "80"), qPrintable(t.error()));
        QVERIFY(addReading(t, "Z1", 1, d1, "04:00:00", 1, "36.8"));
        QVERIFY(addReading(t, "Z1", 1, d2, "10:00:00", 7, "120/80"));
        // The call names only the patient, so these must stay out: 39 would compete with 36.8 for
        // KB1, and the September reading would add a third day.
        QVERIFY(addReading(t, "Z1", 2, d1, "04:30:00", 1, "39"));
        QVERIFY(addReading(t, "Z1", 2, QDate(2012, 9, 1), "04:30:00", 1, "39"));
        QVERIFY(t.exec("insert into Emr_TWDMAIN (ZYH, ZYCS, RQ, KB1) values ('Z2', 1, :rq, 37.5)",
                       {{":rq", TDataBase::DateTimeValue(t.connection(), QDateTime(d1, {}))}}));
        MessageRecorder messages;

        // The second run finds the days of the first already stored and must give the same two
        // rows, not four.
        for (int run = 0; run < 2; ++run) {
            TQuery q;
            t.db().BuildTemperatureChart(q, "Z1");
            QVERIFY(!q.Failed());
            QCOMPARE(q.RecordCount(), 2);
            q.First();
            QCOMPARE(q.AsDate("RQ"), d1);
            QCOMPARE(q.AsFloat("MB2"), 80.0);
            QCOMPARE(q.AsFloat("KB1"), 36.8);
            QVERIFY(q.IsNull("KB2"));
            QVERIFY(q.IsNull("XY1"));
            QCOMPARE(q.AsString("BQMC"), QString("一病区"));
            QCOMPARE(q.AsString("CW"), QString("12床"));
            q.Next();
            QCOMPARE(q.AsDate("RQ"), d2);
            QCOMPARE(q.AsString("XY1"), QString("120/80"));
            QVERIFY(q.IsNull("MB2"));
        }
        TQuery other;
        t.db().ExecSql(other, "select KB1 from Emr_TWDMAIN where ZYH = 'Z2'");
        QCOMPARE(other.RecordCount(), 1);
        QCOMPARE(other.AsFloat("KB1"), 37.5);
        t.db().ExecSql(other, "select count(*) from Emr_TWDMAIN");
        // Two days of Z1 and the untouched row of Z2, even after two builds.
        QCOMPARE(other.Value(0).toInt(), 3);
        QCOMPARE(messages.count(), 0);
    }

    void noReadings_data() { TestDatabase::addBackendRows(); }
    void noReadings()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("insert into EMR_TWDB (ZYH, ZYCS) values ('Z1', 1)"));
        // A chart row left from before must not be returned once there are no readings. The query
        // is still open with no rows, which tells this case from a failure.
        QVERIFY(t.exec("insert into Emr_TWDMAIN (ZYH, ZYCS, KB1) values ('Z1', 1, 36.0)"));
        TQuery q;
        t.db().BuildTemperatureChart(q, "Z1");
        QVERIFY(q.Active());
        QCOMPARE(q.RecordCount(), 0);
    }

    // A failed statement ends the build without touching the stored chart, and the query tells so.
    void failedReadKeepsChart_data() { TestDatabase::addBackendRows(); }
    void failedReadKeepsChart()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("insert into EMR_TWDB (ZYH, ZYCS) values ('Z1', 1)"));
        QVERIFY(addReading(t, "Z1", 1, QDate(2012, 8, 1), "04:00:00", 1, "36.8"));
        QVERIFY(t.exec("insert into Emr_TWDMAIN (ZYH, ZYCS, KB1) values ('Z1', 1, 36.0)"));
        // Renaming the table makes reading it fail on both back ends, while the stored chart row
        // stays readable for the check below.
        QVERIFY2(t.exec("alter table EMR_TWDB_DT rename to EMR_TWDB_DT_GONE"), qPrintable(t.error()));
        MessageRecorder messages;
        TQuery q;
        t.db().BuildTemperatureChart(q, "Z1");
        QVERIFY(q.Failed());
        // The failure must not leave a transaction open, or later work on this connection would
        // run inside it.
        QVERIFY(!t.db().InTransaction());
        TQuery kept;
        // ExecSql gives the number of rows here, so 1 says that the old day was neither deleted
        // nor doubled.
        QCOMPARE(t.db().ExecSql(kept, "select KB1 from Emr_TWDMAIN where ZYH = 'Z1' and ZYCS = 1"), 1);
        QCOMPARE(kept.AsFloat("KB1"), 36.0);
    }
};

QTEST_MAIN(TestTemperatureChart)
#include "test_temperaturechart.moc"

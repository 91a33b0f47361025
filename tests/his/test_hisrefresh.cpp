/*
 * Runs the refresh of department 01 and compares the EMR rows with what the HIS table HIS_ZYDJ
 * offered. Each test maps the columns with mapAdmissions, links the HIS with linkHis, adds rows on
 * one or both sides and then calls refresh, which imports new admissions and afterwards updates
 * those already held. Both passes check the map and read the HIS for themselves, so a fault in
 * either is reported twice, while a single bad row is reported once.
 */
#include "core/datamodule/tdmod.h"
#include "patients/his/thisinterface.h"
#include "tests/his/hisdesk.h"

#include <QProgressBar>
#include <QTest>

// The department refresh over the column map of a stand-in HIS: codes translated, the change tests
// that decide an update, a rejected row among stored ones, refused map names and a failing HIS read.
class TestHisRefresh : public QObject {
    Q_OBJECT

private:
    using A = HisDesk::Admission;

    // Imports before updating, so the second pass also meets the rows that the first one has just
    // added. The link is built anew on each call, after the tests have finished editing the map.
    // The progress bar is optional and is handed to both passes.
    static void refresh(HisDesk &f, QProgressBar *bar = nullptr)
    {
        THisInterface link(*DMod->DataBase, DMod->ADoCon_Interface);
        link.ImportNewPatients("01", bar);
        link.UpdatePatients("01", bar);
    }

    // Stores an admission directly in the EMR, with texts such as 男 and 在院 where the HIS has
    // codes. The two dates of the admission are not written. A null state becomes SQL NULL,
    // whereas an empty but non-null string would be stored as an empty text.
    static bool emrRow(HisDesk &f, const A &a)
    {
        return f.emr("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex, TagReciveUnitID, "
                     "ChuangHao, PeopleEmrState, ZhuZhiYiShengUid) values (:z, :n, :name, :sex, :dept, :bed, :state, :doc)",
                     {{":z", a.zyh}, {":n", a.count}, {":name", a.name}, {":sex", a.sex}, {":dept", a.dept},
                      {":bed", a.bed}, {":state", a.state.isNull() ? QVariant() : QVariant(a.state)}, {":doc", a.doctor}});
    }

private slots:
    void importCodes_data() { TestDatabase::addBackendRows(); }
    void importCodes()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.mapAdmissions());
        QVERIFY(f.linkHis());
        const QDateTime admitted(QDate(2012, 5, 1), QTime(10, 11, 12));
        // Codes as the HIS has them: Z30 with sex 1 and state 0 must arrive as 男 and 在院, Z31 with
        // sex 4 and state 1 as 女 and 出院.
        QVERIFY(f.addHis("HIS_ZYDJ", {"Z30", 1, "王一", "1", "01", "12", "0", "D1", admitted, {}}));
        QVERIFY(f.addHis("HIS_ZYDJ", {"Z31", 1, "李二", "4", "01", "13", "1", "D1", admitted, admitted.addDays(3)}));
        QVERIFY(f.addHis("HIS_ZYDJ", {"Z33", 1, "赵三", "1", "01", "14", "0", "D1", admitted, {}}));
        QVERIFY(f.addHis("HIS_ZYDJ", {"Z34", 1, "外科", "1", "02", "15", "0", "D1", admitted, {}}));
        // Names only three columns, so the admission count stays unset and the row lacks half of
        // its key.
        QVERIFY(f.outsideExec("insert into HIS_ZYDJ (ZYH, XM, KS) values ('Z35', '无次数', '01')"));
        QVERIFY(emrRow(f, {"Z33", 1, "赵三", "男", "01", "14", "在院", "D1", {}, {}}));
        QProgressBar bar;
        refresh(f, &bar);
        QCOMPARE(f.messages().texts(), QStringList());
        // Z33 was there before, and Z30 and Z31 are new. Z34 is left out for its department 02 and
        // Z35 for its missing count, both without a message.
        QCOMPARE(f.emrCount(), 3);
        QCOMPARE(f.emrValue("Z30", 1, "PeopleEmrState").toString(), QStringLiteral("在院"));
        QCOMPARE(f.emrValue("Z30", 1, "Sex").toString(), QStringLiteral("男"));
        QCOMPARE(f.emrValue("Z30", 1, "RuYuanDate").toDateTime(), admitted);
        QVERIFY(f.emrValue("Z30", 1, "ChuYuanDate").isNull());
        QCOMPARE(f.emrValue("Z31", 1, "PeopleEmrState").toString(), QStringLiteral("出院"));
        QCOMPARE(f.emrValue("Z31", 1, "Sex").toString(), QStringLiteral("女"));
        QCOMPARE(f.emrValue("Z31", 1, "ChuYuanDate").toDateTime(), admitted.addDays(3));
        // The bar has to end full even though some of the HIS rows were not imported.
        QCOMPARE(bar.value(), bar.maximum());
    }

    void changeTests_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("change");   // what differs in the HIS
        QTest::addColumn<QString>("emrState"); // the EMR admission's state ("" for NULL)
        QTest::addColumn<QString>("column");   // the column looked at afterwards
        QTest::addColumn<QString>("expected");
        // The sex differs in every case, 男 in the EMR against code 2 in the HIS, but it doesn't
        // trigger an update by itself. That makes the Sex column a probe: it turns to 女 only when
        // another difference has caused the whole row to be written.
        const struct {
            const char *tag, *change, *emrState, *column, *expected;
        } cases[] = {
            {"only the sex differs: not written", "sex", "在院", "Sex", "男"},
            {"name differs: every mapped column written", "name", "在院", "Sex", "女"},
            {"name differs", "name", "在院", "PeopleName", "王二"},
            {"bed differs", "bed", "在院", "ChuangHao", "99"},
            {"doctor differs", "doctor", "在院", "ZhuZhiYiShengUid", "D9"},
            {"state code 1 discharges", "discharged", "在院", "PeopleEmrState", "出院"},
            {"state code 1 writes the discharge time", "discharged", "在院", "ChuYuanDate", "2012-05-09 08:07:06"},
            {"unknown state code is compared, not written", "odd-state", "在院", "PeopleEmrState", "在院"},
            {"unknown state code still writes the rest", "odd-state", "在院", "Sex", "女"},
            {"discharged in the EMR: untouched", "name", "出院", "PeopleName", "王一"},
            {"no state in the EMR: refreshed", "name", "", "PeopleName", "王二"},
            {"moved department", "department", "在院", "TagReciveUnitID", "02"},
            {"map names in another case", "lower-case", "在院", "PeopleName", "王二"},
        };
        for (const QString &backend : TestDatabase::backendNames())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(backend + ": " + c.tag))
                    << backend << QString(c.change) << QString::fromUtf8(c.emrState) << QString(c.column)
                    << QString::fromUtf8(c.expected);
    }
    void changeTests()
    {
        QFETCH(QString, change);
        QFETCH(QString, emrState);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.mapAdmissions());
        QVERIFY(f.linkHis());
        // The table's empty text is turned into a null string here, because emrRow writes NULL
        // only for a null one.
        A emr{"Z40", 1, "王一", "男", "01", "12", emrState.isEmpty() ? QString() : emrState, "D1", {}, {}};
        QVERIFY(emrRow(f, emr));
        // Agrees with the EMR row except for the sex, as state 0 stands for 在院. The change "sex"
        // therefore needs no branch below.
        A his{"Z40", 1, "王一", "2", "01", "12", "0", "D1", QDateTime(), QDateTime()};
        // The odd-state and lower-case cases change the name too: it gives the first a difference
        // that forces a write, and the second a value to look for under the renamed map entry.
        if (change == "name" || change == "odd-state" || change == "lower-case")
            his.name = "王二";
        if (change == "bed")
            his.bed = "99";
        if (change == "doctor")
            his.doctor = "D9";
        if (change == "discharged") {
            his.state = "1";
            his.discharged = QDateTime(QDate(2012, 5, 9), QTime(8, 7, 6));
        }
        if (change == "odd-state")
            his.state = "X";
        // The refresh still runs for department 01. The admission must be found through its number
        // and count, or the move to 02 would never reach the EMR.
        if (change == "department")
            his.dept = "02";
        if (change == "lower-case")
            QVERIFY(f.emr("update Emr_HisInterfaceSet set filedname = 'peoplename' where emrtable = 'EMR_DOC_EMR_INFO' "
                          "and filedname = 'PeopleName'"));
        QVERIFY(f.addHis("HIS_ZYDJ", his));
        refresh(f);
        QCOMPARE(f.messages().texts(), QStringList());
        const QVariant value = f.emrValue("Z40", 1, column);
        // Expected values are texts, so a date-time is brought into their form first, for example
        // 2012-05-09 08:07:06.
        const QString text = value.metaType().id() == QMetaType::QDateTime
            ? value.toDateTime().toString("yyyy-MM-dd HH:mm:ss")
            : value.toString();
        QCOMPARE(text, expected);
        // The admission must have been updated in place, not added a second time.
        QCOMPARE(f.emrCount(), 1);
    }

    void rejectedRow_data() { TestDatabase::addBackendRows(); }
    void rejectedRow()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.mapAdmissions());
        QVERIFY(f.linkHis());
        QVERIFY(f.addHis("HIS_ZYDJ", {"Z50", 1, "王一", "1", "01", "12", "0", "D1", {}, {}}));
        // The bed of 40 characters is what gets this row rejected. It stands between two good rows
        // to show that the ones around it are still stored.
        QVERIFY(f.addHis("HIS_ZYDJ", {"Z51", 1, "李二", "1", "01", QString(40, 'x'), "0", "D1", {}, {}}));
        QVERIFY(f.addHis("HIS_ZYDJ", {"Z52", 1, "赵三", "1", "01", "14", "0", "D1", {}, {}}));
        refresh(f);
        // One message for two passes: Z51 never reached the EMR, so the update has nothing to
        // report about it.
        QCOMPARE(f.messages().count(), 1);
        QVERIFY(f.messages().texts().first().startsWith("Z51"));
        QCOMPARE(f.emrCount(), 2);
        QCOMPARE(f.emrCount("ZhuYuanNo = 'Z51'"), 0);
    }

    void refusedMap_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("named");
        // Each statement spoils one entry of a working map, and the last field is the column name
        // that the messages must contain. In the case of two HIS tables only ChuangHao is moved to
        // ZY_BRXX while the other entries stay on HIS_ZYDJ.
        const struct {
            const char *tag, *statement, *named;
        } cases[] = {
            {"yourfiled with a statement",
             "update Emr_HisInterfaceSet set yourfiled = 'x; drop table HIS_ZYDJ' where filedname = 'PeopleName'",
             "PeopleName"},
            {"yourtable with a statement",
             "update Emr_HisInterfaceSet set yourtable = 'HIS_ZYDJ; drop table JK_LX' where filedname = 'Sex'", "Sex"},
            {"two HIS tables", "update Emr_HisInterfaceSet set yourtable = 'ZY_BRXX' where filedname = 'ChuangHao'",
             "ChuangHao"},
            {"unknown EMR column",
             "update Emr_HisInterfaceSet set filedname = 'NoSuchColumn' where emrtable = 'EMR_DOC_EMR_INFO' "
             "and filedname = 'ChuangHao'",
             "NoSuchColumn"},
            {"key not mapped", "update Emr_HisInterfaceSet set yourfiled = '' where filedname = 'RuYuanCount'",
             "RuYuanCount"},
        };
        for (const QString &backend : TestDatabase::backendNames())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << QString(c.statement) << QString(c.named);
    }
    void refusedMap()
    {
        QFETCH(QString, statement);
        QFETCH(QString, named);
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.mapAdmissions());
        QVERIFY(f.linkHis());
        QVERIFY(f.addHis("HIS_ZYDJ", {"Z60", 1, "王一", "1", "01", "12", "0", "D1", {}, {}}));
        // Has to follow mapAdmissions, since it alters the entries created there.
        QVERIFY(f.emr(statement));
        refresh(f);
        // One refusal from the import and one from the update.
        QCOMPARE(f.messages().count(), 2);
        for (const QString &text : f.messages().texts())
            QVERIFY2(text.contains(named), qPrintable(text));
        QCOMPARE(f.emrCount(), 0);
        // Counting works only while the table exists, so these two statements prove that the drop
        // texts in the map were not executed.
        QVERIFY(f.outsideExec("select count(*) from HIS_ZYDJ"));
        QVERIFY(f.outsideExec("select count(*) from JK_LX"));
    }

    void failingHisRead_data() { TestDatabase::addBackendRows(); }
    void failingHisRead()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.mapAdmissions());
        QVERIFY(f.linkHis());
        QVERIFY(emrRow(f, {"Z70", 1, "王一", "男", "01", "12", "在院", "D1", {}, {}}));
        // Moves all admission entries to the same missing table. The map stays consistent, unlike
        // in the case of two HIS tables, and it is the read that has to fail.
        QVERIFY(f.emr("update Emr_HisInterfaceSet set yourtable = 'NO_SUCH_TABLE' where emrtable = 'EMR_DOC_EMR_INFO'"));
        refresh(f);
        QCOMPARE(f.messages().count(), 2);
        // A failed read must not be taken for an empty HIS: the stored admission stays as it was.
        QCOMPARE(f.emrCount(), 1);
        QCOMPARE(f.emrValue("Z70", 1, "PeopleName").toString(), QStringLiteral("王一"));
    }
};

QTEST_MAIN(TestHisRefresh)
#include "test_hisrefresh.moc"

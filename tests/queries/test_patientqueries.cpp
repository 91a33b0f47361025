/*
 * Runs the patient and document queries of TDataBase on each back end and compares the rows, and
 * at times the stored tables, with what was inserted. A test builds its own TestDatabase, inserts
 * admissions, catalogue and records, then passes a TQuery that receives the result and is read by
 * field name. The current ProgramProfile is shared state: it decides whether missing documents are
 * created and how records are listed and counted, so tests that switch it rely on init and
 * cleanup. GetPatientDocuments takes no department, so its tests first set one on the TDMod's
 * Person.
 */
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QTest>

// QTest stores column values as QVariant, so the filter must be known to the metatype system
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(TDataBase::PatientFilter)

// Patient and document queries of both dialects.
class TestPatientQueries : public QObject {
    Q_OBJECT

private:
    // The initialisers below fill these fields by position, so a new field belongs at the end.
    // Leaving out the last one puts the admission in department 01.
    struct Admission {
        QString zyh;
        QString name;
        QString bed;
        QString state;
        QString bah;
        QDateTime in;
        QDateTime out;
        QString doctor;
        QString dept = "01";
    };

    // Dates go through DateTimeValue with the test's connection, because the two dialects do not
    // take them in the same form. The admission count is fixed at 1. The barcode gets a quote in
    // it, BC'Z9 for Z9, so a lookup that pasted it into SQL unescaped would break.
    static bool addAdmission(TestDatabase &t, const Admission &a)
    {
        const QSqlDatabase c = t.connection();
        return t.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ChuangHao, PeopleEmrState,"
                      " BingAnHao, RuYuanDate, ChuYuanDate, ZhuZhiYiShengUid, TagReciveUnitID, Barcode)"
                      " values (:zyh, 1, :name, :bed, :state, :bah, :in, :out, :doctor, :dept, :barcode)",
                      {{":zyh", a.zyh}, {":name", a.name}, {":bed", a.bed}, {":state", a.state}, {":bah", a.bah},
                       {":in", TDataBase::DateTimeValue(c, a.in)}, {":out", TDataBase::DateTimeValue(c, a.out)},
                       {":doctor", a.doctor}, {":dept", a.dept}, {":barcode", "BC'" + a.zyh}});
    }

    // Rewinds first, so it can be called repeatedly on one query for different fields. It leaves
    // the query at its end, so go back to a row before reading single values.
    static QStringList column(TQuery &q, const QString &name)
    {
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.AsString(name);
        return out;
    }

    // Categories, items, default templates and the department sets of the document cases.
    static bool addCatalogue(TestDatabase &t)
    {
        bool ok = t.exec("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) values ('EMR0101', '病程', 1, 1),"
                         " ('EMR0601', '护理', 1, 2)");
        ok = ok && t.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (11, 'EMR010101', '首次病程', 1, 1),"
                          " (12, 'EMR010102', '日常病程', 1, 2), (13, 'EMR010103', '出院记录', 1, 3),"
                          " (61, 'EMR060101', '护理记录单', 1, 1)");
        // Each entry is template number, item and mark. Item 11 has two default templates, so one
        // must be chosen; item 13 has template 4 without the mark and template 5 with it.
        const QList<std::tuple<int, int, QString>> templates{
            {1, 11, "默认"}, {2, 11, "默认"}, {3, 12, "默认"}, {4, 13, ""}, {5, 13, "默认"}};
        // The explicit length keeps the zero byte at the start of the content, which would
        // otherwise end the array at once. The template number is appended, so a copied body shows
        // which template it came from.
        for (const auto &[gsbh, item, bz] : templates)
            ok = ok && t.exec("insert into Emr_BlGSNew (gsbh, GsMc, YWHDNO, BZ, GsRl, XML) values (:g, :mc, :item, :bz, :rl, :xml)",
                              {{":g", gsbh}, {":mc", QString("模板%1").arg(gsbh)}, {":item", item}, {":bz", bz},
                               {":rl", QByteArray("\x00\x01body", 6) + QByteArray::number(gsbh)},
                               {":xml", QByteArray("<x/>")}});
        // Department 01 has defaults for items 11 and 12 but not for 13, whose default template 5
        // belongs to department 02. Template 3 is entered twice for 01, and item 12 must still be
        // listed once.
        for (const auto &[dept, mb] : QList<std::pair<QString, int>>{{"01", 1}, {"01", 2}, {"01", 3}, {"01", 3},
                                                                      {"01", 4}, {"02", 5}})
            ok = ok && t.exec("insert into Emr_KbMbSet (kbno, mbno) values (:k, :m)", {{":k", dept}, {":m", mb}});
        return ok;
    }

    // The table name is pasted into the statement because a name cannot be bound; pass only fixed
    // names. The same columns serve doctors' and nursing records.
    static bool addRecord(TestDatabase &t, const QString &table, int item, const QString &zyh, int count,
                          const QString &name)
    {
        return t.exec("insert into " + table + " (ywyno, blmc, zyh, ruyuancount) values (:i, :n, :z, :c)",
                      {{":i", item}, {":n", name}, {":z", zyh}, {":c", count}});
    }

private slots:
    // QTest calls both around every data row, also after a failed check has left a test early, so
    // a profile set by one row cannot reach the next.
    void init() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }
    void cleanup() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }

    void queryPatients_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<TDataBase::PatientFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        // The starting filter restricts nothing but the department: 全部 switches the state and
        // doctor conditions off. A row then sets just the fields it is about.
        auto base = [] {
            TDataBase::PatientFilter f;
            f.State = "全部";
            f.Department = "01";
            f.ZhuZhiYiSheng = "全部";
            return f;
        };
        const QStringList all{"Z001", "Z002", "Z003", "Z004"};
        for (const QString &b : TestDatabase::backendNames()) {
            // The values must be streamed in the order of the columns declared above: back end,
            // filter, expected numbers.
            auto row = [&](const char *name, const TDataBase::PatientFilter &f, const QStringList &expected) {
                QTest::newRow(qPrintable(b + "/" + name)) << b << f << expected;
            };
            TDataBase::PatientFilter f = base();
            row("no filter, bed by bed", f, all);
            // As a wildcard, % would match all four patients of department 01. Taken as a
            // character it is found only in 张%三. The underscore below works alike for 张_四.
            f = base(); f.PeopleName = "%";
            row("name % literally", f, {"Z001"});
            f = base(); f.PeopleName = "_";
            row("name _ literally", f, {"Z002"});
            // The spaces must go before comparing. 张三 is part of 张三丰 but not of 张%三, so Z001 stays
            // out.
            f = base(); f.PeopleName = " 张三 ";
            row("name trimmed, contained", f, {"Z003"});
            f = base(); f.PeopleName = "张";
            row("one character anywhere", f, {"Z001", "Z002", "Z003"});
            // As a pattern, 1_ would also fit B100; as text it fits only B1_0.
            f = base(); f.BingAnHao = "1_";
            row("case number 1_ literally", f, {"Z003"});
            // Both parts must be contained: B100 and B200 have them, B1_0 lacks 00 and X300 lacks
            // B.
            f = base(); f.BingAnHao = "B"; f.BingAnHao2 = "00";
            row("both case numbers", f, {"Z001", "Z002"});
            f = base(); f.ZhuYuanNo = "z001";
            row("inpatient number any case", f, {"Z001"});
            f = base(); f.ChuangHao = "03";
            row("bed", f, {"Z003"});
            f = base(); f.RuYuanDateFrom = "2012-08-09";
            row("admitted from", f, {"Z002", "Z003"});
            // The end date includes its whole day: Z002 at 15:00 on the 9th is in, Z003 at 00:00
            // on the 10th is out.
            f = base(); f.RuYuanDateTo = "2012-08-09";
            row("admitted to takes the whole last day", f, {"Z001", "Z002", "Z004"});
            // Z004 was admitted at 23:59:59 on 31 July, one second before the range opens.
            f = base(); f.RuYuanDateFrom = "2012-08-01"; f.RuYuanDateTo = "2012-08-09";
            row("admission range", f, {"Z001", "Z002"});
            // A date that cannot be read must not be dropped as a condition, which would list
            // everyone. The result is empty, yet the query neither fails nor shows a message.
            f = base(); f.RuYuanDateFrom = "no date";
            row("unreadable date selects nothing", f, {});
            f = base(); f.State = "在院";
            row("state exactly", f, {"Z001", "Z003"});
            // Empty is a state of its own here, not the lack of a filter; only 全部 means that.
            f = base(); f.State = "";
            row("empty state", f, {"Z004"});
            f = base(); f.ChuYuanDateFrom = "2012-08-21";
            row("discharged from", f, {"Z004"});
            f = base(); f.ChuYuanDateTo = "2012-08-20";
            row("discharged to", f, {"Z002"});
            f = base(); f.ZhuZhiYiSheng = "D1";
            row("attending doctor", f, {"Z001", "Z003"});
            f = base(); f.Department = "02";
            row("department", f, {"Z005"});
            f = base(); f.State = "在院"; f.PeopleName = "张"; f.ZhuZhiYiSheng = "D1"; f.RuYuanDateTo = "2012-08-10";
            row("filters narrow together", f, {"Z001", "Z003"});
        }
    }

    void queryPatients()
    {
        QFETCH(TDataBase::PatientFilter, filter);
        QFETCH(QStringList, expected);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // The beds rise with the numbers within department 01, which gives the expected order.
        // Z005 shares bed 01 but lies in department 02, so it shows up only when that department
        // is asked for.
        const QList<Admission> admissions{
            {"Z001", "张%三", "01", "在院", "B100", QDateTime({2012, 8, 1}, {10, 0}), {}, "D1"},
            {"Z002", "张_四", "02", "出院", "B200", QDateTime({2012, 8, 9}, {15, 0}), QDateTime({2012, 8, 20}, {9, 0}), "D2"},
            {"Z003", "张三丰", "03", "在院", "B1_0", QDateTime({2012, 8, 10}, {0, 0}), {}, "D1"},
            {"Z004", "李四", "04", "", "X300", QDateTime({2012, 7, 31}, {23, 59, 59}), QDateTime({2012, 8, 21}, {0, 0}), "D2"},
            {"Z005", "王五", "01", "在院", "B500", QDateTime({2012, 8, 1}, {8, 0}), {}, "D1", "02"},
        };
        for (const Admission &a : admissions)
            QVERIFY2(addAdmission(t, a), qPrintable(t.error()));
        MessageRecorder messages;
        TQuery q;
        t.db().QueryPatients(q, filter);
        QVERIFY(!q.Failed());
        QCOMPARE(column(q, "ZhuYuanNo"), expected);
        QCOMPARE(messages.count(), 0);
        // Checked for every filter, so the fields must be there even when no row is found.
        for (const char *name : {"BingAnHao", "ruyuancount", "PeopleName", "Sex", "PeopleEmrState", "chuanghao",
                                 "photo", "GuiDang", "ZhuZhiYiShengName", "ZhuZhiYiShengUid"})
            QVERIFY2(q.HasField(name), name);
    }

    void defaultDocumentsOnce_data() { TestDatabase::addBackendRows(); }
    void defaultDocumentsOnce()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(addCatalogue(t), qPrintable(t.error()));
        // Item 12 already has a record made from another template and renamed; item 99 was deleted.
        QVERIFY(addRecord(t, "EMR_BGBLB", 12, "Z1", 1, "改过的名字"));
        QVERIFY(addRecord(t, "EMR_BGBLB", 99, "Z1", 1, "孤儿"));
        QVERIFY(addRecord(t, "EMR_NURSEHULI", 61, "Z1", 1, "护理单"));
        QVERIFY(addRecord(t, "EMR_BGBLB", 11, "Z1", 2, "另一次住院"));
        TDMod dmod;
        dmod.Person->DeptNo = "01";

        const QString count = "select count(*) from EMR_BGBLB where ZYH = 'Z1' and RuYuanCount = 1";
        TQuery q;
        // Department 01 offers defaults for items 11 and 12. Item 12 has a record, so only item 11
        // is created: two inserted rows of this admission plus one make three.
        t.db().GetPatientDocuments(q, "Z1", "1", 0, QString());
        QCOMPARE(t.count(count), 3);
        QCOMPARE(t.count("select count(*) from EMR_BGBLB where ZYH = 'Z1' and RuYuanCount = 1 and YwyNo = 11"), 1);
        TQuery added;
        t.db().ExecSql(added, "select GSBH, BLMC, BLNR, ZSK from EMR_BGBLB where ZYH = 'Z1' and RuYuanCount = 1 and YwyNo = 11");
        // Of the default templates 1 and 2 for item 11, the first is used; its name, content and
        // XML are copied into the record.
        QCOMPARE(added.AsInteger("GSBH"), 1);
        QCOMPARE(added.AsString("BLMC"), QString("模板1"));
        QCOMPARE(added.AsBytes("BLNR"), QByteArray("\x00\x01body", 6) + "1");
        QCOMPARE(added.AsBytes("ZSK"), QByteArray("<x/>"));

        // The record of item 99 is stored but not listed, as its item is missing from the
        // catalogue. Item 12 precedes the newly made 11 although its sort value is higher, and the
        // nursing record comes last, marked 1.
        QCOMPARE(column(q, "ISHLJL"), QStringList({"0", "0", "1"}));
        QCOMPARE(column(q, "ywyno"), QStringList({"12", "11", "61"}));
        QCOMPARE(column(q, "subbh"), QStringList({"EMR010102", "EMR010101", "EMR060101"}));
        QCOMPARE(column(q, "ywhdfl"), QStringList({"病程", "病程", "护理"}));
        QCOMPARE(q.FieldNames().size(), 10);

        // Opening the list again must add nothing, and the record of the second admission stays
        // alone.
        t.db().GetPatientDocuments(q, "Z1", "1", 0, QString());
        QCOMPARE(t.count(count), 3);
        QCOMPARE(q.RecordCount(), 3);
        QCOMPARE(t.count("select count(*) from EMR_BGBLB where ZYH = 'Z1' and RuYuanCount = 2"), 1);

        // An admission count that is no number creates nothing: the total stays at three records
        // of admission 1 and one of admission 2.
        t.db().GetPatientDocuments(q, "Z1", "一", 0, QString());
        QCOMPARE(t.count("select count(*) from EMR_BGBLB where ZYH = 'Z1'"), 4);

        // With 1 instead of 0 as the fourth argument no defaults are created, so a patient without
        // records gets an empty list, not a failed query.
        t.db().GetPatientDocuments(q, "Z2", "1", 1, QString());
        QCOMPARE(t.count("select count(*) from EMR_BGBLB where ZYH = 'Z2'"), 0);
        QCOMPARE(q.RecordCount(), 0);
        QVERIFY(!q.Failed());
    }

    void otherProgramsListByKind_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("items");
        // Under warddesk the kind chooses between nursing and doctors' records, within the given
        // admission. The other two programs also list item 11, which belongs to admission 2.
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/warddesk nursing")) << b << "warddesk" << "护理记录" << QStringList{"61"};
            QTest::newRow(qPrintable(b + "/warddesk doctors")) << b << "warddesk" << "住院病历" << QStringList{"12"};
            QTest::newRow(qPrintable(b + "/recorddesk all admissions")) << b << "recorddesk" << "住院病历"
                                                                       << QStringList{"12", "11"};
            QTest::newRow(qPrintable(b + "/nursedesk all admissions")) << b << "nursedesk" << "" << QStringList{"12", "11"};
        }
    }

    void otherProgramsListByKind()
    {
        QFETCH(QString, program);
        QFETCH(QString, kind);
        QFETCH(QStringList, items);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(addCatalogue(t), qPrintable(t.error()));
        QVERIFY(addRecord(t, "EMR_BGBLB", 12, "Z1", 1, "a"));
        QVERIFY(addRecord(t, "EMR_BGBLB", 11, "Z1", 2, "b"));
        QVERIFY(addRecord(t, "EMR_NURSEHULI", 61, "Z1", 1, "c"));
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        TDMod dmod;
        dmod.Person->DeptNo = "01";
        TQuery q;
        t.db().GetPatientDocuments(q, "Z1", "1", 0, kind);
        QCOMPARE(column(q, "ywyno"), items);
        QVERIFY(!q.HasField("ISHLJL"));
        // The same arguments under doctordesk would create the missing item 11 for admission 1;
        // here the table keeps its two rows.
        QCOMPARE(t.count("select count(*) from EMR_BGBLB"), 2);
    }

    void lookups_data() { TestDatabase::addBackendRows(); }
    void lookups()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(addCatalogue(t), qPrintable(t.error()));
        QVERIFY(addAdmission(t, {"Z9", "赵六", "07", "在院", "B9", QDateTime({2012, 1, 1}, {8, 0}), {}, "D1"}));
        QVERIFY(addRecord(t, "EMR_BGBLB", 11, "Z9", 1, "a"));
        QVERIFY(addRecord(t, "EMR_BGBLB", 11, "Z9", 2, "b"));
        QVERIFY(addRecord(t, "EMR_BGBLB", 12, "Z9", 1, "c"));

        TQuery q;
        t.db().GetPatientByBarcode(q, "BC'Z9");
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.AsString("ZhuYuanNo"), QString("Z9"));
        QCOMPARE(q.AsString("PeopleName"), QString("赵六"));
        // A mere beginning of a barcode finds nobody, so the match is on the whole code.
        t.db().GetPatientByBarcode(q, "BC'");
        QCOMPARE(q.RecordCount(), 0);

        // doctordesk counts item 11 over both admissions of Z9, warddesk only in the one given.
        // The record of item 12 counts in neither.
        t.db().CountItemDocuments(q, 11, "Z9", "1");
        QCOMPARE(q.AsInteger("bh"), 2);
        ProgramProfile::setCurrent(ProgramProfile::forProgram("warddesk"));
        t.db().CountItemDocuments(q, 11, "Z9", "1");
        QCOMPARE(q.AsInteger("bh"), 1);

        t.db().GetItemCategory(q, 12);
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.AsString("ywhdflbh"), QString("EMR0101"));
        QCOMPARE(q.AsString("ywhdfl"), QString("病程"));
        QCOMPARE(q.AsString("subbh"), QString("EMR010102"));
        QCOMPARE(q.AsString("submc"), QString("日常病程"));
    }
};

QTEST_MAIN(TestPatientQueries)
#include "test_patientqueries.moc"

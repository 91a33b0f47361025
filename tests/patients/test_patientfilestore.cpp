/*
 * Checks that a patient file written by Export() can be read back by List() and Import(), with the
 * database rows before and after as the measure. exported() is the common setup: it fills a test
 * database through addAdmission() and addRecord(), writes the file and hands back its path, which
 * is empty when a step failed. records() and admissions() turn the two tables into sorted text
 * lists, so a test can take a snapshot, change or delete rows, import and compare. The snapshot
 * has to be taken before the rows are touched, since the import is judged against it.
 */
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "patients/patientfilestore.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/storedbodies.h"
#include "tests/support/testdatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The patient file store without its form: an export of admissions with their records into a
// patient file, its list, and the import for another doctor with the replace question, on both back
// ends.
class TestPatientFileStore : public QObject {
    Q_OBJECT

private:
    // Only the doctor's card varies. The name 原医生 and department 01 are fixed, so an import by a
    // doctor with another name and department shows up in admissions().
    static bool addAdmission(TestDatabase &t, const QString &zyh, int count, const QString &name, const QString &doctor)
    {
        return t.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid, "
                      "ZhuZhiYiShengName, TagReciveUnitID, PeopleEmrState) values (:z, :c, :n, :d, '原医生', '01', '在院')",
                      {{":z", zyh}, {":c", count}, {":n", name}, {":d", doctor}});
    }
    static bool addRecord(TestDatabase &t, const QString &zyh, int count, const QString &name, const QByteArray &body)
    {
        // YwyNo 10 is the id of the Emr_ywhdMx row that exported() inserts ahead of the records.
        return t.exec("insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount, BLNR, CJR) values (10, :n, :z, :c, :b, '作者')",
                      {{":n", name}, {":z", zyh}, {":c", count}, {":b", body}});
    }
    // "zyh/count/name/md5" of every record, sorted.
    static QStringList records(TestDatabase &t)
    {
        TQuery q;
        t.db().ExecSql(q, "select ZYH, RuYuanCount, BLMC, BLNR from EMR_BGBLB");
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.AsString("ZYH") + "/" + q.AsString("RuYuanCount") + "/" + q.AsString("BLMC") + "/"
                       + QCryptographicHash::hash(q.AsBytes("BLNR"), QCryptographicHash::Md5).toHex().left(8);
        // The select has no order by, so sorting makes two snapshots comparable whatever order the
        // back end returns the rows in.
        out.sort();
        return out;
    }
    // "zyh/count/name/doctor card/doctor name/department" of every admission, sorted.
    static QStringList admissions(TestDatabase &t)
    {
        TQuery q;
        t.db().ExecSql(q, "select ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid, ZhuZhiYiShengName, "
                          "TagReciveUnitID from EMR_DOC_EMR_INFO");
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList fields;
            // Fields are trimmed, so blanks that pad a column do not count as a difference.
            for (int c = 0; c < q.FieldCount(); ++c)
                fields << q.Value(c).toString().trimmed();
            out << fields.join("/");
        }
        out.sort();
        return out;
    }
    // Two admissions with three records, exported to a patient file in dir; the file's path.
    static QString exported(TestDatabase &t, PatientFileStore &store, const QTemporaryDir &dir)
    {
        const QString path = dir.filePath("patients.br");
        QFile empty(path);
        // The chain stops at the first failing step, and opening the file comes last, so an empty
        // patients.br is created only once all rows are in. Export() therefore starts from an
        // existing file of zero length.
        if (!t.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (10, 'B10', '项目', 1, 1)")
            || !addAdmission(t, "Z1", 1, "张三", "D1") || !addAdmission(t, "Z2", 1, "李四", "D1")
            || !addRecord(t, "Z1", 1, "首次病程", StoredBodies::packed("第一份"))
            || !addRecord(t, "Z1", 1, "日常病程", StoredBodies::packed("第二份"))
            || !addRecord(t, "Z2", 1, "入院记录", StoredBodies::random(4000, 7)) || !empty.open(QIODevice::WriteOnly))
            return {};
        empty.close();
        TQuery rows;
        t.db().ExecSql(rows, "select * from EMR_DOC_EMR_INFO order by ZhuYuanNo");
        QList<int> steps;
        // The last progress report but one has to be 2, the number of admissions. With fewer than
        // two reports QList::value() gets an index outside the list and yields 0, which also ends
        // in the empty path.
        if (!store.Export(path, rows, [&steps](int done, int) { steps << done; }) || steps.value(steps.size() - 2) != 2)
            return {};
        return path;
    }

private slots:
    // QTest calls init() before each test function and again for each data row, so the doctordesk
    // profile is current before a database or store is created.
    void init() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }

    // What goes out comes back, byte for byte, as the importing doctor's admissions.
    void roundTripForAnotherDoctor_data() { TestDatabase::addBackendRows(); }
    void roundTripForAnotherDoctor()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QTemporaryDir dir;
        // D9, 新医生 and 09 differ from the exported D1, 原医生 and 01 in all three parts, so the
        // admissions check below shows that the import puts in the importing doctor's card, name
        // and department.
        PatientFileStore store(t.db(), {"D9", "新医生", "09"});
        const QString path = exported(t, store, dir);
        QVERIFY(!path.isEmpty());
        const QStringList sent = records(t);
        QCOMPARE(sent.size(), 3);
        TQuery listed;
        QVERIFY(store.List(path, listed));
        QCOMPARE(listed.RecordCount(), 2);
        // Listing again into the same query must work too, with the first result still held in it.
        QVERIFY(store.List(path, listed));
        // Both tables are emptied, so the question should see exists as false for both admissions.
        // It answers !exists, so an admission wrongly reported as present would be missing from
        // the count written.
        QVERIFY(t.exec("delete from EMR_BGBLB"));
        QVERIFY(t.exec("delete from EMR_DOC_EMR_INFO"));

        MessageRecorder messages;
        int asked = 0;
        // The list starts with a stale entry to show that Import() empties it itself.
        QStringList failed{"left over"};
        const int written = store.Import(
            {{path, {"Z1", "1"}}, {path, {"Z2", "1"}}},
            [&asked](const QString &, const QString &, bool exists) { return ++asked, !exists; }, {}, &failed);
        QCOMPARE(written, 2);
        QCOMPARE(failed, QStringList{});
        // The question is put once for each admission, even when there is nothing to replace.
        QCOMPARE(asked, 2);
        QCOMPARE(records(t), sent);
        QCOMPARE(admissions(t), (QStringList{"Z1/1/张三/D9/新医生/09", "Z2/1/李四/D9/新医生/09"}));
        QCOMPARE(messages.count(), 0);
    }

    // An admission the database holds is replaced only when the question allows it and the importing
    // doctor is its doctor; a file that is no patient file is refused by name.
    void replaceAsked_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("written");
        for (const QString &backend : TestDatabase::backendNames()) {
            const QByteArray b = backend.toUtf8();
            QTest::newRow(b + " own, replaced") << backend << "D1" << true << 1;
            QTest::newRow(b + " own, kept") << backend << "D1" << false << 0;
            // The answer is yes here, so the expected 0 comes from the doctor check and not from
            // the question.
            QTest::newRow(b + " another doctor's") << backend << "D2" << true << 0;
        }
    }
    void replaceAsked()
    {
        QFETCH(QString, doctor);
        QFETCH(bool, answer);
        QFETCH(int, written);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QTemporaryDir dir;
        PatientFileStore store(t.db(), {"D1", "原医生", "01"});
        const QString path = exported(t, store, dir);
        QVERIFY(!path.isEmpty());
        const QStringList sent = records(t);
        // Z1 loses one of its two records after the export, so the outcomes can be told apart:
        // replaced gives the three records in sent, kept leaves the two in before.
        QVERIFY(t.exec("delete from EMR_BGBLB where BLMC = '日常病程'"));
        // The store works for D1, so D2 turns the admission into another doctor's, while D1 leaves
        // it as it was.
        QVERIFY(t.exec("update EMR_DOC_EMR_INFO set ZhuZhiYiShengUid = :d", {{":d", doctor}}));
        const QStringList before = records(t);

        MessageRecorder messages;
        QStringList failed;
        const int done = store.Import(
            {{path, {"Z1", "1"}}},
            [answer](const QString &zyh, const QString &count, bool exists) {
                // The yes also depends on the arguments, so a wrong number, count or exists flag
                // would show as 0 written in the "own, replaced" row.
                return zyh == "Z1" && count == "1" && exists && answer;
            },
            {}, &failed);
        QCOMPARE(done, written);
        QCOMPARE(records(t), written ? sent : before);
        // A declined question or another doctor's admission is no failure: nothing is written, yet
        // the list stays empty.
        QCOMPARE(failed, QStringList{});

        QFile text(dir.filePath("note.br"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no database");
        // Closing flushes the text to disk before List() and Import() open the file by its name.
        text.close();
        TQuery listed;
        QVERIFY(!store.List(text.fileName(), listed));
        // The question is left empty for this call. The refusal shows as 0 written and one entry
        // that starts with the admission number and a full-width bracket.
        QCOMPARE(store.Import({{text.fileName(), {"Z2", "1"}}}, {}, {}, &failed), 0);
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.first().startsWith("Z2（"), qPrintable(failed.first()));
        QCOMPARE(records(t), written ? sent : before);
        QCOMPARE(messages.count(), 0);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestPatientFileStore)
#include "test_patientfilestore.moc"

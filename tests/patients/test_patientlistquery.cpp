/*
 * Runs PatientListQuery against small sets of admissions and compares the rows it keeps, their
 * count and their texts with tables of expected values. Tests that need a database insert their
 * rows first, build the query from a program's settings and the user from signedIn(), then call
 * Run() and read rows and count. Results are mostly compared as sorted "number/count" keys, so
 * only rowTexts() depends on the order Run() gives. The bed order, age text and date range tests
 * call static functions and need no database.
 */
#include "tests/patients/admissionrows.h"
#include "tests/support/messagerecorder.h"
#include "patients/patientlistquery.h"
#include "core/db/tdatabase.h"
#include "tests/support/testdatabase.h"

#include <QTest>

// QTest stores the filter in a data column through QVariant, which needs this declaration at
// global scope before addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(PatientListFilter)

// Which admissions the patient list holds, on both back ends, and the texts and order of its rows.
class TestPatientListQuery : public QObject {
    Q_OBJECT

private:
    // The card D1, the name 张医生 and the departments 01 and 02 match values in the test rows, so a
    // change here shifts the expected lists of several tests.
    static PatientListUser signedIn()
    {
        PatientListUser u;
        u.card = QStringLiteral("D1");
        u.name = QStringLiteral("张医生");
        u.deptNo = QStringLiteral("01");
        u.viewKb = {QStringLiteral("02")};
        return u;
    }

    // Keeps the order of the rows, which scope() needs to cut off the delegated ones; callers that
    // do not care about order wrap it in sorted().
    static QStringList keys(const QVector<TRoomDate> &rows)
    {
        QStringList out;
        for (const TRoomDate &r : rows)
            out << r.zhuYuanNo + QLatin1Char('/') + r.ruYuanCount;
        return out;
    }

    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    // The hour matters for rows on the last day of a range: P3 in filters() is admitted at 23:00,
    // so a range that ended at midnight or at noon would lose it.
    static QDateTime at(int month, int day, int hour = 10)
    {
        return QDateTime(QDate(2012, month, day), QTime(hour, 0));
    }

    // Three departments: 01 the user's, 02 viewable, 03 neither.
    static bool addScopeRows(TestDatabase &t)
    {
        // Each row differs in what should keep it in or out: B is in a viewable department, C in a
        // foreign one, E and F belong to D2, and G is discharged. The last delegation below passes
        // F from D1 to D3, so it must not bring F into D1's list.
        const QList<AdmissionRow> rows{
            {"A", 1, "甲", "在院", "01", "D1", "1", at(5, 1)},
            {"B", 1, "乙", "在院", "02", "D1", "2", at(5, 2)},
            {"C", 1, "丙", "在院", "03", "D1", "3", at(5, 3)},
            {"E", 1, "戊", "在院", "03", "D2", "5", at(5, 5)},
            {"F", 1, "己", "在院", "01", "D2", "6", at(5, 6)},
            {"G", 1, "庚", "出院", "01", "D1", "7", at(4, 1), at(4, 20)},
        };
        for (const AdmissionRow &r : rows)
            if (!addAdmission(t, r))
                return false;
        // E is delegated to D1, A too (it already matches), and a delegation whose admission is gone.
        return t.exec("insert into EMR_SQBRB (SQYSID, ZYH, ruyuancount, ZhuZhiYiShengUid) values"
                      " ('D2', 'E', 1, 'D1'), ('D9', 'A', 1, 'D1'), ('D2', 'GONE', 1, 'D1'), ('D1', 'F', 1, 'D3')");
    }

private slots:
    void scope_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("delegated");
        for (const QString &b : TestDatabase::backendNames()) {
            // Department 01 also takes in the viewable 02, so A and B are the two main rows. C is
            // left out for its department and F for its doctor, while E comes in by delegation
            // although it lies in department 03.
            QTest::newRow(qPrintable(b + "/own")) << b << "01" << "D1" << QStringList{"A/1", "B/1", "E/1"} << 2
                                                  << QStringList{"E/1"};
            // Without the doctor condition F joins A and B, which makes three main rows; E still
            // comes only by delegation.
            QTest::newRow(qPrintable(b + "/all doctors")) << b << "01" << "全部"
                                                          << QStringList{"A/1", "B/1", "E/1", "F/1"} << 3
                                                          << QStringList{"E/1"};
            // E now matches the main conditions itself, so it counts among the five and the
            // delegated part is empty.
            QTest::newRow(qPrintable(b + "/every department"))
                << b << "全部" << "全部" << QStringList{"A/1", "B/1", "C/1", "E/1", "F/1"} << 5 << QStringList{};
            // An empty card matches no main row. A, delegated to D1 as well, is then listed as a
            // delegated row instead of being dropped as a duplicate.
            QTest::newRow(qPrintable(b + "/no card")) << b << "01" << "" << QStringList{"A/1", "E/1"} << 0
                                                      << QStringList{"A/1", "E/1"};
        }
    }

    void scope()
    {
        QFETCH(QString, department);
        QFETCH(QString, doctor);
        QFETCH(QStringList, expected);
        QFETCH(int, count);
        QFETCH(QStringList, delegated);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(addScopeRows(t), qPrintable(t.error()));
        PatientListQuery query(t.db(), PatientListSettings::forProgram("doctordesk"), signedIn());
        PatientListFilter f;
        f.department = department;
        f.doctor = doctor;
        // The state is left at the filter's default, under which the discharged G appears in none
        // of the expected lists.
        QVERIFY(query.Run(f));
        QCOMPARE(sorted(keys(query.rows)), expected);
        // count covers the main rows only, so it can be smaller than the number of rows: 2 against
        // 3 for "own".
        QCOMPARE(query.count, count);
        // Delegated rows follow the main rows; one that also matches is listed once.
        QCOMPARE(sorted(keys(query.rows).mid(count)), delegated);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<PatientListFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        for (const QString &b : TestDatabase::backendNames()) {
            // newRow() copies the name, so the temporary behind qPrintable may go at the end of
            // the statement.
            auto row = [&](const char *name, const PatientListFilter &f, const QStringList &expected) {
                QTest::newRow(qPrintable(b + "/" + name)) << b << f << expected;
            };
            // The base filter lets all five rows through, and each case below copies it and
            // narrows one condition, so a failing row points at that condition.
            PatientListFilter f;
            f.department = "01";
            f.doctor = "全部";
            f.state = "全部";
            row("all", f, {"P1/1", "P2/1", "P3/1", "P4/1", "P5/1"});
            PatientListFilter bed = f;
            // The blanks around the 1 must be ignored. Beds 1, 10 and A1 contain it; bed 2 and the
            // empty bed do not.
            bed.bed = " 1 ";
            row("bed contains", bed, {"P1/1", "P3/1", "P4/1"});
            PatientListFilter percent = f;
            // Taken as a wildcard, the percent sign would match every name; taken literally, it
            // finds only "100%".
            percent.name = "%";
            row("percent literal", percent, {"P2/1"});
            PatientListFilter underscore = f;
            // As a wildcard, "a_" would also match "xab" and "axb"; taken literally, it is found
            // only in "a_b".
            underscore.name = "a_";
            row("underscore literal", underscore, {"P3/1"});
            PatientListFilter upper = f;
            // Upper case "AB" has to find the lower case "xab". "a_b" and "axb" have a character
            // in between and stay out.
            upper.name = "AB";
            row("either case", upper, {"P4/1"});
            PatientListFilter range = f;
            range.admittedFrom = QDate(2012, 5, 2);
            // The end date includes its whole day: P3, admitted on 3 May at 23:00, is in, and P4
            // on 4 May is out.
            range.admittedTo = QDate(2012, 5, 3);
            row("admission range with last day", range, {"P2/1", "P3/1"});
            PatientListFilter from = f;
            from.admittedFrom = QDate(2012, 5, 3);
            row("start only", from, {"P3/1", "P4/1", "P5/1"});
            PatientListFilter out = f;
            // P5 was discharged at 18:00 on that very day and still counts. The other rows have no
            // discharge date and drop out.
            out.dischargedTo = QDate(2012, 6, 1);
            row("discharged up to", out, {"P5/1"});
            PatientListFilter state = f;
            state.state = "出院";
            row("state", state, {"P5/1"});
            PatientListFilter archived = f;
            // This state is matched against the archive mark and not the stored state text: P4 is
            // still 在院 but marked 1. P2 with 0 and the rows without a mark stay out.
            archived.state = "归档";
            row("archived", archived, {"P4/1", "P5/1"});
            PatientListFilter card = f;
            card.doctor = "D2";
            row("card", card, {"P2/1"});
            PatientListFilter diagnosis = f;
            diagnosis.diagnosis = "肺炎";
            row("diagnosis", diagnosis, {"P1/1"});
            PatientListFilter caseNo = f;
            // Part of a case number is enough: B1 finds B10 and B11, but not C1.
            caseNo.caseNo = "B1";
            row("case number", caseNo, {"P1/1", "P2/1"});
        }
    }

    void filters()
    {
        QFETCH(PatientListFilter, filter);
        QFETCH(QStringList, expected);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        const QList<AdmissionRow> rows{
            {"P1", 1, "张三", "在院", "01", "D1", "1", at(5, 1), {}, {}, "大叶性肺炎", "B10"},
            {"P2", 1, "100%", "在院", "01", "D2", "2", at(5, 2, 9), {}, 0, "", "B11"},
            {"P3", 1, "a_b", "在院", "01", "D1", "10", at(5, 3, 23), {}, {}, "", "C1"},
            {"P4", 1, "xab", "在院", "01", "D1", "A1", at(5, 4), {}, 1},
            {"P5", 1, "axb", "出院", "01", "D1", "", at(5, 5), QDateTime(QDate(2012, 6, 1), QTime(18, 0)), 1},
        };
        for (const AdmissionRow &r : rows)
            QVERIFY2(addAdmission(t, r), qPrintable(t.error()));
        PatientListUser u = signedIn();
        // All rows lie in department 01 and there are no delegations, so only the filter under
        // test decides what is listed.
        u.viewKb.clear();
        PatientListQuery query(t.db(), PatientListSettings::forProgram("doctordesk"), u);
        QVERIFY(query.Run(filter));
        QCOMPARE(sorted(keys(query.rows)), expected);
    }

    void variants_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("count");
        for (const QString &b : TestDatabase::backendNames()) {
            // nursedesk: own department, own patients by name (the rights group holds no right).
            QTest::newRow(qPrintable(b + "/nursedesk")) << b << "nursedesk" << QStringList{"A/1"} << 2;
            // No department, doctor or state condition narrows this list, so even the discharged G
            // is in it.
            QTest::newRow(qPrintable(b + "/recorddesk")) << b << "recorddesk"
                                                         << QStringList{"A/1", "B/1", "C/1", "E/1", "F/1", "G/1"} << 6;
            // The user's own department only, whoever the doctor is. B in the viewable 02 and the
            // discharged G stay out.
            QTest::newRow(qPrintable(b + "/warddesk")) << b << "warddesk" << QStringList{"A/1", "F/1"} << 2;
        }
    }

    void variants()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, expected);
        QFETCH(int, count);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(addScopeRows(t), qPrintable(t.error()));
        // F's attending doctor carries D1's name but another card: the row check compares cards.
        QVERIFY(t.exec("update EMR_DOC_EMR_INFO set ZhuZhiYiShengName = '张医生' where ZhuYuanNo in ('A', 'F')"));
        PatientListQuery query(t.db(), PatientListSettings::forProgram(program), signedIn());
        PatientListFilter f;
        // An empty doctor gives doctordesk no main rows, as "no card" in scope() shows; these
        // three programs must still find theirs with it.
        f.doctor.clear();
        QVERIFY(query.Run(f));
        QCOMPARE(sorted(keys(query.rows)), expected);
        QCOMPARE(query.count, count);
    }

    // Counts and ages that rows repeat, and those between that differ, each read as stored.
    void rowTexts_data() { TestDatabase::addBackendRows(); }
    void rowTexts()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // The counts run 1, 2, 1, 1, 3, 3, 1, so equal values stand next to each other as well as
        // apart. A value carried over wrongly from the row before would show.
        const QList<AdmissionRow> rows{
            {"A", 1, "甲", "在院", "01", "D1", "1", at(5, 1)}, {"B", 2, "乙", "在院", "01", "D1", "2", at(5, 2)},
            {"C", 1, "丙", "在院", "01", "D1", "3", at(5, 3)}, {"D", 1, "丁", "在院", "01", "D1", "4", at(5, 4)},
            {"E", 3, "戊", "在院", "01", "D1", "5", at(5, 5)}, {"F", 3, "己", "在院", "01", "D1", "6", at(5, 6)},
            {"G", 1, "庚", "在院", "01", "D1", "7", at(5, 7)},
        };
        for (const AdmissionRow &r : rows)
            QVERIFY2(addAdmission(t, r), qPrintable(t.error()));
        // A and B share the age 40 and F has it again after three others. G gets no age at all, so
        // its text must be empty and not F's 40岁.
        QVERIFY(t.exec("update EMR_DOC_EMR_INFO set NianLing_Sui = 40 where ZhuYuanNo in ('A', 'B', 'F')"));
        QVERIFY(t.exec("update EMR_DOC_EMR_INFO set NianLing_Sui = 3, ZHAGE = '3岁12天' where ZhuYuanNo = 'C'"));
        // With no full years the age is put together from months and days, 2月5天.
        QVERIFY(t.exec("update EMR_DOC_EMR_INFO set NianLing_Sui = 0, NianLing_Yue = 2, NianLing_Tian = 5"
                       " where ZhuYuanNo = 'D'"));
        QVERIFY(t.exec("update EMR_DOC_EMR_INFO set NianLing_Sui = 7 where ZhuYuanNo = 'E'"));
        PatientListQuery query(t.db(), PatientListSettings::forProgram("doctordesk"), signedIn());
        PatientListFilter f;
        f.department = QStringLiteral("01");
        f.doctor = QStringLiteral("D1");
        QVERIFY(query.Run(f));
        QStringList out;
        for (const TRoomDate &r : query.rows)
            out << r.zhuYuanNo + QLatin1Char('/') + r.ruYuanCount + QLatin1Char('/') + r.age;
        // This list is compared unsorted. Beds and admission dates both rise from A to G, so the
        // rows have to come in that order.
        QCOMPARE(out, (QStringList{"A/1/40岁", "B/2/40岁", "C/1/3岁12天", "D/1/2月5天", "E/3/7岁", "F/3/40岁", "G/1/"}));
    }

    // Each program reads the texts its cards and actions use.
    void programTexts_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("expected");
        // These four texts are expected from all programs; each row below adds the ones its own
        // program has to fill in.
        const QStringList common{"bed=1", "name=甲", "sex=男", "state=在院"};
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/doctordesk"))
                << b << "doctordesk" << common + QStringList{"count=2", "age=40岁", "diagnosis=肺炎", "archived=1"};
            QTest::newRow(qPrintable(b + "/nursedesk"))
                << b << "nursedesk" << common + QStringList{"count=2", "caseNo=B1", "archived=1", "doctorCard=D1"};
            // The stored archive mark is 1, so the 0 expected here and for warddesk shows that
            // these programs leave the field unread.
            QTest::newRow(qPrintable(b + "/recorddesk"))
                << b << "recorddesk" << common + QStringList{"count=2", "caseNo=B1", "archived=0"};
            QTest::newRow(qPrintable(b + "/warddesk"))
                << b << "warddesk" << common + QStringList{"count=2", "caseNo=B1", "archived=0"};
        }
    }

    void programTexts()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, expected);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        AdmissionRow a{"A", 2, "甲", "在院", "01", "D1", "1", at(5, 1), QDateTime(), 1, "肺炎", "B1"};
        // The name is the signed-in user's, which nursedesk needs because it finds its patients by
        // doctor name.
        a.doctorName = QStringLiteral("张医生");
        QVERIFY2(addAdmission(t, a), qPrintable(t.error()));
        QVERIFY(t.exec("update EMR_DOC_EMR_INFO set NianLing_Sui = 40"));
        PatientListQuery query(t.db(), PatientListSettings::forProgram(program), signedIn());
        PatientListFilter f;
        f.department = QStringLiteral("01");
        // doctordesk finds no main rows with an empty doctor, so it gets the card; the others run
        // with none.
        f.doctor = program == QLatin1String("doctordesk") ? QStringLiteral("D1") : QString();
        QVERIFY(query.Run(f));
        QCOMPARE(query.rows.size(), 1);
        const TRoomDate &r = query.rows.first();
        // Maps the field names used in the expected texts to the row's values. An unknown name
        // yields an empty text, so a typing error in the table fails the comparison.
        const QHash<QString, QString> texts{
            {"bed", r.bed}, {"name", r.name}, {"sex", r.sex}, {"state", r.state}, {"count", r.ruYuanCount},
            {"age", r.age}, {"diagnosis", r.diagnosis}, {"caseNo", r.caseNo},
            {"archived", QString::number(r.archived)}, {"doctorCard", r.doctorCard}};
        for (const QString &e : expected) {
            const QString field = e.section(QLatin1Char('='), 0, 0);
            // The field name stays in both texts, so a failure message tells which field was
            // wrong.
            QCOMPARE(field + QLatin1Char('=') + texts.value(field), e);
        }
    }

    void failedStatementIsReported_data() { TestDatabase::addBackendRows(); }
    void failedStatementIsReported()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // The delegations are read from this table, so without it Run() has to return false and
        // show a message instead of giving a list without delegated rows.
        QVERIFY(t.exec("drop table EMR_SQBRB"));
        MessageRecorder messages;
        PatientListQuery query(t.db(), PatientListSettings::forProgram("doctordesk"), signedIn());
        QVERIFY(!query.Run(PatientListFilter()));
        QVERIFY(messages.count() > 0);
    }

    void bedOrder_data()
    {
        QTest::addColumn<QStringList>("beds");
        QTest::addColumn<bool>("emptyLast");
        QTest::addColumn<QStringList>("expected");
        // With emptyLast, "" and "00" both count as no bed and go to the end in the order they
        // came. The next row has them the other way round and keeps that order too.
        QTest::newRow("doctordesk") << QStringList{"1", "", "10", "00", "2", "A1"} << true
                                    << QStringList{"1", "2", "10", "A1", "", "00"};
        QTest::newRow("doctordesk, empty after 00") << QStringList{"00", "3", ""} << true << QStringList{"3", "00", ""};
        // Without emptyLast, "00" is a bed like the others. Shorter texts come first and equal
        // lengths go by text, so "" leads and "00" stands just before "10".
        QTest::newRow("nursedesk") << QStringList{"1", "", "10", "00", "2", "A1"} << false
                                   << QStringList{"", "1", "2", "00", "10", "A1"};
        // Length comes before text, which puts 9 ahead of 10 and also the letter B ahead of 10.
        QTest::newRow("9 before 10") << QStringList{"10", "9", "B", "11"} << true << QStringList{"9", "B", "10", "11"};
        // The same rule for longer names: 加床3 has three characters, 加床12 four, ICU-1 five, and the
        // three with six follow by text.
        QTest::newRow("long beds") << QStringList{"ICU-12", "加床12", "ICU-02", "ICU-1", "加床3", "ICU-10"} << true
                                   << QStringList{"加床3", "加床12", "ICU-1", "ICU-02", "ICU-10", "ICU-12"};
    }

    void bedOrder()
    {
        QFETCH(QStringList, beds);
        QFETCH(bool, emptyLast);
        QFETCH(QStringList, expected);
        QVector<TRoomDate> rows;
        for (const QString &bed : beds) {
            TRoomDate r;
            r.bed = bed;
            rows << r;
        }
        PatientListQuery::SortByBed(rows, emptyLast);
        QStringList out;
        for (const TRoomDate &r : rows)
            out << r.bed;
        QCOMPARE(out, expected);
    }

    // Equal beds must not change places, which calls for a stable sort: c, a, b goes in and "cab"
    // must come out, not the names in alphabetical order.
    void equalBedsKeepQueryOrder()
    {
        QVector<TRoomDate> rows;
        for (const char *name : {"c", "a", "b"}) {
            TRoomDate r;
            r.bed = "5";
            r.name = name;
            rows << r;
        }
        PatientListQuery::SortByBed(rows, true);
        QCOMPARE(rows.at(0).name + rows.at(1).name + rows.at(2).name, QStringLiteral("cab"));
    }

    void ageText_data()
    {
        QTest::addColumn<QString>("zhage");
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected");
        // A stored text is used as it is, even when the numbers say something else.
        QTest::newRow("stored text wins") << "3岁12天" << 40 << 1 << 1 << "3岁12天";
        // From one year on, months and days are left out, so 40 years, 2 months and 3 days give
        // 40岁.
        QTest::newRow("years only") << "" << 40 << 2 << 3 << "40岁";
        // Parts that are zero are not written: 2 months and 0 days give 2月, and all zeros give an
        // empty text.
        QTest::newRow("months") << "" << 0 << 2 << 0 << "2月";
        QTest::newRow("months and days") << "" << 0 << 2 << 5 << "2月5天";
        QTest::newRow("days") << "" << 0 << 0 << 5 << "5天";
        QTest::newRow("nothing") << "" << 0 << 0 << 0 << "";
    }

    void ageText()
    {
        QFETCH(QString, zhage);
        QFETCH(int, years);
        QFETCH(int, months);
        QFETCH(int, days);
        QFETCH(QString, expected);
        QCOMPARE(PatientListQuery::AgeText(zhage, years, months, days), expected);
    }

    void dateRanges_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("valid");
        // A null QDate leaves that end open, so a range with one date cannot be the wrong way
        // round.
        QTest::newRow("start only") << QDate(2012, 5, 1) << QDate() << true;
        QTest::newRow("end only") << QDate() << QDate(2012, 5, 1) << true;
        QTest::newRow("same day") << QDate(2012, 5, 1) << QDate(2012, 5, 1) << true;
        QTest::newRow("start after end") << QDate(2012, 5, 2) << QDate(2012, 5, 1) << false;
    }

    void dateRanges()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, valid);
        PatientListFilter admitted;
        admitted.admittedFrom = from;
        admitted.admittedTo = to;
        QCOMPARE(PatientListQuery::DateRangesValid(admitted), valid);
        // The discharge dates go into a filter of their own, with the admission dates left null,
        // so each range is judged separately by the same cases.
        PatientListFilter discharged;
        discharged.dischargedFrom = from;
        discharged.dischargedTo = to;
        QCOMPARE(PatientListQuery::DateRangesValid(discharged), valid);
    }
};

QTEST_MAIN(TestPatientListQuery)
#include "test_patientlistquery.moc"

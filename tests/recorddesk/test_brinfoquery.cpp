/*
 * Checks recorddesk's search for admissions, from the filter to the text in the grid. Each test
 * sets up a DeskFixture for recorddesk, inserts admissions and runs BrInfoQuery::Run on the
 * program's module database. The rows are compared directly or put into a BrInfoModel first, whose
 * cells show flags and scores as the user reads them.
 */
#include "recorddesk/query/brinfomodel.h"
#include "recorddesk/query/brinfoquery.h"

#include "tests/patients/deskfixture.h"
#include "tests/recorddesk/recorddeskrows.h"

#include "core/db/tdatabase.h"

#include <QtTest>

// Lets QTest keep the filter in a data column, which holds its values as QVariant.
Q_DECLARE_METATYPE(BrInfoFilter)

namespace {

// Number and count together name an admission, as in Z1/1; the order of the rows is kept, so
// comparisons check it too.
QStringList keys(const QVector<BrInfoRow> &rows)
{
    QStringList out;
    for (const BrInfoRow &r : rows)
        out << r.zhuYuanNo + QLatin1Char('/') + r.ruYuanCount;
    return out;
}

QDateTime at(int day, int h, int m, int s)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s));
}

bool addRows(TestDatabase &t)
{
    using A = AdmissionRow;
    // The last value of an admission is its archive flag. Z3 and Z5 are still in hospital and
    // leave out both discharge time and flag.
    const QVariant zero(0), one(1);
    // The values come in near pairs: departments 01 and 101, names 50% and 5000, a_b and axb,
    // admissions one second either side of midnight. A loose comparison would list the wrong
    // partner as well.
    return addAdmission(t, A{"Z1", 1, "张三", "出院", "01", "D1", "1", at(1, 0, 0, 0), at(9, 8, 0, 0), zero})
           && addAdmission(t, A{"Z2", 1, "50%", "出院", "101", "D1", "2", at(1, 23, 59, 59), at(9, 9, 0, 0), one})
           && addAdmission(t, A{"Z3", 1, "a_b", "在院", "01", "D1", "3", at(2, 0, 0, 0)})
           && addAdmission(t, A{"Z4", 1, "axb", "出院", "02", "D1", "4", at(3, 8, 0, 0), at(10, 0, 0, 0), zero})
           && addAdmission(t, A{"Z5", 1, "5000", "在院", "02", "D1", "5", at(4, 8, 0, 0)})
           && t.exec("update EMR_DOC_EMR_INFO set BingQu = '一病区' where ZhuYuanNo in ('Z1', 'Z3')")
           && t.exec("update EMR_DOC_EMR_INFO set BingAnHao = ZhuYuanNo");
}

} // namespace

class TestBrInfoQuery : public QObject {
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void scoresAndFlags_data() { TestDatabase::addBackendRows(); }
    void scoresAndFlags();
    void timesReadAlike_data() { TestDatabase::addBackendRows(); }
    void timesReadAlike();
};

void TestBrInfoQuery::filters_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<BrInfoFilter>("filter");
    QTest::addColumn<QStringList>("listed");
    const QStringList all{"Z1/1", "Z2/1", "Z3/1", "Z4/1", "Z5/1"};
    for (const QString &b : TestDatabase::backendNames()) {
        // Returns the row by reference, so the expected list is streamed after the call and
        // completes the same row. The name is passed as an argument of the format, so a % in it is
        // harmless.
        auto row = [&](const char *name, auto set) -> QTestData & {
            BrInfoFilter f;
            set(f);
            return QTest::addRow("%s %s", qPrintable(b), name) << b << f;
        };
        row("nothing", [](BrInfoFilter &) {}) << all;
        row("department 01, not 101", [](BrInfoFilter &f) { f.department = "01"; }) << QStringList{"Z1/1", "Z3/1"};
        // The spaces around the number must be trimmed, or no department would match.
        row("department 101", [](BrInfoFilter &f) { f.department = " 101 "; }) << QStringList{"Z2/1"};
        // As a wildcard the % would also let 5000 through, and the underscore in the next row axb.
        row("name 50%", [](BrInfoFilter &f) { f.name = "50%"; }) << QStringList{"Z2/1"};
        row("name a_b", [](BrInfoFilter &f) { f.name = "a_b"; }) << QStringList{"Z3/1"};
        // A lone 0 means no filter. The case numbers are copies of Z1 to Z5, so a real search for
        // 0 would list nobody.
        row("case number 0", [](BrInfoFilter &f) { f.caseNo = "0"; }) << all;
        row("inpatient number 0", [](BrInfoFilter &f) { f.zhuYuanNo = "0"; }) << all;
        row("inpatient number Z4", [](BrInfoFilter &f) { f.zhuYuanNo = "Z4"; }) << QStringList{"Z4/1"};
        row("ward", [](BrInfoFilter &f) { f.ward = "一病区"; }) << QStringList{"Z1/1", "Z3/1"};
        // Being discharged is not enough: the archive flag parts Z1 and Z4 from Z2.
        row("discharged, not archived", [](BrInfoFilter &f) { f.state = "出院未封存"; }) << QStringList{"Z1/1", "Z4/1"};
        row("discharged, archived", [](BrInfoFilter &f) { f.state = "出院已封存"; }) << QStringList{"Z2/1"};
        row("in hospital", [](BrInfoFilter &f) { f.state = "在院"; }) << QStringList{"Z3/1", "Z5/1"};
        // Z1 at 00:00:00 and Z2 at 23:59:59 are in; Z3 at midnight of the next day is out.
        row("admitted on a day, its whole day", [](BrInfoFilter &f) { f.admitted = QDate(2026, 3, 1); })
            << QStringList{"Z1/1", "Z2/1"};
        row("discharged on a day", [](BrInfoFilter &f) { f.discharged = QDate(2026, 3, 10); }) << QStringList{"Z4/1"};
        row("department and state", [](BrInfoFilter &f) {
            f.department = "02";
            f.state = "出院未封存";
        }) << QStringList{"Z4/1"};
    }
}

void TestBrInfoQuery::filters()
{
    QFETCH(BrInfoFilter, filter);
    QFETCH(QStringList, listed);
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(addRows(f.database()), qPrintable(f.database().error()));
    // An empty list alone could also stem from a failed query, so success is reported separately.
    bool ok = false;
    QCOMPARE(keys(BrInfoQuery::Run(f.program().moduleDb(), filter, &ok)), listed);
    QVERIFY(ok);
}

void TestBrInfoQuery::scoresAndFlags()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY(addAdmission(t, {"Z6", 1, "甲", "出院"}));
    QVERIFY(addAdmission(t, {"Z6", 2, "甲", "出院"}));
    QVERIFY(addAdmission(t, {"Z7", 1, "乙"}));
    QVERIFY(RecordDeskRows::addScore(t, "Z6", 1, 92.5, "甲级"));
    QVERIFY(RecordDeskRows::addScore(t, "Z6", 2, 80, "乙级"));
    QVERIFY(RecordDeskRows::setField(t, "Z6", 1, "SFSH", 1));
    QVERIFY(RecordDeskRows::setField(t, "Z6", 2, "SFSH", 0));
    // A null that still has the type int, so the driver can bind it to the column. It must read as
    // 否, like 0.
    QVERIFY(RecordDeskRows::setField(t, "Z7", 1, "SFSH", QVariant(QMetaType::fromType<int>())));
    QVERIFY(RecordDeskRows::setField(t, "Z6", 2, "GuiDang", 1));
    BrInfoModel model;
    model.SetRows(BrInfoQuery::Run(f.program().moduleDb(), BrInfoFilter()));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 13);
    auto line = [&](int row) {
        QStringList cells;
        for (int c : {BrInfoModel::ZhuYuanNo, BrInfoModel::Audited, BrInfoModel::Archived, BrInfoModel::Score,
                      BrInfoModel::Grade})
            cells << model.index(row, c).data().toString();
        return cells.join(QLatin1Char('|'));
    };
    // Both admissions of Z6 must get their own score and grade. Z7 has none, and its cells stay
    // empty instead of showing 0.
    QCOMPARE(line(0), QStringLiteral("Z6|是|否|92.5|甲级"));
    QCOMPARE(line(1), QStringLiteral("Z6|否|是|80|乙级"));
    QCOMPARE(line(2), QStringLiteral("Z7|否|否||"));
    QCOMPARE(model.headerData(BrInfoModel::Audited, Qt::Horizontal).toString(), QStringLiteral("是否审核"));
    QCOMPARE(model.index(0, BrInfoModel::Score).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // The row is found by number and count together, and an unknown count gives -1 although Z6
    // exists.
    QCOMPARE(model.RowOf("Z6", "2"), 1);
    QCOMPARE(model.RowOf("Z6", "3"), -1);
}

// The grid shows admission and discharge times as the same text on both back ends.
void TestBrInfoQuery::timesReadAlike()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addRows(f.database()));
    QStringList times;
    for (const BrInfoRow &r : BrInfoQuery::Run(f.program().moduleDb(), BrInfoFilter()))
        times << r.zhuYuanNo + QLatin1Char('|') + r.admitted + QLatin1Char('|') + r.discharged;
    // Midnight is written out with its seconds, and a missing discharge is empty text. The extra
    // parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(times, (QStringList{"Z1|2026-03-01 00:00:00|2026-03-09 08:00:00", "Z2|2026-03-01 23:59:59|2026-03-09 09:00:00",
                                 "Z3|2026-03-02 00:00:00|", "Z4|2026-03-03 08:00:00|2026-03-10 00:00:00",
                                 "Z5|2026-03-04 08:00:00|"}));
}

QTEST_MAIN(TestBrInfoQuery)
#include "test_brinfoquery.moc"

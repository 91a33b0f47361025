/*
 * Pins down how deducted points become a grade, and how the rows per stay react to a department
 * and a doctor. The grade cases are plain numbers and touch no database. The other two tests build
 * their own DeskFixture, fill it through seed() and expect the same four scored stays, first from
 * ScoreStatistics::Rows and then through the widgets of TForm1. Seeding has to come before the
 * form is opened and searched, and the expected values follow directly from the seeded lines.
 */
#include "recorddesk/statistics/Frm_tongji.h"
#include "recorddesk/statistics/scorestatistics.h"

#include "tests/patients/deskfixture.h"
#include "tests/recorddesk/recorddeskrows.h"

#include "core/db/tdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The score statistics: the grade of a deducted sum, and on both back ends the sums per admission with
// the department and doctor filters of the form.
class TestScoreStatistics : public QObject {
    Q_OBJECT
private slots:
    void grades_data();
    void grades();
    void sums_data() { TestDatabase::addBackendRows(); }
    void sums();
    void form_data() { TestDatabase::addBackendRows(); }
    void form();
};

namespace {

// Writes one scoring line straight into the table, past the scoring form, so a test can choose
// combinations freely. The result is false when the insert fails, which stops the chain in seed().
bool addLine(TestDatabase &t, const QString &zyh, int count, const QString &rule, int ticked, double points)
{
    return t.exec("insert into ZYEmr_ZKPFMX (ZYH, RYCS, XMMXBH, XZ, KFFS) values (:z, :c, :r, :x, :k)",
                  {{":z", zyh}, {":c", count}, {":r", rule}, {":x", ticked}, {":k", points}});
}

// Departments 01 内科 (D1 张医生, D2 王医生) and 02 外科 (D3, renamed 张医生 too: namesakes). Z1 stays
// twice with D1 (5 ticked; 8 ticked + 2 counted), Z2 with D2 (0), Z3 with D3 (−1), Z4 unscored.
bool seed(DeskFixture &f)
{
    TestDatabase &t = f.database();
    using RecordDeskRows::addScore;
    // The chain stops at the first statement that fails, so the caller's error text belongs to
    // that one. The later update of the doctor names changes existing rows, hence its place after
    // the admissions. The scores are 100 minus the lines: Z1's second stay has 8 + 2 = 10 and gets
    // 90, Z3 has -1 and gets 101. Z4 has a line of 50 but no score, and must therefore not appear
    // in the statistics.
    return t.exec("update EMR_YHB set XM = '张医生' where GZKH = 'D3'")
        && t.exec("update EMR_YHB set XM = '王医生' where GZKH = 'D2'")
        && addAdmission(t, {"Z1", 1, "张三", "出院", "01", "D1"}) && addAdmission(t, {"Z1", 2, "张三", "出院", "01", "D1"})
        && addAdmission(t, {"Z2", 1, "李四", "出院", "01", "D2"}) && addAdmission(t, {"Z3", 1, "王五", "出院", "02", "D3"})
        && addAdmission(t, {"Z4", 1, "赵六", "出院", "02", "D3"})
        && t.exec("update EMR_DOC_EMR_INFO set ZhuZhiYiShengName = case ZhuZhiYiShengUid when 'D2' then '王医生'"
                  " else '张医生' end")
        && addScore(t, "Z1", 1, 95, "甲级") && addScore(t, "Z1", 2, 90, "乙级") && addScore(t, "Z2", 1, 100, "甲级")
        && addScore(t, "Z3", 1, 101, "") && addLine(t, "Z1", 1, "0101", 1, 5) && addLine(t, "Z1", 1, "0102", 0, 0)
        && addLine(t, "Z1", 2, "0101", 1, 8) && addLine(t, "Z1", 2, "0103", 0, 2) && addLine(t, "Z2", 1, "0101", 0, 0)
        && addLine(t, "Z3", 1, "0101", 1, -1) && addLine(t, "Z4", 1, "0101", 1, 50);
}

// Flattens each row to one string such as "Z1/2|张三|张医生|10|乙级", so that a single comparison covers
// content, number of rows and their order.
QStringList texts(const QList<ScoreStatistics::Row> &rows)
{
    QStringList out;
    for (const ScoreStatistics::Row &row : rows)
        out << QString("%1/%2|%3|%4|%5|%6").arg(row.zhuYuanNo).arg(row.count).arg(row.name, row.doctor)
                   .arg(row.sum).arg(row.grade);
    return out;
}

} // namespace

void TestScoreStatistics::grades_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<QString>("grade");
    QTest::newRow("5") << 5.0 << "甲级";
    QTest::newRow("10") << 10.0 << "乙级";
    QTest::newRow("0") << 0.0 << "甲级";
    // A deduction of -1 means a score of 101, which is above 100 and gets no grade.
    QTest::newRow("-1") << -1.0 << "";
    // 100 - 9.999 = 90.001, which becomes 90.00 when rounded to two decimals, and exactly 90 still
    // counts as 乙级. The next row, 9.99, leaves 90.01 and is just inside 甲级.
    QTest::newRow("9.999: rounded to 90") << 9.999 << "乙级";
    QTest::newRow("9.99") << 9.99 << "甲级";
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "甲级";
    // 100.001 is rounded to 100 before the range is judged, so a tiny negative sum keeps its
    // grade, unlike the -1 above.
    QTest::newRow("-0.001: rounded to 100") << -0.001 << "甲级";
    QTest::newRow("over 100") << 120.0 << "乙级";
}

void TestScoreStatistics::grades()
{
    QFETCH(double, sum);
    QFETCH(QString, grade);
    QCOMPARE(ScoreStatistics::GradeOfSum(sum), grade);
}

void TestScoreStatistics::sums()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    TDataBase &db = f.program().moduleDb();
    const QStringList all{"Z1/1|张三|张医生|5|甲级", "Z1/2|张三|张医生|10|乙级", "Z2/1|李四|王医生|0|甲级", "Z3/1|王五|张医生|-1|"};
    // With both filters empty the four scored stays come back, ordered by inpatient number and
    // stay. The calls below cut their expectations out of this list with mid().
    QCOMPARE(texts(ScoreStatistics::Rows(db, {}, {})), all);
    QCOMPARE(texts(ScoreStatistics::Rows(db, "01", {})), all.mid(0, 3));
    QCOMPARE(texts(ScoreStatistics::Rows(db, "01", "D2")), all.mid(2, 1));
    // The namesake of department 02 is another doctor.
    QCOMPARE(texts(ScoreStatistics::Rows(db, {}, "D3")), all.mid(3, 1));
    // The two filters must hold together: D1 belongs to department 01, so asking for him in 02
    // finds nothing.
    QCOMPARE(texts(ScoreStatistics::Rows(db, "02", "D1")), QStringList());
    // The view of the sums per inpatient number counts the counted lines too.
    QCOMPARE(f.database().value("select Total_Kf_Score from EMR_ZKPF_Total where Zhu_Yuan_number = 'Z1'").toDouble(), 15.0);
}

void TestScoreStatistics::form()
{
    DeskFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f), qPrintable(f.database().error()));
    TForm1 form(nullptr, f.program().moduleDb());
    QCOMPARE(form.windowTitle(), QStringLiteral("查询统计"));
    QStringList departments;
    for (int row = 0; row < form.Kb_List->count(); ++row)
        departments << form.Kb_List->item(row)->text();
    QVERIFY(departments.contains("内科") && departments.contains("外科"));
    // value(0) gives a null pointer when nothing matches, so the check that both departments are
    // listed has to come first.
    QListWidgetItem *medicine = form.Kb_List->findItems("内科", Qt::MatchExactly).value(0);
    QListWidgetItem *surgery = form.Kb_List->findItems("外科", Qt::MatchExactly).value(0);
    QCOMPARE(form.D_Box->count(), 0);
    form.Button1->click();
    QCOMPARE(form.Model->rowCount(), 4);
    QVERIFY(form.lbl_count->text().contains("4"));

    // The check marks behave like a single choice: checking the second department clears the
    // first, and the doctor box then belongs to 外科 alone.
    medicine->setCheckState(Qt::Checked);
    surgery->setCheckState(Qt::Checked);
    QCOMPARE(medicine->checkState(), Qt::Unchecked);
    QCOMPARE(form.D_Box->count(), 2);
    QCOMPARE(form.D_Box->itemText(1), QStringLiteral("张医生"));
    // The entry carries the doctor's id as its data. The name cannot select him, because D1 in the
    // other department is called 张医生 as well; the search below must return Z3 and not the stays of
    // Z1.
    QCOMPARE(form.D_Box->itemData(1).toString(), QStringLiteral("D3"));
    form.D_Box->setCurrentIndex(1);
    form.Button1->click();
    QCOMPARE(form.Model->rowCount(), 1);
    QCOMPARE(form.Model->index(0, 0).data().toString(), QStringLiteral("Z3"));
    QCOMPARE(form.Model->index(0, 5).data().toString(), QString());
    QCOMPARE(form.Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Zhu_Yuan_number"));

    // Without a checked department the doctor box is emptied, so the earlier choice of D3 cannot
    // restrict the next search. That search gives the three stays of 内科.
    surgery->setCheckState(Qt::Unchecked);
    QCOMPARE(form.D_Box->count(), 0);
    medicine->setCheckState(Qt::Checked);
    form.Button1->click();
    QCOMPARE(form.Model->rowCount(), 3);
    // Row 1 is the second stay of Z1, whose 8 ticked and 2 counted points add up to 10.
    QCOMPARE(form.Model->index(1, 4).data().toString(), QStringLiteral("10"));
    QCOMPARE(form.Model->index(1, 5).data().toString(), QStringLiteral("乙级"));
    // Nothing is written to the shared statistics table.
    QCOMPARE(f.database().value("select count(*) from EMR_TongJi").toInt(), 0);
}

QTEST_MAIN(TestScoreStatistics)
#include "test_scorestatistics.moc"

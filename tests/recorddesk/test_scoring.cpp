/*
 * Drives the scoring sheet Tfm_zkpfdj the way a user would: ticks and counts go into the grid, the
 * form turns them into points, a tally turns the points into a score and a grade, and saving
 * writes one result with its lines. The tests share a small catalogue and one admission, Z1 stay
 * 2, set up by Fixture::ready(), which must succeed before a form is opened. Stored results are
 * read back by SQL, not through the form. The printing test brings its own longer catalogue and
 * inspects the PDF with external tools.
 */
#include "recorddesk/scoring/Frm_zkpfdj.h"
#include "recorddesk/scoring/scoresheet.h"

#include "tests/patients/deskfixture.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "platform/messageservice.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Item "01" with rules 0101 (kind 0, standard "30"), 0102 (kind 0, "25"), 0103 (kind 1, 1.5 per
// unit), 0104 (kind 1, 0.1), 0105 (kind 2, standard "乙级"); item "02" with 0201 (kind 0, "0.33")
// and 0202 (kind 0, "0.5"); 0106 is out of use. Grades 甲级 90..100, 乙级 75..90 (KF 10), 丙级 0..75.
bool addCatalogue(TestDatabase &t)
{
    bool ok = t.exec("insert into ZYEmr_ZKPFXM (XMBH, XMMC, XMZF, ZT) values ('01', '病案首页', 100, 1), ('02', '病程', 100, 1)");
    // The columns are rule number, item number, content, standard and kind. The kind is kept as
    // text here and converted when the row is inserted.
    const char *rules[][5] = {{"0101", "01", "首页缺项", "30", "0"},  {"0102", "01", "签名缺失", "25", "0"},
                              {"0103", "01", "错字", "1.5", "1"},     {"0104", "01", "涂改", "0.1", "1"},
                              {"0105", "01", "书写质量", "乙级", "2"}, {"0106", "01", "停用", "5", "0"},
                              {"0201", "02", "记录不及时", "0.33", "0"}, {"0202", "02", "缺上级查房", "0.5", "0"}};
    // KFFS receives a number for kind 1 alone, for example 1.5 for 0103, and 0 for the other
    // kinds, whose deduction comes from the standard. ZT is 0 for 0106, which the grid must then
    // leave out. After a failed insert the remaining ones are skipped.
    for (const auto &r : rules)
        ok = ok && t.exec("insert into ZYEmr_ZKPFXMMX (XMMXBH, XMBH, XMMXMC, KFBZ, KFKIND, KFFS, ZT)"
                          " values (:n, :x, :c, :s, :k, :f, :zt)",
                          {{":n", r[0]}, {":x", r[1]}, {":c", QString::fromUtf8(r[2])}, {":s", QString::fromUtf8(r[3])},
                           {":k", QString(r[4]).toInt()}, {":f", QString(r[4]) == "1" ? QString(r[3]).toDouble() : 0.0},
                           {":zt", QString(r[0]) == "0106" ? 0 : 1}});
    // Neighbouring bands share their limits: 90 is the lower end of 甲级 and the upper end of 乙级.
    // The tally cases rely on this.
    return ok && t.exec("insert into ZYEmr_ZKPFDJ (DJMC, MAXVALUE, MINVALUE, KF) values ('甲级', 100, 90, 0),"
                        " ('乙级', 90, 75, 10), ('丙级', 75, 0, 30)");
}

// The position in Rules() is also the row in the grid. An absent rule gives -1, for which the grid
// has no item, so the helpers below need a rule that is in use.
int rowOf(const Tfm_zkpfdj &form, const QString &rule)
{
    for (int row = 0; row < form.Rules().size(); ++row)
        if (form.Rules().at(row).number == rule)
            return row;
    return -1;
}

// Changing the check state signals the form at once, so the points cell can be read directly after
// this call.
void tick(Tfm_zkpfdj &form, const QString &rule)
{
    form.AdvStringGrid1->item(rowOf(form, rule), Tfm_zkpfdj::CountColumn)->setCheckState(Qt::Checked);
}

// The count goes into the same column as the check box: rules of kind 1 take a number there, the
// other kinds a tick.
void count(Tfm_zkpfdj &form, const QString &rule, const QString &value)
{
    form.AdvStringGrid1->item(rowOf(form, rule), Tfm_zkpfdj::CountColumn)->setText(value);
}

QString points(Tfm_zkpfdj &form, const QString &rule)
{
    return form.AdvStringGrid1->item(rowOf(form, rule), Tfm_zkpfdj::PointsColumn)->text();
}

// Keeps the desk and its database alive for the whole test. It has to be declared before the
// forms, which work on the connection from db() and must be gone before it.
struct Fixture {
    DeskFixture desk{QStringLiteral("recorddesk")};
    // The order matters: the catalogue and the admission are inserted only when the desk itself is
    // valid. A test must not use db() or open a form before this has returned true.
    bool ready()
    {
        return desk.isValid() && addCatalogue(desk.database())
               && addAdmission(desk.database(), {"Z1", 2, "张三", "出院"});
    }
    TDataBase &db() { return desk.program().moduleDb(); }
    // Gives the saved result as score, grade and scorer, for example "72|丙级|D1", or "none" when
    // there is no result for the stay.
    QString stored()
    {
        TQuery q;
        db().ExecSql(q, "select fs, DJ, pfr from ZYEmr_ZKPF where ZYH = 'Z1' and RYCS = 2");
        if (q.RecordCount() == 0)
            return "none";
        return QString::number(q.AsFloat("fs")) + "|" + q.AsString("DJ") + "|" + q.AsString("pfr");
    }
    // Gives one string per saved line: rule, tick, count, points. A null is written as "-", so it
    // can be told from a stored 0. "0103:0:2:3" is an unticked rule counted twice at 1.5, giving 3
    // points.
    QStringList lines()
    {
        TQuery q;
        db().ExecSql(q, "select XMMXBH, XZ, SL, KFFS from ZYEmr_ZKPFMX where ZYH = 'Z1' and RYCS = 2 order by XMMXBH");
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.AsString("XMMXBH") + ":" + q.AsString("XZ") + ":" + (q.IsNull("SL") ? "-" : q.AsString("SL")) +
                       ":" + (q.IsNull("KFFS") ? "-" : QString::number(q.AsFloat("KFFS")));
        return out;
    }
};

} // namespace

class TestScoring : public QObject {
    Q_OBJECT
private slots:
    void tally_data();
    void tally();
    void cells_data() { TestDatabase::addBackendRows(); }
    void cells();
    void grades_data();
    void grades();
    void saving_data() { TestDatabase::addBackendRows(); }
    void saving();
    void failedSaveKeepsOld_data() { TestDatabase::addBackendRows(); }
    void failedSaveKeepsOld();
    void printsOnePage_data() { TestDatabase::addBackendRows(); }
    void printsOnePage();
};

void TestScoring::tally_data()
{
    // The back end has to be the first column, since the rows below start with its name.
    TestDatabase::addBackendColumn();
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("grade");
    for (const QString &b : TestDatabase::backendNames()) {
        // 30 + 25 = 55 points off leaves 45.0, inside 丙级 (0..75).
        QTest::newRow(qPrintable(b + " 30 + 25")) << b << QStringList{"0101", "0102"} << "45.0" << "丙级";
        // 0.33 + 0.5 = 0.83 leaves 99.17, shown with one decimal as 99.2.
        QTest::newRow(qPrintable(b + " 0.33 + 0.5")) << b << QStringList{"0201", "0202"} << "99.2" << "甲级";
        QTest::newRow(qPrintable(b + " nothing")) << b << QStringList() << "100.0" << "甲级";
        // A rule of kind 2 names a grade as its standard and costs that grade's KF: 乙级 takes off
        // 10. The remaining 90.0 lies on the limit of two bands and counts as the better one.
        QTest::newRow(qPrintable(b + " by grade 乙级")) << b << QStringList{"0105"} << "90.0" << "甲级";
    }
}

void TestScoring::tally()
{
    QFETCH(QStringList, ticks);
    QFETCH(QString, score);
    QFETCH(QString, grade);
    Fixture f;
    QVERIFY2(f.ready(), qPrintable(f.desk.error() + f.desk.database().error()));
    Tfm_zkpfdj form(nullptr, f.db(), 2, "Z1", "D1");
    // A sheet that was never saved shows no grade until it is tallied.
    QCOMPARE(form.AdvEdit2->text(), QString());
    for (const QString &rule : ticks)
        tick(form, rule);
    form.btn_edtClick();
    QCOMPARE(form.AdvEdit1->text(), score);
    QCOMPARE(form.AdvEdit2->text(), grade);
}

void TestScoring::cells()
{
    Fixture f;
    QVERIFY2(f.ready(), qPrintable(f.desk.error() + f.desk.database().error()));
    Tfm_zkpfdj form(nullptr, f.db(), 2, "Z1", "D1");
    // Rules in use by item, then number; the item's name on its first row only.
    QCOMPARE(form.AdvStringGrid1->rowCount(), 7);
    QCOMPARE(form.AdvStringGrid1->item(0, 0)->text(), QStringLiteral("病案首页"));
    QCOMPARE(form.AdvStringGrid1->item(1, 0)->text(), QString());
    QCOMPARE(form.AdvStringGrid1->item(5, 0)->text(), QStringLiteral("病程"));
    QCOMPARE(rowOf(form, "0106"), -1);
    tick(form, "0101");
    QCOMPARE(points(form, "0101"), QStringLiteral("30"));
    // Taking the tick away must empty the points cell, not leave a 0 in it.
    form.AdvStringGrid1->item(rowOf(form, "0101"), 3)->setCheckState(Qt::Unchecked);
    QCOMPARE(points(form, "0101"), QString());
    tick(form, "0105");
    QCOMPARE(points(form, "0105"), QStringLiteral("10"));
    // Three units at 1.5 each make 4.5.
    count(form, "0103", "3");
    QCOMPARE(points(form, "0103"), QStringLiteral("4.5"));
    // 3 * 0.1 is slightly more than 0.3 in binary floating point; the cell must show the rounded
    // value.
    count(form, "0104", "3");
    QCOMPARE(points(form, "0104"), QStringLiteral("0.3"));
    count(form, "0104", "");
    QCOMPARE(points(form, "0104"), QString());
    // 60 + 70: the sum is capped at 100.
    form.AdvStringGrid1->item(rowOf(form, "0201"), 4)->setText("60");
    form.AdvStringGrid1->item(rowOf(form, "0202"), 4)->setText("70");
    // 0105 with 10 points and 0103 with 4.5 are still entered, so the sum before the cap is 144.5.
    // Capped at 100 it leaves 0.0, the lower end of 丙级, where an uncapped sum would give a
    // negative score outside the bands.
    form.btn_edtClick();
    QCOMPARE(form.AdvEdit1->text(), QStringLiteral("0.0"));
    QCOMPARE(form.AdvEdit2->text(), QStringLiteral("丙级"));
}

void TestScoring::grades_data()
{
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("grade");
    // 90 touches both 甲级 and 乙级, and 75 in the next row both 乙级 and 丙级. In both cases the grade
    // whose lower limit it is wins, which is also the one listed first.
    QTest::newRow("on MIN") << 90.0 << "甲级";
    QTest::newRow("on MAX") << 75.0 << "乙级";
    // 80 lies in 乙级 (75..90) and in 重叠 (78..82); the earlier entry in the list decides.
    QTest::newRow("overlap: first entered") << 80.0 << "乙级";
    QTest::newRow("no band") << 120.0 << "";
}

void TestScoring::grades()
{
    QFETCH(double, score);
    QFETCH(QString, grade);
    // The fields are name, lower limit, upper limit and deduction. The limits stand the other way
    // round than in the insert of addCatalogue(), which gives the maximum first.
    const QList<ScoreSheet::Grade> grades{{"甲级", 90, 100, 0}, {"乙级", 75, 90, 10}, {"重叠", 78, 82, 5}, {"丙级", 0, 75, 30}};
    QCOMPARE(ScoreSheet::GradeOfScore(grades, score), grade);
    QCOMPARE(ScoreSheet::DeductionOfGrade(grades, "乙级"), 10);
    // An unknown grade name costs nothing.
    QCOMPARE(ScoreSheet::DeductionOfGrade(grades, "无"), 0);
}

void TestScoring::saving()
{
    Fixture f;
    QVERIFY2(f.ready(), qPrintable(f.desk.error() + f.desk.database().error()));
    {
        // Saved without a tally: tallied first.
        Tfm_zkpfdj form(nullptr, f.db(), 2, "Z1", "D1");
        tick(form, "0102");
        count(form, "0103", "2");
        // Saving has to tally by itself here: 25 for 0102 and 2 * 1.5 = 3 for 0103 take 28 off,
        // which leaves 72 and 丙级.
        form.btn_saveClick();
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    QCOMPARE(f.stored(), QStringLiteral("72|丙级|D1"));
    // The untouched rules are stored as well, with tick 0 and null for count and points, so the
    // saved sheet covers the seven rules in use.
    QCOMPARE(f.lines(), (QStringList{"0101:0:-:-", "0102:1:-:25", "0103:0:2:3", "0104:0:-:-", "0105:0:-:-",
                                     "0201:0:-:-", "0202:0:-:-"}));
    {
        // Re-opened: ticks, counts and points as stored; a score typed after the tally is kept.
        Tfm_zkpfdj form(nullptr, f.db(), 2, "Z1", "D1");
        QCOMPARE(form.AdvEdit1->text(), QStringLiteral("72.0"));
        QCOMPARE(form.AdvEdit2->text(), QStringLiteral("丙级"));
        QCOMPARE(form.AdvStringGrid1->item(rowOf(form, "0102"), 3)->checkState(), Qt::Checked);
        QCOMPARE(form.AdvStringGrid1->item(rowOf(form, "0103"), 3)->text(), QStringLiteral("2"));
        QCOMPARE(points(form, "0103"), QStringLiteral("3"));
        form.btn_edtClick();
        form.AdvEdit1->setText("88.5");
        // setText() does not emit textEdited, which Qt reserves for input by the user. The test
        // sends it by hand so that the form treats the score as typed.
        emit form.AdvEdit1->textEdited("88.5");
        form.btn_saveClick();
    }
    // The typed 88.5 replaces the tallied 72, and the grade follows the typed score: 75..90 is 乙级.
    QCOMPARE(f.stored(), QStringLiteral("88.5|乙级|D1"));
}

void TestScoring::failedSaveKeepsOld()
{
    Fixture f;
    QVERIFY2(f.ready(), qPrintable(f.desk.error() + f.desk.database().error()));
    {
        Tfm_zkpfdj form(nullptr, f.db(), 2, "Z1", "D1");
        tick(form, "0101");
        form.btn_saveClick();
    }
    // The state after the first, successful save is what the refused save must leave behind. The
    // trigger is created after this point, otherwise it would stop the first save too.
    const QString result = f.stored();
    const QStringList lines = f.lines();
    TestDatabase &t = f.desk.database();
    // The trigger refuses the line of 0103, one of seven, so a save that fails there must also
    // undo whatever it wrote or deleted before. SQLite takes the abort inside the trigger;
    // PostgreSQL needs a separate trigger function.
    if (t.isSqlite()) {
        QVERIFY(t.exec("create trigger refuse before insert on ZYEmr_ZKPFMX when new.XMMXBH = '0103'"
                       " begin select raise(abort, 'refused'); end"));
    } else {
        QVERIFY(t.exec("create function refuse() returns trigger language plpgsql as"
                       " $$ begin if new.XMMXBH = '0103' then raise exception 'refused'; end if; return new; end $$"));
        QVERIFY(t.exec("create trigger refuse before insert on ZYEmr_ZKPFMX for each row execute function refuse()"));
    }
    Tfm_zkpfdj form(nullptr, f.db(), 2, "Z1", "D1");
    tick(form, "0102");
    form.btn_saveClick();
    // Rejected is also the result of a dialog that was never closed, so this shows just that the
    // form was not accepted. The two comparisons below prove that the old data survived.
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(f.stored(), result);
    QCOMPARE(f.lines(), lines);
}

void TestScoring::printsOnePage()
{
    DeskFixture desk{QStringLiteral("recorddesk")};
    QVERIFY2(desk.isValid(), qPrintable(desk.error()));
    TestDatabase &t = desk.database();
    QVERIFY(t.exec("insert into ZYEmr_ZKPFXM (XMBH, XMMC, ZT) values ('01', '病案首页', 1)"));
    // The fill character gives numbers from 0101 to 0130; without it the seventh rule would be 017
    // instead of 0107.
    for (int i = 1; i <= 30; ++i)
        QVERIFY(t.exec("insert into ZYEmr_ZKPFXMMX (XMMXBH, XMBH, XMMXMC, KFBZ, KFKIND, ZT) values (:n, '01', :c, '1', 0, 1)",
                       {{":n", QString("01%1").arg(i, 2, 10, QLatin1Char('0'))}, {":c", QString("规则内容%1").arg(i)}}));
    QVERIFY(addAdmission(t, {"Z1", 2, "张三丰", "出院"}));
    Tfm_zkpfdj form(nullptr, desk.program().moduleDb(), 2, "Z1", "D1");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sheet.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    form.PrintTo(printer);
    QProcess info;
    // pdfinfo and, further down, pdftotext must be installed and on the path. If one cannot be
    // started, waitForFinished() returns false and the test fails instead of being skipped.
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished());
    // The line end right after the 1 is part of the pattern, so page counts such as 10 or 12 do
    // not match.
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(content.contains("张三丰"));
    for (int i = 1; i <= 30; ++i)
        QVERIFY2(content.contains(QString("规则内容%1").arg(i)), qPrintable(QString::number(i)));
}

QTEST_MAIN(TestScoring)
#include "test_scoring.moc"

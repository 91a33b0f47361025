/*
 * Checks how scoring items and their rules are numbered, validated, stored and deleted, and how
 * grades are edited. The first tests call the ScoringCatalogue functions on a bare TestDatabase
 * and compare the returned Outcome with what the tables hold afterwards. The last two go through
 * the buttons and grids of Tfm_zkpfsz and read the tables by SQL after each important step. The
 * form test is one long sequence in which every block builds on the rows and the edit state left
 * by the block before.
 */
#include "recorddesk/scoring/Frm_zkpfsz.h"
#include "recorddesk/scoring/scoringcatalogue.h"

#include "core/db/tdatabase.h"
#include "tests/support/otherseat.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using ScoringCatalogue::Outcome;

// The scoring catalogue: rule numbers, the checks of items and rules, and on both back ends the
// form's grids and buttons.
class TestScoringCatalogue : public QObject {
    Q_OBJECT
private slots:
    void ruleNumbers_data();
    void ruleNumbers();
    void checks_data();
    void checks();
    void itemWithRulesKept_data() { TestDatabase::addBackendRows(); }
    void itemWithRulesKept();
    void twoSeats();
    void form_data() { TestDatabase::addBackendRows(); }
    void form();
    void grades_data() { TestDatabase::addBackendRows(); }
    void grades();
};

namespace {

// Inserts rules past StoreRule(), so a test can set up arbitrary numbers. The first two digits of
// a rule number are its item: "0701" goes to item "07".
bool addRules(TestDatabase &t, const QStringList &numbers)
{
    for (const QString &number : numbers)
        if (!t.exec("insert into ZYEmr_ZKPFXMMX (XMMXBH, XMBH, XMMXMC, KFBZ, KFKIND, ZT) values (:n, :x, :c, '1', 0, 1)",
                    {{":n", number}, {":x", number.left(2)}, {":c", "规则" + number}}))
            return false;
    return true;
}

// Adds ticked scoring lines for one stay. They refer to a rule by number and may name a rule that
// no longer exists, which is the case the numbering has to respect.
bool addLines(TestDatabase &t, const QStringList &numbers)
{
    for (const QString &number : numbers)
        if (!t.exec("insert into ZYEmr_ZKPFMX (ZYH, RYCS, XMMXBH, XZ) values ('Z1', 1, :n, 1)", {{":n", number}}))
            return false;
    return true;
}

// Builds a rule that is valid apart from what the caller varies. The number stays empty, because
// StoreRule() assigns it and writes it back into the object.
ScoringCatalogue::Rule rule(const QString &item, int kind, const QString &standard, const QVariant &points = {})
{
    ScoringCatalogue::Rule r;
    r.item = item;
    r.content = QStringLiteral("内容");
    r.kind = kind;
    r.standard = standard;
    r.points = points;
    r.inUse = true;
    return r;
}

// The cell must already have an item, as item() returns null otherwise. Setting the text also
// makes the grid report a change, as typing would.
void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    grid->item(row, column)->setText(text);
}

} // namespace

void TestScoringCatalogue::ruleNumbers_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("outcome");
    QStringList full;
    // Fills item 07 completely, from 0701 to 0799; the two digits after the item leave room for 99
    // rules.
    for (int n = 1; n <= 99; ++n)
        full << QString("07%1").arg(n, 2, 10, QLatin1Char('0'));
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(b + " first rule")) << b << QStringList() << QStringList() << "0701" << int(Outcome::Stored);
        QTest::newRow(qPrintable(b + " after 0701, 0702")) << b << QStringList{"0701", "0702"} << QStringList() << "0703"
                                                          << int(Outcome::Stored);
        // 0703 has no rule any more, but a scoring line still names it. Reusing the number would
        // attach that old line to a new rule, so the next one is 0704.
        QTest::newRow(qPrintable(b + " 0703 deleted with a line")) << b << QStringList{"0701", "0702"}
                                                                  << QStringList{"0703"} << "0704" << int(Outcome::Stored);
        // Both tables count towards the highest number: 0709 among the rules, 0710 among the
        // lines, hence 0711. The numbers that start with 08 must not influence item 07.
        QTest::newRow(qPrintable(b + " as numbers, other items apart"))
            << b << QStringList{"0709", "0801", "0899"} << QStringList{"0710", "0899"} << "0711" << int(Outcome::Stored);
        QTest::newRow(qPrintable(b + " 99 rules")) << b << full << QStringList() << "" << int(Outcome::RulesFull);
        // 0799 is free among the rules but used by a line, so the item is just as full as with 99
        // rules.
        QTest::newRow(qPrintable(b + " 98 rules and line 0799"))
            << b << full.mid(0, 98) << QStringList{"0799"} << "" << int(Outcome::RulesFull);
    }
}

void TestScoringCatalogue::ruleNumbers()
{
    QFETCH(QStringList, rules);
    QFETCH(QStringList, lines);
    QFETCH(QString, next);
    QFETCH(int, outcome);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY(t.exec("insert into ZYEmr_ZKPFXM (XMBH, XMMC, ZT) values ('07', '病程', 1), ('08', '首页', 1)"));
    QVERIFY2(addRules(t, rules) && addLines(t, lines), qPrintable(t.error()));
    QCOMPARE(ScoringCatalogue::NextDetailCode(t.db(), "07"), next);
    // StoreRule() changes this object, so it cannot be const; its number is compared below with
    // the one announced before.
    ScoringCatalogue::Rule r = rule("07", 0, "2");
    QCOMPARE(int(ScoringCatalogue::StoreRule(t.db(), r, {})), outcome);
    QCOMPARE(r.number, next);
    // An empty next number stands for a full item, and then no row may have been added.
    QCOMPARE(t.rows("select count(*) from ZYEmr_ZKPFXMMX").value(0).toInt(), int(rules.size()) + (next.isEmpty() ? 0 : 1));
    // Matches the case "after 0701, 0702" alone, where 0703 has just been stored. The case with a
    // line on 0703 has two rules as well, but is kept out by the second condition.
    if (rules.size() == 2 && lines.isEmpty()) {
        // The last rule deleted without lines: its number is free again.
        QCOMPARE(int(ScoringCatalogue::DeleteRule(t.db(), "0703")), int(Outcome::Stored));
        QCOMPARE(ScoringCatalogue::NextDetailCode(t.db(), "07"), QStringLiteral("0703"));
    }
}

void TestScoringCatalogue::checks_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("outcome");
    for (const QString &b : TestDatabase::backendNames()) {
        // An item number has exactly two digits: one digit and three digits are both refused, and
        // so is a number that exists already.
        QTest::newRow(qPrintable(b + " item 7")) << b << "item" << "7" << 0 << int(Outcome::BadItemNumber);
        QTest::newRow(qPrintable(b + " item 070")) << b << "item" << "070" << 0 << int(Outcome::BadItemNumber);
        QTest::newRow(qPrintable(b + " second 07")) << b << "item" << "07" << 0 << int(Outcome::ItemNumberTaken);
        QTest::newRow(qPrintable(b + " item 09")) << b << "item" << "09" << 0 << int(Outcome::Stored);
        // What is checked depends on the kind. Kind 0 needs a number as its standard, kind 1 a
        // number as its points, and kind 2 a standard that is one of the known grades.
        QTest::newRow(qPrintable(b + " kind 0 abc")) << b << "standard" << "abc" << 0 << int(Outcome::BadStandard);
        QTest::newRow(qPrintable(b + " kind 0 2.5")) << b << "standard" << "2.5" << 0 << int(Outcome::Stored);
        QTest::newRow(qPrintable(b + " kind 1 no points")) << b << "points" << "" << 1 << int(Outcome::BadPoints);
        QTest::newRow(qPrintable(b + " kind 1 x")) << b << "points" << "x" << 1 << int(Outcome::BadPoints);
        QTest::newRow(qPrintable(b + " kind 1 0.5")) << b << "points" << "0.5" << 1 << int(Outcome::Stored);
        QTest::newRow(qPrintable(b + " kind 2 丁级")) << b << "standard" << "丁级" << 2 << int(Outcome::BadGrade);
        QTest::newRow(qPrintable(b + " kind 2 乙级")) << b << "standard" << "乙级" << 2 << int(Outcome::Stored);
    }
}

void TestScoringCatalogue::checks()
{
    QFETCH(QString, what);
    QFETCH(QString, value);
    QFETCH(int, kind);
    QFETCH(int, outcome);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY(t.exec("insert into ZYEmr_ZKPFXM (XMBH, XMMC, ZT) values ('07', '病程', 1)"));
    // The numbers of both tables, joined into one string, serve as a snapshot. It is "07" before
    // the call and must be the same again after a refusal.
    const QString before = t.rows("select XMBH from ZYEmr_ZKPFXM union all select XMMXBH from ZYEmr_ZKPFXMMX").join(',');
    Outcome got;
    if (what == "item") {
        got = ScoringCatalogue::StoreItem(t.db(), {value, "新项目", 10, true}, QString());
    } else {
        // The value goes into the field named by the case, and the other field gets a filler. For
        // the points cases the standard is plain text, which kind 1 accepts.
        ScoringCatalogue::Rule r = rule("07", kind, what == "standard" ? value : "文字", what == "points" ? value : "");
        // The known grades are passed in by the caller, so 丁级 is refused because it is not in this
        // list, whatever the grade table holds.
        got = ScoringCatalogue::StoreRule(t.db(), r, {"甲级", "乙级"});
    }
    QCOMPARE(int(got), outcome);
    const QString after = t.rows("select XMBH from ZYEmr_ZKPFXM union all select XMMXBH from ZYEmr_ZKPFXMMX").join(',');
    if (outcome != int(Outcome::Stored))
        QCOMPARE(after, before);
    else
        QVERIFY(after != before);
}

void TestScoringCatalogue::itemWithRulesKept()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY(t.exec("insert into ZYEmr_ZKPFXM (XMBH, XMMC, ZT) values ('07', '病程', 1), ('08', '首页', 1)"));
    QVERIFY(addRules(t, {"0701"}));
    // Item 07 still has rule 0701 and is kept, while 08 has none and goes. Deleting 08 a second
    // time finds no row and is reported as a failure, not as success.
    QCOMPARE(int(ScoringCatalogue::DeleteItem(t.db(), "07")), int(Outcome::ItemHasRules));
    QCOMPARE(int(ScoringCatalogue::DeleteItem(t.db(), "08")), int(Outcome::Stored));
    QCOMPARE(t.rows("select XMBH from ZYEmr_ZKPFXM"), QStringList{"07"});
    QCOMPARE(int(ScoringCatalogue::DeleteItem(t.db(), "08")), int(Outcome::Failed));
}

// Another seat stores rule 0703 while this one numbers: the insert meets the unique number and takes
// 0704.
void TestScoringCatalogue::twoSeats()
{
    ConnectionSettings server;
    // Two writers at the same time are needed, so the test is skipped without a server. The
    // settings filled in here are not used further; the database below is opened by back end name.
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
    TestDatabase t(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY(t.exec("insert into ZYEmr_ZKPFXM (XMBH, XMMC, ZT) values ('07', '病程', 1)"));
    QVERIFY(addRules(t, {"0701", "0702"}));
    // Works on its own connection with the settings of the same database, so its insert competes
    // with the one made by StoreRule().
    OtherSeat other(t.settings(), "insert into ZYEmr_ZKPFXMMX (XMMXBH, XMBH, XMMXMC, KFBZ, KFKIND, ZT)"
                                  " values ('0703', '07', '别处的', '1', 0, 1)");
    ScoringCatalogue::Rule r = rule("07", 0, "3");
    const Outcome outcome = ScoringCatalogue::StoreRule(t.db(), r, {});
    // Both writers must have finished before the table is read.
    other.join();
    QCOMPARE(int(outcome), int(Outcome::Stored));
    // The number written back is the one really stored, not the 0703 that was free at first. The
    // other seat's rule must still be there with its own content.
    QCOMPARE(r.number, QStringLiteral("0704"));
    QCOMPARE(t.rows("select XMMXBH, XMMXMC from ZYEmr_ZKPFXMMX where XMMXBH > '0702' order by XMMXBH"),
             (QStringList{"0703|别处的", "0704|内容"}));
}

void TestScoringCatalogue::form()
{
    ProgramFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    // The grades have to exist before the form is created, since it reads their names once on
    // opening.
    QVERIFY(t.exec("insert into ZYEmr_ZKPFDJ (DJMC, MAXVALUE, MINVALUE, KF) values ('甲级', 100, 90, 0), ('乙级', 90, 75, 10)"));
    Tfm_zkpfsz form(nullptr, f.moduleDb());
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    QCOMPARE(form.GradeNames(), (QStringList{"甲级", "乙级"}));
    // No item: a new rule asks for one.
    form.btn_ruleAdd->click();
    QCOMPARE(f.messages().texts(), QStringList{"请选择质控评分项目"});
    QCOMPARE(int(form.RuleState()), int(Tfm_zkpfsz::State::Browse));

    // A new item: "7" refused and kept in edit, "07" stored.
    form.btn_itemAdd->click();
    // While an item is being edited, just its save and cancel buttons work. The rule buttons are
    // locked as well, so a rule cannot be added to an item that is not stored yet.
    QVERIFY(!form.btn_itemAdd->isEnabled() && form.btn_itemSave->isEnabled() && form.btn_itemCancel->isEnabled());
    QVERIFY(!form.btn_itemEdit->isEnabled() && !form.btn_itemDelete->isEnabled());
    QVERIFY(!form.btn_ruleAdd->isEnabled() && !form.btn_ruleEdit->isEnabled() && !form.btn_ruleDelete->isEnabled());
    // The new item is entered in the last row of the grid.
    const int row = form.grd_items->rowCount() - 1;
    setCell(form.grd_items, row, Tfm_zkpfsz::ItemNumber, "7");
    setCell(form.grd_items, row, Tfm_zkpfsz::ItemName, "病程记录");
    setCell(form.grd_items, row, Tfm_zkpfsz::ItemTotal, "20");
    form.btn_itemSave->click();
    QCOMPARE(f.messages().texts().last(), ScoringCatalogue::OutcomeText(Outcome::BadItemNumber));
    // After a refusal the form stays in the insert state and keeps the typed name and total, so
    // correcting the number is enough for the second attempt.
    QCOMPARE(int(form.ItemState()), int(Tfm_zkpfsz::State::Insert));
    setCell(form.grd_items, row, Tfm_zkpfsz::ItemNumber, "07");
    form.btn_itemSave->click();
    QCOMPARE(int(form.ItemState()), int(Tfm_zkpfsz::State::Browse));
    QVERIFY(form.btn_ruleAdd->isEnabled());
    // The test never sets the last field, so a new item is in use (ZT 1) by default.
    QCOMPARE(t.rows("select XMBH, XMMC, XMZF, ZT from ZYEmr_ZKPFXM"), QStringList{"07|病程记录|20|1"});
    // The footer shows the number of items under the name column and the sum of their totals under
    // the total column.
    QCOMPARE(form.grd_itemsFooter->item(0, Tfm_zkpfsz::ItemName)->text(), QStringLiteral("1"));
    QCOMPARE(form.grd_itemsFooter->item(0, Tfm_zkpfsz::ItemTotal)->text(), QStringLiteral("20"));

    // A rule of kind 2 offers the grade names read at opening; kind 0 with a text standard is refused.
    QVERIFY(t.exec("insert into ZYEmr_ZKPFDJ (DJMC, MAXVALUE, MINVALUE, KF) values ('丙级', 75, 0, 30)"));
    form.btn_ruleAdd->click();
    QCOMPARE(int(form.RuleState()), int(Tfm_zkpfsz::State::Insert));
    // The kind chooser is there as soon as a rule is edited; the grade chooser appears with kind 2
    // and disappears when another kind is chosen.
    QVERIFY(form.KindChooser());
    QVERIFY(!form.GradeChooser());
    const int rule = form.grd_rules->rowCount() - 1;
    setCell(form.grd_rules, rule, Tfm_zkpfsz::RuleContent, "书写质量");
    setCell(form.grd_rules, rule, Tfm_zkpfsz::RuleStandard, "abc");
    // The kind was not touched yet, so the rule is still of kind 0 and "abc" is refused because it
    // is not a number.
    form.btn_ruleSave->click();
    QCOMPARE(f.messages().texts().last(), ScoringCatalogue::OutcomeText(Outcome::BadStandard));
    QCOMPARE(int(form.RuleState()), int(Tfm_zkpfsz::State::Insert));
    // The index in the chooser equals the stored kind: 2 is written to KFKIND and shown in the
    // grid as 评级型.
    form.KindChooser()->setCurrentIndex(2);
    QVERIFY(form.GradeChooser());
    QStringList offered;
    for (int i = 0; i < form.GradeChooser()->count(); ++i)
        offered << form.GradeChooser()->itemText(i);
    QCOMPARE(offered, (QStringList{"甲级", "乙级"}));
    // The chosen grade becomes the standard of the rule, replacing the refused "abc"; entry 1 is
    // 乙级.
    form.GradeChooser()->setCurrentIndex(1);
    form.btn_ruleSave->click();
    QCOMPARE(int(form.RuleState()), int(Tfm_zkpfsz::State::Browse));
    QCOMPARE(t.rows("select XMMXBH, XMBH, XMMXMC, KFBZ, KFKIND, ZT from ZYEmr_ZKPFXMMX"),
             QStringList{"0701|07|书写质量|乙级|2|1"});
    QCOMPARE(form.grd_rules->item(0, Tfm_zkpfsz::RuleKind)->text(), QStringLiteral("评级型"));
    QCOMPARE(form.grd_rulesFooter->item(0, Tfm_zkpfsz::RuleKind)->text(), QStringLiteral("1"));

    // Edited: counted, 0.5 a unit; cancelled changes leave the row.
    form.btn_ruleEdit->click();
    // Away from kind 2 the standard is free text again, so it can be typed into the cell, and the
    // points per unit become required.
    form.KindChooser()->setCurrentIndex(1);
    QVERIFY(!form.GradeChooser());
    setCell(form.grd_rules, 0, Tfm_zkpfsz::RulePoints, "0.5");
    setCell(form.grd_rules, 0, Tfm_zkpfsz::RuleStandard, "每处");
    form.btn_ruleSave->click();
    QCOMPARE(t.rows("select XMMXBH, KFBZ, KFKIND, KFFS from ZYEmr_ZKPFXMMX"), QStringList{"0701|每处|1|0.5"});
    form.btn_ruleEdit->click();
    setCell(form.grd_rules, 0, Tfm_zkpfsz::RuleContent, "改了");
    form.btn_ruleCancel->click();
    QCOMPARE(form.grd_rules->item(0, Tfm_zkpfsz::RuleContent)->text(), QStringLiteral("书写质量"));

    // The item has a rule: not deleted; the rule deleted after OK, then the item.
    f.messages().clear();
    form.btn_itemDelete->click();
    QCOMPARE(f.messages().texts(), (QStringList{"是否删除当前记录?", ScoringCatalogue::OutcomeText(Outcome::ItemHasRules)}));
    // The rule has to go first; after that the same button deletes the item it refused before.
    form.btn_ruleDelete->click();
    QCOMPARE(form.grd_rules->rowCount(), 0);
    form.btn_itemDelete->click();
    QCOMPARE(form.grd_items->rowCount(), 0);
    QCOMPARE(t.rows("select XMBH from ZYEmr_ZKPFXM union all select XMMXBH from ZYEmr_ZKPFXMMX"), QStringList());
}

void TestScoringCatalogue::grades()
{
    ProgramFixture f(QStringLiteral("recorddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    QVERIFY(t.exec("insert into ZYEmr_ZKPFDJ (DJMC, MAXVALUE, MINVALUE, KF) values ('甲级', 100, 90, 0)"));
    Tfm_zkpfsz form(nullptr, f.moduleDb());
    QTableWidget *grid = form.grd_grades;
    // One row for the stored grade and one empty row at the end for a new entry.
    QCOMPARE(grid->rowCount(), 2);
    // The columns are name, maximum, minimum and deduction, in the order of the insert above.
    grid->item(0, 1)->setText("99");
    // Stored when the row is left, not before.
    QCOMPARE(t.rows("select DJMC, MAXVALUE from ZYEmr_ZKPFDJ"), QStringList{"甲级|100"});
    // Moving to another row is what triggers the storing; there is no save button involved.
    grid->setCurrentCell(1, 0);
    QCOMPARE(t.rows("select DJMC, MAXVALUE from ZYEmr_ZKPFDJ"), QStringList{"甲级|99"});
    // A new row in the empty last row; a bound that is no number keeps the row current.
    grid->item(1, 0)->setText("乙级");
    // Writing into the empty last row appends another empty one, so there is always a place for
    // the next grade.
    QCOMPARE(grid->rowCount(), 3);
    grid->item(1, 1)->setText("九十");
    // The move is tried and taken back: the maximum is text, so the row cannot be stored and stays
    // current until it is corrected.
    grid->setCurrentCell(0, 0);
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(f.messages().texts().last(), ScoringCatalogue::OutcomeText(Outcome::BadGradeRow));
    grid->item(1, 1)->setText("90");
    grid->item(1, 2)->setText("75");
    grid->item(1, 3)->setText("10");
    // The corrected row is still current and was never left, so closing the form has to store it.
    // Ordering by seq then gives the grades as they were entered.
    form.accept();
    QCOMPARE(t.rows("select DJMC, MAXVALUE, MINVALUE, KF from ZYEmr_ZKPFDJ order by seq"),
             (QStringList{"甲级|99|90|0", "乙级|90|75|10"}));
}

QTEST_MAIN(TestScoringCatalogue)
#include "test_scoringcatalogue.moc"

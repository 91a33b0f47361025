/*
 * Drives the order window as a user would: rows are typed into the long-term or temporary grid,
 * saved, and then read back from CQYZD or LSYZD with plain SQL. Most tests first store dictionary
 * rows and, where needed, existing orders, because the window reads them when it is constructed.
 * Changes made to the tables after that point stand for another seat working meanwhile. New rows
 * carry a distinctive BZ text, by which the checks find them again whatever line number the save
 * gave them.
 */
#include "tests/orders/hisfixture.h"
#include "core/datamodule/tdmod.h"

#include "orders/Frm_YiZhu.h"
#include "orders/ordergrid.h"
#include "tests/support/otherseat.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// Row checks, collection and saving into the HIS order tables, on both back ends.
class TestOrderSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void faultyRowsAreReportedAtTheirCell_data();
    void faultyRowsAreReportedAtTheirCell();
    void lineNumbers_data();
    void lineNumbers();
    void infusionGroups_data() { TestDatabase::addBackendRows(); }
    void infusionGroups();
    void drugMarkAndParameter_data() { TestDatabase::addBackendRows(); }
    void drugMarkAndParameter();
    void transcribedMeanwhileIsLeftAlone_data() { TestDatabase::addBackendRows(); }
    void transcribedMeanwhileIsLeftAlone();
    void failureStoresNothing_data() { TestDatabase::addBackendRows(); }
    void failureStoresNothing();
    void failedDrugMarkReadStoresNothing_data() { TestDatabase::addBackendRows(); }
    void failedDrugMarkReadStoresNothing();
    void reSaveKeepsStateAndFlags_data() { TestDatabase::addBackendRows(); }
    void reSaveKeepsStateAndFlags();
    void staleSeatWritesOnlyWhatItChanged_data() { TestDatabase::addBackendRows(); }
    void staleSeatWritesOnlyWhatItChanged();
    void historyIsStoredAtEverySave_data() { TestDatabase::addBackendRows(); }
    void historyIsStoredAtEverySave();
    void twoSeatsNumberTheirLines_data();
    void twoSeatsNumberTheirLines();
};

namespace {

// A fixed start time typed into the time cell, column 13 on the long-term sheet and 17 on the
// temporary one, so that new rows do not depend on the clock.
const QString now = QStringLiteral("2026/12/18 09:05");

// Builds an order as it would already be stored. The flag has to match the table the row goes
// into, since the doctor's column is KSYS in CQYZD and KYZYS in LSYZD.
QVariantMap line(bool longTermSheet, int hh, const QString &kind, const QVariantMap &more = {})
{
    QVariantMap row{{"ZYH", HisFixture::InpatientNo}, {"LOGNO", QString::number(HisFixture::Admission)}, {"HH", hh},
                    {"YZXM", kind}, {"ZT", "N"}, {"EMR", 1}, {"YXBZ", "1"},
                    {longTermSheet ? "KSYS" : "KYZYS", "李医生"}};
    // Merged last, so a caller can replace a default as well as add columns;
    // reSaveKeepsStateAndFlags() turns ZT from N into T this way.
    for (auto it = more.begin(); it != more.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

// The three YP rows differ in YBXMLB (1, 3 and 7), and 药无 has no YP row at all.
// drugMarkAndParameter() relies on these four situations.
bool dictionaries(HisFixture &f)
{
    return f.insert("YF", {{"BH", "01"}, {"MC", "口服"}, {"SL", "1"}})
        && f.insert("YF", {{"BH", "02"}, {"MC", "静脉滴注"}, {"SL", "1"}})
        && f.insert("YPDW", {{"BH", "02"}, {"MC", "g"}})
        && f.insert("YJDX", {{"BH", "H01"}, {"MC", "血常规"}, {"PYJM", "XCG"}, {"LX", "H"}})
        && f.insert("MZ_XDCFYP", {{"YPBH", "1001"}, {"BH", "1001"}, {"SPMC", "药一"}, {"JL", 0.25}, {"JLDW", "02"}, {"YFBH", "Y1"}})
        && f.insert("MZ_XDCFYP", {{"YPBH", "1002"}, {"BH", "1002"}, {"SPMC", "药三"}, {"JLDW", "02"}, {"YFBH", "Y1"}})
        && f.insert("MZ_XDCFYP", {{"YPBH", "1003"}, {"BH", "1003"}, {"SPMC", "药七"}, {"JLDW", "02"}, {"YFBH", "Y1"}})
        && f.insert("MZ_XDCFYP", {{"YPBH", "1004"}, {"BH", "1004"}, {"SPMC", "药无"}, {"JLDW", "02"}, {"YFBH", "Y1"}})
        && f.insert("YP", {{"YPBH", "1001"}, {"SPMC", "药一"}, {"YBXMLB", "1"}})
        && f.insert("YP", {{"YPBH", "1002"}, {"SPMC", "药三"}, {"YBXMLB", "3"}})
        && f.insert("YP", {{"YPBH", "1003"}, {"SPMC", "药七"}, {"YBXMLB", "7"}});
}

OrderGrid *grid(Tfm_YiZhu &w, bool longTermSheet)
{
    return w.findChild<OrderGrid *>(longTermSheet ? "AdvStringGrid1" : "AdvStringGrid2");
}

// A new drug row below the grid's rows (or in its one empty row).
int addDrug(Tfm_YiZhu &w, bool longTermSheet, const QString &label, const QString &drug, const QString &bz = QString())
{
    // btn_AddClick() is not told which sheet is meant, so the page is brought to the front first.
    w.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(longTermSheet ? 0 : 1);
    OrderGrid *g = grid(w, longTermSheet);
    int row = g->rowCountAll() - 1;
    // The button is used while the last row is blank or a loaded order, Enter once it is a new
    // row. Row 0 is the header, so with seven loaded orders the last row is 7 and 7 <= 7 takes the
    // button; the next call finds row 8 and takes Enter. On an empty sheet row 1 is blank the
    // first time and filled the second.
    if (g->cell(1, row).isEmpty() || row <= (longTermSheet ? w.Dictionaries->LongTermLoaded.size()
                                                          : w.Dictionaries->TemporaryLoaded.size())) {
        w.btn_AddClick();
    } else {
        // A sheet without loaded orders has one row for "新增"; further rows come from Enter.
        g->setCurrentCell(longTermSheet ? 13 : 17, row);
        // The key is sent from the time cell, which the line before has made current;
        // setCurrentCell() takes the column first.
        QTest::keyClick(g, Qt::Key_Return);
    }
    // Read again because the step above may have appended a row.
    row = g->rowCountAll() - 1;
    g->setCell(1, row, label);
    // Entering the kind cell lays the row out for its kind.
    g->setCurrentCell(0, row);
    // Column 0 was visited first so that this is a real change of cell even if the kind cell was
    // current already.
    g->setCurrentCell(1, row);
    g->setCell(2, row, drug);
    if (longTermSheet) {
        g->setCell(4, row, QStringLiteral("口服"));
        g->setCell(5, row, QStringLiteral("2"));
        g->setCell(7, row, bz);
        g->setCell(13, row, now);
    } else {
        // The columns differ from the long-term sheet. The 3 in column 6 and the 6 in column 7 are
        // later read back as JRL and YPZL.
        g->setCell(3, row, QStringLiteral("口服"));
        g->setCell(4, row, QStringLiteral("2"));
        g->setCell(6, row, QStringLiteral("3"));
        g->setCell(7, row, QStringLiteral("6"));
        g->setCell(10, row, bz);
        g->setCell(17, row, now);
    }
    return row;
}

// Runs a statement with one placeholder for each line number from 1 to 40 and gathers the values
// found, in ascending order of HH. It is needed because value() returns only one row. An invalid
// variant means no such line; a number above 40 would go unseen.
QList<int> column(HisFixture &f, const QString &statement)
{
    QList<int> values;
    for (int hh = 1; hh <= 40; ++hh) {
        const QVariant v = f.value(statement, {hh});
        if (v.isValid())
            values << v.toInt();
    }
    return values;
}

} // namespace

void TestOrderSave::faultyRowsAreReportedAtTheirCell_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("longTermSheet");
    QTest::addColumn<QStringList>("cells"); // "column=text"
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("column");
    // Every case fills the cells up to the one under test, so that the intended check is the first
    // to object. Adding 5=abc to the row without an amount, for instance, changes the message from
    // a missing amount to a request for a number, at the same column 5.
    const QList<std::tuple<const char *, bool, QStringList, QString, int>> cases{
        {"no kind", true, {"13=" + now}, "医嘱项目不能为空!", 1},
        {"time unreadable", true, {"1=K:口服药", "13=2026-13-45"}, "开始医嘱时间有误", 13},
        {"drug without amount", true, {"1=K:口服药", "2=药一", "4=口服", "13=" + now}, "用量不能为空", 5},
        {"amount no number", true, {"1=K:口服药", "2=药一", "4=口服", "5=abc", "13=" + now}, "请输入数字", 5},
        {"condition unknown", true, {"1=3:病情状况", "2=好", "13=" + now}, "病情状况", 2},
        {"nursing unknown", true, {"1=1:护理项目", "2=无此项", "13=" + now}, "护理级别不能不空", 2},
        {"test unknown", false, {"1=1:化验", "2=无此项", "4=abc", "17=" + now}, "化验项目数据有误", 2},
        {"test quantity", false, {"1=1:化验", "2=血常规", "4=abc", "17=" + now}, "数量不能为空", 4},
        {"skin test empty", false, {"1=C:皮试", "17=" + now}, "皮试不能为空", 2},
        {"days no number", false, {"1=K:口服药", "2=药一", "4=1", "6=x", "17=" + now}, "请输入数字", 6}};
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::addRow("%s %s", qPrintable(backend), std::get<0>(c))
                << backend << std::get<1>(c) << std::get<2>(c) << std::get<3>(c) << std::get<4>(c);
}

void TestOrderSave::faultyRowsAreReportedAtTheirCell()
{
    QFETCH(bool, longTermSheet);
    QFETCH(QStringList, cells);
    QFETCH(QString, message);
    QFETCH(int, column);
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    w.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(longTermSheet ? 0 : 1);
    OrderGrid *g = grid(w, longTermSheet);
    // Row 1 stays blank and the faulty order goes into row 2. The blank row must not be reported,
    // and the cursor ending up in row 2 shows that the check located the fault.
    g->cells()->appendRow();
    for (const QString &cell : cells)
        g->setCell(cell.section('=', 0, 0).toInt(), 2, cell.section('=', 1));
    f.messages().clear();
    w.findChild<QToolButton *>("btn_Save")->click();
    // Only the first message is compared, as it belongs to the cell the cursor is sent to.
    QCOMPARE(f.messages().texts().first(), message);
    QCOMPARE(g->currentRowNo(), 2);
    QCOMPARE(g->currentColumnNo(), column);
    QCOMPARE(f.value(QStringLiteral("select count(*) from %1").arg(longTermSheet ? "CQYZD" : "LSYZD")).toInt(), 0);
}

void TestOrderSave::lineNumbers_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("longTermSheet");
    QTest::addColumn<bool>("transcribed");
    QTest::addColumn<QList<int>>("expected");
    // Seven stored lines numbered 1 to 7 precede the new ones. After transcribed lines numbering
    // continues at 8, in steps of two on the long-term sheet and of one on the temporary sheet. If
    // the seven are still open, the first new long-term line gets 15 instead, while the temporary
    // sheet still continues at 8.
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::addRow("%s long-term after transcribed", qPrintable(backend)) << backend << true << true << QList<int>{8, 10, 12};
        QTest::addRow("%s temporary after transcribed", qPrintable(backend)) << backend << false << true << QList<int>{8, 9, 10};
        QTest::addRow("%s long-term after edited", qPrintable(backend)) << backend << true << false << QList<int>{15};
        QTest::addRow("%s temporary after edited", qPrintable(backend)) << backend << false << false << QList<int>{8};
    }
}

void TestOrderSave::lineNumbers()
{
    QFETCH(bool, longTermSheet);
    QFETCH(bool, transcribed);
    QFETCH(QList<int>, expected);
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    const QString table = longTermSheet ? QStringLiteral("CQYZD") : QStringLiteral("LSYZD");
    QVariantMap more{{"YP", "1001"}, {"YF", "01"}, {"YL", 1}, {longTermSheet ? "KSSJ" : "KYZSJ", f.time(QDateTime(QDate(2026, 12, 1), QTime(8, 0)))}};
    // A date in FLRQ is what makes a stored line count as transcribed.
    if (transcribed)
        more["FLRQ"] = f.time(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    // The kind code belongs to the sheet too: 8 is used for CQYZD and 5 for LSYZD.
    for (int hh = 1; hh <= 7; ++hh)
        QVERIFY(f.insert(table, line(longTermSheet, hh, longTermSheet ? "8" : "5", more)));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    // The BZ texts 新0, 新1 and so on mark the new lines for the LIKE filter below.
    for (int i = 0; i < expected.size(); ++i)
        addDrug(w, longTermSheet, QStringLiteral("K:口服药"), QStringLiteral("药一"), QStringLiteral("新%1").arg(i));
    f.messages().clear();
    w.btn_SaveClick();
    // Comparing the whole list also rules out any warning beside the success message.
    QCOMPARE(f.messages().texts(), QStringList{longTermSheet ? "长嘱保存成功" : "临嘱保存成功"});
    QCOMPARE(column(f, QStringLiteral("select HH from %1 where BZ like '新%' and HH = ?").arg(table)), expected);
    QCOMPARE(f.value(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 7 + expected.size());
    // The grid cell held the name 药一; what is stored has to be its code.
    QCOMPARE(f.value(QStringLiteral("select YP from %1 where HH = ?").arg(table), {expected.first()}).toString(), QStringLiteral("1001"));
    QCOMPARE(f.value(QStringLiteral("select EMR from %1 where HH = ?").arg(table), {expected.first()}).toInt(), 1);
    QCOMPARE(f.value(QStringLiteral("select LOGNO from %1 where HH = ?").arg(table), {expected.first()}).toString(), QStringLiteral("2"));
    // One header row, the seven loaded orders and the new ones; no blank row is left over.
    QCOMPARE(grid(w, longTermSheet)->rowCountAll(), 8 + expected.size());
}

// DSYHH ties an additive to the line number of its liquid. Row a comes before any new liquid and
// has to join the stored liquid 3; row b is a new liquid and heads its own group; c and d follow b
// and have to join it.
void TestOrderSave::infusionGroups()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    QVERIFY(f.insert("CQYZD", line(true, 3, "6", {{"YP", "1001"}, {"YF", "01"}, {"YL", 1}, {"KSSJ", f.time(QDateTime(QDate(2026, 12, 1), QTime(8, 0)))}})));
    QVERIFY(f.insert("CQYZD", line(true, 4, "5", {{"YP", "1002"}, {"DSYHH", 3}, {"FLRQ", f.time(QDateTime(QDate(2026, 12, 1), QTime(9, 0)))}})));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    addDrug(w, true, QStringLiteral("G:输液添加药"), QStringLiteral("药三"), QStringLiteral("a"));
    addDrug(w, true, QStringLiteral("F:输液液体"), QStringLiteral("药一"), QStringLiteral("b"));
    addDrug(w, true, QStringLiteral("G:输液添加药"), QStringLiteral("药三"), QStringLiteral("c"));
    addDrug(w, true, QStringLiteral("G:输液添加药"), QStringLiteral("药七"), QStringLiteral("d"));
    w.btn_SaveClick();
    const auto group = [&f](const char *bz) {
        // A missing value turns into 0 here, which cannot be mistaken for group 3.
        return f.value(QStringLiteral("select DSYHH from CQYZD where BZ = ?"), {QString::fromLatin1(bz)}).toInt();
    };
    // Read from the table instead of assumed, so the test does not depend on the numbering rule.
    const int liquid = f.value(QStringLiteral("select HH from CQYZD where BZ = 'b'")).toInt();
    QCOMPARE(group("a"), 3);
    QCOMPARE(group("b"), liquid);
    QCOMPARE(group("c"), liquid);
    QCOMPARE(group("d"), liquid);
    // The stored liquid had no group number of its own, and saving additives into its group must
    // not give it one.
    QVERIFY(f.value(QStringLiteral("select DSYHH from CQYZD where HH = 3")).isNull());
}

void TestOrderSave::drugMarkAndParameter()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    // Both rows go in before the window is built, because XjbzValue is checked straight after
    // construction.
    QVERIFY(f.insert("MZ_XTCS", {{"ZDM", "BQGLGZYP"}, {"SZ", "Y"}}));
    QVERIFY(f.insert("ZYDJB_JX", {{"ZYH", HisFixture::InpatientNo}, {"LOGNO", "2"}, {"XSEBZ", "B1"}}));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    QCOMPARE(w.XjbzValue, QStringLiteral("1"));
    // The BZ of each row repeats the YBXMLB of its drug; "none" is the drug without a YP row.
    addDrug(w, false, QStringLiteral("K:口服药"), QStringLiteral("药一"), QStringLiteral("1"));
    addDrug(w, false, QStringLiteral("K:口服药"), QStringLiteral("药三"), QStringLiteral("3"));
    addDrug(w, false, QStringLiteral("K:口服药"), QStringLiteral("药七"), QStringLiteral("7"));
    addDrug(w, false, QStringLiteral("K:口服药"), QStringLiteral("药无"), QStringLiteral("none"));
    w.btn_SaveClick();
    const auto value = [&f](const char *column, const char *bz) {
        // A placeholder can stand for a value but not for a column name, so the name is put into
        // the text.
        return f.value(QStringLiteral("select %1 from LSYZD where BZ = ?").arg(QLatin1String(column)), {QString::fromLatin1(bz)}).toString();
    };
    // Only YBXMLB 1 yields the mark Y. Other classes and a drug missing from YP leave QT empty,
    // and a missing row is not an error.
    QCOMPARE(value("QT", "1"), QStringLiteral("Y"));
    QCOMPARE(value("QT", "3"), QString());
    QCOMPARE(value("QT", "7"), QString());
    QCOMPARE(value("QT", "none"), QString());
    QCOMPARE(value("XJBZ", "1"), QStringLiteral("1"));
    QCOMPARE(value("XSEBZ", "1"), QStringLiteral("B1"));
    QCOMPARE(value("YPZL", "1").toDouble(), 6.0);
    QCOMPARE(value("JRL", "1").toInt(), 3);
    // The unit was never typed; it comes from the drug's own row in MZ_XDCFYP.
    QCOMPARE(value("JLDW", "1"), QStringLiteral("02"));
    QCOMPARE(value("YF", "1"), QStringLiteral("01"));
    QCOMPARE(value("ZT", "1"), QStringLiteral("N"));
}

void TestOrderSave::transcribedMeanwhileIsLeftAlone()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    QVERIFY(f.insert("CQYZD", line(true, 1, "8", {{"YP", "1001"}, {"YF", "01"}, {"YL", 1}, {"BZ", "旧"},
                                                 {"KSSJ", f.time(QDateTime(QDate(2026, 12, 1), QTime(8, 0)))}})));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    grid(w, true)->cells()->commitCell(1, 7, QStringLiteral("改"));
    // The line is transcribed only after the window has loaded it, so the window's copy still
    // shows it as open and the save has to consult the table.
    QVERIFY(f.his(QStringLiteral("update CQYZD set FLRQ = ? where HH = 1"), {f.time(QDateTime::currentDateTime())}));
    addDrug(w, true, QStringLiteral("K:口服药"), QStringLiteral("药一"), QStringLiteral("新"));
    w.btn_SaveClick();
    QCOMPARE(f.value(QStringLiteral("select BZ from CQYZD where HH = 1")).toString(), QStringLiteral("旧"));
    QCOMPARE(f.value(QStringLiteral("select HH from CQYZD where BZ = '新'")).toInt(), 2);
}

void TestOrderSave::failureStoresNothing()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    if (f.isServer()) {
        // PostgreSQL needs a function behind the trigger, and a BEFORE trigger has to return NEW
        // for the other rows to be inserted.
        QVERIFY(f.his(QStringLiteral("CREATE FUNCTION boom() RETURNS trigger AS $$ BEGIN IF NEW.BZ = 'boom' THEN "
                                     "RAISE EXCEPTION 'boom refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")));
        QVERIFY(f.his(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON CQYZD FOR EACH ROW EXECUTE FUNCTION boom()")));
    } else {
        // RAISE(ABORT) undoes only the statement that hit it, so rows inserted earlier in the same
        // save vanish only if the save rolls back its own transaction.
        QVERIFY(f.his(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON CQYZD WHEN NEW.BZ = 'boom' BEGIN "
                                     "SELECT RAISE(ABORT, 'boom refused'); END")));
    }
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    addDrug(w, true, QStringLiteral("K:口服药"), QStringLiteral("药一"), QStringLiteral("a"));
    addDrug(w, true, QStringLiteral("K:口服药"), QStringLiteral("药一"), QStringLiteral("b"));
    // Only this third row is refused. Rows a and b are acceptable by themselves, so a count of 0
    // shows that a save is stored whole or not at all.
    addDrug(w, true, QStringLiteral("K:口服药"), QStringLiteral("药一"), QStringLiteral("boom"));
    f.messages().clear();
    w.btn_SaveClick();
    QCOMPARE(f.value(QStringLiteral("select count(*) from CQYZD")).toInt(), 0);
    // The database's own wording has to reach the user.
    QVERIFY2(f.messages().texts().join(' ').contains(QStringLiteral("boom refused")), qPrintable(f.messages().texts().join('|')));
    QVERIFY(!f.messages().texts().contains(QStringLiteral("长嘱保存成功")));
    // The header and all three typed rows are still in the grid, so nothing has to be entered
    // again after a failed save.
    QCOMPARE(grid(w, true)->rowCountAll(), 4);
}

void TestOrderSave::failedDrugMarkReadStoresNothing()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    addDrug(w, true, QStringLiteral("K:口服药"), QStringLiteral("药一"), QStringLiteral("a"));
    // Dropped once the window is open and the row is typed, so the first to miss the table is the
    // save. A failed read must stop it; taking the drug as unmarked would store a wrong QT without
    // notice.
    QVERIFY(f.his(QStringLiteral("drop table YP")));
    f.messages().clear();
    w.btn_SaveClick();
    QCOMPARE(f.value(QStringLiteral("select count(*) from CQYZD")).toInt(), 0);
    QVERIFY(!f.messages().texts().contains(QStringLiteral("长嘱保存成功")));
    QVERIFY(f.messages().count() >= 1);
}

void TestOrderSave::reSaveKeepsStateAndFlags()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    // ZT, SYDS and XGSFXMBH hold values that a newly typed order would not have. Saving the line
    // again has to carry them through, not reset them.
    QVERIFY(f.insert("LSYZD", line(false, 1, "5", {{"YP", "1001"}, {"YF", "01"}, {"YL", 1}, {"ZT", "T"}, {"SYDS", "40"},
                                                  {"XGSFXMBH", "X9"}, {"JJBZ", ""}, {"ZBBZ", "0"},
                                                  {"KYZSJ", f.time(QDateTime(QDate(2026, 12, 1), QTime(8, 0)))}})));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    w.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    OrderGrid *g = grid(w, false);
    // Column 14 shows JJBZ, and an empty text there loads as unchecked.
    QVERIFY(!g->cells()->isChecked(1, 14));
    // Ticking column 13, which is stored as ZBBZ, is the one edit that makes the line count as
    // changed.
    g->cells()->setData(g->cells()->index(1, 13), Qt::Checked, Qt::CheckStateRole);
    w.btn_SaveClick();
    const auto value = [&f](const char *column) {
        return f.value(QStringLiteral("select %1 from LSYZD where HH = 1").arg(QLatin1String(column))).toString();
    };
    QCOMPARE(value("ZT"), QStringLiteral("T"));
    QCOMPARE(value("SYDS"), QStringLiteral("40"));
    QCOMPARE(value("XGSFXMBH"), QStringLiteral("X9"));
    QCOMPARE(value("ZBBZ"), QStringLiteral("1"));
    // Once the line is written, the unticked box is stored as 0 in place of the empty text.
    QCOMPARE(value("JJBZ"), QStringLiteral("0"));
    QCOMPARE(f.value(QStringLiteral("select count(*) from LSYZD")).toInt(), 1);
}

// Seat A opened the sheet before seat B changed a dose. A's save of an unchanged grid writes nothing;
// A's change of another line is written while A's change of B's line is refused and B's dose kept.
void TestOrderSave::staleSeatWritesOnlyWhatItChanged()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    const QVariant start = f.time(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    QVERIFY(f.insert("CQYZD", line(true, 1, "8", {{"YP", "1001"}, {"YF", "01"}, {"YL", 1}, {"BZ", "一"}, {"KSSJ", start}})));
    QVERIFY(f.insert("CQYZD", line(true, 2, "8", {{"YP", "1002"}, {"YF", "01"}, {"YL", 2}, {"BZ", "二"}, {"KSSJ", start}})));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    // Done behind the window's back: its copy still says 1, so a save that rewrote every line
    // would put the old dose back.
    QVERIFY(f.his(QStringLiteral("update CQYZD set YL = 5 where HH = 1")));
    const auto column = [&f](const char *name, int hh) {
        return f.value(QStringLiteral("select %1 from CQYZD where HH = %2").arg(QLatin1String(name)).arg(hh));
    };
    const QVariant secondBefore = column("KSSJ", 2);
    w.btn_SaveClick();
    QCOMPARE(column("YL", 1).toDouble(), 5.0);
    QCOMPARE(column("BZ", 2).toString(), QStringLiteral("二"));
    QCOMPARE(f.value(QStringLiteral("select count(*) from CQYZD")).toInt(), 2);

    // Reloaded after that save, the window holds B's dose; B changes it again.
    QVERIFY(f.his(QStringLiteral("update CQYZD set YL = 6 where HH = 1")));
    OrderGrid *g = grid(w, true);
    // The edit touches BZ while the other seat changed YL. It is refused all the same, so the
    // comparison covers the line as a whole and not just the edited column.
    g->cells()->commitCell(1, 7, QStringLiteral("一改"));
    g->cells()->commitCell(2, 7, QStringLiteral("二改"));
    f.messages().clear();
    w.btn_SaveClick();
    QCOMPARE(column("YL", 1).toDouble(), 6.0);
    QCOMPARE(column("BZ", 1).toString(), QStringLiteral("一"));
    QCOMPARE(column("BZ", 2).toString(), QStringLiteral("二改"));
    QCOMPARE(column("KSSJ", 2), secondBefore);
    QCOMPARE(f.messages().texts().size(), 1);
    QVERIFY2(f.messages().texts().first().startsWith(QStringLiteral("保存失败：第 1 条医嘱已被他人修改")),
             qPrintable(f.messages().texts().first()));
}

void TestOrderSave::historyIsStoredAtEverySave()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    auto *history = w.findChild<QLineEdit *>("DBAdvEdit1");
    history->setText(QStringLiteral("胸痛三天"));
    f.messages().clear();
    w.btn_SaveClick();
    // With no order in the grid the save asks for one, yet the history has been stored by then.
    QCOMPARE(f.messages().texts(), QStringList{"请增加医嘱"});
    QCOMPARE(f.value(QStringLiteral("select BS from EMR_YZ where ZYH = ? and LOGNO = ?"),
                     {HisFixture::InpatientNo, HisFixture::Admission}).toString(),
             QStringLiteral("胸痛三天"));
    history->setText(QStringLiteral("胸痛四天"));
    w.btn_SaveClick();
    // The second save has to update the row, as EMR_YZ holds one per ZYH and LOGNO.
    QCOMPARE(f.value(QStringLiteral("select count(*) from EMR_YZ")).toInt(), 1);
    QCOMPARE(f.value(QStringLiteral("select BS from EMR_YZ")).toString(), QStringLiteral("胸痛四天"));
    history->setText(QStringLiteral("未存"));
    // Closing the window is not a save: the text typed last is dropped.
    w.close();
    QCOMPARE(f.value(QStringLiteral("select BS from EMR_YZ")).toString(), QStringLiteral("胸痛四天"));
    // Without its history table the window must report that it is not ready instead of opening
    // with an empty history.
    QVERIFY(f.his(QStringLiteral("drop table EMR_YZ")));
    Tfm_YiZhu again(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                    HisFixture::Admission, HisFixture::InpatientNo);
    QVERIFY(!again.IsReady());
}

void TestOrderSave::twoSeatsNumberTheirLines_data()
{
    TestDatabase::addBackendColumn();
    // A single back end, since two writers at a time are needed. The fixed row is why the test
    // itself has to skip when no server is configured.
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

// Another seat has written the admission's next line in its open transaction: this seat's save waits
// on the key, meets it once the other commits, and writes its lines again under the numbers after it.
void TestOrderSave::twoSeatsNumberTheirLines()
{
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(dictionaries(f));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    addDrug(w, true, QStringLiteral("K:口服药"), QStringLiteral("药一"), QStringLiteral("新0"));
    addDrug(w, true, QStringLiteral("K:口服药"), QStringLiteral("药三"), QStringLiteral("新1"));
    f.messages().clear();
    {
        // The other seat takes number 1, the very number this window would give its first line on
        // an empty sheet. Without the clash the two lines would be 1 and 3; after it they have to
        // become 2 and 4.
        OtherSeat other(f.hisSettings(),
                        QStringLiteral("insert into CQYZD (ZYH, LOGNO, HH, YZXM, ZT, EMR, YXBZ, YP, BZ) values ('")
                            + HisFixture::InpatientNo + QStringLiteral("', '") + QString::number(HisFixture::Admission)
                            + QStringLiteral("', 1, '8', 'N', 1, '1', '1003', '他')"));
        // Called while the other transaction is still open, and join() comes only afterwards;
        // joining first would remove the clash.
        w.btn_SaveClick();
        other.join();
    }
    // The repeated attempt stays invisible to the user: no key error is shown, only the success
    // message.
    QCOMPARE(f.messages().texts(), QStringList{"长嘱保存成功"});
    // A long-term line takes two numbers, as on an empty sheet.
    QCOMPARE(column(f, QStringLiteral("select HH from CQYZD where BZ like '新%' and HH = ?")), (QList<int>{2, 4}));
    // The other seat's line keeps its number and text, so the retry moved this seat's lines and
    // overwrote nothing.
    QCOMPARE(f.value(QStringLiteral("select BZ from CQYZD where HH = 1")).toString(), QStringLiteral("他"));
    QCOMPARE(f.value(QStringLiteral("select count(*) from CQYZD")).toInt(), 3);
    // The marks were read again with the lines: 药一 is marked, 药三 not.
    QCOMPARE(f.value(QStringLiteral("select QT from CQYZD where HH = 2")).toString(), QStringLiteral("Y"));
    QCOMPARE(f.value(QStringLiteral("select QT from CQYZD where HH = 4")).toString(), QString());
}

QTEST_MAIN(TestOrderSave)
#include "test_ordersave.moc"

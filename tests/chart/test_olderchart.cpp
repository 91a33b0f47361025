/*
 * The tests draw the nursedesk chart into a label and then inspect its layout boxes, its pixels
 * and the loaded days, or drive the chart window and the entry form through a ProgramFixture. Draw
 * has to come before layout(), page() or days() is examined. Pixel checks go through inked with a
 * colour test, and several compare the older page with one drawn from a default profile. The last
 * test follows one day from the form into the database, back into the form and onto the page.
 */
#include "chart/Frm_twd.h"
#include "chart/Frm_twdDateEdt.h"
#include "chart/ttwd.h"
#include "tests/chart/chartrows.h"
#include "tests/support/programfixture.h"

#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// nursedesk's older chart: its page drawn off-screen, its week loader, its window and its entry form
// of the first day layout.
class TestOlderChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row. The responder is shared by the whole process, so one left in place
    // would answer messages of the next row.
    void cleanup() { MessageService::setResponder({}); }
    void boxes_data();
    void boxes();
    void scalesAndLabels();
    void numerals_data();
    void numerals();
    void daysInDateOrder_data() { TestDatabase::addBackendRows(); }
    void daysInDateOrder();
    void lastHourDrawnLast_data();
    void lastHourDrawnLast();
    void window_data() { TestDatabase::addBackendRows(); }
    void window();
    void firstLayoutRoundTrip_data() { TestDatabase::addBackendRows(); }
    void firstLayoutRoundTrip();
};

namespace {

ProgramProfile::Chart older()
{
    return ProgramProfile::forProgram(QStringLiteral("nursedesk")).chart;
}

// The label is static because the chart is given its address and outlives this call. Calls share
// the one label, so a test that needs a second chart beside this one makes its own. 793 is the
// page width at 100 %, which the window test scales.
std::unique_ptr<TTWD> page(TestDatabase &t, const QString &zyh = QStringLiteral("Z1"))
{
    static QLabel picture;
    picture.resize(793, 1122);
    return std::make_unique<TTWD>(&picture, zyh, 1, t.db(), QStringLiteral("测试医院"), older());
}

// Red must be strong and also stand 60 above the other two channels, so white and grey fail
// although their red is high: (255, 190, 190) passes, (255, 200, 200) does not.
bool isRed(QRgb p)
{
    return qRed(p) > 170 && qRed(p) - qGreen(p) > 60 && qRed(p) - qBlue(p) > 60;
}

bool isBlack(QRgb p)
{
    return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90;
}

// Whether any pixel of the box has ink of the colour.
bool inked(const QImage &image, const QRectF &box, bool (*colour)(QRgb))
{
    // The box is rounded outwards to whole pixels and clipped, so that pixel() is not asked for a
    // point outside the image. A box wholly off the page leaves an empty rectangle and gives
    // false, which a negated check would accept. QRect's right and bottom are inclusive, hence the
    // <= in the loops.
    const QRect r = box.toAlignedRect().intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (colour(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace

// The box name carries its indices: "lower4.1" is row 4, column 1. Column 0 holds the labels and 1
// to 7 the days. Days are 84 wide from x = 165, so day 7 starts at 165 + 6 * 84 = 669, and lower
// rows are 22 high from y = 791, so row 6 starts at 923. The output labels start at 43 instead of
// 17 but end at the same 172.
void TestOlderChart::boxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("title from the left margin") << "title" << QRectF(10, 50, 793, 80);
    QTest::newRow("name") << "value0" << QRectF(46, 122, 70, 18);
    QTest::newRow("sex") << "value1" << QRectF(156, 122, 30, 18);
    QTest::newRow("age") << "value2" << QRectF(226, 122, 40, 18);
    QTest::newRow("ward") << "value3" << QRectF(306, 122, 80, 18);
    QTest::newRow("bed") << "value4" << QRectF(426, 122, 40, 18);
    QTest::newRow("admission date") << "value5" << QRectF(522, 122, 90, 18);
    QTest::newRow("inpatient number") << "value6" << QRectF(660, 122, 90, 18);
    QTest::newRow("date label") << "day0.0" << QRectF(17, 144, 155, 24);
    QTest::newRow("date day 1") << "day0.1" << QRectF(165, 144, 84, 24);
    QTest::newRow("cell 0,0") << "cell0.0" << QRectF(165, 240, 14, 11);
    QTest::newRow("intake label") << "lower0.0" << QRectF(17, 791, 155, 22);
    QTest::newRow("stools label beside the output group") << "lower1.0" << QRectF(43, 813, 129, 22);
    QTest::newRow("other output label") << "lower3.0" << QRectF(43, 857, 129, 22);
    QTest::newRow("weight day 1") << "lower4.1" << QRectF(165, 879, 84, 22);
    QTest::newRow("last other day 7") << "lower6.7" << QRectF(669, 923, 84, 22);
    QTest::newRow("pulse scale") << "pulseScale" << QRectF(10, 240, 100, 495);
}

void TestOlderChart::boxes()
{
    QFETCH(QString, box);
    QFETCH(QRectF, expected);
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    auto chart = page(t);
    chart->Draw(1, 100, false);
    const TTWD::Layout &l = chart->layout();
    QCOMPARE(l.lowerRows, 7);
    QVERIFY(l.pageLine.isNull());
    // Takes the text from the first digit on and splits it at the dot: "day0.1" gives 0 and 1,
    // "value3" gives 3 and 0. "title" and "pulseScale" have no digits, so both indices come out as
    // 0 and are not used.
    const QString digits = box.mid(box.indexOf(QRegularExpression(QStringLiteral("\\d"))));
    const int i = digits.section(QLatin1Char('.'), 0, 0).toInt();
    const int j = digits.section(QLatin1Char('.'), 1, 1).toInt();
    QRectF actual;
    // A name that matches no branch leaves a null rectangle, which equals none of the expected
    // boxes, so a mistyped row fails.
    if (box == QLatin1String("title"))
        actual = l.title;
    else if (box == QLatin1String("pulseScale"))
        actual = l.pulseScale;
    else if (box.startsWith(QLatin1String("value")))
        actual = l.values[i];
    else if (box.startsWith(QLatin1String("day")))
        actual = l.dayRows[i][j];
    else if (box.startsWith(QLatin1String("cell")))
        actual = l.cell(i, j);
    else if (box.startsWith(QLatin1String("lower")))
        actual = l.lower[i][j];
    QCOMPARE(actual, expected);
}

// Where a mark must be absent from one page, most probes are paired with one that finds it on the
// other page, which shows that the box is in the right place.
void TestOlderChart::scalesAndLabels()
{
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    auto olderPage = page(t);
    olderPage->Draw(1, 100, false);
    static QLabel picture;
    picture.resize(793, 1122);
    TTWD standard(&picture, QStringLiteral("Z1"), 1, t.db(), QStringLiteral("测试医院"), {});
    standard.Draw(1, 100, false);
    // The grid's top left corner, the same point as "cell 0,0" in the boxes test.
    const qreal yG = 240;
    const qreal xD = 165;
    // The scales start one step below the top line: no "180" and no "42°".
    QVERIFY(inked(standard.page(), QRectF(xD - 95, yG, 40, 16), isRed));
    QVERIFY(!inked(olderPage->page(), QRectF(xD - 95, yG + 2, 40, 12), isRed));
    QVERIFY(!inked(olderPage->page(), QRectF(xD - 30, yG + 2, 28, 12), isBlack));
    // One step is five cells of 11, so the first scale value sits at 240 + 55; the box starts 8
    // above that.
    QVERIFY(inked(olderPage->page(), QRectF(xD - 95, yG + 55 - 8, 40, 20), isRed));
    // Two-line headings: "(次/分)" under "脉  搏".
    QVERIFY(inked(olderPage->page(), QRectF(12, yG + 18, 58, 14), isRed));
    // The rows below the pressure are labelled down to the eighth, with the output group's label.
    const TTWD::Layout &l = olderPage->layout();
    // The box is shrunk by 2 at top and bottom and by 100 on the right, so that ruling along those
    // edges does not count as label text.
    QVERIFY(inked(olderPage->page(), l.lower[6][0].adjusted(0, 2, -100, -2), isBlack));
    // 66 is three rows of 22, lower rows 1 to 3, in the strip left of their labels at x = 43.
    QVERIFY(inked(olderPage->page(), QRectF(12, 813, 14, 66), isBlack));
    QVERIFY(!inked(standard.page(), QRectF(27, 927, 100, 14), isBlack));
    // No page line at the foot.
    QVERIFY(inked(standard.page(), standard.layout().pageLine, isBlack));
    QVERIFY(!inked(olderPage->page(), QRectF(10, 1017, 743, 18), isBlack));
}

void TestOlderChart::numerals_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "零";
    QTest::newRow("9") << 9 << "九";
    QTest::newRow("10") << 10 << "一十";
    QTest::newRow("20") << 20 << "二十";
    QTest::newRow("35") << 35 << "三十五";
}

void TestOlderChart::numerals()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(TTWD::ChineseNumeral(n), text);
}

void TestOlderChart::daysInDateOrder()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // Day numbers in the opposite order of the dates: eight days, the first week the earliest seven.
    for (int d = 1; d <= 8; ++d)
        QVERIFY(ChartRows::addFullDay(t, QStringLiteral("2012090100%1").arg(10 - d, 3, 10, QLatin1Char('0')),
                                      QStringLiteral("Z1"), 1, QDate(2012, 8, d).toString(QStringLiteral("yyyy-MM-dd"))));
    auto chart = page(t);
    QCOMPARE(chart->WeekCount(), 2);
    chart->Draw(1, 100, false);
    QCOMPARE(chart->days().size(), 7);
    QCOMPARE(chart->days().first().fulldate, QStringLiteral("2012-08-01"));
    QCOMPARE(chart->days().last().fulldate, QStringLiteral("2012-08-07"));
    chart->Draw(2, 100, false);
    QCOMPARE(chart->days().size(), 1);
    QCOMPARE(chart->days().first().fulldate, QStringLiteral("2012-08-08"));
}

// Midnight may be stored as "24" or as "0"; both have to end up in the day's last column.
void TestOlderChart::lastHourDrawnLast_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("midnight");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s 24", qPrintable(b)) << b << "24";
        QTest::addRow("%s 0", qPrintable(b)) << b << "0";
    }
}

void TestOlderChart::lastHourDrawnLast()
{
    QFETCH(QString, midnight);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    const QString day = QStringLiteral("2012080100001");
    QVERIFY(ChartRows::addDay(t, day, QStringLiteral("Z1"), 1, QStringLiteral("2012-08-01")));
    // Midnight is stored before hour 4, so neither insertion order nor, for "0", number order
    // gives the expected sequence.
    QVERIFY(ChartRows::addPoint(t, day, midnight, {{QStringLiteral("kb"), QStringLiteral("37")}}));
    QVERIFY(ChartRows::addPoint(t, day, QStringLiteral("4"), {{QStringLiteral("kb"), QStringLiteral("38")}}));
    auto chart = page(t);
    chart->Draw(1, 100, false);
    QCOMPARE(chart->days().size(), 1);
    const QList<Ttwdatesub> &points = chart->days().first().subs;
    QCOMPARE(points.size(), 2);
    QCOMPARE(points.first().htime, QStringLiteral("4"));
    QCOMPARE(points.last().htime, midnight);
    // 37 °C at the day's sixth column, 38 °C at its first (the dots' upper halves, clear of the curve).
    const QRectF last = chart->layout().cell(5, 25);
    const QRectF first = chart->layout().cell(0, 20);
    QVERIFY(isBlack(chart->page().pixel(int(last.x() + 7), int(last.y() - 2))));
    QVERIFY(isBlack(chart->page().pixel(int(first.x() + 7), int(first.y() - 2))));
}

void TestOlderChart::window()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The day has to be stored before the window is built, because the constructor already draws
    // the chart.
    QVERIFY(ChartRows::addFullDay(f.database(), QStringLiteral("2012080100001"), QStringLiteral("Z1"), 1,
                                  QStringLiteral("2012-08-01")));
    Tfm_twd chart(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
    QCOMPARE(chart.Label1->text(), QStringLiteral("周数:"));
    QCOMPARE(chart.cb_per->currentText(), QStringLiteral("125"));
    QVERIFY(!chart.CheckBox1->isChecked());
    // In this program these controls are not created at all, so their pointers stay null; code
    // shared with other programs has to test them before use.
    QVERIFY(!chart.suiButton3 && !chart.suiButton4 && !chart.Edit1 && !chart.tmr1);
    QVERIFY(chart.findChildren<QPushButton *>(QStringLiteral("suiButton3")).isEmpty());
    QVERIFY(chart.windowState() & Qt::WindowMaximized);
    // Drawn at once, at 125 %.
    QCOMPARE(chart.Image1->pixmap().width(), 793 * 125 / 100);
}

void TestOlderChart::firstLayoutRoundTrip()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Set before the form is built, since the form takes the operator's name from it on
    // construction.
    DMod->Person->Name = QStringLiteral("护士甲");
    QVERIFY(ChartRows::addAdmission(f.database(), QStringLiteral("Z1"), 1, QStringLiteral("张三"), QStringLiteral("12"),
                                    QDate::currentDate().addDays(-3)));
    Tfm_twdDateEdt form(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("Z1"));
    QCOMPARE(form.edt_Operate->text(), QStringLiteral("护士甲"));
    QVERIFY(form.AdvStringGrid1->isColumnHidden(9));
    // This program names the day's last hour 24. The same text has to reach the htime column,
    // which the two counts after saving check.
    QCOMPARE(form.AdvStringGrid1->item(6, 0)->text(), QStringLiteral("24"));
    QVERIFY(form.edt_xyhightl->isHidden() && form.edt_zyts->isHidden());
    form.btn_add->click();
    QVERIFY(form.edt_zyts->text().isEmpty());
    // Each key is both the object name of a line edit and a column of Emr_TwdDate, so one map
    // fills the form, checks the stored row and checks the reloaded form. Renaming either side
    // breaks the test.
    const QMap<QString, QString> values{{"zryl", "1500"}, {"pc_db", "1"},  {"pc_nl", "800"}, {"pc_qt", "20"},
                                        {"ps", "阴性"},   {"qt", "备注"},  {"tz", "61.25"},  {"ssts", "3"}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        form.findChild<QLineEdit *>(it.key())->setText(it.value());
    // The two pressures stay out of the map because their field names differ from their columns,
    // xy1 and xy2.
    form.edt_xyhight->setText(QStringLiteral("120/80"));
    form.Edt_xy_row->setText(QStringLiteral("118/76"));
    // No range check in the older grid.
    form.AdvStringGrid1->item(6, 1)->setText(QStringLiteral("45"));
    form.btn_save->click();
    QCOMPARE(f.messages().count(), 0);
    TQuery day;
    QCOMPARE(f.db().ExecSql(day, QStringLiteral("select * from Emr_TwdDate where Zyh = 'Z1'")), 1);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(day.AsString(it.key()), it.value());
    QCOMPARE(day.AsString(QStringLiteral("xy1")), QStringLiteral("120/80"));
    QCOMPARE(day.AsString(QStringLiteral("xy2")), QStringLiteral("118/76"));
    QCOMPARE(f.database().count("select count(*) from Erm_TwdSub where htime = '24' and kb = '45'"), 1);
    QCOMPARE(f.database().count("select count(*) from Erm_TwdSub where htime = '0'"), 0);

    // The mapped fields are emptied first, so what they show after LoadDay can only have been read
    // back.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        form.findChild<QLineEdit *>(it.key())->clear();
    form.LoadDay();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(form.findChild<QLineEdit *>(it.key())->text(), it.value());
    QCOMPARE(form.edt_xyhight->text(), QStringLiteral("120/80"));
    QCOMPARE(form.AdvStringGrid1->item(6, 1)->text(), QStringLiteral("45"));

    // The renderer shows the first layout's values in its lower rows.
    static QLabel picture;
    picture.resize(793, 1122);
    TTWD chart(&picture, QStringLiteral("Z1"), 1, f.db(), QString(), older());
    chart.Draw(1, 100, false);
    QCOMPARE(chart.days().size(), 1);
    QCOMPARE(chart.days().first().zryl, QStringLiteral("1500"));
    QCOMPARE(chart.days().first().tz, QStringLiteral("61.25"));
    // Row 4 is the weight row and column 1 the first day, so the ink is the 61.25 just saved.
    QVERIFY(inked(chart.page(), chart.layout().lower[4][1], isBlack));
}

QTEST_MAIN(TestOlderChart)
#include "test_olderchart.moc"

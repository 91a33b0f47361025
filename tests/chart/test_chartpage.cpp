/*
 * Checks a painted TTWD chart against exact coordinates. A test fills its own sqlite database,
 * hands it to a TTWD together with a QLabel as the picture, calls Draw, and then reads layout() or
 * single pixels of page(). addPoints turns short text specs into chart rows, page() builds the
 * chart on one shared label, and is() sorts pixel colours into broad kinds. The _data slots feed
 * the slot of the same name row by row, so each row runs against a new database.
 */
#include "chart/ttwd.h"
#include "tests/chart/chartrows.h"
#include "core/profile/programprofile.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The chart page drawn off-screen: its layout boxes against the page plan, pixels of the painted
// grid and points, and the printout as PDF.
class TestChartPage : public QObject {
    Q_OBJECT

private:
    // Data rows carry a kind as int and the test casts it back, so the enum needs no metatype
    // declaration of its own.
    enum Kind { Black, Red, Blue, White, Inked };

    // Alpha is ignored and the limits are loose, so antialiased pixels can still match. The kinds
    // overlap: (200, 40, 40) is both Red and Inked. A pixel whose darkest channel lies from 215 to
    // 235 is neither White nor Inked, so a faint smudge fails both checks.
    static bool is(QRgb p, Kind kind)
    {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        switch (kind) {
        case Black: return r < 90 && g < 90 && b < 90;
        case Red: return r > 170 && r - g > 60 && r - b > 60;
        case Blue: return b > 150 && b - r > 50 && b - g > 50;
        case White: return r > 235 && g > 235 && b > 235;
        // One channel below 215 is enough, which suits lines whose presence matters but not their
        // colour.
        case Inked: return r < 215 || g < 215 || b < 215;
        }
        // Reached when an int cast to Kind lies outside the enum; a row with such a value fails
        // instead of matching by chance.
        return false;
    }

    // Puts the real channel values into the failure message, since a kind alone does not tell how
    // far off the colour was.
    static QString describe(QRgb p)
    {
        return QStringLiteral("(%1, %2, %3)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p));
    }

    // The default zyh "Z1" is the one addPoints writes, so a test that changes it here gets a
    // chart for other rows than the ones it added. The callers declare the TestDatabase before the
    // chart, so the chart is destroyed first.
    static std::unique_ptr<TTWD> page(TestDatabase &t, int width = 793, const QString &zyh = QStringLiteral("Z1"),
                                      int count = 1, const ProgramProfile::Chart &options = {})
    {
        // Created on the first call, when QApplication already exists, and shared by every chart
        // made here. A second call also resizes the picture of an earlier chart that is still
        // alive, so draw and read the first one before asking for another width.
        static QLabel picture;
        // 793 x 1122 is A4 at 96 dpi: 210 mm / 25.4 * 96 = 793.7 and 297 mm / 25.4 * 96 = 1122.5.
        // The coordinates in the tests are pixels at this size unless a test passes another width.
        picture.resize(width, 1122);
        return std::make_unique<TTWD>(&picture, zyh, count, t.db(), QStringLiteral("测试医院"), options);
    }

    // "day|hour|column=value,column=value" per point.
    static bool addPoints(TestDatabase &t, const QStringList &points)
    {
        // Day, then hour, then column to value. Grouping first lets several points of one day
        // reach addFullDay in a single call, and the map hands the days over in ascending order.
        QMap<int, QMap<QString, QMap<QString, QString>>> days;
        for (const QString &point : points) {
            // All three parts must be present, as at() does not accept a missing index. Two points
            // with the same day and hour share one value map, where a later value for the same
            // column replaces the earlier one.
            const QStringList parts = point.split(QLatin1Char('|'));
            QMap<QString, QString> &values = days[parts.at(0).toInt()][parts.at(1)];
            // A pair such as "kb=" is kept with an empty value, which the test of an empty oral
            // value relies on. The value is everything after the first '=', so "eventtime=10:30"
            // stays whole, but a comma would split it.
            for (const QString &pair : parts.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
                values.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        }
        // The day number is padded to five digits behind the fixed prefix, which keeps the ids
        // distinct: day 3 gives "2012080100003" and the date "2012-08-03". Days must be 1 to 31,
        // since an invalid QDate formats as an empty string. The first failed insert stops the
        // loop.
        for (auto it = days.cbegin(); it != days.cend(); ++it)
            if (!ChartRows::addFullDay(t, QStringLiteral("20120801%1").arg(it.key(), 5, 10, QLatin1Char('0')),
                                       QStringLiteral("Z1"), 1,
                                       QDate(2012, 8, it.key()).toString(QStringLiteral("yyyy-MM-dd")), it.value()))
                return false;
        return true;
    }

private slots:
    // The number in a box name is the index into the layout array, and a second number after the
    // dot is the second index. For day and lower boxes the first index is the row and the second
    // the column, with 0 for the label; for cells it is column, then row.
    void layoutBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("title") << "title" << QRectF(20, 50, 793, 80);
        QTest::newRow("name") << "value0" << QRectF(75, 122, 60, 18);
        QTest::newRow("department") << "value1" << QRectF(200, 122, 80, 18);
        QTest::newRow("bed") << "value2" << QRectF(325, 122, 55, 18);
        QTest::newRow("admission date") << "value3" << QRectF(465, 122, 95, 18);
        QTest::newRow("inpatient number") << "value4" << QRectF(620, 122, 75, 18);
        QTest::newRow("page number") << "value5" << QRectF(20, 1019, 793, 18);
        QTest::newRow("page line") << "pageLine" << QRectF(20, 1017, 793, 18);
        // The label box runs from 27 to 172 and so overlaps the first day column, which starts at
        // 165. The four day rows are 24 high: 144 + 4 * 24 = 240, where the plotting area begins.
        QTest::newRow("date label") << "day0.0" << QRectF(27, 144, 145, 24);
        QTest::newRow("date day 1") << "day0.1" << QRectF(165, 144, 84, 24);
        QTest::newRow("days in hospital day 2") << "day1.2" << QRectF(249, 168, 84, 24);
        QTest::newRow("days after operation day 6") << "day2.6" << QRectF(585, 192, 84, 24);
        QTest::newRow("time day 7") << "day3.7" << QRectF(669, 216, 84, 24);
        // A cell is 14 x 11, six to a day of 84 px. Cell 13,25 lies at x = 165 + 13 * 14 = 347 and
        // y = 240 + 25 * 11 = 515, and the 45 rows end at 240 + 495 = 735.
        QTest::newRow("cell 0,0") << "cell0.0" << QRectF(165, 240, 14, 11);
        QTest::newRow("cell 13,25") << "cell13.25" << QRectF(347, 515, 14, 11);
        QTest::newRow("cell 41,44") << "cell41.44" << QRectF(739, 724, 14, 11);
        // Index 0 is the label, so plotting column c sits at breath[c + 1]: column 41 is breath42.
        QTest::newRow("breath label") << "breath0" << QRectF(27, 735, 145, 28);
        QTest::newRow("breath column 0") << "breath1" << QRectF(165, 735, 14, 28);
        QTest::newRow("breath column 41") << "breath42" << QRectF(739, 735, 14, 28);
        // Two boxes of 42 px per day, numbered from 1 through the week: the morning of day d is 2d
        // - 1 and the afternoon 2d.
        QTest::newRow("pressure day 1 am") << "pressure1" << QRectF(165, 763, 42, 28);
        QTest::newRow("pressure day 1 pm") << "pressure2" << QRectF(207, 763, 42, 28);
        QTest::newRow("pressure day 7 pm") << "pressure14" << QRectF(711, 763, 42, 28);
        // Rows are 22 high from 791, so row 4 starts at 791 + 4 * 22 = 879.
        QTest::newRow("stools day 1") << "lower0.1" << QRectF(165, 791, 84, 22);
        QTest::newRow("urine day 7") << "lower4.7" << QRectF(669, 879, 84, 22);
        QTest::newRow("urine label") << "lower4.0" << QRectF(27, 879, 145, 22);
        QTest::newRow("pulse scale") << "pulseScale" << QRectF(20, 240, 90, 495);
        QTest::newRow("temperature scale") << "temperatureScale" << QRectF(110, 240, 55, 495);
        QTest::newRow("legend oral") << "legend0" << QRectF(25, 590, 40, 40);
        QTest::newRow("legend axillary") << "legend1" << QRectF(25, 610, 40, 40);
        QTest::newRow("legend heart rate") << "legend4" << QRectF(25, 679, 40, 40);
    }
    void layoutBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QRectF, expected);
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        auto chart = page(t);
        chart->Draw(1, 100, true);
        const TTWD::Layout &l = chart->layout();
        // The same y as the top of the first day row.
        QCOMPARE(l.cursor, 144);
        // "day1.2" becomes "1.2" and then i = 1, j = 2. A name with one number leaves j at 0. A
        // name without digits gives 0 for both, and its branch below uses neither.
        const QStringList ij = box.mid(box.indexOf(QRegularExpression(QStringLiteral("\\d")))).split(QLatin1Char('.'));
        const int i = ij.value(0).toInt();
        const int j = ij.value(1).toInt();
        QRectF actual;
        // The chain must know every name in the data rows. An unknown one leaves actual as an
        // empty rectangle, and the comparison at the end fails.
        if (box == QLatin1String("title"))
            actual = l.title;
        else if (box == QLatin1String("pageLine"))
            actual = l.pageLine;
        else if (box == QLatin1String("pulseScale"))
            actual = l.pulseScale;
        else if (box == QLatin1String("temperatureScale"))
            actual = l.temperatureScale;
        else if (box.startsWith(QLatin1String("value")))
            actual = l.values[i];
        else if (box.startsWith(QLatin1String("day")))
            actual = l.dayRows[i][j];
        else if (box.startsWith(QLatin1String("cell")))
            actual = l.cell(i, j);
        else if (box.startsWith(QLatin1String("breath")))
            actual = l.breath[i];
        else if (box.startsWith(QLatin1String("pressure")))
            actual = l.pressure[i];
        else if (box.startsWith(QLatin1String("lower")))
            actual = l.lower[i][j];
        else if (box.startsWith(QLatin1String("legend")))
            actual = l.legend[i];
        QCOMPARE(actual, expected);
    }

    void widerPageMovesOnlyTheLabelColumn()
    {
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        auto standard = page(t);
        standard->Draw(1, 100, true);
        // A copy, taken before the next page() call resizes the label that both charts share.
        const TTWD::Layout a = standard->layout();
        auto wider = page(t, 893);
        wider->Draw(1, 100, true);
        const TTWD::Layout &b = wider->layout();
        QCOMPARE(wider->page().size(), QSize(893, 1122));
        // The extra 100 px all go into the label column, 145 + 100 = 245. The day columns keep
        // their width and move right as a block, and the pulse scale grows from 90 to 190.
        QCOMPARE(b.dayRows[0][0], QRectF(27, 144, 245, 24));
        for (int d = 1; d <= 7; ++d)
            QCOMPARE(b.dayRows[0][d], a.dayRows[0][d].translated(100, 0));
        QCOMPARE(b.cell(0, 0), a.cell(0, 0).translated(100, 0));
        QCOMPARE(b.pulseScale, QRectF(20, 240, 190, 495));
        QCOMPARE(b.temperatureScale, a.temperatureScale.translated(100, 0));
    }

    void recorddeskPage()
    {
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        auto chart = page(t, 793, QStringLiteral("Z1"), 0, ProgramProfile::forProgram(QStringLiteral("recorddesk")).chart);
        chart->Draw(1, 100, true);
        const TTWD::Layout &l = chart->layout();
        // With these options the left edge moves in by 30 px, from 27 to 57, and the label shrinks
        // from 145 to 115. The day columns still start at 165, so the plotted points keep their
        // places.
        QCOMPARE(l.dayRows[0][0], QRectF(57, 144, 115, 24));
        QCOMPARE(l.dayRows[0][1], QRectF(165, 144, 84, 24));
        QCOMPARE(l.pulseScale, QRectF(50, 240, 60, 495));
        QCOMPARE(l.values[0], QRectF(105, 122, 60, 18));
        // The left frame line has moved from x = 20 to x = 50, so the old position must be blank.
        // The legend pixels below are those of gridPixels_data shifted by the same 30 px.
        QVERIFY(is(chart->page().pixel(50, 500), Black));
        QVERIFY(is(chart->page().pixel(20, 500), White));
        // No legend.
        QVERIFY(is(chart->page().pixel(100, 608), White));
        QVERIFY(is(chart->page().pixel(100, 674), White));
    }

    void gridPixels_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("kind");
        // Two-pixel lines at y (or x) fill pixel rows y - 1 and y.
        QTest::newRow("37 degree line red, upper pixel") << 300 << 514 << int(Red);
        // 37 degrees lies 25 rows down: 240 + 25 * 11 = 515. The rows above and below are tested
        // as white to pin the thickness as well as the place.
        QTest::newRow("37 degree line red, lower pixel") << 300 << 515 << int(Red);
        QTest::newRow("37 degree line 2 px only, above") << 300 << 513 << int(White);
        QTest::newRow("37 degree line 2 px only, below") << 300 << 516 << int(White);
        QTest::newRow("row line 5 black, upper pixel") << 300 << 294 << int(Black);
        QTest::newRow("row line 5 black, lower pixel") << 300 << 295 << int(Black);
        QTest::newRow("row line 4 one pixel") << 300 << 284 << int(Black);
        QTest::newRow("row line 4 one pixel only") << 300 << 285 << int(White);
        QTest::newRow("time line x 179 through the plotting area") << 179 << 600 << int(Inked);
        QTest::newRow("time line x 179 through the breath row") << 179 << 750 << int(Inked);
        // The boxes here are half a day wide, so the 14 px time lines must stop above this row.
        QTest::newRow("no time line in the blood-pressure row") << 179 << 780 << int(White);
        QTest::newRow("time line one pixel wide") << 178 << 600 << int(White);
        QTest::newRow("day line red") << 249 << 400 << int(Red);
        QTest::newRow("frame left") << 20 << 500 << int(Black);
        QTest::newRow("frame left, outer pixel") << 19 << 500 << int(Black);
        QTest::newRow("frame right") << 753 << 500 << int(Black);
        QTest::newRow("bottom border") << 400 << 1013 << int(Black);
        QTest::newRow("legend oral circle") << 70 << 608 << int(Black);
        QTest::newRow("legend pulse circle") << 70 << 674 << int(Red);
        QTest::newRow("outside the frame") << 10 << 500 << int(White);
    }
    void gridPixels()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, kind);
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        auto chart = page(t);
        chart->Draw(1, 100, true);
        // pixel() returns a QRgb for other formats too, so a changed format would go unnoticed
        // without this check.
        QCOMPARE(chart->page().format(), QImage::Format_ARGB32);
        const QRgb p = chart->page().pixel(x, y);
        QVERIFY2(is(p, Kind(kind)), qPrintable(describe(p)));
    }

    // Hour h of day d falls in column (d - 1) * 6 + h / 4 - 1. One degree is 55 px and 20 pulse
    // beats are 55 px, with 37 degrees and pulse 80 both at y = 515. So 38.4 lies at 515 - 1.4 *
    // 55 = 438, and pulse 83 at 515 - 3 * 2.75 = 506.75.
    void pointPixels_data()
    {
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("kind");
        // xD = 165, yG = 240; column c is centred at 165 + 14 c + 7.
        QTest::newRow("oral 37.0 filled black on the red line") << QStringList{"1|4|kb=37.0"} << 172 << 515 << int(Black);
        // Three pixels above the centre is inside the dot but clear of the red line on rows 514
        // and 515. The pulse rows below use the same offset to tell a filled circle from a hollow
        // one.
        QTest::newRow("oral 37.0 filled around its centre") << QStringList{"1|4|kb=37.0"} << 172 << 512 << int(Black);
        QTest::newRow("axillary 38.5 cross at yG + 192.5") << QStringList{"1|8|yb=38.5"} << 186 << 432 << int(Blue);
        // The centre is (186, 438), so this pixel is 3 px left and 3 px up, on a diagonal arm of
        // the cross.
        QTest::newRow("axillary 38.4 cross at yG + 198") << QStringList{"1|8|yb=38.4"} << 183 << 435 << int(Blue);
        // The ring is centred at 515 - 0.2 * 55 = 504, and the sampled pixel is on its upper edge.
        QTest::newRow("cooling ring at yG + 264") << QStringList{"1|12|yb=38.4,wljw=37.2"} << 200 << 500 << int(Red);
        QTest::newRow("cooling text that is no number") << QStringList{"1|12|yb=38.4,wljw=x"} << 200 << 500 << int(White);
        QTest::newRow("pulse 83 8.25 px above 80") << QStringList{"1|16|mb=83"} << 214 << 507 << int(Red);
        QTest::newRow("pulse 83 not on the line") << QStringList{"1|16|mb=83"} << 214 << 499 << int(White);
        // Values beyond the scale are held at its edge: 43.1 would be at y = 179.5 but is drawn at
        // 240, and 32 is drawn at 735 instead of 790. Sampling 3 px inside the area hits the dot
        // there.
        QTest::newRow("oral 43.1 on the top line") << QStringList{"1|4|kb=43.1"} << 172 << 243 << int(Black);
        QTest::newRow("pulse 200 on the top line") << QStringList{"1|4|mb=200"} << 172 << 243 << int(Red);
        QTest::newRow("oral 32 on the bottom line") << QStringList{"1|4|kb=32"} << 172 << 732 << int(Black);
        QTest::newRow("pulse 80 filled") << QStringList{"1|8|mb=80"} << 186 << 512 << int(Red);
        // Axillary 37.9 lies at y = 465.5, almost 50 px above the pulse at 515, so the white
        // centre does not come from the two symbols overlapping.
        QTest::newRow("pulse 80 after axillary 37.9 hollow")
            << QStringList{"1|4|yb=37.9", "1|8|mb=80"} << 186 << 512 << int(White);
        QTest::newRow("pulse 80 with axillary 37.9 at the same point hollow")
            << QStringList{"1|8|yb=37.9,mb=80"} << 186 << 512 << int(White);
        // The pulses are in columns 4 and 12, at x = 228 and 340, both at 515 - 18 * 2.75 = 465.5.
        // The sampled x is near the middle of the line, inside day 2, which has a row but no
        // pulse.
        QTest::newRow("pulse curve across a day without pulses")
            << QStringList{"1|20|mb=98", "2|4|kb=36", "3|4|mb=98"} << 285 << 465 << int(Red);
        // The two values are at x = 172 and 200, so x = 186 lies on the joining line and not on a
        // dot. That line is blue although the oral dots are black.
        QTest::newRow("oral curve across an empty value")
            << QStringList{"1|4|kb=36.1", "1|8|kb=", "1|12|kb=36.1"} << 186 << 564 << int(Blue);
        QTest::newRow("a value that is no number leaves the rest drawn")
            << QStringList{"1|4|kb=abc", "1|8|kb=37.0"} << 186 << 512 << int(Black);
        // If it were not skipped, hour 28 would land in the first column of day 2, centred at x =
        // 165 + 6 * 14 + 7 = 256.
        QTest::newRow("an hour outside the day is skipped")
            << QStringList{"1|28|kb=37.0"} << 256 << 512 << int(White);
    }
    void pointPixels()
    {
        QFETCH(QStringList, points);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, kind);
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(addPoints(t, points));
        auto chart = page(t);
        chart->Draw(1, 100, true);
        const QRgb p = chart->page().pixel(x, y);
        QVERIFY2(is(p, Kind(kind)), qPrintable(describe(p)));
    }

    void coolingDashBetween()
    {
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(addPoints(t, {QStringLiteral("1|12|yb=38.4,wljw=37.2")}));
        auto chart = page(t);
        chart->Draw(1, 100, true);
        int red = 0, gaps = 0;
        // The cross is at y = 438 and the ring at 504, so this range lies between the two symbols.
        // Black row lines that cross it count as neither red nor white.
        for (int y = 445; y < 495; ++y) {
            const QRgb p = chart->page().pixel(200, y);
            red += is(p, Red);
            gaps += is(p, White);
        }
        // Both limits are needed: a solid line would have no gaps, and a missing one no red.
        QVERIFY2(red >= 15, qPrintable(QString::number(red)));
        QVERIFY2(gaps >= 5, qPrintable(QString::number(gaps)));
        // Looks 3 to 5 px left of the centre at x = 200, away from the dashed line, so that line
        // alone cannot pass for a ring.
        int ring = 0;
        for (int y = 499; y <= 509; ++y)
            for (int x = 195; x <= 197; ++x)
                ring += is(chart->page().pixel(x, y), Red);
        QVERIFY2(ring >= 2, qPrintable(QString::number(ring)));
    }

    void breathAlternates()
    {
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(addPoints(t, {QStringLiteral("1|4|hx=18"), QStringLiteral("1|8|hx=20")}));
        auto chart = page(t);
        chart->Draw(1, 100, true);
        // Counts blue pixels in one column, leaving out the time lines at its edges; for column 0
        // that is x = 166 to 177. Blue is counted so that black grid lines do not add to the
        // result.
        const auto inked = [&](int column, int top, int bottom) {
            int n = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = 165 + 14 * column + 1; x < 165 + 14 * column + 13; ++x)
                    n += is(chart->page().pixel(x, y), Blue);
            return n;
        };
        // The row runs from 735 to 763 with its middle at 749. The first value must be in the
        // upper half only and the next one in the lower half only.
        QVERIFY(inked(0, 736, 748) > 5);
        QCOMPARE(inked(0, 751, 761), 0);
        QCOMPARE(inked(1, 736, 748), 0);
        QVERIFY(inked(1, 751, 761) > 5);
    }

    void sameEveryTime()
    {
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // Breath position and hollow pulses both depend on earlier points. Three breaths are an
        // odd number, so an up/down state left over from the first Draw would start the second one
        // on the other side.
        QVERIFY(addPoints(t, {QStringLiteral("1|4|hx=18,yb=37.9"), QStringLiteral("1|8|hx=20,mb=80"),
                              QStringLiteral("1|12|hx=19")}));
        auto chart = page(t);
        chart->Draw(1, 100, true);
        // QImage is copy-on-write, so this keeps the first picture when the chart paints again.
        const QImage first = chart->page();
        chart->Draw(1, 100, true);
        QCOMPARE(chart->page(), first);
    }

    void eventWithTime()
    {
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(addPoints(t, {QStringLiteral("1|12|event=入院,eventtime=10:30"), QStringLiteral("2|8|event=脉搏不清")}));
        auto chart = page(t);
        chart->Draw(1, 100, true);
        // QRect::bottom() and right() are the last pixels inside the box, hence the <= in both
        // loops.
        const auto redIn = [&](const QRect &box) {
            int n = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    n += is(chart->page().pixel(x, y), Red);
            return n;
        };
        // Column 2 of day 1: the text at the top, the short line, the time under it.
        QVERIFY(redIn(QRect(194, 241, 12, 22)) > 10);
        // The box is two pixels wide and 12 high, so a one-pixel line through most of its height
        // is enough.
        QVERIFY(redIn(QRect(200, 266, 2, 12)) >= 10);
        QVERIFY(redIn(QRect(194, 285, 12, 70)) > 30);
        // "脉搏不清" of day 2 at 8 (column 7) from the 34 °C line down, and nothing at the top.
        QVERIFY(redIn(QRect(264, 681, 12, 50)) > 20);
        // Proves that this event text is placed at the bottom instead of being drawn in both
        // places.
        QCOMPARE(redIn(QRect(264, 241, 12, 40)), 0);
    }

    void zoomFitsThePicture_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("parent");
        QTest::addColumn<QSize>("picture");
        // The label grows by a left and a top margin that centre the page. At 100 the left margin
        // is (1001 - 793) / 2 = 104, and there is no top margin because 1122 exceeds 800. At 50
        // the margins are (800 - 396) / 2 = 202 and (800 - 561) / 2 = 119, rounded down.
        QTest::newRow("100 in a wider area") << 100 << QSize(1001, 800) << QSize(793 + 104, 1122);
        QTest::newRow("50 centred both ways") << 50 << QSize(800, 800) << QSize(396 + 202, 561 + 119);
        QTest::newRow("200 larger than the area") << 200 << QSize(800, 800) << QSize(1586, 2244);
    }
    void zoomFitsThePicture()
    {
        QFETCH(int, zoom);
        QFETCH(QSize, parent);
        QFETCH(QSize, picture);
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // Must be declared before the label: the child is then destroyed first and detaches
        // itself, whereas a parent going first would delete a label that lives on the stack.
        QWidget area;
        area.resize(parent);
        QLabel label(&area);
        label.resize(793, 1122);
        TTWD chart(&label, QStringLiteral("Z1"), 1, t.db(), QString(), {});
        const QRectF target = chart.FitPicture(zoom);
        QCOMPARE(label.size(), picture);
        // Integer division on purpose: 793 * 50 / 100 is 396, not 396.5. The target is the page
        // without the margins that the label size includes.
        QCOMPARE(target.size(), QSizeF(793 * zoom / 100, 1122 * zoom / 100));
        chart.Draw(1, zoom, true);
        QCOMPARE(label.pixmap().size(), picture);
    }

    void printsOneA4Page()
    {
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(ChartRows::addAdmission(t, QStringLiteral("Z1"), 1, QStringLiteral("张三"), QStringLiteral("5床"),
                                        QDate(2012, 7, 20)));
        // Two admissions of the same patient that differ in bed and date. The chart is opened for
        // number 2, so the header must take its values from this one.
        QVERIFY(ChartRows::addAdmission(t, QStringLiteral("Z1"), 2, QStringLiteral("张三"), QStringLiteral("12床"),
                                        QDate(2012, 7, 30)));
        QVERIFY(addPoints(t, {QStringLiteral("1|4|kb=37.0,mb=80"), QStringLiteral("1|12|event=入院,eventtime=10:30")}));
        auto chart = page(t, 793, QStringLiteral("Z1"), 2);
        chart->Draw(1, 100, true);

        // Declared before the QFile, so the file is closed before the directory and the PDF in it
        // are removed.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("chart.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QVERIFY(chart->PrintTo(printer));

        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray data = pdf.readAll();
        // The [^s] keeps the "/Pages" tree node out of the count. fromLatin1 maps each byte to one
        // character, so binary streams in the file do no harm.
        QCOMPARE(QString::fromLatin1(data).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 1);

        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
        // Also false when the program cannot be started, so a machine without it fails here
        // instead of skipping the text checks.
        QVERIFY2(text.waitForFinished(30000), "pdftotext (poppler-utils) did not run");
        const QString html = QString::fromUtf8(text.readAllStandardOutput());
        const QRegularExpression pageTag(QStringLiteral("<page width=\"([\\d.]+)\""));
        const double width = pageTag.match(html).captured(1).toDouble();
        // In points, where A4 is 210 / 25.4 * 72 = 595.3 wide. A missing page tag gives 0 and
        // fails here too.
        QVERIFY(width > 590 && width < 600);
        QStringList words;
        const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\"[^>]*xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // A word that sticks out at the left or right edge would be cut off on paper; the
            // message names it.
            QVERIFY2(m.captured(1).toDouble() >= 0 && m.captured(2).toDouble() <= width, qPrintable(m.captured(3)));
            words << m.captured(3);
        }
        QVERIFY2(words.contains(QStringLiteral("测试医院体温单")), qPrintable(words.join(QLatin1Char(' '))));
        QVERIFY(words.contains(QStringLiteral("张三")));
        // The header shows the current admission.
        QVERIFY(words.contains(QStringLiteral("12床")));
        QVERIFY(words.contains(QStringLiteral("2012-07-30")));
        // contains() compares whole words, so this looks for the bed of the first admission
        // exactly and is not misled by "12床".
        QVERIFY(!words.contains(QStringLiteral("5床")));
    }
};

// The widgets need a QApplication, which this main creates before any slot runs. The moc output is
// included below it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestChartPage)
#include "test_chartpage.moc"

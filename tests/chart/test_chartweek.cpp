/*
 * Each test fills a fresh test database with chart days, opens a TTWD on it, calls Draw for one
 * week and compares days() with the stored dates, hours or labels. Draw has to run before days()
 * is read, since it is the call that loads the week. The helpers addDays, renderer and stored
 * carry that path. The last test checks a static text function and needs no database.
 */
#include "chart/ttwd.h"
#include "tests/chart/chartrows.h"
#include "tests/support/messagerecorder.h"
#include "core/profile/programprofile.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// The chart's weeks as read from the database, on both back ends: week count, the days of a week,
// the time points in hour order, and the date-row labels.
class TestChartWeek : public QObject {
    Q_OBJECT

private:
    // Counts from 2012-07-01, so 8 gives 2012-07-09. The year-month-day form sorts the same as
    // text and as a date.
    static QString dateOf(int i) { return QDate(2012, 7, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd")); }

    // Stores consecutive days and stops at the first failure; zero rows succeed with nothing
    // stored. With 9 rows, the first insert is number 00009 on day 8 and the last is 00001 on day
    // 0. The first rows / 2 inserts, here four, take firstCount and so cover the latest dates; the
    // other five take count.
    static bool addDays(TestDatabase &t, const QString &zyh, int count, int rows, int firstCount = 1)
    {
        for (int i = 0; i < rows; ++i)
            // Inserted latest first, so that the order comes from the dates.
            if (!ChartRows::addDay(t, zyh + QStringLiteral("%1").arg(rows - i, 5, 10, QLatin1Char('0')), zyh,
                                   i < rows / 2 ? firstCount : count, dateOf(rows - 1 - i)))
                return false;
        return true;
    }

    static TTWD renderer(TestDatabase &t, const QString &zyh, int count = 1)
    {
        return TTWD(nullptr, zyh, count, t.db(), QStringLiteral("测试医院"), ProgramProfile::Chart());
    }

    static QStringList stored(const TTWD &chart)
    {
        QStringList out;
        for (const TTwdDate &day : chart.days())
            out << day.fulldate;
        return out;
    }

private slots:
    // Weeks count from 1 and hold seven days, so first is (week - 1) * 7 and loaded is what
    // remains, at most 7: with 15 rows, week 3 starts at day 14 and has one day. A first of -1
    // marks a week without days and is never used, because loaded is 0 there.
    void weeks_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("weeks");
        QTest::addColumn<int>("week");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("loaded");
        for (const QString &backend : TestDatabase::backendNames()) {
            // The back end name is already streamed when the row comes back, so each call adds
            // just the other five values. Having it in the row name keeps the names unique.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend;
            };
            row("0 rows, week 1") << 0 << 0 << 1 << -1 << 0;
            row("9 rows, week 1") << 9 << 2 << 1 << 0 << 7;
            row("9 rows, week 2") << 9 << 2 << 2 << 7 << 2;
            row("9 rows, week 3 past the last") << 9 << 2 << 3 << -1 << 0;
            row("14 rows") << 14 << 2 << 2 << 7 << 7;
            row("15 rows, week 3") << 15 << 3 << 3 << 14 << 1;
        }
    }
    void weeks()
    {
        QFETCH(int, rows);
        QFETCH(int, weeks);
        QFETCH(int, week);
        QFETCH(int, first);
        QFETCH(int, loaded);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(addDays(t, QStringLiteral("Z1"), 1, rows));
        // Days under another number must not count: with 14 rows, three more would turn two weeks
        // into three.
        QVERIFY(addDays(t, QStringLiteral("OTHER"), 1, 3));
        MessageRecorder messages;

        TTWD chart = renderer(t, QStringLiteral("Z1"));
        QCOMPARE(chart.WeekCount(), weeks);
        QCOMPARE(TTWD::WeekCount(t.db(), QStringLiteral("Z1")), weeks);
        chart.Draw(week, 100, true);

        QCOMPARE(chart.days().size(), loaded);
        QStringList expected;
        for (int i = 0; i < loaded; ++i)
            expected << dateOf(first + i);
        QCOMPARE(stored(chart), expected);
        QCOMPARE(messages.count(), 0);
    }

    void admissionsFormOneSequence_data() { TestDatabase::addBackendRows(); }
    void admissionsFormOneSequence()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // The latest days are of admission 1, the earlier ones of admission 2.
        QVERIFY(addDays(t, QStringLiteral("Z1"), 2, 9, 1));
        // Opened for admission 2 but expected to count both: nine days make two weeks, while the
        // five of admission 2 alone would make one.
        TTWD chart = renderer(t, QStringLiteral("Z1"), 2);
        QCOMPARE(chart.WeekCount(), 2);
        chart.Draw(1, 100, true);
        QCOMPARE(chart.days().size(), 7);
        QCOMPARE(chart.days().first().fulldate, dateOf(0));
        chart.Draw(2, 100, true);
        QCOMPARE(stored(chart), (QStringList{dateOf(7), dateOf(8)}));
    }

    void hourOrder_data() { TestDatabase::addBackendRows(); }
    void hourOrder()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(ChartRows::addDay(t, QStringLiteral("2012080100001"), QStringLiteral("Z1"), 1, QStringLiteral("2012-08-01")));
        // Neither text order (0, 12, 16, 20, 4, 8) nor plain number order gives the expected list,
        // because hour 0 closes the day and goes after 20. Only hour 12 gets an event time.
        for (const char *hour : {"0", "20", "4", "12", "8", "16"})
            QVERIFY(ChartRows::addPoint(t, QStringLiteral("2012080100001"), QString::fromLatin1(hour),
                                        {{QStringLiteral("kb"), QStringLiteral("37.%1").arg(hour)}},
                                        QString::fromLatin1(hour) == QLatin1String("12") ? QTime(14, 30) : QTime()));
        TTWD chart = renderer(t, QStringLiteral("Z1"));
        chart.Draw(1, 100, true);
        QCOMPARE(chart.days().size(), 1);
        QStringList hours;
        for (const Ttwdatesub &point : chart.days().first().subs)
            hours << point.htime;
        QCOMPARE(hours, (QStringList{"4", "8", "12", "16", "20", "0"}));
        QCOMPARE(chart.days().first().subs.at(2).eventtime, QTime(14, 30));
        QVERIFY(!chart.days().first().subs.at(0).eventtime.isValid());
        QCOMPARE(chart.days().first().subs.at(5).kb, QStringLiteral("37.0"));
    }

    // The first day shows the full date and later ones just the day, with the month added when it
    // changes and the year as well when that changes. A text that is no date is shown unchanged.
    void dayLabels_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("30 Jul to 2 Aug") << QStringList{"2012-07-30", "2012-07-31", "2012-08-01", "2012-08-02"}
                                         << QStringList{"2012-07-30", "31", "08-01", "02"};
        QTest::newRow("31 Dec to 1 Jan") << QStringList{"2012-12-31", "2013-01-01"}
                                         << QStringList{"2012-12-31", "2013-01-01"};
        QTest::newRow("a text that is no date") << QStringList{"2012-08-01", "2012-08-03", "2012-08-x", "2012-09-01"}
                                                << QStringList{"2012-08-01", "03", "2012-08-x", "09-01"};
    }
    void dayLabels()
    {
        QFETCH(QStringList, dates);
        QFETCH(QStringList, labels);
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        for (int i = 0; i < dates.size(); ++i)
            QVERIFY(ChartRows::addDay(t, QStringLiteral("2012080100%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                                      QStringLiteral("Z1"), 1, dates.at(i)));
        TTWD chart = renderer(t, QStringLiteral("Z1"));
        chart.Draw(1, 100, true);
        QStringList shown;
        for (const TTwdDate &day : chart.days())
            shown << day.date;
        QCOMPARE(shown, labels);
        QCOMPARE(stored(chart), dates);
    }

    void chineseNumeral_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "零";
        QTest::newRow("7") << 7 << "七";
        // Ten keeps its leading one, and a zero unit is not written, as 20 shows.
        QTest::newRow("10") << 10 << "一十";
        QTest::newRow("14") << 14 << "一十四";
        QTest::newRow("20") << 20 << "二十";
        QTest::newRow("23") << 23 << "二十三";
        QTest::newRow("30") << 30 << "三十";
        QTest::newRow("59") << 59 << "五十九";
    }
    void chineseNumeral()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(TTWD::ChineseNumeral(n), text);
    }
};

QTEST_MAIN(TestChartWeek)
#include "test_chartweek.moc"

// The chart day store: a day and its six points replace the days of that date in one transaction,
// on both back ends; a failure leaves what was stored; two seats numbering days at once on the server
// get two numbers.
#include "chart/chartdaystore.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/otherseat.h"
#include "tests/support/testdatabase.h"

#include <QTest>

namespace {

// Builds a complete day for Z1 that differs between calls in the pulse alone. The tests use that
// value as a marker: counting rows with mb = '90' tells whose points are stored.
ChartDayEntry entry(const QString &pulse)
{
    ChartDayEntry day;
    day.zhuYuanNo = QStringLiteral("Z1");
    day.ruYuanCount = 1;
    day.date = QStringLiteral("2026-12-18");
    day.xy1 = QStringLiteral("120/80");
    day.inputTime = QDateTime(QDate(2026, 12, 18), QTime(9, 0));
    day.operatorName = QStringLiteral("护士");
    day.values = {{QStringLiteral("edt_TZ"), QStringLiteral("60")}};
    // The hours are in chart order, with 0 last. The fourth value of a point is the pulse, which
    // ends up in column mb; the empty strings are values not measured.
    for (const char *hour : {"4", "8", "12", "16", "20", "0"})
        day.points << ChartDayEntry::Point{QString::fromLatin1(hour),
                                           {QStringLiteral("36.8"), QString(), QString(), pulse, QStringLiteral("18"),
                                            QString(), QString(), QString()},
                                           QTime()};
    // One point has an event time and the other five an invalid QTime, so both forms pass through
    // Save.
    day.points.first().eventTime = QTime(3, 30);
    return day;
}

} // namespace

// Qt Test runs a slot ending in _data first and then its partner once for each row added there;
// twoSeats has no such slot and runs once. The slots are found through the meta-object, which is
// why the moc file is included at the end.
class TestChartDayStore : public QObject {
    Q_OBJECT

private slots:
    void save_data();
    void save();
    void anotherSeatsDayKept_data();
    void anotherSeatsDayKept();
    void failureKeepsStored_data();
    void failureKeepsStored();
    void twoSeats();
    void listDays_data();
    void listDays();
    void loadDay_data() { TestDatabase::addBackendRows(); }
    void loadDay();
};

void TestChartDayStore::save_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("replace");
    for (const QString &backend : TestDatabase::backendNames()) {
        // Without replacing, the second day is stored under the next date, so both days must
        // remain; with it, the first must vanish together with its points.
        QTest::newRow(qPrintable(backend + " a day of another date")) << backend << false;
        QTest::newRow(qPrintable(backend + " replacing the day of that date")) << backend << true;
    }
}

// Saves two days in a row and checks the numbers given and the rows left behind. The days to
// replace are not found by Save itself: the caller asks DaysOfDate and hands the list over.
void TestChartDayStore::save()
{
    QFETCH(bool, replace);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    MessageRecorder messages;
    QString error;
    const QString first = ChartDayStore::Save(t.db(), entry(QStringLiteral("80")), {}, &error);
    QVERIFY2(!first.isEmpty(), qPrintable(error));
    // A day number is the date of saving, not the chart date, followed by a five-digit serial: 8 +
    // 5 = 13 characters.
    QCOMPARE(first.left(8), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    QCOMPARE(first.size(), 13);
    QStringList replaced;
    if (replace) {
        QVERIFY(ChartDayStore::DaysOfDate(t.db(), QStringLiteral("Z1"), 1, QStringLiteral("2026-12-18"), &replaced));
        QCOMPARE(replaced, QStringList{first});
    }
    ChartDayEntry next = entry(QStringLiteral("90"));
    if (!replace)
        next.date = QStringLiteral("2026-12-19");
    const QString second = ChartDayStore::Save(t.db(), next, replaced, &error);
    QVERIFY2(!second.isEmpty(), qPrintable(error));
    // Comparing as text works because the numbers have a fixed width: for one date, 00002 sorts
    // after 00001.
    QVERIFY(second > first);
    QStringList days;
    QVERIFY(ChartDayStore::DaysOfDate(t.db(), QStringLiteral("Z1"), 1, QStringLiteral("2026-12-18"), &days));
    // When nothing is replaced the second day lies on the 19th, so the 18th still has just the
    // first.
    QCOMPARE(days, replace ? QStringList{second} : QStringList{first});
    QCOMPARE(t.rows(QStringLiteral("select edt_TZ, operator from Emr_TwdDate where idNo = '") + second + "'"),
             QStringList{QStringLiteral("60|护士")});
    QCOMPARE(t.rows(QStringLiteral("select count(*) from Erm_TwdSub where mb = '90' and twdno = '") + second + "'"),
             QStringList{QStringLiteral("6")});
    // The points are counted apart from the day row, since points left behind would not show up in
    // DaysOfDate.
    QCOMPARE(t.rows(QStringLiteral("select count(*) from Erm_TwdSub where twdno = '") + first + "'"),
             QStringList{replace ? QStringLiteral("0") : QStringLiteral("6")});
    QCOMPARE(messages.count(), 0);
}

void TestChartDayStore::anotherSeatsDayKept_data()
{
    TestDatabase::addBackendRows();
}

// This seat saw no day of that date; another stored one since: it is not replaced unasked.
void TestChartDayStore::anotherSeatsDayKept()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    MessageRecorder messages;
    QStringList seen;
    // The empty result is kept and passed to the later Save, as a form would do that looked at the
    // date before the other seat stored its day.
    QVERIFY(ChartDayStore::DaysOfDate(t.db(), QStringLiteral("Z1"), 1, QStringLiteral("2026-12-18"), &seen));
    QVERIFY(seen.isEmpty());
    QString error;
    const QString other = ChartDayStore::Save(t.db(), entry(QStringLiteral("70")), {}, &error);
    QVERIFY(!other.isEmpty());
    // The list of days to replace is empty but the date now has one, so Save returns an empty
    // number and sets the error to TakenText.
    QVERIFY(ChartDayStore::Save(t.db(), entry(QStringLiteral("90")), seen, &error).isEmpty());
    QCOMPARE(error, ChartDayStore::TakenText());
    QCOMPARE(t.rows(QStringLiteral("select idNo from Emr_TwdDate")), QStringList{other});
    // Pulse 70 belongs to the other seat's entry; six such rows mean its points were left alone.
    QCOMPARE(t.rows(QStringLiteral("select count(*) from Erm_TwdSub where mb = '70'")), QStringList{QStringLiteral("6")});
    // Another patient's day of that date is no obstacle.
    ChartDayEntry elsewhere = entry(QStringLiteral("90"));
    elsewhere.zhuYuanNo = QStringLiteral("Z9");
    QVERIFY(!ChartDayStore::Save(t.db(), elsewhere, {}, &error).isEmpty());
    QCOMPARE(messages.count(), 0);
}

void TestChartDayStore::failureKeepsStored_data()
{
    TestDatabase::addBackendRows();
}

// The points cannot be written: the day replaced stays with its points, and no new day is left.
void TestChartDayStore::failureKeepsStored()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    MessageRecorder messages;
    QString error;
    const QString first = ChartDayStore::Save(t.db(), entry(QStringLiteral("80")), {}, &error);
    QVERIFY(!first.isEmpty());
    // With the table renamed the points have nowhere to go, while Emr_TwdDate still accepts
    // changes. A Save that did not undo its work on the day table would be caught by the checks
    // below.
    QVERIFY(t.exec(QStringLiteral("alter table Erm_TwdSub rename to Erm_TwdSub_gone")));
    QVERIFY(ChartDayStore::Save(t.db(), entry(QStringLiteral("90")), {first}, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    // Renaming keeps the rows, so once the name is back the stored points can be counted.
    QVERIFY(t.exec(QStringLiteral("alter table Erm_TwdSub_gone rename to Erm_TwdSub")));
    QCOMPARE(t.rows(QStringLiteral("select idNo from Emr_TwdDate")), QStringList{first});
    QCOMPARE(t.rows(QStringLiteral("select count(*) from Erm_TwdSub where twdno = '") + first + "'"),
             QStringList{QStringLiteral("6")});
}

// Another seat holds the next number in its open transaction: this seat's insert waits on the key,
// meets it once the other commits, and takes the following number.
void TestChartDayStore::twoSeats()
{
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
    TestDatabase t(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    const ConnectionSettings settings = t.settings();
    // In an empty table today's first number ends in 00001, which is the one Save would pick.
    const QString taken = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00001");
    // The row belongs to Z2, so the two seats collide on the number and not on a patient's day.
    OtherSeat other(settings, QStringLiteral("insert into Emr_TwdDate (idNo, Zyh, ruyuancount, date) values ('")
                                  + taken + QStringLiteral("', 'Z2', 1, '2026-12-18')"));
    MessageRecorder messages;
    QString error;
    const QString number = ChartDayStore::Save(t.db(), entry(QStringLiteral("80")), {}, &error);
    // Joined ahead of the first check, because a failing QVERIFY2 returns at once and would skip
    // this call.
    other.join();
    QVERIFY2(!number.isEmpty(), qPrintable(error));
    QCOMPARE(number, taken.left(8) + QStringLiteral("00002"));
    // Sorted by number, Z2 has 00001 and Z1 has 00002, so both days were stored.
    QCOMPARE(t.rows(QStringLiteral("select Zyh from Emr_TwdDate order by idNo")),
             (QStringList{QStringLiteral("Z2"), QStringLiteral("Z1")}));
    // Meeting the taken key is part of normal numbering and must not show the user a message.
    QCOMPARE(messages.count(), 0);
}

namespace {

// Days of Z1 on the 16th by "护士甲", the 17th by "李_护士", the 18th by "护士", and one of Z9 on the 17th.
bool storeFourDays(TestDatabase &t, QStringList *numbers)
{
    // The order matters: listDays and loadDay address these days by their position in numbers, 0
    // to 2 for Z1 and 3 for Z9. The names are chosen for the operator filter, with 甲 and the
    // underscore each occurring in a single name.
    const QList<std::tuple<const char *, const char *, const char *>> days{
        {"Z1", "2026-12-16", "护士甲"}, {"Z1", "2026-12-17", "李_护士"}, {"Z1", "2026-12-18", "护士"},
        {"Z9", "2026-12-17", "护士"}};
    for (const auto &d : days) {
        ChartDayEntry day = entry(QStringLiteral("80"));
        day.zhuYuanNo = QString::fromUtf8(std::get<0>(d));
        day.date = QString::fromUtf8(std::get<1>(d));
        day.operatorName = QString::fromUtf8(std::get<2>(d));
        QString error;
        // Nothing needs replacing, because no patient has two days on one date; Z1 and Z9 may
        // share the 17th.
        const QString number = ChartDayStore::Save(t.db(), day, {}, &error);
        if (number.isEmpty())
            return false;
        *numbers << number;
    }
    return true;
}

} // namespace

void TestChartDayStore::listDays_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("operatorText");
    // Positions of the expected days within storeFourDays, in the order the list should show them.
    QTest::addColumn<QList<int>>("listed");
    // The last two cases guard the escaping of pattern characters. Taken as a wildcard, "_" would
    // match all three names instead of the one that contains it, and "%" would list everything
    // instead of nothing.
    const QList<std::tuple<const char *, const char *, const char *, const char *, QList<int>>> cases{
        {"every day, by date", "2026-12-01", "2026-12-31", "", {0, 1, 2}},
        {"both ends included", "2026-12-16", "2026-12-17", "", {0, 1}},
        {"one day", "2026-12-18", "2026-12-18", "", {2}},
        {"no day in the range", "2026-12-19", "2026-12-31", "", {}},
        {"operator anywhere in the name", "2026-12-01", "2026-12-31", "护士", {0, 1, 2}},
        {"operator text trimmed", "2026-12-01", "2026-12-31", " 甲 ", {0}},
        {"blank operator text is none", "2026-12-01", "2026-12-31", "  ", {0, 1, 2}},
        {"underscore is literal", "2026-12-01", "2026-12-31", "_", {1}},
        {"percent is literal", "2026-12-01", "2026-12-31", "%", {}}};
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::addRow("%s %s", qPrintable(backend), std::get<0>(c))
                << backend << QString(std::get<1>(c)) << QString(std::get<2>(c)) << QString::fromUtf8(std::get<3>(c))
                << std::get<4>(c);
}

void TestChartDayStore::listDays()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, operatorText);
    QFETCH(QList<int>, listed);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    MessageRecorder messages;
    QStringList numbers;
    QVERIFY(storeFourDays(t, &numbers));
    TQuery days;
    QVERIFY(ChartDayStore::ListDays(t.db(), QStringLiteral("Z1"), from, to, operatorText, days));
    QStringList found;
    // Number and operator are joined into one string per row, so a single comparison covers the
    // order, the days found and their operators.
    for (days.First(); !days.Eof(); days.Next())
        found << days.AsString(QStringLiteral("idNo")) + QLatin1Char('|') + days.AsString(QStringLiteral("operator"));
    QStringList expected;
    // Position 3 is in none of the cases, so a row of Z9 appearing in the list fails the test.
    for (const int day : listed)
        expected << numbers[day] + QLatin1Char('|')
                        + QStringList{"护士甲", "李_护士", "护士"}.at(day);
    QCOMPARE(found, expected);
    QCOMPARE(messages.count(), 0);
}

void TestChartDayStore::loadDay()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    MessageRecorder messages;
    QStringList numbers;
    QVERIFY(storeFourDays(t, &numbers));
    TQuery day;
    TQuery points;
    // The 17th is also the date of Z9's day, so the day has to be found by its number and not by
    // its date.
    QVERIFY(ChartDayStore::LoadDay(t.db(), numbers[1], day, points));
    // Trimmed, so that padding from a fixed-width column does not matter.
    QCOMPARE(day.AsString(QStringLiteral("date")).trimmed(), QStringLiteral("2026-12-17"));
    QCOMPARE(day.AsString(QStringLiteral("xy1")), QStringLiteral("120/80"));
    QCOMPARE(day.AsString(QStringLiteral("edt_TZ")), QStringLiteral("60"));
    QStringList hours;
    for (points.First(); !points.Eof(); points.Next())
        hours << points.AsString(QStringLiteral("htime")).trimmed() + QLatin1Char('|') + points.AsString(QStringLiteral("mb"));
    // The points must come back in chart order. Sorting htime as text would give 0, 12, 16, 20, 4,
    // 8, and sorting it as a number would put 0 first.
    QCOMPARE(hours, (QStringList{"4|80", "8|80", "12|80", "16|80", "20|80", "0|80"}));
    // An unknown number makes LoadDay return false, and the check after it makes sure no message
    // was raised.
    QVERIFY(!ChartDayStore::LoadDay(t.db(), QStringLiteral("no such day"), day, points));
    QCOMPARE(messages.count(), 0);
}

QTEST_MAIN(TestChartDayStore)
#include "test_chartdaystore.moc"

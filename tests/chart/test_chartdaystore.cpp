// The chart day store: a day and its six points replace the days of that date in one transaction,
// on both back ends; a failure leaves what was stored; two seats numbering days at once on the server
// get two numbers.
#include "chart/chartdaystore.h"
#include "core/db/tdatabase.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/otherseat.h"
#include "tests/support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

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
    for (const char *hour : {"4", "8", "12", "16", "20", "0"})
        day.points << ChartDayEntry::Point{QString::fromLatin1(hour),
                                           {QStringLiteral("36.8"), QString(), QString(), pulse, QStringLiteral("18"),
                                            QString(), QString(), QString()},
                                           QTime()};
    day.points.first().eventTime = QTime(3, 30);
    return day;
}

QStringList rows(TestDatabase &t, const QString &statement)
{
    QStringList list;
    QSqlQuery query(t.connection());
    if (!query.exec(statement))
        return {QStringLiteral("failed: ") + statement};
    while (query.next()) {
        QStringList values;
        for (int c = 0; c < query.record().count(); ++c)
            values << query.value(c).toString();
        list << values.join(QLatin1Char('|'));
    }
    return list;
}

} // namespace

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
};

void TestChartDayStore::save_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("replace");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + " a day of another date")) << backend << false;
        QTest::newRow(qPrintable(backend + " replacing the day of that date")) << backend << true;
    }
}

void TestChartDayStore::save()
{
    QFETCH(bool, replace);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    MessageRecorder messages;
    QString error;
    const QString first = ChartDayStore::Save(t.db(), entry(QStringLiteral("80")), {}, &error);
    QVERIFY2(!first.isEmpty(), qPrintable(error));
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
    QVERIFY(second > first);
    QStringList days;
    QVERIFY(ChartDayStore::DaysOfDate(t.db(), QStringLiteral("Z1"), 1, QStringLiteral("2026-12-18"), &days));
    QCOMPARE(days, replace ? QStringList{second} : QStringList{first});
    QCOMPARE(rows(t, QStringLiteral("select edt_TZ, operator from Emr_TwdDate where idNo = '") + second + "'"),
             QStringList{QStringLiteral("60|护士")});
    QCOMPARE(rows(t, QStringLiteral("select count(*) from Erm_TwdSub where mb = '90' and twdno = '") + second + "'"),
             QStringList{QStringLiteral("6")});
    QCOMPARE(rows(t, QStringLiteral("select count(*) from Erm_TwdSub where twdno = '") + first + "'"),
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
    QVERIFY(ChartDayStore::DaysOfDate(t.db(), QStringLiteral("Z1"), 1, QStringLiteral("2026-12-18"), &seen));
    QVERIFY(seen.isEmpty());
    QString error;
    const QString other = ChartDayStore::Save(t.db(), entry(QStringLiteral("70")), {}, &error);
    QVERIFY(!other.isEmpty());
    QVERIFY(ChartDayStore::Save(t.db(), entry(QStringLiteral("90")), seen, &error).isEmpty());
    QCOMPARE(error, ChartDayStore::TakenText());
    QCOMPARE(rows(t, QStringLiteral("select idNo from Emr_TwdDate")), QStringList{other});
    QCOMPARE(rows(t, QStringLiteral("select count(*) from Erm_TwdSub where mb = '70'")), QStringList{QStringLiteral("6")});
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
    QVERIFY(t.exec(QStringLiteral("alter table Erm_TwdSub rename to Erm_TwdSub_gone")));
    QVERIFY(ChartDayStore::Save(t.db(), entry(QStringLiteral("90")), {first}, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    QVERIFY(t.exec(QStringLiteral("alter table Erm_TwdSub_gone rename to Erm_TwdSub")));
    QCOMPARE(rows(t, QStringLiteral("select idNo from Emr_TwdDate")), QStringList{first});
    QCOMPARE(rows(t, QStringLiteral("select count(*) from Erm_TwdSub where twdno = '") + first + "'"),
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
    const QString taken = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00001");
    OtherSeat other(settings, QStringLiteral("insert into Emr_TwdDate (idNo, Zyh, ruyuancount, date) values ('")
                                  + taken + QStringLiteral("', 'Z2', 1, '2026-12-18')"));
    MessageRecorder messages;
    QString error;
    const QString number = ChartDayStore::Save(t.db(), entry(QStringLiteral("80")), {}, &error);
    other.join();
    QVERIFY2(!number.isEmpty(), qPrintable(error));
    QCOMPARE(number, taken.left(8) + QStringLiteral("00002"));
    QCOMPARE(rows(t, QStringLiteral("select Zyh from Emr_TwdDate order by idNo")),
             (QStringList{QStringLiteral("Z2"), QStringLiteral("Z1")}));
    QCOMPARE(messages.count(), 0);
}

QTEST_MAIN(TestChartDayStore)
#include "test_chartdaystore.moc"

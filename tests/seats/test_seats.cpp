// Eight seats working at once on one server for twenty seconds, through the programs' own units:
// afterwards no key is duplicated, every save a seat was told had succeeded is in the database with
// its text, every refused stale save left the other seat's text, and nothing is orphaned. The
// checks themselves are shown to find each fault when one is made by hand.
#include "bench/seats/afterrun.h"
#include "bench/seats/hospitaldata.h"
#include "bench/seats/scenario.h"
#include "core/profile/programprofile.h"
#include "tests/support/testdatabase.h"

#include <QTest>

namespace {

bool haveServer()
{
    return !qEnvironmentVariableIsEmpty("EMR_TEST_PG");
}

// A small hospital: two departments of four patients each, so that seats meet on records.
seats::HospitalSize smallHospital()
{
    seats::HospitalSize size = seats::HospitalSize::small();
    size.beds = 8;
    size.recordsPerCurrent = 3;
    return size;
}

} // namespace

class TestSeats : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void eightSeatsLoseNothing();
    void checksFindFaults_data();
    void checksFindFaults();

private:
    const ProgramProfile m_profile = ProgramProfile::forProgram(QStringLiteral("doctordesk"));
};

void TestSeats::initTestCase()
{
    if (!haveServer()) {
        if (qEnvironmentVariableIntValue("EMR_REQUIRE_PG") == 1)
            QFAIL("EMR_TEST_PG is not set");
        QSKIP("no server in EMR_TEST_PG");
    }
    ProgramProfile::setCurrent(m_profile);
}

void TestSeats::eightSeatsLoseNothing()
{
    TestDatabase database(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    QVERIFY2(database.isValid(), qPrintable(database.error()));
    seats::Hospital hospital;
    QString error;
    QVERIFY2(seats::makeHospital(database, smallHospital(), &hospital, &error), qPrintable(error));

    seats::ScenarioPlan plan;
    plan.seats = 8;
    plan.seconds = 20;
    plan.rampMs = 1000;
    plan.thinkMinMs = 20;
    plan.thinkMaxMs = 200;
    const seats::ScenarioResult r = seats::runScenario(database, m_profile, hospital, plan);
    QVERIFY2(r.errors == 0, qPrintable(r.errorTexts.join(QLatin1Char('\n'))));
    QCOMPARE(r.times[int(seats::Operation::Login)].count, 8);
    QVERIFY(r.seconds < 30);
    for (int o = 0; o < seats::operationCount; ++o)
        qInfo("%s: %d", seats::operationName(seats::Operation(o)), r.times[o].count);
    int stored = 0;
    for (const seats::SaveNote &save : r.notes.saves)
        stored += save.refused ? 0 : 1;
    QVERIFY2(stored > 0 && !r.notes.created.isEmpty() && !r.notes.chartDays.isEmpty(), "the seats saved nothing");
    QVERIFY(r.maxConnections >= 1 && r.maxConnections <= 8);
    qInfo("%d operations, %d saves stored, %d refused, %d new records, %d chart days", r.operations, stored, r.refused,
          int(r.notes.created.size()), int(r.notes.chartDays.size()));

    const seats::AfterRun after = seats::checkAfterRun(database, m_profile, r.notes);
    QVERIFY2(after.total() == 0, qPrintable(after.details.join(QLatin1Char('\n'))));
}

void TestSeats::checksFindFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("save written over") << QStringLiteral("overwritten");
    QTest::newRow("refused save stored") << QStringLiteral("stale");
    QTest::newRow("record without admission") << QStringLiteral("orphan");
    QTest::newRow("save without log row") << QStringLiteral("log");
    QTest::newRow("new record gone") << QStringLiteral("gone");
    QTest::newRow("chart day without its points") << QStringLiteral("chart");
}

// One seat stores a save and a new record; then the fault is made by hand and the checks must name it.
void TestSeats::checksFindFaults()
{
    QFETCH(QString, fault);
    TestDatabase database(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    QVERIFY2(database.isValid(), qPrintable(database.error()));
    seats::HospitalSize size = smallHospital();
    seats::Hospital hospital;
    QString error;
    QVERIFY2(seats::makeHospital(database, size, &hospital, &error), qPrintable(error));
    seats::ScenarioPlan plan;
    plan.seats = 1;
    plan.seconds = 4;
    plan.rampMs = 0;
    plan.thinkMinMs = 5;
    plan.thinkMaxMs = 20;
    seats::ScenarioResult r = seats::runScenario(database, m_profile, hospital, plan);
    QVERIFY2(r.errors == 0, qPrintable(r.errorTexts.join(QLatin1Char('\n'))));
    QVERIFY(!r.notes.saves.isEmpty());
    QVERIFY(!r.notes.created.isEmpty());
    QVERIFY(!r.notes.chartDays.isEmpty());
    QCOMPARE(seats::checkAfterRun(database, m_profile, r.notes).total(), 0);

    const seats::SaveNote save = r.notes.saves.first();
    seats::AfterRun after;
    if (fault == QLatin1String("overwritten")) {
        // Another record's body over this one: the seat's text is gone though it was told stored.
        QVERIFY(database.exec(QStringLiteral("update EMR_BGBLB set BLNR = (select BLNR from EMR_BGBLB where BH <> :bh "
                                             "order by BH limit 1) where BH = :bh"),
                              {{QStringLiteral(":bh"), save.bh}}));
        after = seats::checkAfterRun(database, m_profile, r.notes);
        QVERIFY(after.lostSaves > 0);
    } else if (fault == QLatin1String("stale")) {
        seats::SaveNote refused = save;
        refused.refused = true;
        r.notes.saves << refused;
        after = seats::checkAfterRun(database, m_profile, r.notes);
        QCOMPARE(after.staleWritten, 1);
    } else if (fault == QLatin1String("orphan")) {
        QVERIFY(database.exec(QStringLiteral("insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount) "
                                             "values (1, '孤儿', 'NOBODY', 1)")));
        after = seats::checkAfterRun(database, m_profile, r.notes);
        QCOMPARE(after.orphans, 1);
    } else if (fault == QLatin1String("log")) {
        QVERIFY(database.exec(QStringLiteral("delete from EMR_RZ where CZLX = '修改'")));
        after = seats::checkAfterRun(database, m_profile, r.notes);
        QVERIFY(after.logMissing > 0);
    } else if (fault == QLatin1String("chart")) {
        QVERIFY(database.exec(QStringLiteral("delete from Erm_TwdSub where twdno = :id"),
                              {{QStringLiteral(":id"), r.notes.chartDays.last().number}}));
        after = seats::checkAfterRun(database, m_profile, r.notes);
        QVERIFY(after.lostSaves > 0);
    } else {
        QVERIFY(database.exec(QStringLiteral("delete from EMR_BGBLB where BH = :bh"),
                              {{QStringLiteral(":bh"), r.notes.created.first().bh}}));
        after = seats::checkAfterRun(database, m_profile, r.notes);
        QCOMPARE(after.missingNew, 1);
    }
    QVERIFY(!after.details.isEmpty());
}

QTEST_MAIN(TestSeats)
#include "test_seats.moc"

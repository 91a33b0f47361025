// Eight seats working at once on one server for twenty seconds, through the programs' own units:
// afterwards no key is duplicated, every save a seat was told had succeeded is in the database with
// its text, every refused stale save left the other seat's text, and nothing is orphaned. The
// checks themselves are shown to find each fault when one is made by hand.
#include "bench/seats/afterrun.h"
#include "bench/seats/hospitaldata.h"
#include "bench/seats/scenario.h"
#include "core/profile/programprofile.h"
#include "core/db/tdatabase.h"
#include "qcdatagram/qcinbox.h"
#include "tests/support/testdatabase.h"

#include <QTest>
#include <algorithm>

namespace {

// Looks just at whether the variable has a value; whether the server can be reached shows later,
// when a TestDatabase is made and asked isValid.
bool haveServer()
{
    return !qEnvironmentVariableIsEmpty("EMR_TEST_PG");
}

// A small hospital: two departments of four patients each, so that seats meet on records.
seats::HospitalSize smallHospital()
{
    // Starts from the ready-made small size and changes two fields, so the others keep that size's
    // values. The size has to be the same for makeHospital and makeHisOrders, which is why both
    // callers get it from here.
    seats::HospitalSize size = seats::HospitalSize::small();
    size.beds = 8;
    size.recordsPerCurrent = 3;
    return size;
}

} // namespace

// The first test runs a full scenario and expects checkAfterRun to find nothing; the second runs a
// short one, breaks one thing per data row and expects the matching finding. Both rest on the
// scenario's notes, which hold what the seats were told, to be compared with what the databases
// hold.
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
    // Without a server the whole class is skipped, since Qt runs no test function after a skip or
    // failure in initTestCase. Where EMR_REQUIRE_PG is 1, the missing server counts as a failure,
    // so a run that must cover these tests cannot pass by skipping them.
    if (!haveServer()) {
        if (qEnvironmentVariableIntValue("EMR_REQUIRE_PG") == 1)
            QFAIL("EMR_TEST_PG is not set");
        QSKIP("no server in EMR_TEST_PG");
    }
    ProgramProfile::setCurrent(m_profile);
}

void TestSeats::eightSeatsLoseNothing()
{
    // Two databases are needed: one with the full schema for the seats, and one made without it
    // for the hospital system's orders, which makeHisOrders fills.
    TestDatabase database(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    QVERIFY2(database.isValid(), qPrintable(database.error()));
    TestDatabase his(QStringLiteral("postgresql"), TestDatabase::Schema::None);
    QVERIFY2(his.isValid(), qPrintable(his.error()));
    seats::Hospital hospital;
    QString error;
    // The order matters: makeHisOrders runs after makeHospital has succeeded and gets the same
    // hospital object. If the first fails, the second is not called and the error text is kept.
    QVERIFY2(seats::makeHospital(database, smallHospital(), &hospital, &error)
                 && seats::makeHisOrders(his, smallHospital(), &hospital, &error),
             qPrintable(error));

    seats::ScenarioPlan plan;
    plan.seats = 8;
    plan.seconds = 20;
    plan.rampMs = 1000;
    plan.thinkMinMs = 20;
    plan.thinkMaxMs = 200;
    const seats::ScenarioResult r = seats::runScenario(database, m_profile, hospital, plan);
    QVERIFY2(r.errors == 0, qPrintable(r.errorTexts.join(QLatin1Char('\n'))));
    // One login for each of the eight seats: fewer means a seat never started, more means one
    // logged in again.
    QCOMPARE(r.times[int(seats::Operation::Login)].count, 8);
    // Twenty seconds are planned, so this leaves up to ten for starting and finishing; a run held
    // up by long waits fails here.
    QVERIFY(r.seconds < 30);
    // Printed before the checks that follow, so the counts are in the log even when one of those
    // fails.
    for (int o = 0; o < seats::operationCount; ++o)
        qInfo("%s: %d", seats::operationName(seats::Operation(o)), r.times[o].count);
    // Refused saves are noted as well, so they are left out here: of ten noted saves with three
    // refused, stored is 7.
    int stored = 0;
    for (const seats::SaveNote &save : r.notes.saves)
        stored += save.refused ? 0 : 1;
    // The check after the run compares notes with the databases and would find no fault in empty
    // notes. Each kind of note must therefore hold something before its clean result means
    // anything.
    QVERIFY2(stored > 0 && !r.notes.created.isEmpty() && !r.notes.chartDays.isEmpty() && !r.notes.orders.isEmpty()
                 && !r.notes.messages.isEmpty() && !r.notes.reads.isEmpty(),
             "the seats saved nothing");
    // The upper bound is one connection per seat, so a unit that opens a second one and keeps it
    // makes this fail.
    QVERIFY(r.maxConnections >= 1 && r.maxConnections <= 8);
    qInfo("%d operations, %d saves stored, %d refused, %d new records, %d chart days, %d order sheets, %d messages, "
          "%d messages confirmed, %d numbers taken again",
          r.operations, stored, r.refused, int(r.notes.created.size()), int(r.notes.chartDays.size()),
          int(r.notes.orders.size()), int(r.notes.messages.size()), int(r.notes.reads.size()), r.numberRetries);

    // Runs after the scenario has returned, so the checks see the final state. The details join
    // the message because a total alone would not say which record is wrong.
    const seats::AfterRun after = seats::checkAfterRun(database, his, m_profile, r.notes);
    QVERIFY2(after.total() == 0, qPrintable(after.details.join(QLatin1Char('\n'))));
}

// The strings select the branch in checksFindFaults and must match it exactly. "gone" has no
// branch of its own and is handled by the final else, so a new fault needs its own branch before
// that one.
void TestSeats::checksFindFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("save written over") << QStringLiteral("overwritten");
    QTest::newRow("refused save stored") << QStringLiteral("stale");
    QTest::newRow("record without admission") << QStringLiteral("orphan");
    QTest::newRow("save without log row") << QStringLiteral("log");
    QTest::newRow("new record gone") << QStringLiteral("gone");
    QTest::newRow("chart day without its points") << QStringLiteral("chart");
    QTest::newRow("order line gone") << QStringLiteral("order");
    QTest::newRow("order line told twice") << QStringLiteral("order twice");
    QTest::newRow("message gone") << QStringLiteral("message");
    QTest::newRow("message without record") << QStringLiteral("message orphan");
    QTest::newRow("message marked by two seats") << QStringLiteral("read twice");
    QTest::newRow("confirmed message unconfirmed") << QStringLiteral("unread");
    QTest::newRow("receive time written over") << QStringLiteral("read over");
    QTest::newRow("message confirmed by no seat") << QStringLiteral("read by nobody");
}

// One seat stores a save and a new record; then the fault is made by hand and the checks must name it.
void TestSeats::checksFindFaults()
{
    QFETCH(QString, fault);
    TestDatabase database(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
    QVERIFY2(database.isValid(), qPrintable(database.error()));
    TestDatabase his(QStringLiteral("postgresql"), TestDatabase::Schema::None);
    QVERIFY2(his.isValid(), qPrintable(his.error()));
    seats::Hospital hospital;
    QString error;
    QVERIFY2(seats::makeHospital(database, smallHospital(), &hospital, &error)
                 && seats::makeHisOrders(his, smallHospital(), &hospital, &error),
             qPrintable(error));
    // One seat for two seconds is enough, as no conflict is wanted here. everyOperationFirst is
    // set so that even this short run leaves notes of the kinds required below, which the faults
    // then use.
    seats::ScenarioPlan plan;
    plan.seats = 1;
    plan.seconds = 2;
    plan.rampMs = 0;
    plan.thinkMinMs = 5;
    plan.thinkMaxMs = 20;
    plan.everyOperationFirst = true;
    seats::ScenarioResult r = seats::runScenario(database, m_profile, hospital, plan);
    QVERIFY2(r.errors == 0, qPrintable(r.errorTexts.join(QLatin1Char('\n'))));
    QVERIFY(!r.notes.saves.isEmpty());
    QVERIFY(!r.notes.created.isEmpty());
    QVERIFY(!r.notes.chartDays.isEmpty());
    QVERIFY(!r.notes.orders.isEmpty());
    QVERIFY(!r.notes.messages.isEmpty());
    // The message's doctor confirms it at another seat (the seat attends one patient of its
    // department, so its own receive may have found nothing).
    const int sent = int(r.notes.messages.first().bh);
    const QcInbox::Receipt receipt = QcInbox::Confirm(database.db(), sent, QDateTime::currentDateTime());
    QVERIFY(receipt.ok && receipt.confirmed);
    // The confirmation was made outside the scenario, so its note is added by hand. Without it the
    // message would stand confirmed in the database with no seat accounting for it, which is the
    // very fault of "read by nobody".
    r.notes.reads << seats::ReadNote{sent, receipt.receivedAt, receipt.marked};
    // The state must be faultless before it is damaged, so that whatever is found afterwards comes
    // from the fault made here.
    QCOMPARE(seats::checkAfterRun(database, his, m_profile, r.notes).total(), 0);

    const seats::SaveNote save = r.notes.saves.first();
    // The finding the fault must give: the count, and how many (0: any).
    int seats::AfterRun::*finding = nullptr;
    int expected = 0;
    if (fault == QLatin1String("overwritten")) {
        // Another record's body over this one: the seat's text is gone though it was told stored.
        QVERIFY(database.exec(QStringLiteral("update EMR_BGBLB set BLNR = (select BLNR from EMR_BGBLB where BH <> :bh "
                                             "order by BH limit 1) where BH = :bh"),
                              {{QStringLiteral(":bh"), save.bh}}));
        finding = &seats::AfterRun::lostSaves;
    } else if (fault == QLatin1String("stale")) {
        // Here the notes are changed and not the database: a copy of a stored save is marked as
        // refused, so its text is found where it should not be.
        seats::SaveNote refused = save;
        refused.refused = true;
        r.notes.saves << refused;
        finding = &seats::AfterRun::staleWritten;
        expected = 1;
    } else if (fault == QLatin1String("orphan")) {
        // The record names an admission that the hospital data does not have, so it belongs to no
        // patient.
        QVERIFY(database.exec(QStringLiteral("insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount) "
                                             "values (1, '孤儿', 'NOBODY', 1)")));
        finding = &seats::AfterRun::orphans;
        expected = 1;
    } else if (fault == QLatin1String("log")) {
        // This removes the log rows of all modifications, not of one save, so the number found
        // depends on how many saves the run made and is left open.
        QVERIFY(database.exec(QStringLiteral("delete from EMR_RZ where CZLX = '修改'")));
        finding = &seats::AfterRun::logMissing;
    } else if (fault == QLatin1String("chart")) {
        // The chart day's own row stays and its points go; this counts as a lost save, under the
        // same counter as an overwritten text.
        QVERIFY(database.exec(QStringLiteral("delete from Erm_TwdSub where twdno = :id"),
                              {{QStringLiteral(":id"), r.notes.chartDays.last().number}}));
        finding = &seats::AfterRun::lostSaves;
    } else if (fault == QLatin1String("order")) {
        const seats::OrderNote &sheet = r.notes.orders.first();
        // Order lines live in the hospital system's database, so the fault is made there. One line
        // of one sheet is deleted, which gives exactly one finding.
        QVERIFY(his.exec(QStringLiteral("delete from CQYZD where ZYH = :zyh and HH = :hh"),
                         {{QStringLiteral(":zyh"), sheet.zyh}, {QStringLiteral(":hh"), sheet.lines.last()}}));
        finding = &seats::AfterRun::lostLines;
        expected = 1;
    } else if (fault == QLatin1String("order twice")) {
        // A copy of the first sheet keeps its line numbers but carries another marker, as if a
        // second sheet had been told the same keys. The database is left as it was.
        seats::OrderNote again = r.notes.orders.first();
        again.marker += QStringLiteral("再");
        r.notes.orders << again;
        finding = &seats::AfterRun::duplicateKeys;
        expected = 5;
    } else if (fault == QLatin1String("message")) {
        // The row stays and its text is replaced: a message counts as lost when its text is gone,
        // even if its number still exists.
        QVERIFY(database.exec(QStringLiteral("update Emr_Message_ZK set ZKRL = 'x' where bh = :bh"),
                              {{QStringLiteral(":bh"), r.notes.messages.first().bh}}));
        finding = &seats::AfterRun::lostMessages;
        expected = 1;
    } else if (fault == QLatin1String("message orphan")) {
        // The message points to record -1, which does not exist; messages without a record share
        // the orphans counter with records without an admission.
        QVERIFY(database.exec(QStringLiteral("insert into Emr_Message_ZK (bh, JSR, BLBH, ZKRL, QRJS) "
                                             "values (999999, 'Z0000001', -1, '无病历', 0)")));
        finding = &seats::AfterRun::orphans;
        expected = 1;
    } else if (fault == QLatin1String("read twice")) {
        // Once marked at one seat (this test's or the run's own): a second seat told the same.
        r.notes.reads << seats::ReadNote{sent, receipt.receivedAt, true};
        finding = &seats::AfterRun::wrongReads;
        expected = 1;
    } else if (fault == QLatin1String("unread")) {
        // The notes still say that the message was confirmed while the database now says it was
        // not.
        QVERIFY(database.exec(QStringLiteral("update Emr_Message_ZK set QRJS = 0 where bh = :bh"),
                              {{QStringLiteral(":bh"), sent}}));
        finding = &seats::AfterRun::wrongReads;
    } else if (fault == QLatin1String("read over")) {
        // The stored receive time is now one minute later than the one the seat was told, although
        // the message still counts as confirmed.
        QVERIFY(database.exec(QStringLiteral("update Emr_Message_ZK set JSSJ = JSSJ + interval '1 minute' where bh = :bh"),
                              {{QStringLiteral(":bh"), sent}}));
        finding = &seats::AfterRun::wrongReads;
    } else if (fault == QLatin1String("read by nobody")) {
        // Removes all notes of this message, since the run may have left one besides the note
        // added above and a single one would still account for the confirmation.
        r.notes.reads.erase(std::remove_if(r.notes.reads.begin(), r.notes.reads.end(),
                                           [sent](const seats::ReadNote &read) { return read.bh == sent; }),
                            r.notes.reads.end());
        finding = &seats::AfterRun::wrongReads;
        expected = 1;
    } else {
        // Deletes a record whose number a seat was given when creating it, so one new record is
        // missing.
        QVERIFY(database.exec(QStringLiteral("delete from EMR_BGBLB where BH = :bh"),
                              {{QStringLiteral(":bh"), r.notes.created.first().bh}}));
        finding = &seats::AfterRun::missingNew;
        expected = 1;
    }
    // Same call as the faultless one above, now with the damaged database or the changed notes.
    const seats::AfterRun after = seats::checkAfterRun(database, his, m_profile, r.notes);
    if (expected == 0)
        QVERIFY(after.*finding > 0);
    else
        QCOMPARE(after.*finding, expected);
    // A count is not enough: the finding must also come with text, which the first test relies on
    // for its failure message.
    QVERIFY(!after.details.isEmpty());
}

QTEST_MAIN(TestSeats)
#include "test_seats.moc"

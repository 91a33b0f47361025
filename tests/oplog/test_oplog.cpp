/*
 * Exercises the operation log from both ends: rows are written through TEmrRz and read back with
 * TQuery, and the viewer is opened through ShowLog(). Tests that need a database build their own
 * ProgramFixture, which supplies the data module's connection and collects the messages the
 * program would show. Most of them run once per backend, because their _data slot adds the backend
 * rows. The log object test uses no database but touches program-wide state, namely the current
 * log and the login hook, so it has to leave both empty. The day arithmetic is a plain table of
 * moments, offsets and results.
 */
#include "core/access/loginhooks.h"
#include "core/access/temrrz.h"
#include "core/db/adddays.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/programfixture.h"

#include <QTimer>
#include <QtTest>

// The operation-log writer: the row it appends, the server's clock, a failed write, the log object
// the login windows make, and the day arithmetic of the viewer.
class TestOpLog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slot with the _data suffix first and then runs the test once per row it
    // added, so the name must stay the test's name plus that suffix.
    void writesRow_data() { TestDatabase::addBackendRows(); }
    void writesRow();
    void serverClock_data() { TestDatabase::addBackendRows(); }
    void serverClock();
    void failedWriteReported_data() { TestDatabase::addBackendRows(); }
    void failedWriteReported();
    void loginWindowsLogObject();
    void showLogOpensViewer_data() { TestDatabase::addBackendRows(); }
    void showLogOpensViewer();
    void addDays_data();
    void addDays();
};

void TestOpLog::writesRow()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TEmrRz log(&f.moduleDb());
    log.SetWorkStation(QStringLiteral("医生工作站"));
    QVERIFY(log.WriteLog(QStringLiteral("登录"), QStringLiteral("登录主窗体"), QStringLiteral("张三"), QStringLiteral("0001")));
    log.SetModule(QStringLiteral("患者管理"));
    // The text holds a percent sign, an underscore and a single quote. A quote pasted unescaped
    // into the statement would end the SQL literal, so reading the same text back shows that it
    // was passed on as data.
    QVERIFY(log.WriteLog(QStringLiteral("新增"), QStringLiteral("100%_'x"), QStringLiteral("张三"), QStringLiteral("0001")));

    TQuery query;
    QCOMPARE(f.moduleDb().ExecSql(query, QStringLiteral("select * from EMR_RZ")), 2);
    // The select has no order, so the rows may come in either sequence. Each is recognised by its
    // CZLX, and the expected module and content are chosen from that.
    for (query.First(); !query.Eof(); query.Next()) {
        const bool login = query.AsString(QStringLiteral("CZLX")) == QStringLiteral("登录");
        QCOMPARE(query.AsString(QStringLiteral("YJFL")), QStringLiteral("医生工作站"));
        // Logged before any module was set: an empty module, not a missing one.
        QCOMPARE(query.IsNull(QStringLiteral("EJFL")), false);
        QCOMPARE(query.AsString(QStringLiteral("EJFL")), login ? QString() : QStringLiteral("患者管理"));
        QCOMPARE(query.AsString(QStringLiteral("RZRL")), login ? QStringLiteral("登录主窗体") : QStringLiteral("100%_'x"));
        QCOMPARE(query.AsString(QStringLiteral("CZR")), QStringLiteral("张三"));
        QCOMPARE(query.AsString(QStringLiteral("CZRNO")), QStringLiteral("0001"));
        QVERIFY(query.AsDateTime(QStringLiteral("CZSJ")).isValid());
    }
    QCOMPARE(f.messages().count(), 0);
}

void TestOpLog::serverClock()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TQuery query;
    if (!f.database().isSqlite()) {
        // A server whose clock reads far from the workstation's: the row must carry the server's.
        const int localHour = QDateTime::currentDateTime().offsetFromUtc() / 3600;
        // Zone names of the Etc family have their sign reversed: Etc/GMT+11 is eleven hours behind
        // UTC and Etc/GMT-13 thirteen ahead. A workstation at UTC+8 gets a server 19 hours behind
        // it, one at UTC-5 a server 18 hours ahead, so the two clocks can't be confused.
        const QString zone = localHour >= 0 ? QStringLiteral("Etc/GMT+11") : QStringLiteral("Etc/GMT-13");
        // The zone belongs to the database session, so this has to run on the connection the log
        // will write through, and before the write.
        f.moduleDb().ExecSql(query, QStringLiteral("set time zone '%1'").arg(zone), {}, false);
        QVERIFY(!query.Failed());
    }
    TEmrRz log(&f.moduleDb());
    QVERIFY(log.WriteLog(QStringLiteral("修改"), QStringLiteral("x"), QStringLiteral("张三"), QStringLiteral("0001")));
    QCOMPARE(f.moduleDb().ExecSql(query, QStringLiteral("select CZSJ from EMR_RZ")), 1);
    const QDateTime stamped = query.AsDateTime(QStringLiteral("CZSJ"));
    // Both statements give local time in whole seconds without a zone, which makes the result
    // comparable with CZSJ. The five seconds allowed below cover the time between the write and
    // this query.
    const QString clock = f.database().isSqlite() ? QStringLiteral("select datetime('now', 'localtime') as t")
                                                  : QStringLiteral("select cast(now() as timestamp(0)) as t");
    QCOMPARE(f.moduleDb().ExecSql(query, clock), 1);
    const QDateTime server = query.AsDateTime(QStringLiteral("t"));
    QVERIFY2(qAbs(stamped.secsTo(server)) <= 5, qPrintable(stamped.toString() + QLatin1Char(' ') + server.toString()));
    const qint64 fromWorkstation = qAbs(stamped.secsTo(QDateTime::currentDateTime()));
    if (f.database().isSqlite())
        QVERIFY(fromWorkstation <= 5);
    else
        QVERIFY2(fromWorkstation >= 3600, qPrintable(stamped.toString()));
}

void TestOpLog::failedWriteReported()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Without its table the insert must fail on every backend, while the connection itself still
    // works.
    QVERIFY(f.database().exec(QStringLiteral("drop table EMR_RZ")));
    TEmrRz log(&f.moduleDb());
    QVERIFY(!log.WriteLog(QStringLiteral("删除"), QStringLiteral("x"), QStringLiteral("张三"), QStringLiteral("0001")));
    QVERIFY(f.messages().count() >= 1);
}

void TestOpLog::loginWindowsLogObject()
{
    // The test needs a clean start: a log object left over from elsewhere would make the later
    // comparisons meaningless.
    QCOMPARE(TEmrRz::current(), nullptr);
    TEmrRz::Install();
    std::unique_ptr<OperationLog> made = loginHooks().makeOperationLog();
    // The hook outlives this test, so the factory that Install() put there is taken out again.
    loginHooks().makeOperationLog = nullptr;
    QVERIFY(dynamic_cast<TEmrRz *>(made.get()));
    QCOMPARE(TEmrRz::current(), made.get());
    {
        // A second, short-lived object (the password dialog's) leaves the program's one in place.
        TEmrRz other;
        QCOMPARE(TEmrRz::current(), made.get());
    }
    // Destroying the second object must not clear the pointer either, since that belongs to the
    // first. Only the reset below may set it to null.
    QCOMPARE(TEmrRz::current(), made.get());
    made.reset();
    QCOMPARE(TEmrRz::current(), nullptr);
}

void TestOpLog::showLogOpensViewer()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TEmrRz log;  // the data module's database
    bool shown = false;
    // The watcher has to exist before ShowLog() runs, and its handle is kept so that it lives
    // through the call. It closes the viewer itself, as nobody is there to do it.
    auto watch = whenShown(QStringLiteral("FRM_RZ"), [&](QWidget *viewer) {
        shown = viewer->windowTitle() == QStringLiteral("日志") && viewer->isMaximized();
        viewer->close();
    });
    log.ShowLog();
    QVERIFY(shown);
}

void TestOpLog::addDays_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDateTime>("expected");
    // One time of day for several rows: only the date may move, and the time must come out
    // unchanged.
    const QTime time(13, 45, 10);
    QTest::newRow("next day") << QDateTime(QDate(2024, 5, 6), time) << 1 << QDateTime(QDate(2024, 5, 7), time);
    QTest::newRow("into leap day") << QDateTime(QDate(2024, 2, 28), time) << 1 << QDateTime(QDate(2024, 2, 29), time);
    QTest::newRow("back over leap day") << QDateTime(QDate(2024, 3, 1), QTime(0, 0)) << -1
                                        << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    QTest::newRow("year end") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)) << 1
                              << QDateTime(QDate(2024, 1, 1), QTime(23, 59, 59));
    QTest::newRow("zero") << QDateTime(QDate(2024, 5, 6), time) << 0 << QDateTime(QDate(2024, 5, 6), time);
    // From 2023-05-06 to 2024-05-06 there are 366 days, because 29 February 2024 lies between
    // them. Stepping by 365 would end on 2023-05-07.
    QTest::newRow("many back") << QDateTime(QDate(2024, 5, 6), time) << -366 << QDateTime(QDate(2023, 5, 6), time);
}

void TestOpLog::addDays()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, days);
    QFETCH(QDateTime, expected);
    QCOMPARE(AddDays(moment, days), expected);
}

QTEST_MAIN(TestOpLog)
#include "test_oplog.moc"

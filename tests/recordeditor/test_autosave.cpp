/*
 * Runs the auto-save thread against a real database and checks how many versions it keeps, when it
 * ends and which pages start one. The thread asks for the document body in the receiver's thread,
 * so a test that expects versions must keep its event loop running while it waits. The first four
 * tests build the worker by hand with a fast clock; the one on pages lets the editor start its
 * workers with a long interval. A worker is deleted once it has ended, which the tests see through
 * a QPointer turning null.
 */
#include "editor/record/Frm_Edit.h"
#include "editor/record/Frm_EditSub.h"
#include "editor/record/thread_blautosave.h"

#include "tests/recordeditor/recordfixture.h"
#include "pageeditor/pageeditor.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "platform/programfolder.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <atomic>

class TestAutoSave : public QObject {
    Q_OBJECT
private slots:
    void keepsTenVersions_data() { TestDatabase::addBackendRows(); }
    void keepsTenVersions();
    void recordsApart_data() { TestDatabase::addBackendRows(); }
    void recordsApart();
    void zeroIntervalEndsAtOnce_data() { TestDatabase::addBackendRows(); }
    void zeroIntervalEndsAtOnce();
    void stopDuringHandover_data() { TestDatabase::addBackendRows(); }
    void stopDuringHandover();
    void whichPagesSave_data() { TestDatabase::addBackendRows(); }
    void whichPagesSave();
    void unreachableConnection_data() { TestDatabase::addBackendRows(); }
    void unreachableConnection();
};

namespace {

// A worker on the fixture's database whose clock moves on by a minute at every reading, so each
// poll is a cycle.
thread_BlAutoSave *worker(QObject *receiver, int recordNo, std::function<QByteArray()> source, int pollMs = 1)
{
    auto *w = new thread_BlAutoSave(receiver, std::move(source), recordNo);
    TDataBase &db = *DMod->DataBase;
    w->SetConnection(db.kind(), db.settings(), ProgramFolder::file(QStringLiteral("emr.mdb")));
    // Shared by the copies of the clock function and read from the worker's thread, hence the
    // shared pointer and the atomic. Readings are 0, 60000, 120000 and so on, so an interval of
    // one minute has passed at the next reading.
    auto ticks = std::make_shared<std::atomic<qint64>>(0);
    w->SetClock([ticks] { return ticks->fetch_add(60000); });
    w->SetPollMilliseconds(pollMs);
    return w;
}

bool waitGone(QPointer<thread_BlAutoSave> &w, int ms = 10000)
{
    QElapsedTimer watchdog;
    watchdog.start();
    // qWait lets queued calls and deletions in this thread be processed; a plain sleep would hold
    // them up until the time is over.
    while (w && watchdog.elapsed() < ms)
        QTest::qWait(10);
    return !w;
}

QStringList versions(RecordWorld &w, int recordNo)
{
    TQuery query;
    w.fixture().db().ExecSql(query, QStringLiteral("select rvfdate from Emr_BLBCLIST where blno = :no order by id"),
                             {{":no", recordNo}});
    QStringList out;
    for (query.First(); !query.Eof(); query.Next())
        out << QString::fromLatin1(query.AsBytes(QStringLiteral("rvfdate")));
    return out;
}

} // namespace

void TestAutoSave::keepsTenVersions()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.setAutoSave(true, 1));
    QObject page;
    int taken = 0;
    QPointer<thread_BlAutoSave> saver = worker(&page, 5, [&] { return QByteArray("v") + QByteArray::number(++taken); });
    QSignalSpy written(saver.data(), &thread_BlAutoSave::versionWritten);
    saver->start();
    // The loop needs more than ten versions, so that the oldest ones must have been dropped.
    while (written.count() < 12)
        QVERIFY(written.wait(10000));
    saver->Stop();
    QVERIFY(waitGone(saver));
    // A cycle under way when the stop came writes nothing.
    const int n = written.count();
    QVERIFY(taken == n || taken == n + 1);
    QStringList newest;
    // With n = 12 the versions kept are v3 to v12.
    for (int v = n - 9; v <= n; ++v)
        newest << QStringLiteral("v%1").arg(v);
    QCOMPARE(versions(w, 5), newest);
}

void TestAutoSave::recordsApart()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.setAutoSave(true, 1));
    QObject page;
    // Unchanged text is stored again at each cycle, so the number of equal rows is the number of
    // writes, up to ten.
    QPointer<thread_BlAutoSave> a = worker(&page, 1, [] { return QByteArray("a"); });
    QPointer<thread_BlAutoSave> b = worker(&page, 2, [] { return QByteArray("b"); });
    QSignalSpy aWritten(a.data(), &thread_BlAutoSave::versionWritten);
    QSignalSpy bWritten(b.data(), &thread_BlAutoSave::versionWritten);
    a->start();
    b->start();
    while (aWritten.count() < 3)
        QVERIFY(aWritten.wait(10000));
    a->Stop();
    // The first worker is stopped while the second goes on; b may have its two versions by now,
    // and then the loop does not run.
    while (bWritten.count() < 2)
        QVERIFY(bWritten.wait(10000));
    b->Stop();
    QVERIFY(waitGone(a));
    QVERIFY(waitGone(b));
    // Each keeps its own ten at most, whatever the other wrote.
    QCOMPARE(versions(w, 1), QStringList(qMin(int(aWritten.count()), 10), QStringLiteral("a")));
    QCOMPARE(versions(w, 2), QStringList(qMin(int(bWritten.count()), 10), QStringLiteral("b")));
}

void TestAutoSave::zeroIntervalEndsAtOnce()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // Switched on but with an interval of 0: the worker has to end by itself, with no Stop and
    // without asking for the body.
    QVERIFY(w.setAutoSave(true, 0));
    QObject page;
    int taken = 0;
    QPointer<thread_BlAutoSave> saver = worker(&page, 5, [&] { return QByteArray::number(++taken); });
    saver->start();
    QVERIFY(waitGone(saver));
    QCOMPARE(taken, 0);
    QCOMPARE(w.count(QStringLiteral("select count(*) from Emr_BLBCLIST")), 0);
}

void TestAutoSave::stopDuringHandover()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.setAutoSave(true, 1));
    // On the heap, because the receiver has to go while the worker is waiting for it.
    auto *page = new QObject;
    int taken = 0;
    QPointer<thread_BlAutoSave> saver = worker(
        page, 5, [&] { return QByteArray::number(++taken); }, 1000);
    saver->start();
    // The worker has asked for the body; this thread has not served it yet.
    QThread::msleep(300);
    // The sleep ran no event loop, so the request is still queued when the stop comes. Deleting
    // the receiver drops its queued events, and the worker must then end without an answer.
    saver->Stop();
    delete page;
    QVERIFY(waitGone(saver, 5000));
    QCOMPARE(taken, 0);
    QCOMPARE(w.count(QStringLiteral("select count(*) from Emr_BLBCLIST")), 0);
}

void TestAutoSave::whichPagesSave()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // 30 minutes is longer than the test runs, so the workers live but store nothing.
    QVERIFY(w.setAutoSave(true, 30));
    QVERIFY(w.addTemplate(10, QStringLiteral("首次病程"), 3));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程"), RecordWorld::stream("a")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), 5, 3, QStringLiteral("护理"), RecordWorld::stream("n")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    // Number 5 exists in both tables; the flag selects the nursing one. That page and the unsaved
    // new one get no worker.
    frame.OpenRecord(5, false);
    frame.OpenRecord(5, true);
    frame.NewRecord(10);
    QPointer<thread_BlAutoSave> doctor = frame.TabList().at(0)->Page->AutoSave();
    QVERIFY(doctor);
    QCOMPARE(doctor->RecordNo(), 5);
    QVERIFY(!frame.TabList().at(1)->Page->AutoSave());
    QVERIFY(!frame.TabList().at(2)->Page->AutoSave());
    // Starting again must keep the running worker and not make a second one.
    frame.TabList().at(0)->Page->StartAutoSave();
    QCOMPARE(frame.TabList().at(0)->Page->AutoSave(), doctor.data());
    // A new record saves versions once it is stored.
    QTest::keyClicks(frame.TabList().at(2)->Page->Editor(), QStringLiteral("x"));
    frame.AdvOfficePager1->setCurrentIndex(2);
    frame.Save();
    QCOMPARE(frame.TabList().at(2)->IsNewRecord, 0);
    QVERIFY(frame.TabList().at(2)->Page->AutoSave());
    // Closing the tabs ends their workers.
    QPointer<thread_BlAutoSave> second = frame.TabList().at(2)->Page->AutoSave();
    QVERIFY(frame.CloseAllPages());
    QVERIFY(waitGone(doctor));
    QVERIFY(waitGone(second));
    QCOMPARE(w.count(QStringLiteral("select count(*) from Emr_BLBCLIST")), 0);

    // The switch also counts for a frame that is already in use: a page opened from now on gets no
    // worker.
    QVERIFY(w.setAutoSave(false, 30));
    frame.OpenRecord(5, false);
    QVERIFY(!frame.TabList().at(0)->Page->AutoSave());
}

void TestAutoSave::unreachableConnection()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    ConnectionSettings nowhere;
    nowhere.Server = QStringLiteral("127.0.0.1,1");
    QVERIFY(!thread_BlAutoSave::CanConnect(1, nowhere, QString()));
    QVERIFY(!thread_BlAutoSave::CanConnect(2, nowhere, ProgramFolder::file(QStringLiteral("none/emr.mdb"))));
    QVERIFY(!thread_BlAutoSave::CanConnect(3, nowhere, QString()));
    TDataBase &db = *DMod->DataBase;
    // The fixture's own connection has to succeed, so the refusals above come from the targets.
    QVERIFY(thread_BlAutoSave::CanConnect(db.kind(), db.settings(), ProgramFolder::file(QStringLiteral("emr.mdb"))));
}

QTEST_MAIN(TestAutoSave)
#include "test_autosave.moc"

/*
 * Runs Backup objects directly against a live database to check how a restore behaves beside other
 * users of the same file. Most cases start from backedUpThenChanged, so the hospital name read
 * afterwards shows whether the backup or the later state is in the file. A Backup made with a
 * LiveDatabase's connection is taken to its end by runToEnd, then judged by its Result, the
 * recorded messages and the name read through the connection or from the file. The last case
 * checks that a closing program waits for a copy still under way.
 */
#include "core/backup/backup.h"
#include "core/backup/restore.h"
#include "core/db/tdatabase.h"
#include "core/ui/Frm_Backup.h"
#include "platform/programfolder.h"
#include "tests/backup/livedatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

// Lets the result travel through the data table of lockedByAnotherProgram and its QFETCH.
Q_DECLARE_METATYPE(Restore::Result)

namespace {

const QString backupHospital = QStringLiteral("备份时的医院");
const QString laterHospital = QStringLiteral("后来改过的医院");

// The live database backed up with backupHospital, then changed to laterHospital: the state every
// restore here starts from. The backup is "dbbak/round.mdb".
bool backedUpThenChanged(LiveDatabase &live)
{
    if (!live.setHospital(backupHospital))
        return false;
    Backup backup(false, live.file(), QStringLiteral("dbbak/round.mdb"), &live.db());
    // The order is needed: the name may change only once the backup has ended, or the backup could
    // hold the later name and a restore would show no difference.
    return runToEnd(backup) && backup.Succeeded() && live.setHospital(laterHospital);
}

QString roundFile(LiveDatabase &live)
{
    return QDir(live.folder()).filePath(QStringLiteral("dbbak/round.mdb"));
}

// Another program of the folder: a connection of its own on emr.mdb that holds a write lock for
// holdMs milliseconds, or until it goes when holdMs is negative.
class LockHolder {
public:
    // The thread gets its own copies of holdMs and the encoded path, so it does not depend on the
    // constructor's arguments staying alive.
    LockHolder(const QString &file, int holdMs)
        : m_thread([this, holdMs, path = QFile::encodeName(file)] {
              sqlite3 *db = nullptr;
              if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                  && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                  // Counted from the moment the lock is held, so a slow open does not shorten it.
                  // For a negative holdMs this time is already past, but the loop does not look at
                  // it.
                  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs);
                  m_locked = true;
                  while (!m_release && (holdMs < 0 || std::chrono::steady_clock::now() < until))
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
              }
              // Also reached after a failed open, since SQLite may hand out a handle that must be
              // closed even then; closing null does nothing.
              sqlite3_close(db);
              m_done = true;
          })
    {
        // Returns only when the lock is held or the attempt is over. Without m_done a failed open
        // would keep the constructor here for ever.
        while (!m_locked && !m_done)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~LockHolder()
    {
        // Must come before join, or a holder with negative holdMs would never leave its loop.
        m_release = true;
        m_thread.join();
    }
    // Stays true after the lock is given back: it tells that the lock was obtained, not that it is
    // still held.
    bool locked() const { return m_locked; }

private:
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_release{false};
    std::atomic<bool> m_done{false};
    // Declared last because members are initialised in order of declaration: the thread starts at
    // once and uses the three flags above.
    std::thread m_thread;
};

}

class TestRestore : public QObject {
    Q_OBJECT

private slots:
    void otherConnectionWorksOnRestoredFile()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        QVERIFY(backedUpThenChanged(live));
        {
            // The inner block ends the life of both the connection and its query before
            // removeDatabase, which warns about a connection still in use.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(live.file());
            QVERIFY(other.open());
            QSqlQuery query(other);
            QVERIFY(query.exec(QStringLiteral("select hospital from EMR_HOSPITALSET where id = 1")) && query.next());
            QCOMPARE(query.value(0).toString(), laterHospital);
            // Ends the read, so that this connection holds no lock on the file when the restore
            // begins.
            query.finish();

            Backup restore(false, roundFile(live), live.file(), &live.db());
            QVERIFY(runToEnd(restore));
            QCOMPARE(restore.Result(), Restore::Result::Done);

            // The same connection, opened before the restore, must see the restored name. Had the
            // file been swapped for a new one, it could go on reading the old one.
            QVERIFY(query.exec(QStringLiteral("select hospital from EMR_HOSPITALSET where id = 1")) && query.next());
            QCOMPARE(query.value(0).toString(), backupHospital);
            query.finish();
            QVERIFY(query.exec(QStringLiteral("update EMR_HOSPITALSET set hospital = '另一程序写的' where id = 1")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));

        // Read once through the program's own connection and once from the file by its path: the
        // other program's write must show in both.
        QCOMPARE(live.hospital(), QStringLiteral("另一程序写的"));
        QCOMPARE(LiveDatabase::hospitalIn(live.file()), QStringLiteral("另一程序写的"));
        // One message is from the backup in backedUpThenChanged, the other from the restore.
        QCOMPARE(live.messages().texts(), (QStringList{QStringLiteral("操作成功"), QStringLiteral("操作成功")}));
        // The restore must leave no hidden helper file beside the database.
        QCOMPARE(QDir(live.folder()).entryList({QStringLiteral(".emr.mdb*")}, QDir::Hidden | QDir::Files).size(), 0);
    }

    void lockedByAnotherProgram_data()
    {
        QTest::addColumn<bool>("releasedSoon");
        QTest::addColumn<Restore::Result>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hospital");
        QTest::newRow("lock let go within the wait: restored")
            << true << Restore::Result::Done << QStringLiteral("操作成功") << backupHospital;
        QTest::newRow("lock kept past the wait: refused, nothing changed")
            << false << Restore::Result::InUse
            << QStringLiteral("数据库正被其他程序使用，未能还原。请关闭其他程序后再试！") << laterHospital;
    }
    void lockedByAnotherProgram()
    {
        QFETCH(bool, releasedSoon);
        QFETCH(Restore::Result, result);
        QFETCH(QString, text);
        QFETCH(QString, hospital);
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        QVERIFY(backedUpThenChanged(live));
        live.messages().clear();
        {
            // The holder lives only in this block. Its destructor gives the lock back, so that the
            // write at the end of the test can succeed in both rows.
            LockHolder holder(live.file(), releasedSoon ? 1000 : -1);
            QVERIFY(holder.locked());

            Backup restore(false, roundFile(live), live.file(), &live.db());
            QVERIFY(runToEnd(restore));
            QCOMPARE(restore.Result(), result);
        }

        QCOMPARE(live.messages().texts(), QStringList{text});
        QCOMPARE(LiveDatabase::hospitalIn(live.file()), hospital);
        QVERIFY(live.db().isConnected());
        QCOMPARE(live.hospital(), hospital);
        QVERIFY(live.setHospital(QStringLiteral("之后可写")));
    }

    void refusedInsideTransaction()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        QVERIFY(backedUpThenChanged(live));
        live.messages().clear();
        // The name set next is uncommitted when the restore is tried. The refusal must leave the
        // transaction open, so that the commit below still stores it.
        QVERIFY(live.db().BeginTrans());
        QVERIFY(live.setHospital(QStringLiteral("事务中的医院")));

        Backup restore(false, roundFile(live), live.file(), &live.db());
        QVERIFY(runToEnd(restore));

        QCOMPARE(restore.Result(), Restore::Result::InTransaction);
        QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("数据库正在保存数据，未能还原。请稍候再试！")});
        QVERIFY(live.db().InTransaction());
        QVERIFY(live.db().CommitTrans());
        QCOMPARE(LiveDatabase::hospitalIn(live.file()), QStringLiteral("事务中的医院"));
    }

    void reconnectFailureReportedApart()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        QVERIFY(backedUpThenChanged(live));
        live.messages().clear();
        QTemporaryDir elsewhere;
        ProgressCounter login;
        // The program folder loses its emr.mdb while the copy runs, so connecting again must fail.
        login.onProgress = [&] { ProgramFolder::setPath(elsewhere.path()); };

        Backup restore(true, roundFile(live), live.file(), &live.db());
        // Connected before Start(), so that the first progress step already moves the program
        // folder.
        login.follow(restore);
        restore.Start();
        QVERIFY(runToEnd(restore));
        // Put back before the checks, because Connect(2) at the end has to find the database
        // again.
        ProgramFolder::setPath(live.folder());

        QCOMPARE(restore.Result(), Restore::Result::NotReconnected);
        QVERIFY(!restore.Succeeded());
        // The first text comes from the failed attempt to connect, the second from the restore,
        // which reports its data as restored all the same.
        QCOMPARE(live.messages().texts(),
                 (QStringList{QStringLiteral("无法找到系统所需的数据库文件，系统即将退出！"),
                              QStringLiteral("数据库已还原，但未能重新连接数据库。请关闭程序重新运行！")}));
        QCOMPARE(LiveDatabase::hospitalIn(live.file()), backupHospital);
        QVERIFY(!live.db().isConnected());
        QVERIFY(live.db().Connect(2));
    }

    void programWaitsForRunningCopy()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        // As at the end of a program: its main event loop has already returned.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        {
            Tfm_Backup form;
            form.findChild<QLineEdit *>(QStringLiteral("Edit_name"))->setText(QStringLiteral("closing"));
            form.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
            // The form is destroyed at the end of this block while its copy is under way, and the
            // copy must survive that.
            QVERIFY(form.LastThread());
        }
        // The copy cannot end before events run here: it waits on its progress messages.
        QVERIFY(Backup::Running());

        // With the main loop gone, this call itself has to let the copy's progress messages
        // through, or both sides would wait for each other.
        Backup::WaitForRunning();

        QVERIFY(!Backup::Running());
        QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("操作成功")});
        QVERIFY(Restore::IsEmrDatabase(QDir(live.folder()).filePath(QStringLiteral("dbbak/closing.mdb"))));
        // With nothing running the call must return at once.
        Backup::WaitForRunning();
    }
};

QTEST_MAIN(TestRestore)
#include "test_restore.moc"

/*
 * Tests the Backup thread, which copies a SQLite database file in either direction: from the live
 * database into a backup, or from a chosen file over the live one. A test that builds a copy hands
 * it live.db(), lets runToEnd process events until the thread ends, and then checks Succeeded(),
 * the recorded messages or the files on disk. With a first constructor argument of true the copy
 * waits for Start(), which leaves time to connect a ProgressCounter; with false it starts by
 * itself.
 */
#include "core/access/loginhooks.h"
#include "core/backup/backup.h"
#include "core/backup/restore.h"
#include "core/db/tdatabase.h"
#include "core/ui/Frm_Backup.h"
#include "tests/backup/livedatabase.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Pages of a SQLite file and the pages one copy step takes (one 64 KiB chunk).
void pageCounts(const QString &path, int *pages, int *perStep)
{
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA page_count"));
        query.next();
        *pages = query.value(0).toInt();
        // The step is 64 KiB divided by the page size: pages of 4096 bytes give 65536 / 4096 = 16
        // pages per step.
        query.exec(QStringLiteral("PRAGMA page_size"));
        query.next();
        *perStep = 65536 / query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(name);
}

// Leaves file (a table t of one blob) as a program killed inside a write transaction leaves it:
// pages already changed in the file, their earlier content in the hot journal beside it.
bool killInsideWrite(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    const pid_t child = fork();
    // The child opens the file with its own SQLite handle. A cache of one page forces changed
    // pages into the file before any commit, and the update keeps the blob's length but turns its
    // bytes to zero, so half-written content can be told from the original.
    if (child == 0) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "PRAGMA cache_size = 1; begin; update t set b = zeroblob(length(b));", nullptr,
                            nullptr, nullptr)
                   == SQLITE_OK)
            raise(SIGKILL);
        // Reached only when SQLite reported an error. _exit skips the exit handlers inherited from
        // the test program, and the normal exit makes WIFSIGNALED false in the parent.
        _exit(1);
    }
    int status = 0;
    // True only if the fork worked, the child died of SIGKILL and a journal with content is left;
    // a missing journal has size 0 here.
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL
           && QFileInfo(file + QStringLiteral("-journal")).size() > 0;
}

}

// Each test that copies has a LiveDatabase of its own, so files and messages of one case cannot
// reach the next.
class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void progressPerStep_data()
    {
        QTest::addColumn<int>("blobBytes");
        QTest::addColumn<bool>("startMessage");
        QTest::newRow("40,000 bytes: a message at the start and per step") << 40000 << true;
        QTest::newRow("1,000,000 bytes: messages per step only") << 1000000 << false;
    }
    void progressPerStep()
    {
        QFETCH(int, blobBytes);
        QFETCH(bool, startMessage);
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        const QString source = QDir(live.folder()).filePath(QStringLiteral("source.db"));
        QVERIFY(LiveDatabase::makeFile(source, blobBytes));
        // Ties the row's flag to the real file size: a source smaller than one 64 KiB chunk is the
        // case with the extra message at the start.
        QCOMPARE(QFileInfo(source).size() < 65536, startMessage);
        int pages = 0;
        int perStep = 0;
        pageCounts(source, &pages, &perStep);
        ProgressCounter login;

        Backup copy(true, source, QStringLiteral("copy.db"), &live.db());
        // Connected before Start, so that the first progress message is counted too.
        login.follow(copy);
        copy.Start();
        QVERIFY(runToEnd(copy));

        QVERIFY(copy.Succeeded());
        // The division rounds up, as a last partial step also reports. At 16 pages per step, 12
        // pages give 27 / 16 = 1 step, plus the start message 2 calls; 250 pages give 265 / 16 =
        // 16 calls.
        QCOMPARE(login.calls, (startMessage ? 1 : 0) + (pages + perStep - 1) / perStep);
        QCOMPARE(login.lastMaximum, 1);
        QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("操作成功")});
        const QString target = QDir(live.folder()).filePath(QStringLiteral("copy.db"));
        QCOMPARE(TestFiles::readAll(target).size(), TestFiles::readAll(source).size());
        // Access for the owner alone. Qt reports the rights of the current user separately from
        // those of the owner, so both pairs of flags are expected.
        QCOMPARE(QFile::permissions(target),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        // No temporary file may remain beside the target. Names with a leading dot are listed only
        // with QDir::Hidden.
        QCOMPARE(QDir(live.folder()).entryList({QStringLiteral(".copy.db*")}, QDir::Hidden | QDir::Files).size(), 0);
    }

    // Progress reaches only what the copy's starter connected: an open backup form that did not
    // start the copy is left alone.
    void progressOnlyToItsStarter_data()
    {
        QTest::addColumn<bool>("followed");
        QTest::newRow("followed by a counter") << true;
        QTest::newRow("followed by nothing") << false;
    }
    void progressOnlyToItsStarter()
    {
        QFETCH(bool, followed);
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        Tfm_Backup form;
        // Starts the bar at a known value, so that any other value after the copy would have come
        // from its progress.
        form.ProgressBar1->setValue(0);
        ProgressCounter counter;

        Backup copy(true, live.file(), QStringLiteral("dbbak/x.mdb"), &live.db());
        // The unfollowed case also shows that a copy reaches its end when nothing is connected to
        // its progress.
        if (followed)
            counter.follow(copy);
        copy.Start();
        QVERIFY(runToEnd(copy));

        QVERIFY(copy.Succeeded());
        QCOMPARE(form.ProgressBar1->value(), 0);
        QCOMPARE(counter.calls > 0, followed);
        QVERIFY(Restore::IsEmrDatabase(QDir(live.folder()).filePath(QStringLiteral("dbbak/x.mdb"))));
    }

    void backupThenRestore()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        QVERIFY(live.setHospital(QStringLiteral("备份时的医院")));
        ProgressCounter login;

        Backup backup(true, live.file(), QStringLiteral("dbbak/round.mdb"), &live.db());
        login.follow(backup);
        backup.Start();
        QVERIFY(runToEnd(backup));
        QVERIFY(backup.Succeeded());
        // The counter runs on across both copies, so the restore's own messages show only as an
        // increase over this number.
        const int backupMessages = login.calls;
        QVERIFY(backupMessages > 0);

        // The marker must differ from the backed-up one, or the comparison after the restore would
        // prove nothing.
        QVERIFY(live.setHospital(QStringLiteral("后来改过的医院")));
        // A restore is the same kind of copy with the live file as its target.
        Backup restore(true, QStringLiteral("dbbak/round.mdb"), live.file(), &live.db());
        login.follow(restore);
        restore.Start();
        QVERIFY(runToEnd(restore));

        QVERIFY(restore.Succeeded());
        QVERIFY(login.calls > backupMessages);
        // The restore replaced the content under the data module's connection, so the connection
        // must be open afterwards, read the restored marker and accept a write.
        QVERIFY(live.db().isConnected());
        QCOMPARE(live.hospital(), QStringLiteral("备份时的医院"));
        QVERIFY(live.setHospital(QStringLiteral("还原后可写")));
        QCOMPARE(live.hospital(), QStringLiteral("还原后可写"));
        QCOMPARE(live.messages().texts(), (QStringList{QStringLiteral("操作成功"), QStringLiteral("操作成功")}));
    }

    void restoreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a database") << "random";
        QTest::newRow("damaged emr database") << "damaged";
        QTest::newRow("another program's SQLite file") << "foreign";
        QTest::newRow("missing file") << "missing";
    }
    void restoreRefused()
    {
        QFETCH(QString, kind);
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        QVERIFY(live.setHospital(QStringLiteral("现在的医院")));
        const QString chosen = QDir(live.folder()).filePath(QStringLiteral("chosen.mdb"));
        // The kind "missing" has no branch: the chosen file is then simply never created.
        if (kind == QLatin1String("random")) {
            TestFiles::writeAll(chosen, QByteArray(70000, '\x5a'));
        } else if (kind == QLatin1String("foreign")) {
            // A sound SQLite file whose only table is photos, so it can be refused only for what
            // it holds and not for its format.
            QVERIFY(LiveDatabase::makeFile(chosen, 100, QStringLiteral("photos")));
        } else if (kind == QLatin1String("damaged")) {
            // Damaged in the pages of a large row, so only a check of the whole file finds it.
            QVERIFY(QFile::copy(live.file(), chosen));
            QVERIFY(LiveDatabase::makeFile(chosen, 1000000));
            QByteArray bytes = TestFiles::readAll(chosen);
            // Overwrites 60,000 bytes near the end, inside the large blob just added. The header
            // and schema at the front stay intact, so the file still looks like a database when
            // opened.
            for (int i = bytes.size() - 70000; i < bytes.size() - 10000; ++i)
                bytes[i] = char(i * 7);
            TestFiles::writeAll(chosen, bytes);
        }
        // Taken after setHospital, so the comparison below covers the current marker as well.
        const QByteArray before = TestFiles::readAll(live.file());
        QVERIFY(!Restore::IsEmrDatabase(chosen));

        Backup restore(false, chosen, live.file(), &live.db());
        QVERIFY(runToEnd(restore));

        QVERIFY(!restore.Succeeded());
        QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("操作失败")});
        // A refused restore must not change a single byte of the live file, and its connection has
        // to go on working.
        QCOMPARE(TestFiles::readAll(live.file()), before);
        QVERIFY(live.db().isConnected());
        QCOMPARE(live.hospital(), QStringLiteral("现在的医院"));
    }

    void failedCopyLeavesTargetAlone()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        const QString target = QDir(live.folder()).filePath(QStringLiteral("kept.mdb"));
        TestFiles::writeAll(target, "an earlier backup");
        const QString source = QDir(live.folder()).filePath(QStringLiteral("broken.mdb"));
        // These bytes are no SQLite file, so the copy fails while the target already holds an
        // earlier backup.
        TestFiles::writeAll(source, QByteArray(5000, '\x01'));

        Backup copy(false, source, target, &live.db());
        QVERIFY(runToEnd(copy));

        QVERIFY(!copy.Succeeded());
        QCOMPARE(TestFiles::readAll(target), QByteArray("an earlier backup"));
        // A failed copy has to remove its temporary file too.
        QCOMPARE(QDir(live.folder()).entryList({Backup::TemporaryPrefix() + QStringLiteral("*")}, QDir::Hidden | QDir::Files).size(), 0);
    }

    // What a killed copy left (its temporary file and journal, from before this program started) goes
    // before the next copy into that folder; a temporary file of a copy running now and other hidden
    // files stay.
    void leftoversOfKilledCopiesAreRemoved()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        const QDir folder(live.folder());
        // Creates a file of a given age. The time is set after the flush, since a later write
        // would move it to now. A QVERIFY that fails in here leaves only the lambda, not the test.
        const auto make = [&folder](const QString &name, const QDateTime &modified) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        };
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        make(Backup::TemporaryPrefix() + QStringLiteral("kept.mdb.a1B2c3"), old);
        make(Backup::TemporaryPrefix() + QStringLiteral("kept.mdb.a1B2c3-journal"), old);
        // Left by a copy to another target: the clean-up covers the folder, not just the name
        // being written now.
        make(Backup::TemporaryPrefix() + QStringLiteral("emr.mdb.Zz9Yy8"), old);
        // A time one minute ahead is later than the start of this program, so the file counts as
        // one in use and has to stay.
        make(Backup::TemporaryPrefix() + QStringLiteral("now.mdb.q1w2e3"), QDateTime::currentDateTime().addSecs(60));
        // Old and hidden, but without the temporary prefix, so it is not a copy's file.
        make(QStringLiteral(".kept.mdb.mine"), old);
        const QString target = folder.filePath(QStringLiteral("kept.mdb"));
        Backup copy(false, live.file(), target, &live.db());
        QVERIFY(runToEnd(copy));
        QVERIFY(copy.Succeeded());
        const QStringList left = folder.entryList(QDir::Hidden | QDir::Files);
        // The single name left also shows that the finished copy removed its own temporary file.
        QCOMPARE(left.filter(Backup::TemporaryPrefix()),
                 QStringList{Backup::TemporaryPrefix() + QStringLiteral("now.mdb.q1w2e3")});
        QVERIFY(left.contains(QStringLiteral(".kept.mdb.mine")));
        QVERIFY(Restore::IsEmrDatabase(target));
    }

    // A database whose last writer was killed half-way (a killed restore leaves the program's database
    // so) is copied as it stood before that write: the next backup, before any program opened the file
    // again, neither fails nor copies the half-written pages.
    void copyAfterKilledWrite()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        const QDir folder(live.folder());
        const QString source = folder.filePath(QStringLiteral("killed.mdb"));
        QVERIFY(LiveDatabase::makeFile(source, 1000000));
        QVERIFY(killInsideWrite(source));

        const QString target = folder.filePath(QStringLiteral("after.mdb"));
        Backup copy(false, source, target, &live.db());
        QVERIFY(runToEnd(copy));

        QVERIFY(copy.Succeeded());
        // SQLite deletes a hot journal once it has put the earlier pages back, so its absence
        // shows that the source itself was rolled back.
        QVERIFY(!QFile::exists(source + QStringLiteral("-journal")));
        // Both files must hold the blob of x bytes from before the killed update; zeros would mean
        // half-written pages were kept or copied.
        for (const QString &file : {source, target}) {
            const QString name = QUuid::createUuid().toString(QUuid::Id128);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(file);
                QVERIFY(db.open());
                QSqlQuery query(db);
                QVERIFY(query.exec(QStringLiteral("select b from t")) && query.next());
                QCOMPARE(query.value(0).toByteArray(), QByteArray(1000000, 'x'));
                QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
                QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
            }
            QSqlDatabase::removeDatabase(name);
        }
    }

    void secondCopyRefusedWhileOneRuns()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        // The first copy cannot end before events run here: it waits on its result box.
        Backup first(false, live.file(), QStringLiteral("first.mdb"), &live.db());
        QVERIFY(!first.Refused());
        QVERIFY(Backup::Running());
        Backup second(false, live.file(), QStringLiteral("second.mdb"), &live.db());
        QVERIFY(second.Refused());
        // The refused copy never becomes a running thread, so there is nothing to wait for.
        QVERIFY(!second.isRunning());

        QVERIFY(runToEnd(first));
        QVERIFY(first.Succeeded());
        QVERIFY(!Backup::Running());
        QVERIFY(!QFile::exists(QDir(live.folder()).filePath(QStringLiteral("second.mdb"))));
        // A third copy shows that the refusal lasts only as long as the first one runs.
        Backup third(false, live.file(), QStringLiteral("third.mdb"), &live.db());
        QVERIFY(!third.Refused());
        QVERIFY(runToEnd(third));
        QVERIFY(third.Succeeded());
    }

    void cleanName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        // Slashes, backslashes, colons and control characters each become one "-", so the name
        // stays a single path component.
        QTest::newRow("date with slashes and colons") << "2012/08/09_14:30:05" << "2012-08-09_14-30-05";
        QTest::newRow("backslash") << "a\\b" << "a-b";
        QTest::newRow("control character") << "a\tb" << "a-b";
        // Blanks at the ends are removed, not replaced by "-".
        QTest::newRow("surrounding blanks") << "  名称  " << "名称";
        // A name that is already clean comes back unchanged, so cleaning it twice does no harm.
        QTest::newRow("ordinary") << "2012-08-09_14-30-05" << "2012-08-09_14-30-05";
    }
    void cleanName()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        QCOMPARE(Backup::CleanName(name), clean);
    }

    void loginHookCopiesAndWaits_data()
    {
        QTest::addColumn<bool>("sourceThere");
        QTest::newRow("database there") << true;
        QTest::newRow("source missing") << false;
    }
    void loginHookCopiesAndWaits()
    {
        QFETCH(bool, sourceThere);
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        // The installed function holds a reference to live, so the hook is cleared at the end of
        // the test, before live goes away.
        Backup::Install([&live] { return &live.db(); });
        ProgressCounter login;
        const QString source = sourceThere ? live.file() : QDir(live.folder()).filePath(QStringLiteral("none.mdb"));
        const QString target = QDir(live.folder()).filePath(QStringLiteral("dbbak/2012-08-09.mdb"));

        // The hook returns only after the copy has ended, with its success as the result; that is
        // why no runToEnd follows and Running() must already be false.
        QCOMPARE(loginHooks().backupFile(source, target, [&login](int maximum) { login.step(maximum); }),
                 sourceThere);

        QVERIFY(!Backup::Running());
        // With the source missing, neither a target file nor a progress call may appear.
        QCOMPARE(QFile::exists(target), sourceThere);
        QCOMPARE(login.calls > 0, sourceThere);
        loginHooks().backupFile = nullptr;
    }
};

QTEST_MAIN(TestBackup)
#include "test_backup.moc"

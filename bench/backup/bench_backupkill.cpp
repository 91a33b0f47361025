// Kill trials of backup and restore on a large database: copies killed at random moments, then what
// the next program start and the next backup leave behind. Targets: no temporary file left, the live
// database intact, the earlier backup readable. Size and kill counts: EMR_KILL_MB (300),
// EMR_KILL_BACKUPS (20), EMR_KILL_RESTORES (16).
#include "bench/support/benchfigure.h"
#include "core/backup/backup.h"
#include "core/backup/restore.h"
#include "core/schema/emrschema.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

namespace {

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The child: one copy from source to target in the program folder given, run to its end (or its kill).
int runCopy(const QString &folder, const QString &source, const QString &target)
{
    ProgramFolder::setPath(folder);
    Backup::RemoveLeftovers(folder); // what every program does at start
    Backup copy(true, source, target, nullptr);
    copy.SetShowResult(false);
    QEventLoop loop;
    QObject::connect(&copy, &QThread::finished, &loop, &QEventLoop::quit);
    if (!copy.Start())
        return 2;
    loop.exec();
    copy.wait();
    return copy.Succeeded() ? 0 : 1;
}

bool makeDatabase(const QString &file, int megabytes)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kill-trial"));
        db.setDatabaseName(file);
        QString error;
        ok = db.open() && EmrSchema::create(db, &error);
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral("create table filler (b blob)"))
             && q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                      "insert into filler select randomblob(1048576) from n")
                           .arg(megabytes));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kill-trial"));
    return ok;
}

QString check(const QString &file, const char *pragma)
{
    sqlite3 *db = Restore::OpenFile(file, SQLITE_OPEN_READWRITE);
    if (!db)
        return QStringLiteral("cannot open");
    sqlite3_stmt *statement = nullptr;
    QString result = QStringLiteral("failed");
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

struct Leftovers {
    int files = 0;
    qint64 bytes = 0;
};

Leftovers leftovers(const QStringList &folders)
{
    Leftovers found;
    for (const QString &folder : folders)
        for (const QFileInfo &file : QDir(folder).entryInfoList({Backup::TemporaryPrefix() + QLatin1Char('*')},
                                                                QDir::Files | QDir::Hidden)) {
            ++found.files;
            found.bytes += file.size();
        }
    return found;
}

// Starts a copy in a child and kills it after a random part of the time a whole copy takes.
bool killOne(const QString &program, const QStringList &arguments, qint64 wholeMs)
{
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForStarted())
        return false;
    const int delay = int(QRandomGenerator::global()->bounded(qMax<qint64>(wholeMs * 9 / 10, 20)));
    if (child.waitForFinished(delay))
        return false; // finished before the kill: not a kill trial
    child.kill();
    child.waitForFinished();
    return true;
}

qint64 timedRun(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(program, arguments);
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("copy"))
        return runCopy(args[2], args[3], args[4]);

    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString backups = folder + QStringLiteral("/dbbak");
    QDir().mkpath(backups);
    const QString live = folder + QStringLiteral("/emr.mdb");
    const QString earlier = backups + QStringLiteral("/earlier.mdb");
    const QString self = QCoreApplication::applicationFilePath();
    const int megabytes = envInt("EMR_KILL_MB", 300);
    if (!makeDatabase(live, megabytes)) {
        std::fprintf(stderr, "backup_kill: cannot make the database\n");
        return 1;
    }
    bench::reportInfo("backup_kill_database_mb", double(QFileInfo(live).size()) / (1024 * 1024), "MB");
    const QStringList backup{QStringLiteral("copy"), folder, live, backups + QStringLiteral("/new.mdb")};
    const QStringList restore{QStringLiteral("copy"), folder, earlier, live};
    const qint64 backupMs = timedRun(self, {QStringLiteral("copy"), folder, live, earlier});
    const qint64 restoreMs = timedRun(self, restore);
    bench::reportInfo("backup_kill_whole_backup_ms", double(backupMs), "ms");
    bench::reportInfo("backup_kill_whole_restore_ms", double(restoreMs), "ms");

    int backupKills = 0;
    int restoreKills = 0;
    for (int i = 0, wanted = envInt("EMR_KILL_BACKUPS", 20); backupKills < wanted && i < wanted * 3; ++i)
        backupKills += killOne(self, backup, backupMs) ? 1 : 0;
    for (int i = 0, wanted = envInt("EMR_KILL_RESTORES", 16); restoreKills < wanted && i < wanted * 3; ++i)
        restoreKills += killOne(self, restore, restoreMs) ? 1 : 0;
    const Leftovers killed = leftovers({folder, backups});
    bench::reportInfo("backup_kill_backups_killed", backupKills, "kills");
    bench::reportInfo("backup_kill_restores_killed", restoreKills, "kills");
    bench::reportInfo("backup_kill_leftover_files_after_kills", killed.files, "files");
    bench::reportInfo("backup_kill_leftover_mb_after_kills", double(killed.bytes) / (1024 * 1024), "MB");
    // A restore killed while it wrote the database leaves the database's hot journal, which the next
    // backup must roll back before it copies.
    bench::reportInfo("backup_kill_live_journal_after_kills", QFileInfo::exists(live + QStringLiteral("-journal")) ? 1 : 0,
                      "files");

    // The next start of a program, then its next backup; both remove what the kills left.
    QThread::sleep(1);
    const int nextBackup = QProcess::execute(self, backup);
    const Leftovers left = leftovers({folder, backups});
    bool ok = bench::reportFigure("backup_kill_leftover_files_after_next_start", left.files, "files", 0);
    ok = bench::reportFigure("backup_kill_next_backup_failed", nextBackup == 0 ? 0 : 1, "", 0) && ok;
    const bool liveSound = check(live, "PRAGMA integrity_check") == QLatin1String("ok");
    ok = bench::reportFigure("backup_kill_live_integrity_failed", liveSound ? 0 : 1, "", 0) && ok;
    const bool earlierSound = Restore::IsEmrDatabase(earlier) && check(earlier, "PRAGMA quick_check") == QLatin1String("ok");
    ok = bench::reportFigure("backup_kill_earlier_backup_unreadable", earlierSound ? 0 : 1, "", 0) && ok;
    return ok ? 0 : 1;
}

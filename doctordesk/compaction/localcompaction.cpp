/*
 * Backs up the database file, then compacts the live one with VACUUM over the caller's connection.
 * Run checks its conditions first and reaches the VACUUM only after a successful backup.
 */
#include "doctordesk/compaction/localcompaction.h"

#include "core/backup/backup.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "platform/programfolder.h"

#include <QEventLoop>
#include <QFile>

namespace {

// Backup is a QThread. The local event loop keeps the interface alive until it finishes, and
// wait() makes sure the thread has ended before copy is destroyed.
bool keepBackup(TDataBase &db, const QString &source, const QString &target)
{
    Backup copy(true, source, target, &db);
    copy.SetShowResult(false);
    QEventLoop loop;
    // Connected before Start: finished comes from the other thread and stays queued until
    // loop.exec runs, so even a very quick copy ends the loop.
    QObject::connect(&copy, &QThread::finished, &loop, &QEventLoop::quit);
    if (!copy.Start())
        return false;
    loop.exec();
    copy.wait();
    return copy.Succeeded();
}

}

QString LocalCompaction::FilePath()
{
    return ProgramFolder::file(QStringLiteral("emr.mdb"));
}

QString LocalCompaction::CopyPath()
{
    return ProgramFolder::file(QStringLiteral("emrzip.mdb"));
}

QString LocalCompaction::BackupPath()
{
    return ProgramFolder::file(QStringLiteral("emr.mdb.bak"));
}

LocalCompaction::Result LocalCompaction::Run(TDataBase &db)
{
    if (!QFile::exists(FilePath()))
        return Result::NoFile;
    // VACUUM cannot run inside a transaction; refused before the backup is touched.
    if (!db.isSqlite() || !db.isConnected() || db.InTransaction())
        return Result::Failed;
    if (QFile::exists(CopyPath()))
        QFile::remove(CopyPath());
    if (!keepBackup(db, FilePath(), BackupPath()))
        return Result::Failed;
    TQuery query;
    // Opened as a read, so that no transaction of the runner wraps it.
    db.ExecSqlQuiet(query, QStringLiteral("vacuum"), {}, true);
    return query.Failed() ? Result::Failed : Result::Done;
}

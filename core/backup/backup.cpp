#include "core/backup/backup.h"

#include "core/access/loginhooks.h"
#include "core/backup/restore.h"
#include "core/db/tdatabase.h"
#include "core/profile/programprofile.h"
#include "platform/messageservice.h"
#include "platform/placedfile.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <atomic>
#include <sqlite3.h>

namespace {

std::atomic<bool> copyRunning{false};

// When this program started (when the library was loaded): temporary files older than this belong
// to copies that can no longer be running.
const QDateTime programStart = QDateTime::currentDateTime();

// The same size as the copy's chunks: smaller files get one message at their start.
constexpr qint64 chunkBytes = 65536;
// Waits for a lock the program's own connection holds, up to ten seconds.
constexpr int lockWaitMs = 50;
constexpr int lockWaits = 200;

// The copy of this process that runs or ran last; set and read on the user-interface thread.
QPointer<Backup> &lastStarted()
{
    static QPointer<Backup> copy;
    return copy;
}

QString resultText(Restore::Result result)
{
    switch (result) {
    case Restore::Result::Done:
        return QStringLiteral("操作成功");
    case Restore::Result::InUse:
        return QStringLiteral("数据库正被其他程序使用，未能还原。请关闭其他程序后再试！");
    case Restore::Result::InTransaction:
        return QStringLiteral("数据库正在保存数据，未能还原。请稍候再试！");
    case Restore::Result::NotReconnected:
        return QStringLiteral("数据库已还原，但未能重新连接数据库。请关闭程序重新运行！");
    case Restore::Result::Failed:
        break;
    }
    return QStringLiteral("操作失败");
}

void showResult(const QString &caption, Restore::Result result)
{
    const bool plain = result == Restore::Result::Done || result == Restore::Result::Failed;
    MessageService::ask({caption, resultText(result),
                         plain ? MessageIcon::Information : MessageIcon::Warning, {MessageButton::Ok}});
}

QString inProgramFolder(const QString &path)
{
    return QDir::cleanPath(QDir(ProgramFolder::path()).absoluteFilePath(path));
}

}

Backup::Backup(bool CreateSuspended, const QString &source, const QString &target, TDataBase *live,
               QObject *parent)
    : QThread(parent), m_source(inProgramFolder(source)), m_target(inProgramFolder(target)), m_live(live)
{
    const QString caption = live ? live->profile().title : QString();
    connect(
        this, &Backup::Report, qApp,
        [this, caption](Restore::Result result) {
            if (m_showResult)
                showResult(caption, result);
        },
        Qt::BlockingQueuedConnection);
    if (!CreateSuspended)
        Start();
}

bool Backup::Start()
{
    bool idle = false;
    m_refused = !copyRunning.compare_exchange_strong(idle, true);
    if (m_refused)
        return false;
    lastStarted() = this;
    start();
    return true;
}

bool Backup::Running()
{
    return copyRunning.load();
}

void Backup::WaitForRunning()
{
    const QPointer<Backup> copy = lastStarted();
    if (!copy)
        return;
    QEventLoop loop;
    connect(copy, &QThread::finished, &loop, &QEventLoop::quit);
    if (copy->isRunning())
        loop.exec();
}

QString Backup::CleanName(const QString &name)
{
    QString clean = name.trimmed();
    for (QChar &c : clean)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    return clean;
}

QString Backup::TemporaryPrefix()
{
    return QStringLiteral(".emrcopy-");
}

int Backup::RemoveLeftovers(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList({TemporaryPrefix() + QLatin1Char('*')},
                                                  QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &file : files)
        if (file.lastModified() < programStart && QFile::remove(file.absoluteFilePath()))
            ++removed;
    return removed;
}

void Backup::Install(std::function<TDataBase *()> live)
{
    RemoveLeftovers(ProgramFolder::path());
    loginHooks().backupFile = [live](const QString &source, const QString &target,
                                     const std::function<void(int)> &progress) {
        Backup copy(true, source, target, live ? live() : nullptr);
        QEventLoop loop;
        connect(&copy, &QThread::finished, &loop, &QEventLoop::quit);
        if (progress)
            connect(&copy, &Backup::Progress, &loop, progress, Qt::BlockingQueuedConnection);
        if (!copy.Start())
            return false;
        loop.exec();
        copy.wait();
        return copy.Succeeded();
    };
}

void Backup::run()
{
    m_result = Execute();
    emit Report(m_result);
    copyRunning.store(false);
}

Restore::Result Backup::Execute()
{
    const bool restoring = Restore::IsLiveDatabase(m_target);
    const QFileInfo target(m_target);
    if (target.fileName().isEmpty() || !QDir().mkpath(target.absolutePath()))
        return Restore::Result::Failed;
    // Opened for writing where the file allows it (read-only otherwise), as every program opens it: a
    // writer killed half-way (a killed restore) left its hot journal beside the file, which only a
    // connection that may write rolls back; a read-only one cannot read the file at all then.
    sqlite3 *from = Restore::OpenFile(m_source, SQLITE_OPEN_READWRITE);
    if (!from)
        return Restore::Result::Failed;
    sqlite3_busy_timeout(from, lockWaitMs * lockWaits);

    // Created owner-only, and only renamed over the target once it is complete.
    RemoveLeftovers(target.absolutePath());
    PlacedFile written(m_target, TemporaryPrefix());
    bool copied = false;
    if (written.Create()) {
        if (sqlite3 *to = Restore::OpenFile(written.FileName(), SQLITE_OPEN_READWRITE)) {
            copied = copyPages(from, to);
            copied = sqlite3_close(to) == SQLITE_OK && copied;
        }
    }
    sqlite3_close(from);
    if (!copied)
        return Restore::Result::Failed;
    if (!restoring)
        return written.Place() ? Restore::Result::Done : Restore::Result::Failed;
    // A restore checks the very copy it puts in place, so a chosen file changed meanwhile cannot slip through.
    if (!Restore::IsEmrDatabase(written.FileName()))
        return Restore::Result::Failed;
    return replaceLive(written.FileName());
}

bool Backup::copyPages(sqlite3 *from, sqlite3 *to)
{
    if (QFileInfo(m_source).size() < chunkBytes)
        BackupProgress();
    sqlite3_backup *copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy)
        return false;
    sqlite3_stmt *pageSize = nullptr;
    int pagesPerStep = 16;
    if (sqlite3_prepare_v2(from, "PRAGMA page_size", -1, &pageSize, nullptr) == SQLITE_OK
        && sqlite3_step(pageSize) == SQLITE_ROW && sqlite3_column_int(pageSize, 0) > 0)
        pagesPerStep = std::max<int>(1, chunkBytes / sqlite3_column_int(pageSize, 0));
    sqlite3_finalize(pageSize);
    int result = SQLITE_OK;
    int waits = 0;
    while (result == SQLITE_OK) {
        result = sqlite3_backup_step(copy, pagesPerStep);
        if (result == SQLITE_OK || result == SQLITE_DONE) {
            BackupProgress();
        } else if ((result == SQLITE_BUSY || result == SQLITE_LOCKED) && ++waits <= lockWaits) {
            sqlite3_sleep(lockWaitMs);
            result = SQLITE_OK;
        }
    }
    return sqlite3_backup_finish(copy) == SQLITE_OK && result == SQLITE_DONE;
}

void Backup::BackupProgress()
{
    emit Progress(1);
}

Restore::Result Backup::replaceLive(const QString &written)
{
    Restore::Result result = Restore::Result::Failed;
    QMetaObject::invokeMethod(
        qApp, [&] { result = Restore::ReplaceLive(written, m_target, m_live); }, Qt::BlockingQueuedConnection);
    return result;
}

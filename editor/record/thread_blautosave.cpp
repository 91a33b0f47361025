/*
 * Saves versions of an open record's body at a fixed interval from a thread with its own database
 * connection. The loop in run waits for the interval, fetches the body from the receiver's thread
 * through takeBody, and lets cycle store it in one transaction. The two threads share a stop state
 * and a hand-over held by shared pointers, so a queued call can outlive the worker. Stopping is
 * cooperative: the flag is looked at before each step that would touch the page, and waits are cut
 * into short slices.
 */
#include "editor/record/thread_blautosave.h"

#include "core/db/outsidedatabase.h"
#include "core/db/sqlitefileuri.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QSqlDatabase>
#include <QVariant>
#include <QWaitCondition>

namespace {

// How long the worker waits at a time before it looks at its stop flag again.
constexpr int kSliceMs = 50;

// Qt finds connections by name, so the owner's address in hexadecimal keeps workers that exist at
// the same time apart: an owner at 0x7f10 gets blautosave_7f10.
QString connectionName(const void *owner)
{
    return QStringLiteral("blautosave_%1").arg(quintptr(owner), 0, 16);
}

// Registers the connection under the name even when opening then fails, so the caller has to close
// and remove it either way. The local handle ends with this function; later steps fetch the
// connection by name.
bool openOn(const QString &name, int kind, const ConnectionSettings &settings, const QString &file)
{
    QSqlDatabase db;
    if (kind == 1) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(settings.host());
        if (settings.port() > 0)
            db.setPort(settings.port());
        db.setDatabaseName(settings.Database);
        db.setUserName(settings.User);
        db.setPassword(settings.Password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else if (kind == 2) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(SqliteFileUri(file));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        return false;
    }
    return db.open();
}

// blzdbcsj of the settings row; -1 when it cannot be read.
int readInterval(const QSqlDatabase &connection)
{
    OutsideDatabase db(connection);
    TQuery query;
    db.ExecSqlQuiet(query, QStringLiteral("select BLZDBCSJ from Emr_Gconfig order by ID"));
    if (query.Failed())
        return -1;
    // No settings row gives 0, which CanConnect accepts as a working connection but run takes as
    // no autosave.
    return query.IsEmpty() ? 0 : query.Value(0).toInt();
}

// The worker's statements go with its connection, on the worker's thread.
void closeConnection(const QString &name)
{
    TQuery::ForgetPrepared(name);
    QSqlDatabase::database(name, false).close();
}

} // namespace

// Carries one body from the receiver's thread to the worker. The mutex guards ready and body;
// ready tells an empty body that was delivered from one that has not come yet.
struct thread_BlAutoSave::Handover {
    QMutex mutex;
    QWaitCondition done;
    bool ready = false;
    QByteArray body;
};

thread_BlAutoSave::thread_BlAutoSave(QObject *receiver, Source source, int recordNo)
    : m_receiver(receiver), m_source(std::move(source)), m_recordNo(recordNo), m_stop(std::make_shared<StopState>())
{
    // One clock for all workers, started by the first one constructed; being static, it outlives
    // every worker that reads it.
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    m_clock = [] { return steady.elapsed(); };
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

thread_BlAutoSave::~thread_BlAutoSave() = default;

void thread_BlAutoSave::SetConnection(int kind, const ConnectionSettings &settings, const QString &file)
{
    m_kind = kind;
    m_settings = settings;
    m_file = file;
}

bool thread_BlAutoSave::CanConnect(int kind, const ConnectionSettings &settings, const QString &file)
{
    const QString name = connectionName(&settings) + QStringLiteral("_probe");
    // The inner block ends the database handles before removeDatabase, which Qt requires to be
    // called with no handle of that connection left.
    bool ok = false;
    {
        ok = openOn(name, kind, settings, file) && readInterval(QSqlDatabase::database(name, false)) >= 0;
        closeConnection(name);
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void thread_BlAutoSave::Stop()
{
    // Taking the lock lets a post in progress finish first. Once this returns no new call is
    // posted to the receiver, and one already queued sees the flag and leaves.
    QMutexLocker lock(&m_stop->postLock);
    m_stop->stopped = true;
}

bool thread_BlAutoSave::Stopped() const
{
    return m_stop->stopped;
}

void thread_BlAutoSave::run()
{
    const QString name = connectionName(this);
    {
        if (openOn(name, m_kind, m_settings, m_file)) {
            const int minutes = readInterval(QSqlDatabase::database(name, false));
            // Widened before multiplying, since an int would overflow above 35791 minutes; 5
            // minutes give 300000 ms. The interval is read once, so a changed setting reaches only
            // workers started later.
            const qint64 interval = qint64(minutes) * 60000;
            qint64 lastTick = m_clock();
            while (minutes > 0 && !m_stop->stopped) {
                const qint64 now = m_clock();
                if (now - lastTick >= interval) {
                    const QByteArray body = takeBody();
                    // A stop makes takeBody return an empty body, which must not be stored as a
                    // version.
                    if (m_stop->stopped)
                        break;
                    if (cycle(name, body))
                        emit versionWritten(m_recordNo);
                    // Set after a failed cycle too, so the next try waits a whole interval. It
                    // takes the time from before the cycle, so the writing does not push later
                    // saves back.
                    lastTick = now;
                }
                // Sleeps in slices so that a stop is noticed within about 50 ms: a poll of 120 ms
                // sleeps 50, 50 and 20.
                for (int waited = 0; waited < m_pollMs && !m_stop->stopped; waited += kSliceMs)
                    msleep(qMin(kSliceMs, m_pollMs - waited));
            }
        }
        closeConnection(name);
    }
    QSqlDatabase::removeDatabase(name);
}

QByteArray thread_BlAutoSave::takeBody()
{
    auto handover = std::make_shared<Handover>();
    const auto stop = m_stop;
    const Source source = m_source;
    // The page stops its worker before it goes away, on the thread the call runs on, so a call
    // that arrives after the stop, or for a page already gone, does nothing.
    {
        QMutexLocker post(&stop->postLock);
        if (stop->stopped)
            return {};
        // Queued, so the source runs in the receiver's event loop. The lambda holds shared
        // pointers and a copy of the source instead of the worker, which may be gone by then.
        QMetaObject::invokeMethod(
            m_receiver,
            [handover, stop, source] {
                if (stop->stopped)
                    return;
                QByteArray body = source();
                QMutexLocker lock(&handover->mutex);
                handover->body = std::move(body);
                handover->ready = true;
                handover->done.wakeAll();
            },
            Qt::QueuedConnection);
    }
    QMutexLocker lock(&handover->mutex);
    while (!handover->ready) {
        if (stop->stopped)
            return {};
        // Waits with a time limit because a stop does not wake the condition, and a call dropped
        // with its receiver never sets ready.
        handover->done.wait(&handover->mutex, kSliceMs);
    }
    return handover->body;
}

bool thread_BlAutoSave::cycle(const QString &connection, const QByteArray &body)
{
    OutsideDatabase db(QSqlDatabase::database(connection, false));
    TQuery query;
    // The time comes from the database in whole seconds, so versions written to one server from
    // several machines share its clock.
    db.ExecSqlQuiet(query, m_kind == 2 ? QStringLiteral("select datetime('now', 'localtime') as mytime")
                                       : QStringLiteral("select localtimestamp(0) as mytime"));
    if (query.Failed() || query.IsEmpty())
        return false;
    QDateTime now = query.Value(0).toDateTime();
    // For a driver that hands the time over as text which does not convert directly.
    if (!now.isValid())
        now = QDateTime::fromString(query.Value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const SqlParams record{{QStringLiteral(":blno"), m_recordNo}};
    db.ExecSqlQuiet(query, QStringLiteral("select count(*) from Emr_BLBCLIST where blno = :blno"), record);
    if (query.Failed() || query.IsEmpty())
        return false;
    const int versions = query.Value(0).toInt();
    // The oldest version goes and the new one is added, so the order of writing stays in the keys
    // even for versions of one second.
    SqlSession::Transaction transaction(db);
    if (!transaction.Active())
        return false;
    // With 10 versions one goes and one comes, which leaves 10; with 9 nothing is deleted. Commit
    // is reached only when both statements succeeded.
    if (versions >= MaxVersions) {
        db.ExecSqlQuiet(query,
                        QStringLiteral("delete from Emr_BLBCLIST where id = "
                                       "(select id from Emr_BLBCLIST where blno = :blno order by bcsj, id limit 1)"),
                        record, false);
        if (query.Failed())
            return false;
    }
    db.ExecSqlQuiet(query, QStringLiteral("insert into Emr_BLBCLIST (blno, rvfdate, bcsj) values (:blno, :body, :time)"),
                    {{QStringLiteral(":blno"), m_recordNo},
                     {QStringLiteral(":body"), body},
                     {QStringLiteral(":time"), TDataBase::DateTimeValue(db.connection(), now)}},
                    false);
    if (query.Failed())
        return false;
    return transaction.Commit();
}

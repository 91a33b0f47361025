/*
 * Produces real concurrency on the PostgreSQL server. OtherSeat runs statements in a transaction
 * on its own thread and signals a semaphore before it holds the transaction open, while BothSeats
 * lets two threads meet at a counter before each runs the callback.
 */
#include "tests/support/otherseat.h"

#include "core/db/tdatabase.h"

#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <atomic>

OtherSeat::OtherSeat(const ConnectionSettings &settings, const QStringList &statements, int holdMs)
{
    QSemaphore ran;
    m_thread = std::thread([&ran, settings, statements, holdMs] {
        {
            // Qt ties a connection to the thread that created it, so it is opened, used and
            // removed inside this lambda.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other-seat"));
            db.setHostName(settings.host());
            if (settings.port() > 0)
                db.setPort(settings.port());
            db.setDatabaseName(settings.Database);
            db.setUserName(settings.User);
            db.setPassword(settings.Password);
            if (db.open() && db.transaction()) {
                for (const QString &statement : statements)
                    QSqlQuery(db).exec(statement);
                ran.release();
                QThread::msleep(holdMs);
                db.commit();
            } else {
                // Released on failure too, or the constructor would wait in acquire() forever.
                ran.release();
            }
            db.close();
        }
        // The block above has ended, so no handle or query still uses the connection when it is
        // removed.
        QSqlDatabase::removeDatabase(QStringLiteral("other-seat"));
    });
    ran.acquire();
}

OtherSeat::~OtherSeat()
{
    join();
}

void OtherSeat::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool BothSeats(const ConnectionSettings &settings, const std::function<void(TDataBase &db, int seat)> &seat)
{
    std::atomic<int> ready{0};
    std::atomic<int> connected{0};
    const auto run = [&](int number) {
        auto db = TDataBase::Create(1, settings);
        const bool open = db->Connect(1);
        connected += open ? 1 : 0;
        // Counted even after a failed Connect, or the other thread would spin forever; a seat that
        // did connect still runs its callback.
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        if (!open)
            return;
        seat(*db, number);
        db->Close();
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    return connected.load() == 2;
}

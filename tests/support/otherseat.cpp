#include "tests/support/otherseat.h"

#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

OtherSeat::OtherSeat(const ConnectionSettings &settings, const QStringList &statements, int holdMs)
{
    QSemaphore ran;
    m_thread = std::thread([&ran, settings, statements, holdMs] {
        {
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
                ran.release();
            }
            db.close();
        }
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

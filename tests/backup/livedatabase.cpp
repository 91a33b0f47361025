/*
 * Gives the backup tests a doctordesk database to copy and restore, with one hospital name as the
 * marker that shows which state a file holds. The marker is changed and read through the data
 * module's connection, or read by hospitalIn through a separate one. The helpers at the end count
 * a copy's progress and wait for its thread while events keep running.
 */
#include "tests/backup/livedatabase.h"

#include "core/backup/backup.h"
#include "core/config/configmanage.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "platform/programfolder.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

// m_folder is initialised from m_fixture, so the fixture has to stay declared first.
LiveDatabase::LiveDatabase(MessageButton answer)
    : m_fixture(QStringLiteral("sqlite"), QStringLiteral("doctordesk"), ProgramFixture::NoSkin, answer),
      m_folder(m_fixture.database().folder())
{
    if (m_fixture.isValid())
        m_fixture.closeOwnConnection();
}

LiveDatabase::~LiveDatabase() = default;

bool LiveDatabase::isValid() const
{
    return m_fixture.isValid();
}

QString LiveDatabase::folder() const
{
    return m_folder;
}

QString LiveDatabase::file() const
{
    return ProgramFolder::file(QStringLiteral("emr.mdb"));
}

TDataBase &LiveDatabase::db()
{
    return m_fixture.moduleDb();
}

bool LiveDatabase::exec(const QString &statement, const SqlParams &params)
{
    TQuery query;
    db().ExecSql(query, statement, params, false);
    return !query.Failed();
}

QVariant LiveDatabase::value(const QString &statement, const SqlParams &params)
{
    return TestDatabase::valueOf(db(), statement, params);
}

QString LiveDatabase::hospital()
{
    return value(QStringLiteral("select hospital from EMR_HOSPITALSET where id = 1")).toString();
}

bool LiveDatabase::setHospital(const QString &name)
{
    return exec(QStringLiteral("update EMR_HOSPITALSET set hospital = :name where id = 1"), {{QStringLiteral(":name"), name}});
}

bool LiveDatabase::makeFile(const QString &path, int blobBytes, const QString &table)
{
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        // The inner block ends the database and query objects before removeDatabase, which would
        // otherwise find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            // A table name cannot be a bound parameter, so it is put into the text. The table must
            // not exist yet, but the file may.
            ok = query.exec(QStringLiteral("create table %1 (b blob)").arg(table))
                 && query.prepare(QStringLiteral("insert into %1 (b) values (:b)").arg(table));
            query.bindValue(QStringLiteral(":b"), QByteArray(blobBytes, 'x'));
            ok = ok && query.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString LiveDatabase::hospitalIn(const QString &file)
{
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    QString hospital;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Read-only, so a missing file is not created; the result is then an empty string.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select hospital from EMR_HOSPITALSET where id = 1")) && query.next())
                hospital = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return hospital;
}

void ProgressCounter::follow(Backup &copy)
{
    // The copy's thread blocks until step has run in the counter's thread, which therefore has to
    // keep processing events.
    connect(&copy, &Backup::Progress, this, &ProgressCounter::step, Qt::BlockingQueuedConnection);
}

bool runToEnd(Backup &copy)
{
    if (copy.isFinished())
        return true;
    QSignalSpy finished(&copy, &QThread::finished);
    // Checked again because the copy may have finished before the spy was connected, and wait
    // would then sit out its 30 seconds.
    return copy.isFinished() || finished.wait(30000);
}

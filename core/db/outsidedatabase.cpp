/*
 * Manages one connection to an outside database, either opened under a private name or borrowed
 * from another object. Each way of opening or holding starts with Close, and m_own records whether
 * Close must remove the connection or merely let go of it.
 */
#include "core/db/outsidedatabase.h"

#include "core/db/outsideconnection.h"
#include "core/db/tquery.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUrl>
#include <QUuid>

OutsideDatabase::OutsideDatabase()
    : m_name(QStringLiteral("emr-outside-") + QUuid::createUuid().toString(QUuid::Id128))
{
}

OutsideDatabase::OutsideDatabase(const QSqlDatabase &held) : OutsideDatabase()
{
    m_db = held;
}

OutsideDatabase::~OutsideDatabase()
{
    Close();
}

bool OutsideDatabase::Open(const QString &driver, const ConnectionSettings &settings, QString *error)
{
    Close();
    // Set before the attempt, so that Close also removes a connection that failed to open.
    m_own = true;
    return OpenOutsideConnection(m_db, m_name, driver, settings, error);
}

bool OutsideDatabase::OpenConnectString(const QString &connectString, QString *error)
{
    Close();
    m_own = true;
    return OpenOutsideConnectString(m_db, m_name, connectString, error);
}

bool OutsideDatabase::OpenFile(const QString &path, FileAccess access, QString *error)
{
    Close();
    m_own = true;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    const bool readOnly = access == FileAccess::ReadOnly;
    m_db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY")
                                    : QStringLiteral("QSQLITE_OPEN_URI"));
    // The path is percent-encoded so that a '?' or '#' in a file name is not read as part of the
    // URI; mode=rw opens for writing but does not create.
    m_db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                         + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    if (m_db.open())
        return true;
    // The error text is read before Close, which empties m_db.
    if (error)
        *error = m_db.lastError().text();
    Close();
    return false;
}

void OutsideDatabase::Hold(const QSqlDatabase &held)
{
    Close();
    m_db = held;
}

void OutsideDatabase::Close()
{
    if (InTransaction())
        m_db.rollback();
    forgetTransactions();
    if (m_own)
        CloseOutsideConnection(m_db, m_name);
    // For a held connection this drops just the copy, and the holder's connection stays open.
    m_db = QSqlDatabase();
    m_own = false;
}

bool OutsideDatabase::isOpen() const { return m_db.isOpen(); }

QSqlDatabase OutsideDatabase::connection() const { return m_db; }

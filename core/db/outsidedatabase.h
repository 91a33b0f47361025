#pragma once

#include "core/db/connectionsettings.h"
#include "core/db/sqlsession.h"

#include <QSqlDatabase>
#include <QString>

// A connection to a database outside the suite's own (HIS, interface configuration, laboratory,
// imaging, an exchange file), with the runner, transactions and savepoints of every connection. ExecSql shows
// preparing and opening errors ("提示") and gives execution errors to the caller silently;
// ExecSqlQuiet shows nothing.
//
// The object either opens a connection of its own under a private name, closed and removed with it,
// or works on a connection that another object holds open (the data module's HIS link).
class OutsideDatabase : public SqlSession {
public:
    OutsideDatabase();
    explicit OutsideDatabase(const QSqlDatabase &held);
    ~OutsideDatabase() override;

    // Opens a connection of its own as OpenOutsideConnection and OpenOutsideConnectString do,
    // replacing any connection the object had. False with *error set, the password never in it.
    bool Open(const QString &driver, const ConnectionSettings &settings, QString *error);
    bool OpenConnectString(const QString &connectString, QString *error);
    // Opens an existing SQLite file of its own by its path (never creating it): read-only, or for
    // reading and writing. False, closed, when the file cannot be opened, with *error (when given)
    // set to the driver's text.
    enum class FileAccess { ReadOnly, ReadWrite };
    bool OpenFile(const QString &path, FileAccess access, QString *error = nullptr);
    // Works on a connection that another object holds open, in place of any connection the object had.
    void Hold(const QSqlDatabase &held);
    // Closes a connection of its own; lets go of a held one.
    void Close();
    bool isOpen() const;

    QSqlDatabase connection() const override;

private:
    QString m_name;
    QSqlDatabase m_db;
    bool m_own = false;
};

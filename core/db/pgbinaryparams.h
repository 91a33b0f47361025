#pragma once

#include "core/db/sqlstatement.h"

#include <QByteArray>
#include <QMetaType>
#include <QSet>
#include <QString>

class QSqlDatabase;

// Bytes for a bytea column of PostgreSQL, sent as a binary parameter: the server takes them as they
// are, where Qt's driver would send them as hex text of twice their size for the server to parse and
// decode. Made by PgBinaryParams::Bytea only.
struct PgBinaryBytes {
    QByteArray bytes;
};
Q_DECLARE_METATYPE(PgBinaryBytes)

namespace PgBinaryParams {

// The lower-case names of the bytea columns of table on db; none on any other database. Asks the
// server with a statement of its own: call it outside a transaction.
QSet<QString> ByteaColumns(const QSqlDatabase &db, const QString &table);

// The value to bind for bytes going into a bytea column by an executed statement (an insert or an
// update): marked binary on a PostgreSQL connection, the bytes themselves elsewhere and when null.
QVariant Bytea(const QSqlDatabase &db, const QByteArray &bytes);

// Whether a parameter is marked binary: TQuery then executes the statement through Execute.
bool Carries(const SqlParams &params);

struct Outcome {
    bool ok = false;
    int rowsAffected = -1;
    QString error;      // the server's message when it failed
    QString nativeCode; // its SQLSTATE
    bool beforeRunning = false; // refused as a prepare is: the statement made no sense to the server
};

// Executes statement on db's PostgreSQL connection in one round trip: the marked values go as binary
// bytea parameters, every other value in place of its placeholder as the literal Qt's driver binds
// for it, so that what is stored is what a prepared QSqlQuery stores.
Outcome Execute(const QSqlDatabase &db, const QString &statement, const SqlParams &params);

} // namespace PgBinaryParams

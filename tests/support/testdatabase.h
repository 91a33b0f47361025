#pragma once

#include "core/db/connectionsettings.h"
#include "core/db/sqlstatement.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QTemporaryDir>
#include <memory>

class TDataBase;

// A fresh, empty database of one back end for one test, connected through the dialect object of
// that back end:
//  "sqlite"      a file "emr.mdb" in a private temporary folder, which becomes the program folder;
//  "postgresql"  a database emr_t_<random> on the server named by EMR_TEST_PG
//                ("host=... port=... user=..."), dropped again at the end.
// Database tests are data-driven over the back ends:
//     void x_data() { TestDatabase::addBackendRows(); }
//     void x() { TestDatabase t; QVERIFY2(t.isValid(), qPrintable(t.error())); ... t.db() ... }
// PostgreSQL rows are left out when EMR_TEST_PG is unset or the server cannot be reached, unless
// EMR_REQUIRE_PG=1, which makes that a test failure.
class TestDatabase {
public:
    enum class Schema {
        Full, // every table of the suite (EmrSchema::create)
        None  // no tables; the test creates what it needs
    };

    // Adds the column "backend" (QString) and one row per available back end.
    static void addBackendRows();
    // For tables with further columns: add the column "backend" first, then rows per name of
    // backendNames() (the row name should contain it).
    static void addBackendColumn();
    static QStringList backendNames();
    // The back ends whose settings are given (the server's through EMR_TEST_PG), for the benchmarks:
    // a server that is set but cannot be reached then fails its figures rather than dropping them.
    static QStringList configuredBackendNames();

    // The back end of the current data row (column "backend").
    explicit TestDatabase(Schema schema = Schema::Full);
    TestDatabase(const QString &backend, Schema schema);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const;
    QString error() const;
    QString backend() const;
    bool isSqlite() const;

    TDataBase &db();                          // connected: kind 2 (SQLite) or kind 1 (PostgreSQL)
    QSqlDatabase connection() const;          // its main connection
    QString folder() const;                   // the program folder of this test
    ConnectionSettings settings() const;      // for the server: host,port / database / user
    int kind() const;                         // the connection kind used: 2 or 1

    // Runs one set-up statement on the main connection; false (with error() set) on failure.
    bool exec(const QString &statement, const SqlParams &params = {});
    // The first column of the first row a query gives through db(); null without a row.
    QVariant value(const QString &statement, const SqlParams &params = {});
    // The same through another database object.
    static QVariant valueOf(TDataBase &db, const QString &statement, const SqlParams &params = {});
    // The first column of the first row as a number, for "select count(*) ...": 0 without a row,
    // -1 when the statement failed.
    int count(const QString &statement, const SqlParams &params = {});
    // The first column of the first row a query gives on a connection of its own (values bound in
    // order): null without a row, the text "<failed: …>" (and a warning) when the query failed.
    static QVariant valueOn(const QSqlDatabase &connection, const QString &statement, const QVariantList &values = {});
    // Every row a query gives through db(), its columns' texts joined by "|".
    QStringList rows(const QString &statement, const SqlParams &params = {});

    // Drops the database object (closing its connections); db() is invalid afterwards. The database
    // itself stays until the fixture ends.
    void closeDatabase();

    // Settings of the PostgreSQL server in EMR_TEST_PG; false when it is unset.
    static bool serverSettings(ConnectionSettings *settings);

private:
    bool createSqlite(Schema schema);
    bool createServer(Schema schema);
    bool applySchema(QSqlDatabase &db, Schema schema);

    QString m_backend;
    QTemporaryDir m_dir;
    QString m_serverDatabase;
    ConnectionSettings m_settings;
    std::unique_ptr<TDataBase> m_db;
    QString m_error;
};

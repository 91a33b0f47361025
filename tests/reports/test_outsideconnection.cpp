/*
 * Opens outside databases through OpenOutsideConnection and checks both the result and what a
 * failed attempt leaves behind. The SQLite test builds a real file in the temporary program
 * folder, while the password test needs a reachable PostgreSQL server. The folder lives as long as
 * the test object; init points the program at it and resets the configuration before each test.
 */
#include "core/config/configmanage.h"
#include "core/db/outsideconnection.h"
#include "platform/programfolder.h"
#include "platform/secretbox.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The one way to an outside database: SQLite files only when they exist, server settings through
// the driver's setters, protected or plain passwords, and no password in an error text.
class TestOutsideConnection : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        ProgramFolder::setPath(m_dir.path());
        ResetConfiguration();
    }
    void sqliteFile()
    {
        {
            QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "maker");
            file.setDatabaseName(m_dir.filePath("lis.db"));
            QVERIFY(file.open());
            QVERIFY(QSqlQuery(file).exec("create table t (a integer)"));
            file.close();
        }
        // The block above has ended, so no handle or query still uses the connection; Qt warns
        // when one in use is removed.
        QSqlDatabase::removeDatabase("maker");
        QSqlDatabase db;
        QString error;
        QVERIFY2(OpenOutsideConnection(db, "outside", "QSQLITE", {QString(), "lis.db", QString(), QString()}, &error),
                 qPrintable(error));
        QVERIFY(QSqlQuery(db).exec("select a from t"));
        QVERIFY(!OpenOutsideConnection(db, "outside", "QSQLITE", {QString(), "missing.db", QString(), QString()}, &error));
        // SQLite creates an absent file when it opens one, so the refusal has to come before the
        // driver's open.
        QVERIFY(!QFile::exists(m_dir.filePath("missing.db")));
        QVERIFY(!OpenOutsideConnection(db, "outside", "NOSUCHDRIVER", {}, &error));
        QVERIFY(!error.isEmpty());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("outside");
    }
    void passwordNeverInError_data()
    {
        QTest::addColumn<bool>("protectedForm");
        QTest::newRow("plain") << false;
        QTest::newRow("protected") << true;
    }
    void passwordNeverInError()
    {
        QFETCH(bool, protectedForm);
        ConnectionSettings server;
        if (!TestDatabase::serverSettings(&server)) {
            // With EMR_REQUIRE_PG set to 1, a run that must cover PostgreSQL fails here instead of
            // skipping.
            if (qgetenv("EMR_REQUIRE_PG") == "1")
                QFAIL("EMR_TEST_PG unset");
            QSKIP("no PostgreSQL");
        }
        const QString secret = QStringLiteral("Geheim-4711");
        server.Database = QStringLiteral("emr_no_such_database");
        server.Password = protectedForm ? SecretBox::protect(secret) : secret;
        if (protectedForm)
            QVERIFY(SecretBox::isProtected(server.Password));
        QSqlDatabase db;
        QString error;
        QVERIFY(!OpenOutsideConnection(db, "outside_pg", "QPSQL", server, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains(secret));
        // Both rows must end with the plain password on the handle, so the protected form is
        // unwrapped before the driver gets it.
        QCOMPARE(db.password(), secret);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("outside_pg");
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestOutsideConnection)
#include "test_outsideconnection.moc"

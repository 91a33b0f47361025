#include "core/db/outsidedatabase.h"
#include "core/db/outsideconnection.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTest>
#include <memory>

// The connections to outside databases run statements, transactions and savepoints as the suite's
// own database does, on both back ends.
class TestOutsideDatabase : public QObject {
    Q_OBJECT

private:
    // An outside connection of its own to the fixture's database (the file of the program folder,
    // or the server database).
    static bool openOn(TestDatabase &t, OutsideDatabase &outside, QString *error)
    {
        ConnectionSettings settings = t.settings();
        if (t.isSqlite())
            settings.Database = QStringLiteral("emr.mdb");
        return outside.Open(t.isSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), settings, error);
    }

    // The table t_item with the row 1a in the fixture's database, and outside open on it.
    static bool prepare(TestDatabase &t, OutsideDatabase &outside, QString *error)
    {
        if (!t.exec("create table t_item (id integer primary key, name varchar(50))")
            || !t.exec("insert into t_item (id, name) values (1, 'a')")) {
            *error = t.error();
            return false;
        }
        return openOn(t, outside, error);
    }

    static QStringList rows(SqlSession &db)
    {
        TQuery q;
        db.ExecSql(q, "select id, name from t_item order by id");
        QStringList found;
        for (q.First(); !q.Eof(); q.Next())
            found << q.AsString("id") + q.AsString("name");
        return found;
    }

private slots:
    void init() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }

    // A rejected row taken back behind a savepoint leaves the transaction usable (PostgreSQL aborts
    // it otherwise); a failure outside any part refuses the commit.
    void partsOfATransaction_data() { TestDatabase::addBackendRows(); }
    void partsOfATransaction()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        OutsideDatabase db;
        QString error;
        QVERIFY2(prepare(t, db, &error), qPrintable(error));
        MessageRecorder messages;
        TQuery q;
        {
            SqlSession::Transaction transaction(db);
            QVERIFY(transaction.Active());
            {
                SqlSession::Savepoint part(db);
                QVERIFY(part.Active());
                db.ExecSql(q, "insert into t_item (id, name) values (2, 'b')", {}, false);
                db.ExecSql(q, "insert into t_item (id, name) values (1, 'x')", {}, false);
                QVERIFY(q.Failed());
                QVERIFY(q.UniqueViolation());
                QVERIFY(db.LastFailed());
                QVERIFY(!part.Release());
            }
            {
                SqlSession::Savepoint part(db);
                db.ExecSql(q, "insert into t_item (id, name) values (3, 'c')", {}, false);
                QVERIFY(part.Release());
            }
            db.ExecSql(q, "insert into t_item (id, name) values (4, 'd')", {}, false);
            QVERIFY(!q.Failed());
            QVERIFY(transaction.Commit());
        }
        QCOMPARE(rows(db), (QStringList{"1a", "3c", "4d"}));
        {
            SqlSession::Transaction transaction(db);
            db.ExecSql(q, "insert into t_item (id, name) values (5, 'e')", {}, false);
            db.ExecSqlQuiet(q, "insert into t_item (id, name) values (1, 'y')", {}, false);
            QVERIFY(q.Failed());
            QVERIFY(!transaction.Commit());
        }
        QVERIFY(!db.InTransaction());
        QCOMPARE(rows(t.db()), (QStringList{"1a", "3c", "4d"}));
        // Execution errors are the caller's to tell.
        QCOMPARE(messages.count(), 0);
    }

    // What each runner shows of a failure: a statement that cannot be prepared gives "提示" on
    // ExecSql, an execution error nothing; ExecSqlQuiet shows nothing at all.
    void messages_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QStringList>("captions");
        for (const QString &backend : TestDatabase::backendNames()) {
            const QByteArray b = backend.toUtf8();
            QTest::newRow(b + " broken") << backend << "selec id from t_item" << false << QStringList{"提示"};
            QTest::newRow(b + " broken, quiet") << backend << "selec id from t_item" << true << QStringList{};
            QTest::newRow(b + " missing table") << backend << "select id from t_none" << false << QStringList{"提示"};
            QTest::newRow(b + " duplicate") << backend << "insert into t_item (id) values (1)" << false
                                            << QStringList{};
            QTest::newRow(b + " duplicate, quiet") << backend << "insert into t_item (id) values (1)" << true
                                                   << QStringList{};
        }
    }
    void messages()
    {
        QFETCH(QString, statement);
        QFETCH(bool, quiet);
        QFETCH(QStringList, captions);
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        OutsideDatabase db;
        QString error;
        QVERIFY2(prepare(t, db, &error), qPrintable(error));
        MessageRecorder messages;
        TQuery q;
        const bool opens = statement.startsWith("sel");
        const int count = quiet ? db.ExecSqlQuiet(q, statement, {}, opens) : db.ExecSql(q, statement, {}, opens);
        QCOMPARE(count, 0);
        QVERIFY(q.Failed());
        QVERIFY(db.LastFailed());
        QVERIFY(!db.LastError().isEmpty());
        QCOMPARE(messages.captions(), captions);
        db.ExecSql(q, "select id from t_item");
        QVERIFY(!db.LastFailed());
        QVERIFY(db.LastError().isEmpty());
    }

    // A connection of its own goes with the object; a held connection stays open for its holder, and
    // a transaction on it commits there.
    void ownAndHeldConnections_data() { TestDatabase::addBackendRows(); }
    void ownAndHeldConnections()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table t_item (id integer primary key, name varchar(50))"));
        QVERIFY(t.exec("insert into t_item (id, name) values (1, 'a')"));
        const QStringList before = QSqlDatabase::connectionNames();
        QString error;
        {
            auto own = std::make_unique<OutsideDatabase>();
            QVERIFY(!own->isOpen());
            QVERIFY2(openOn(t, *own, &error), qPrintable(error));
            QVERIFY(own->isOpen());
            QCOMPARE(own->isSqlite(), t.isSqlite());
            QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 1);
            QCOMPARE(rows(*own), QStringList{"1a"});
            {
                OutsideDatabase other(own->connection());
                TQuery q;
                SqlSession::Transaction transaction(other);
                other.ExecSql(q, "insert into t_item (id, name) values (2, 'b')", {}, false);
                QVERIFY(transaction.Commit());
            }
            QVERIFY(own->isOpen());
            QCOMPARE(rows(*own), (QStringList{"1a", "2b"}));
            own.reset();
            QCOMPARE(QSqlDatabase::connectionNames(), before);
        }
        // A file that is not there is not made.
        OutsideDatabase missing;
        if (t.isSqlite()) {
            QVERIFY(!missing.Open(QStringLiteral("QSQLITE"), {QString(), QStringLiteral("none.mdb"), {}, {}}, &error));
            QVERIFY(!error.isEmpty());
            QVERIFY(!missing.isOpen());
            const QString none = QDir(t.folder()).filePath("none.br");
            QVERIFY(!missing.OpenFile(none, OutsideDatabase::FileAccess::ReadWrite));
            QVERIFY(!QFile::exists(none));
            // A file opened for reading refuses writes; one opened for writing takes them.
            const QString file = QDir(t.folder()).filePath("emr.mdb");
            OutsideDatabase reading;
            QVERIFY(reading.OpenFile(file, OutsideDatabase::FileAccess::ReadOnly));
            TQuery q;
            reading.ExecSqlQuiet(q, "insert into t_item (id, name) values (3, 'c')", {}, false);
            QVERIFY(q.Failed());
            QCOMPARE(rows(reading), (QStringList{"1a", "2b"}));
            OutsideDatabase writing;
            QVERIFY(writing.OpenFile(file, OutsideDatabase::FileAccess::ReadWrite));
            writing.ExecSqlQuiet(q, "insert into t_item (id, name) values (3, 'c')", {}, false);
            QVERIFY(!q.Failed());
            QCOMPARE(rows(reading), (QStringList{"1a", "2b", "3c"}));
        }
    }
};

QTEST_MAIN(TestOutsideDatabase)
#include "test_outsidedatabase.moc"

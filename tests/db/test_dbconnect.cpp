/*
 * Drives TDataBase through connecting, refusing to connect, reconnecting and its second
 * connection, and OutsideDatabase on a connection opened elsewhere. A typical test prepares a
 * folder or server settings, creates a MessageRecorder, calls Connect, then compares the result,
 * the kind and the recorded messages. The current profile, the program folder, Qt's connection
 * names and the environment are shared by the whole process. They must therefore be set before the
 * Connect that depends on them, and a recorder only speaks for calls made after it exists.
 */
#include "core/datamodule/tdmod.h"
#include "core/db/outsidedatabase.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "platform/programfolder.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Connecting by kind, and the second connection.
class TestDbConnect : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row, so a row that switched to nursedesk
    // cannot pass that profile on, even when a failed check ended it early.
    void init() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }
    void cleanup() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }

    void kindsThatConnectNothing_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("kind");
        QTest::newRow("kind 3") << "doctordesk" << 3;
        QTest::newRow("kind -1") << "nursedesk" << -1;
        // Kind 0 depends on the profile: refused here under doctordesk, it connects under
        // nursedesk in localInstance.
        QTest::newRow("kind 0 outside nursedesk") << "doctordesk" << 0;
    }
    void kindsThatConnectNothing()
    {
        QFETCH(QString, program);
        QFETCH(int, kind);
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        MessageRecorder messages;
        std::unique_ptr<TDataBase> db = TDataBase::Create(kind, {}, TDMod::ProgramContext());
        QVERIFY(!db->Connect(kind));
        QCOMPARE(messages.count(), 0);
        // The object was created with the requested kind, yet kind() reports -1 after the refusal,
        // so it tells what is connected and not what was asked for.
        QCOMPARE(db->kind(), -1);
        QVERIFY(!db->isConnected());
        TQuery q;
        // A count of 0 is also what an empty result gives; only Failed() shows that the statement
        // did not run.
        QCOMPARE(db->ExecSql(q, "select 1 as one"), 0);
        QVERIFY(q.Failed());
    }

    void missingFile()
    {
        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        MessageRecorder messages;
        std::unique_ptr<TDataBase> db = TDataBase::Create(2, {}, TDMod::ProgramContext());
        QVERIFY(!db->Connect(2));
        QCOMPARE(messages.texts(), QStringList{"无法找到系统所需的数据库文件，系统即将退出！"});
        // SQLite by default creates a file that it is told to open and cannot find, so a refused
        // Connect has to be checked for leaving an empty database behind.
        QVERIFY(!QFile::exists(dir.filePath("emr.mdb")));
        QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void fileThatIsNoDatabase_data()
    {
        QTest::addColumn<QString>("content"); // "text", "empty" or "other" (an SQLite file of another program)
        QTest::newRow("text file") << "text";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("SQLite file without EMR_YHB") << "other";
    }
    void fileThatIsNoDatabase()
    {
        QFETCH(QString, content);
        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        const QString path = dir.filePath("emr.mdb");
        if (content == "other") {
            {
                // The inner block ends the handle's life before removeDatabase, which warns and
                // leaves queries unusable while a handle to the connection still exists.
                QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
                other.setDatabaseName(path);
                QVERIFY(other.open());
                QVERIFY(QSqlQuery(other).exec("create table notes (id integer)"));
                other.close();
            }
            QSqlDatabase::removeDatabase("other-program");
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // For "empty" nothing is written, and opening for writing alone leaves a file of zero
            // bytes.
            if (content == "text")
                file.write(QByteArray(4096, 'j'));
        }
        // The bytes are taken before Connect so that the end of the test can show that a refused
        // file was left exactly as found.
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        MessageRecorder messages;
        std::unique_ptr<TDataBase> db = TDataBase::Create(2, {}, TDMod::ProgramContext());
        QVERIFY(!db->Connect(2));
        QVERIFY(!db->isConnected());
        QCOMPARE(messages.count(), 1);
        // SQLite itself accepts a zero-byte file as an empty database and the "other" file as a
        // sound one, so for these rows the refusal needs more than a successful open. All rows
        // must give the same reason.
        QVERIFY(messages.texts().first().startsWith("无法链接系统所需的数据库文件,主要原因:file is not a database"));
        QVERIFY(messages.texts().first().endsWith("系统即将退出！"));
        // The object goes first, so anything written while closing would also show up in the
        // comparison.
        db.reset();
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    void serverUnreachableHidesPassword()
    {
        const QString password = "Top-Secret-42";
        MessageRecorder messages;
        // The server setting is host, comma, port. Port 1 on the loopback address normally has no
        // listener, so the attempt fails quickly without a network.
        std::unique_ptr<TDataBase> db =
            TDataBase::Create(1, ConnectionSettings{"127.0.0.1,1", "emr", "emrpg", password}, TDMod::ProgramContext());
        QVERIFY(!db->Connect(1));
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.texts().first().startsWith("无法链接系统所需的数据库,主要原因:"));
        // The message carries a reason after its fixed opening, and that part must not repeat the
        // connection settings.
        QVERIFY(!messages.texts().first().contains(password));
        QCOMPARE(db->kind(), -1);
    }

    // A port that is no number from 1 to 65535 is refused with the setting named, never replaced by
    // the driver's default.
    void portOutOfRangeRefused_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("too large") << "127.0.0.1,99999";
        QTest::newRow("zero") << "127.0.0.1,0";
        QTest::newRow("text") << "127.0.0.1,abc";
        QTest::newRow("negative") << "127.0.0.1,-5";
    }
    void portOutOfRangeRefused()
    {
        QFETCH(QString, server);
        MessageRecorder messages;
        std::unique_ptr<TDataBase> db =
            TDataBase::Create(1, ConnectionSettings{server, "emr", "emrpg", {}}, TDMod::ProgramContext());
        QVERIFY(!db->Connect(1));
        QCOMPARE(messages.count(), 1);
        const QString text = messages.texts().first();
        QVERIFY2(text.contains("Server") && text.contains(server.section(',', 1)), qPrintable(text));
        // 5432 is PostgreSQL's default port; seeing it here would mean it had been put in place of
        // the refused value.
        QVERIFY(!text.contains("5432"));
        QCOMPARE(db->kind(), -1);
    }

    void connectsByKind_data() { TestDatabase::addBackendRows(); }
    void connectsByKind()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QCOMPARE(t.db().kind(), t.kind());
        QCOMPARE(t.db().isSqlite(), t.isSqlite());
        QVERIFY(t.db().isConnected());
        // Two database objects live side by side on connections of their own.
        std::unique_ptr<TDataBase> other = TDataBase::Create(t.kind(), t.settings(), t.db().context());
        QVERIFY(other->Connect(t.kind()));
        QVERIFY(other->connection().connectionName() != t.db().connection().connectionName());
        QVERIFY(t.exec("create table t_seen (id integer)"));
        QVERIFY(t.exec("insert into t_seen (id) values (1)"));
        // The table was made through the other object in lower case, so this proves both that the
        // two share one database and that the lookup ignores case.
        QVERIFY(other->TableExists("T_SEEN"));
        // A query object keeps its prepared statement only while the connection stays the same.
        TQuery q;
        const QString statement = "select id from t_seen where id = :id";
        QCOMPARE(t.db().ExecSql(q, statement, {{":id", 1}}), 1);
        // q still holds the statement prepared before Close. The same text run after the reconnect
        // must be prepared again, since the old handle belonged to the closed connection.
        t.db().Close();
        QVERIFY(!t.db().isConnected());
        QVERIFY(t.db().Connect(t.kind()));
        QCOMPARE(t.db().ExecSql(q, statement, {{":id", 1}}), 1);
        QVERIFY(!q.Failed());
        q.Release();
    }

    // The settings' default server "." (and "(local)") is this computer's server to PostgreSQL too.
    void localServerNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow(".") << ".";
        QTest::newRow("(local)") << "(local)";
    }
    void localServerNames()
    {
        QFETCH(QString, name);
        ConnectionSettings server;
        if (!TestDatabase::serverSettings(&server) || !TestDatabase::backendNames().contains("postgresql"))
            QSKIP("no PostgreSQL server");
        // "." and "(local)" mean the computer running the test, so they cannot reach a test server
        // elsewhere.
        if (server.host() != "127.0.0.1" && server.host() != "localhost")
            QSKIP("the test server is not on this computer");
        MessageRecorder messages;
        // The port is added only when one is set: 5433 turns "." into ".,5433", while 0 leaves the
        // bare name.
        const QString port = server.port() > 0 ? "," + QString::number(server.port()) : QString();
        std::unique_ptr<TDataBase> db =
            TDataBase::Create(1, {name + port, "postgres", server.User, server.Password}, TDMod::ProgramContext());
        QVERIFY(db->Connect(1));
        QCOMPARE(db->kind(), 1);
        QCOMPARE(messages.count(), 0);
    }

    // nursedesk's local instance: the server of this computer reached without host, user or
    // password (libpq's defaults, here pointed at the test server), database "emr" made when missing.
    void localInstance()
    {
        ConnectionSettings server;
        if (!TestDatabase::serverSettings(&server) || !TestDatabase::backendNames().contains("postgresql"))
            QSKIP("no PostgreSQL server");
        // libpq reads these variables for whatever the connection leaves out, so they must be set
        // before Connect(0). No password is supplied here.
        qputenv("PGHOST", server.host().toUtf8());
        qputenv("PGPORT", QByteArray::number(server.port()));
        qputenv("PGUSER", server.User.toUtf8());
        ProgramProfile::setCurrent(ProgramProfile::forProgram("nursedesk"));
        MessageRecorder messages;
        // The drop runs from the "postgres" database because PostgreSQL refuses to drop the
        // database a session is connected to. FORCE ends sessions still open on emr, and IF EXISTS
        // lets the first call pass when there is none.
        auto dropEmr = [&] {
            std::unique_ptr<TDataBase> admin =
                TDataBase::Create(1, {server.Server, "postgres", server.User, {}}, TDMod::ProgramContext());
            QVERIFY(admin->Connect(1));
            QSqlQuery drop(admin->connection());
            QVERIFY(drop.exec("DROP DATABASE IF EXISTS emr WITH (FORCE)"));
        };
        dropEmr();
        {
            std::unique_ptr<TDataBase> db = TDataBase::Create(0, {}, TDMod::ProgramContext());
            QVERIFY(db->Connect(0));
            QCOMPARE(db->kind(), 0);
            QCOMPARE(db->connection().databaseName(), QString("emr"));
            // The database was dropped just before, so finding the table shows that Connect also
            // set up the schema and not only an empty database.
            QVERIFY(db->TableExists("EMR_YHB"));
            QVERIFY(db->FieldExists("emr_yhb", "GZKH"));
        }
        {
            // The second round meets an existing emr and must use it instead of failing on
            // creating it again.
            std::unique_ptr<TDataBase> again = TDataBase::Create(0, {}, TDMod::ProgramContext());
            QVERIFY(again->Connect(0));
            QVERIFY(again->TableExists("EMR_YHB"));
        }
        QCOMPARE(messages.count(), 0);
        dropEmr();
        qunsetenv("PGHOST");
        qunsetenv("PGPORT");
        qunsetenv("PGUSER");
    }

    void secondConnection()
    {
        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        const QString side = dir.filePath("update.mdb");
        std::unique_ptr<TDataBase> db = TDataBase::Create(2, {}, TDMod::ProgramContext());
        // Connect was never called on db: the second connection does not need the main one. A
        // missing file is refused and not created.
        QVERIFY(!db->OpenSecond(side));
        QVERIFY(!QFile::exists(side));
        {
            QSqlDatabase make = QSqlDatabase::addDatabase("QSQLITE", "make-side");
            make.setDatabaseName(side);
            QVERIFY(make.open());
            QSqlQuery(make).exec("create table UpdateSql (id integer primary key, sql text)");
            make.close();
        }
        QSqlDatabase::removeDatabase("make-side");
        QVERIFY(db->OpenSecond(side));
        MessageRecorder messages;
        TQuery q;
        QCOMPARE(db->ExecSqlTrans(q, "insert into UpdateSql (id, sql) values (:id, :sql)", {{":id", 1}, {":sql", "x"}},
                                  false),
                 0);
        QVERIFY(!q.Failed());
        // Key 1 is taken, so this fails while executing. That is reported through q and
        // LastFailed() without a message, whereas the unpreparable select further down shows one.
        QCOMPARE(db->ExecSqlTrans(q, "insert into UpdateSql (id, sql) values (1, 'dup')", {}, false), 0);
        QVERIFY(q.Failed());
        QVERIFY(db->LastFailed());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(db->ExecSqlTrans(q, "select sql from UpdateSql"), 1);
        QCOMPARE(q.AsString("sql"), QString("x"));
        QCOMPARE(db->ExecSqlTrans(q, "select nothing from"), 0);
        QCOMPARE(messages.captions(), QStringList{"提示"});
        // The query lets go of its statement before the connection under it is closed.
        q.Release();
        db->CloseSecond();
    }

    void runnerOnOtherConnection()
    {
        QTemporaryDir dir;
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "exchange-file");
        other.setDatabaseName(dir.filePath("x.emr"));
        QVERIFY(other.open());
        MessageRecorder messages;
        {
            // The runner borrows the open connection. The block makes sure that it and the queries
            // are gone before the connection is removed.
            OutsideDatabase runner(other);
            TQuery q;
            QCOMPARE(runner.ExecSql(q, "create table t (id integer primary key)", {}, false), 0);
            QVERIFY(!q.Failed());
            runner.ExecSql(q, "insert into t (id) values (1)", {}, false);
            runner.ExecSql(q, "insert into t (id) values (1)", {}, false);
            QVERIFY(q.Failed());
            QCOMPARE(messages.count(), 0);
            QCOMPARE(runner.ExecSql(q, "select id from t"), 1);
            QCOMPARE(runner.ExecSql(q, "select from from"), 0);
            QCOMPARE(messages.captions(), QStringList{"提示"});

            // Pointed at another file, the same statement reads that file.
            const QString statement = "select id from t where id >= :id";
            QCOMPARE(runner.ExecSql(q, statement, {{":id", 0}}), 1);
            other.close();
            other.setDatabaseName(dir.filePath("y.emr"));
            QVERIFY(other.open());
            // The connection keeps its name although it now points at y.emr, so q could not tell
            // from the name that its prepared statement belongs to x.emr. Forgetting it forces a
            // new prepare: the count goes from 1 (row 1) to 2 (rows 5 and 6).
            TQuery::ForgetPrepared(other.connectionName());
            QSqlQuery make(other);
            QVERIFY(make.exec("create table t (id integer primary key)"));
            QVERIFY(make.exec("insert into t (id) values (5), (6)"));
            QCOMPARE(runner.ExecSql(q, statement, {{":id", 0}}), 2);
        }
        other.close();
        // other is itself a handle to the connection; assigning an empty one releases it so that
        // removeDatabase finds it unused.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("exchange-file");
    }
};

QTEST_MAIN(TestDbConnect)
#include "test_dbconnect.moc"

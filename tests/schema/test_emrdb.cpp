/*
 * Runs the emrdb program as a child process and judges it by its exit code, its output and the
 * database it leaves behind. run() supplies arguments, environment and standard input; readAdmin()
 * then collects the administrator's row, and verifyAdministrator() and verifyCatalogue() compare
 * the contents with what a new installation needs. The file cases work in a temporary directory,
 * while the server cases are skipped when no PostgreSQL back end is available. The program is
 * looked up in the directory named by EMR_PROGRAM_DIR.
 */
#include "core/password/workpassword.h"
#include "tests/support/testdatabase.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The schema tool run as a program, as an installer would.
class TestEmrdb : public QObject {
    Q_OBJECT

private:
    struct Result {
        // The value -1 stands for a program that did not start or did not exit normally, so it
        // cannot be mistaken for the codes 0, 1 and 2 that the tests expect.
        int exitCode = -1;
        QString out;
        QString err;
    };

    static Result run(const QStringList &arguments, const QProcessEnvironment &extra = {},
                      const QByteArray &input = {})
    {
        QProcess process;
        // The extra variables are laid over the inherited environment, so the child keeps what it
        // needs to run, such as its library paths, and a variable of the same name is replaced.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        process.setProcessEnvironment(env);
        process.start(QDir(qEnvironmentVariable("EMR_PROGRAM_DIR")).filePath(QStringLiteral("emrdb")),
                      QStringList{QStringLiteral("create")} + arguments);
        if (!process.waitForStarted())
            return {};
        process.write(input);
        // Closing the channel gives the child an end of input; a tool that reads the password from
        // standard input would otherwise wait for more.
        process.closeWriteChannel();
        // The limit is 120000 ms, two minutes, in place of Qt's default of 30 seconds.
        process.waitForFinished(120000);
        Result result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    struct Admin {
        bool found = false;
        QString xm, mm, changed, recordedCard;
        // The numbers start at -1 so that a value that was not read differs from both 0 and 1.
        int zt = -1, doctor = -1, sys = -1, record = -1, ward = -1, group = -1;
    };

    static Admin readAdmin(QSqlDatabase db, const QString &card)
    {
        // A missing card gives an Admin with found still false, which lets a caller check for
        // absence as well as for presence. The values are fetched by position, so the order in the
        // SELECT has to match the indexes below.
        Admin admin;
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT XM, Mm, MMXGBJ, ZT, DoctorWorkStation, SysManager, recorddesk, warddesk, "
                                     "qxzid FROM EMR_YHB WHERE GZKH = ?"));
        query.addBindValue(card);
        if (!query.exec() || !query.next())
            return admin;
        admin.found = true;
        admin.xm = query.value(0).toString();
        admin.mm = query.value(1).toString();
        admin.changed = query.value(2).toString();
        admin.zt = query.value(3).toInt();
        admin.doctor = query.value(4).toInt();
        admin.sys = query.value(5).toInt();
        admin.record = query.value(6).toInt();
        admin.ward = query.value(7).toInt();
        admin.group = query.value(8).toInt();
        // The same query object is used again, which drops the first result; the fields above must
        // therefore be copied before this line. The parameter row AdminCard is a second record of
        // who the administrator is.
        if (query.exec(QStringLiteral("SELECT CSZ FROM Emr_XTCSB WHERE MC = 'AdminCard'")) && query.next())
            admin.recordedCard = query.value(0).toString();
        return admin;
    }

    static Admin readAdminFromFile(const QString &file, const QString &card)
    {
        Admin admin;
        {
            // The inner block ends the life of the QSqlDatabase handle before removeDatabase is
            // called, since Qt warns that a connection is still in use when a handle to it
            // remains. Only plain values leave the block.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(file);
            if (db.open())
                admin = readAdmin(db, card);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return admin;
    }

    static QByteArray digest(const QString &file)
    {
        QFile f(file);
        // An unreadable file gives an empty digest, which differs from the 32 bytes of a real one.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    static void verifyAdministrator(const Admin &admin, const QString &card, const QString &password)
    {
        // A failing check returns from this helper only: the test is marked as failed, but the
        // calling function carries on with its next line.
        QVERIFY(admin.found);
        // The tool is given no name for the administrator, so the card number stands in the name
        // column too.
        QCOMPARE(admin.xm, card);
        QCOMPARE(admin.zt, 1);
        QCOMPARE(admin.doctor, 1);
        QCOMPARE(admin.sys, 1);
        QCOMPARE(admin.record, 1);
        QCOMPARE(admin.ward, 1);
        QCOMPARE(admin.group, 10);
        // The user administration knows him as the built-in administrator.
        QCOMPARE(admin.recordedCard, card);
        // The stored value has to carry the prefix of the hashed form, so a password kept as plain
        // text would fail here.
        QVERIFY(admin.mm.startsWith(QLatin1String("pbkdf2-sha256$")));
        QCOMPARE(MatchWorkPassword(admin.mm, password), PasswordMatch::Match);
        // One added character must be enough to be refused; for an empty password this tries "x".
        QCOMPARE(MatchWorkPassword(admin.mm, password + QLatin1Char('x')), PasswordMatch::NoMatch);
        // An empty first password must be changed at the first login.
        QCOMPARE(admin.changed, password.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // Every item hangs under a category of the catalogue, the nursing items under the two nursing
    // categories, and the items the programs know by number are there.
    static void verifyCatalogue(QSqlDatabase db)
    {
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM Emr_Ywhd WHERE enable = 1")));
        QVERIFY(query.next());
        QVERIFY(query.value(0).toInt() >= 5);
        // The first seven characters of an item's code are its category's code, so EMR010101
        // belongs to EMR0101. The left join keeps items without a category and gives them a null
        // third column, which the loop reports by code.
        QVERIFY(query.exec(QStringLiteral("SELECT m.id, m.bh, c.ywhdflbh FROM Emr_ywhdMx m "
                                          "LEFT JOIN Emr_Ywhd c ON c.ywhdflbh = substr(m.bh, 1, 7)")));
        QSet<int> ids;
        int nursing = 0;
        while (query.next()) {
            const QString code = query.value(1).toString();
            QVERIFY2(!query.value(2).isNull(), qPrintable(code));
            QCOMPARE(code.size(), 9);
            ids.insert(query.value(0).toInt());
            // Both nursing categories share the beginning EMR060, so this counts their items
            // together.
            if (code.contains(QLatin1String("EMR060")))
                ++nursing;
        }
        for (int fixed : {5, 24, 25, 62})
            QVERIFY2(ids.contains(fixed), qPrintable(QString::number(fixed)));
        QVERIFY(nursing > 0);
    }

private slots:
    void createsFileWithAdministrator()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("emr.mdb"));
        const Result result = run({"--kind", "2", "--file", file, "--admin-card", "4711", "--admin-password-empty"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out.trimmed(), QStringLiteral("4711"));
        // The empty password passed here makes the check expect the mark 0, a password that still
        // has to be changed.
        verifyAdministrator(readAdminFromFile(file, QStringLiteral("4711")), QStringLiteral("4711"), QString());
        {
            // The connection has its own name and its own block, so its handle is gone before the
            // name is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("catalogue"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            verifyCatalogue(db);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("catalogue"));
        // Hidden files are listed too, so a journal or temporary file left beside the database
        // would show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("emr.mdb")});
        // Qt reports the current user's rights in the User bits besides those of the owner.
        // Masking them out leaves owner, group and others, and only the owner may read and write,
        // which is mode 0600.
        QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void existingFileIsRefusedUnlessForced()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("emr.mdb"));
        QCOMPARE(run({"--kind", "2", "--file", file, "--admin-card", "100", "--admin-password-empty"}).exitCode, 0);
        // The digest is taken after the first run, so it covers the finished file with
        // administrator 100.
        const QByteArray before = digest(file);

        const Result refused = run({"--kind", "2", "--file", file, "--admin-card", "200", "--admin-password-empty"});
        QVERIFY(refused.exitCode != 0);
        // Standard output carries the card number on success, so it has to stay empty when the
        // tool refuses.
        QVERIFY(refused.out.isEmpty());
        QCOMPARE(digest(file), before);
        QVERIFY(readAdminFromFile(file, QStringLiteral("100")).found);

        QProcessEnvironment env;
        // The password mixes ASCII with Chinese characters, which also tests that the tool decodes
        // the variable as the login check expects.
        env.insert(QStringLiteral("EMR_NEW_ADMIN"), QStringLiteral("Ab1!门诊"));
        const Result forced = run({"--kind", "2", "--file", file, "--force", "--admin-card", "200",
                                   "--admin-password-env", "EMR_NEW_ADMIN"},
                                  env);
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.err));
        // Forcing replaces the database instead of adding to it: card 100 is gone and card 200 is
        // the administrator.
        QVERIFY(!readAdminFromFile(file, QStringLiteral("100")).found);
        verifyAdministrator(readAdminFromFile(file, QStringLiteral("200")), QStringLiteral("200"),
                            QStringLiteral("Ab1!门诊"));
    }

    void passwordFromStandardInput()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("emr.mdb"));
        // The input ends with a line break that does not belong to the password: "s3cret\n" has to
        // match "s3cret".
        const Result result = run({"--kind", "2", "--file", file, "--admin-card", "77", "--admin-password-stdin"}, {},
                                  "s3cret\n");
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        verifyAdministrator(readAdminFromFile(file, QStringLiteral("77")), QStringLiteral("77"),
                            QStringLiteral("s3cret"));
    }

    void badArgumentsCreateNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The "@" is a placeholder, since the temporary directory does not exist yet when the rows
        // are built; the test puts the real path in its place.
        QTest::newRow("no card") << QStringList{"--kind", "2", "--file", "@", "--admin-password-empty"};
        QTest::newRow("blank card") << QStringList{"--kind", "2", "--file", "@", "--admin-card", " ",
                                                   "--admin-password-empty"};
        QTest::newRow("no password choice") << QStringList{"--kind", "2", "--file", "@", "--admin-card", "1"};
        // Exactly one source for the password has to be named: none is refused in the row above,
        // two are refused here.
        QTest::newRow("two password choices") << QStringList{"--kind", "2", "--file", "@", "--admin-card", "1",
                                                             "--admin-password-empty", "--admin-password-stdin"};
        QTest::newRow("password on the command line")
            << QStringList{"--kind", "2", "--file", "@", "--admin-card", "1", "--admin-password", "secret"};
        QTest::newRow("unset variable") << QStringList{"--kind", "2", "--file", "@", "--admin-card", "1",
                                                       "--admin-password-env", "EMR_NO_SUCH_VARIABLE_SET"};
        QTest::newRow("unknown kind") << QStringList{"--kind", "3", "--file", "@", "--admin-card", "1",
                                                     "--admin-password-empty"};
        // Kind 2 is a file, so a user name for a server makes no sense with it and is refused
        // instead of being ignored.
        QTest::newRow("server option on a file") << QStringList{"--kind", "2", "--file", "@", "--user", "u",
                                                                "--admin-card", "1", "--admin-password-empty"};
        QTest::newRow("server without database") << QStringList{"--kind", "1", "--server", "127.0.0.1", "--user",
                                                                "u", "--admin-card", "1", "--admin-password-empty"};
    }
    void badArgumentsCreateNothing()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("emr.mdb"));
        arguments.replaceInStrings(QStringLiteral("@"), file);
        const Result result = run(arguments);
        // Wrong arguments give code 2, which sets them apart from the code 1 that the server tests
        // expect when the database itself is refused.
        QCOMPARE(result.exitCode, 2);
        QVERIFY(!result.err.isEmpty());
        // The row that passes a password as an argument uses the word "secret", and the error text
        // must not repeat it.
        QVERIFY(!result.err.contains(QLatin1String("secret")));
        // The arguments have to be checked before the file is created, so even an empty file would
        // fail the test.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void createsServerDatabase()
    {
        if (!TestDatabase::backendNames().contains(QStringLiteral("postgresql")))
            QSKIP("no PostgreSQL server (EMR_TEST_PG)");
        // Without a schema the database exists but holds no tables, which is the state the tool is
        // meant to fill.
        TestDatabase t(QStringLiteral("postgresql"), TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        const ConnectionSettings settings = t.settings();
        QProcessEnvironment env;
        // The server password travels through a variable too; the arguments carry only the name of
        // that variable.
        env.insert(QStringLiteral("EMR_TEST_SERVER_PASSWORD"), settings.Password);
        env.insert(QStringLiteral("EMR_TEST_ADMIN_PASSWORD"), QStringLiteral("管理员1"));
        const QStringList arguments{"--kind", "1", "--server", settings.Server, "--database", settings.Database,
                                    "--user", settings.User, "--password-env", "EMR_TEST_SERVER_PASSWORD",
                                    "--admin-card", "9001", "--admin-password-env", "EMR_TEST_ADMIN_PASSWORD"};
        const Result result = run(arguments, env);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out.trimmed(), QStringLiteral("9001"));
        verifyAdministrator(readAdmin(t.connection(), QStringLiteral("9001")), QStringLiteral("9001"),
                            QStringLiteral("管理员1"));
        verifyCatalogue(t.connection());

        // A database that already holds the schema is refused and keeps its administrator.
        const Result again = run(arguments, env);
        // The second run uses the same arguments, so the refusal can only come from what the first
        // run left in the database.
        QCOMPARE(again.exitCode, 1);
        QVERIFY(readAdmin(t.connection(), QStringLiteral("9001")).found);
    }

    // A new installation names a database the server does not have yet: the tool makes it under
    // exactly that name; a name that is not plain is refused and nothing is made.
    void makesMissingServerDatabase()
    {
        if (!TestDatabase::backendNames().contains(QStringLiteral("postgresql")))
            QSKIP("no PostgreSQL server (EMR_TEST_PG)");
        TestDatabase t(QStringLiteral("postgresql"), TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        const ConnectionSettings settings = t.settings();
        // The milliseconds keep names from different runs apart. The capital letters matter:
        // PostgreSQL folds an unquoted name to lower case, so a tool that did not quote it would
        // make emr_new_ and fail the exact comparison in exists().
        const QString name = QStringLiteral("Emr_New_") + QString::number(QDateTime::currentMSecsSinceEpoch());
        QProcessEnvironment env;
        env.insert(QStringLiteral("EMR_TEST_SERVER_PASSWORD"), settings.Password);
        auto arguments = [&settings](const QString &database) {
            return QStringList{"--kind", "1", "--server", settings.Server, "--database", database, "--user",
                               settings.User, "--password-env", "EMR_TEST_SERVER_PASSWORD", "--admin-card", "1",
                               "--admin-password-empty"};
        };
        // The lookup runs on the connection to the first database, because pg_database lists the
        // databases of the whole server.
        auto exists = [&t](const QString &database) {
            QSqlQuery query(t.connection());
            query.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
            query.addBindValue(database);
            return query.exec() && query.next();
        };

        // A semicolon and a blank make the name more than a plain identifier, so the tool has to
        // refuse it before it reaches a statement.
        const Result refused = run(arguments(name + QStringLiteral("; drop")), env);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(!exists(name + QStringLiteral("; drop")));

        const Result made = run(arguments(name), env);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        QVERIFY(exists(name));
        Admin admin;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("made"));
            const QStringList hostPort = settings.Server.split(QLatin1Char(','));
            db.setHostName(hostPort.value(0));
            if (hostPort.size() > 1)
                db.setPort(hostPort.value(1).toInt());
            db.setDatabaseName(name);
            db.setUserName(settings.User);
            db.setPassword(settings.Password);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            admin = readAdmin(db, QStringLiteral("1"));
            // The connection has to be closed before the database is dropped, because PostgreSQL
            // refuses to drop one that still has sessions.
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("made"));
        // The quotes keep the capital letters of the name. The drop comes before the administrator
        // is verified, so a failed comparison there does not leave the database on the server; the
        // values were already copied into admin.
        QSqlQuery(t.connection()).exec(QStringLiteral("DROP DATABASE \"%1\"").arg(name));
        verifyAdministrator(admin, QStringLiteral("1"), QString());
    }
};

// The tests need no window, so a core application is enough and they run without a display.
QTEST_GUILESS_MAIN(TestEmrdb)
#include "test_emrdb.moc"

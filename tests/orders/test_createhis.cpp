/*
 * Launches the emrdb tool as a child process and judges it by exit code, standard error and the
 * database it leaves behind. The first test probes that database with inserts that have to succeed
 * or fail, so keys and views are tested by behaviour rather than by reading the schema. On a
 * server the tool fills the TestDatabase's own database; for SQLite it writes a file in a
 * temporary directory, which the test then opens itself.
 */
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// "emrdb create-his" run as a program: a development HIS database on either back end.
class TestCreateHis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createsTablesKeysViewsAndSamples_data() { TestDatabase::addBackendRows(); }
    void createsTablesKeysViewsAndSamples();
    void refusesToReplaceAFileUnlessForced();

private:
    // Returns the exit code, or -1 after a crash, which matches none of the codes 0, 1 and 2 that
    // the tests expect.
    static int run(const QStringList &arguments, QString *err = nullptr)
    {
        QProcess process;
        process.start(QDir(qEnvironmentVariable("EMR_PROGRAM_DIR")).filePath(QStringLiteral("emrdb")),
                      QStringList{QStringLiteral("create-his")} + arguments);
        process.waitForFinished(120000);
        if (err)
            *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    static QVariant value(QSqlDatabase db, const QString &statement) { return TestDatabase::valueOn(db, statement); }
};

void TestCreateHis::createsTablesKeysViewsAndSamples()
{
    TestDatabase target(TestDatabase::Schema::None);
    QVERIFY2(target.isValid(), qPrintable(target.error()));
    QStringList arguments{QStringLiteral("--sample")};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("his.db"));
    if (target.isSqlite()) {
        arguments << QStringLiteral("--kind") << QStringLiteral("2") << QStringLiteral("--file") << file;
    } else {
        const ConnectionSettings s = target.settings();
        arguments << QStringLiteral("--kind") << QStringLiteral("1") << QStringLiteral("--server") << s.Server
                  << QStringLiteral("--database") << s.Database << QStringLiteral("--user") << s.User;
    }
    QString err;
    QCOMPARE(run(arguments, &err), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QSqlDatabase db = target.connection();
    if (target.isSqlite()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("his-check"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
    }
    {
        QVERIFY(value(db, QStringLiteral("select count(*) from MZ_XDCFYP")).toInt() > 0);
        QCOMPARE(value(db, QStringLiteral("select SZ from MZ_XTCS where ZDM = 'ZXYFYK'")).toString(), QStringLiteral("Y1"));
        // The query stays inside this block so that it is destroyed before removeDatabase() below,
        // which needs the connection to be out of use.
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("insert into CQYZD (ZYH, LOGNO, HH, YZXM, BZ) values ('Z1', '1', 1, 'B', '注意')")),
                 qPrintable(query.lastError().text()));
        QVERIFY(!query.exec(QStringLiteral("insert into CQYZD (ZYH, LOGNO, HH) values ('Z1', '1', 1)")));
        QVERIFY(query.exec(QStringLiteral("insert into EMR_YZ (ZYH, LOGNO, BS) values ('Z1', 1, 'x')")));
        // Only BS differs from the row before, so the refusal shows that ZYH and LOGNO alone
        // identify a row.
        QVERIFY(!query.exec(QStringLiteral("insert into EMR_YZ (ZYH, LOGNO, BS) values ('Z1', 1, 'y')")));
        QCOMPARE(value(db, QStringLiteral("select Printed from CQYZD")).toInt(), 0);
        // The row has kind B and no item code, so the view has to take its text from BZ.
        QCOMPARE(value(db, QStringLiteral("select YZNR from VIEW_EMRCQYZ where ZYH = 'Z1'")).toString(), QStringLiteral("注意"));
        QVERIFY(query.exec(QStringLiteral("select ZYH, LOGNO, HH, Printed, YPLX, YFBH, KYZSJ, YZNR, KYZYS, FLRQ, FLHS from VIEW_EMRLSYZ")));
    }
    if (target.isSqlite()) {
        db.close();
        // The handle is let go first, because a live copy would keep the connection in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("his-check"));
    }
}

void TestCreateHis::refusesToReplaceAFileUnlessForced()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("his.db"));
    QCOMPARE(run({QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--file"), file}), 0);
    QString err;
    // The same arguments now meet an existing file: exit code 1, with the way out named on
    // standard error.
    QCOMPARE(run({QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--file"), file}, &err), 1);
    QVERIFY(err.contains(QStringLiteral("--force")));
    QCOMPARE(run({QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--file"), file, QStringLiteral("--force")}), 0);
    // An unknown kind ends with 2, distinct from the refusal's 1.
    QCOMPARE(run({QStringLiteral("--kind"), QStringLiteral("3")}), 2);
}

QTEST_MAIN(TestCreateHis)
#include "test_createhis.moc"

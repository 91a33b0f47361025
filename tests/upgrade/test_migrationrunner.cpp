/*
 * Checks how numbered steps from a migration file reach a database, through MigrationRunner alone
 * and through SchemaUpgrade, which adds the version rows and the indexes. A case writes the file
 * with writeMigrationFile, runs the upgrade and then reads three things: the target tables, the
 * log in UpdateSql and the rows in ver. The log is what makes a later run skip steps already
 * applied and try failed ones again. The current ProgramProfile is shared state that selects the
 * form of the upgrade, so a case for another program sets it first and cleanup() puts doctordesk
 * back.
 */
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "core/upgrade/migrationrunner.h"
#include "core/upgrade/schemaupgrade.h"
#include "platform/programfolder.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/upgrade/upgradefixture.h"

#include <QtTest>

namespace {

// One step of every kind, kind 3 copies that skip or carry the source's automatic number, and two
// steps that fail: a statement on a table that is not there yet and a copy into a column the target lacks.
QList<MigrationStep> mixedSteps()
{
    // The kinds differ in what they do with the target: kind 0 and kind 1 run their statement,
    // kind 2 creates a table and fills it from the table of the same name in the file, and kind 3
    // copies from a source table named in the step into a table that exists already.
    const QString kind0 = QStringLiteral("create table UpgradeKind0 (a integer)");
    const QString kind1 = QStringLiteral("insert into EMR_ZW (BH, MC) values ('91', 'kind1')");
    const QString kind2 = QStringLiteral("create table UpgradeKind2 (BH varchar(10), MC varchar(50))");
    const QString failing = QStringLiteral("insert into UpgradeLater (a) values (7)");
    // Each entry gives id, target table, two statement texts, kind, a flag, source table and
    // version. The flag is set for step 14, whose source ids must not be carried over, and not for
    // step 18, whose groupid must be. Step 17 has no statement at all: it is not logged as
    // applied, but it raises no message either.
    return {
        {"10", "UpgradeKind0", kind0, kind0, 0, false, {}, {}},
        {"11", "EMR_ZW", kind1, kind1, 1, false, {}, {}},
        {"12", "UpgradeKind2", kind2, kind2, 2, false, {}, {}},
        {"13", "EMR_ZY", {}, {}, 3, false, "SourceZY", {}},
        {"14", "EMR_CustPageSet", {}, {}, 3, true, "SourcePages", {}},
        {"15", "UpgradeLater", failing, failing, 1, false, {}, {}},
        {"16", "EMR_ZC", {}, {}, 3, false, "SourceBadColumn", {}},
        {"17", "EMR_ZW", {}, {}, 1, false, {}, {}},
        {"18", "Emr_Powergroup", {}, {}, 3, false, "SourceGroups", {}},
    };
}

QStringList mixedSetup()
{
    // These statements run on the migration file and build the tables the steps copy from. The
    // values are picked to show what happens on the way: page ids 500 and 501 must not arrive,
    // groupid 40 must, and power_show -1 must change to 1. SourceBadColumn has one column that
    // EMR_ZC lacks.
    return {
        QStringLiteral("create table UpgradeKind2 (BH varchar(10), MC varchar(50))"),
        QStringLiteral("insert into UpgradeKind2 values ('a', '甲'), ('b', '乙')"),
        QStringLiteral("create table SourceZY (BH varchar(50), MC varchar(50))"),
        QStringLiteral("insert into SourceZY values ('71', '教师'), ('72', '工人'), ('73', '农民')"),
        QStringLiteral("create table SourcePages (id integer, kind varchar(50), W integer, H integer)"),
        QStringLiteral("insert into SourcePages values (500, 'A5', 148, 210), (501, 'B5', 176, 250)"),
        QStringLiteral("create table SourceBadColumn (BH varchar(50), MC varchar(50), nosuchcolumn integer)"),
        QStringLiteral("insert into SourceBadColumn values ('61', 'x', 1)"),
        QStringLiteral("create table SourceGroups (groupid integer, groupname varchar(50), power_show integer)"),
        QStringLiteral("insert into SourceGroups values (40, '科主任', -1)"),
    };
}

// The upgrade of the current program without migration steps: true when it upgraded and said nothing.
bool upgradeWithoutSteps(TestDatabase &t, RecordingProgress &progress)
{
    // Returns a bool and warns through qWarning because QVERIFY contains a plain return and can't
    // stand in a function with a result; callers wrap the call in QVERIFY instead. The migration
    // file is left in the folder, so a caller can run SchemaUpgrade again afterwards.
    QString error;
    if (!writeMigrationFile(t.folder(), {}, {}, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    MessageRecorder messages;
    // The empty version says that nothing is known of an earlier upgrade, so the run does its work
    // even when the database is already complete.
    const bool upgraded = SchemaUpgrade(t.db(), progress, QString()).Run() == SchemaUpgrade::Result::Upgraded;
    if (messages.count() > 0)
        qWarning("%s", qPrintable(messages.texts().join(QLatin1Char('\n'))));
    return upgraded && messages.count() == 0;
}

// Ids are text, so they come back in text order, and the expected lists have to be written in that
// order.
QStringList appliedSteps(TDataBase &db)
{
    return columnValues(db, QStringLiteral("select id from UpdateSql order by id"));
}

}

class TestMigrationRunner : public QObject {
    Q_OBJECT
private slots:
    // Needed besides cleanup(), which first runs after the first case and so can't set the profile
    // for it.
    void initTestCase() { ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("doctordesk"))); }

    // Qt Test calls the function ending in _data before the test of the same name and then runs
    // the test once for each row it added.
    void appliesEachStepOnceAndRetriesFailedOnes_data() { TestDatabase::addBackendRows(); }
    void appliesEachStepOnceAndRetriesFailedOnes();
    void olderDatabasesTakeTheStepsOfTheirVersion_data();
    void olderDatabasesTakeTheStepsOfTheirVersion();
    void kindTwoOnNewerDatabaseDropsFirstFileTemplate_data() { TestDatabase::addBackendRows(); }
    void kindTwoOnNewerDatabaseDropsFirstFileTemplate();
    void upgradeWritesVersionRowOnlyAfterEveryStep_data() { TestDatabase::addBackendRows(); }
    void upgradeWritesVersionRowOnlyAfterEveryStep();
    void schemaToolMakesVersionAndLogTables_data() { TestDatabase::addBackendRows(); }
    void schemaToolMakesVersionAndLogTables();
    void otherProgramsApplyStepsFromDoctorDesksVersion();
    void otherProgramsNeedTheProductColumn();
    void nurseStationRunsItsListAndSetsEveryVersionRow_data() { TestDatabase::addBackendRows(); }
    void nurseStationRunsItsListAndSetsEveryVersionRow();
    void recordNameIndex_data();
    void recordNameIndex();
    void replacedIndexes_data();
    void replacedIndexes();
    // Runs even when a case stopped at a failed check, so a program set by one case never carries
    // over to the next.
    void cleanup() { ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("doctordesk"))); }
};

void TestMigrationRunner::appliesEachStepOnceAndRetriesFailedOnes()
{
    // The body fetches no data column itself, although the rows added for this test name the back
    // ends.
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    QVERIFY2(writeMigrationFile(t.folder(), mixedSteps(), mixedSetup(), &error), qPrintable(error));
    QVERIFY(t.db().OpenSecond(SchemaUpgrade::MigrationFile()));
    MessageRecorder messages;

    RecordingProgress progress;
    MigrationRunner runner(t.db(), progress);
    QCOMPARE(runner.Run(QString()), SchemaUpgrade::Outcome::SomeFailed);
    // Missing from the log are 15, whose table does not exist yet, 16, whose source has a column
    // the target lacks, and 17, which has no statement. Step 18 is there, so a failure does not
    // stop the steps after it.
    QCOMPARE(appliedSteps(t.db()), (QStringList{"10", "11", "12", "13", "14", "18"}));
    // One message each for steps 15 and 16; the empty step 17 stays silent.
    QCOMPARE(messages.count(), 2);
    QVERIFY(t.db().TableExists(QStringLiteral("UpgradeKind0")));
    QCOMPARE(columnValues(t.db(), QStringLiteral("select MC from EMR_ZW where BH = '91'")), QStringList{"kind1"});
    QCOMPARE(columnValues(t.db(), QStringLiteral("select MC from UpgradeKind2 order by BH")),
             (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(columnValues(t.db(), QStringLiteral("select MC from EMR_ZY order by BH")),
             (QStringList{QStringLiteral("教师"), QStringLiteral("工人"), QStringLiteral("农民")}));
    // The database numbers the copied pages itself; the file's numbers are not read.
    QCOMPARE(columnValues(t.db(), QStringLiteral("select id from EMR_CustPageSet order by id")),
             (QStringList{"1", "2"}));
    QCOMPARE(columnValues(t.db(), QStringLiteral("select kind from EMR_CustPageSet order by id")),
             (QStringList{"A5", "B5"}));
    // The failed copy left no row behind.
    QVERIFY(columnValues(t.db(), QStringLiteral("select BH from EMR_ZC where BH = '61'")).isEmpty());
    // Nine steps count one each, and so does each copied row: 2 for UpgradeKind2, 3 for EMR_ZY, 2
    // for the pages and 1 for the group, 17 in all. The row of the failed copy adds nothing.
    QCOMPARE(progress.advances, 9 + 2 + 3 + 2 + 1);
    // A yes/no value of an older file (-1) arrives as 1.
    QCOMPARE(columnValues(t.db(), QStringLiteral("select power_show from Emr_Powergroup where groupid = 40")),
             QStringList{"1"});

    // Next time only the failed steps run; once their cause is gone they are applied and logged.
    messages.clear();
    QVERIFY(t.exec(QStringLiteral("create table UpgradeLater (a integer)")));
    RecordingProgress second;
    // This run is given a version where the first had none, and step 15 is still tried again: a
    // step that failed stays due until it is in the log. The single message left is that of step
    // 16.
    QCOMPARE(MigrationRunner(t.db(), second).Run(QStringLiteral("6.3.3.0")), SchemaUpgrade::Outcome::SomeFailed);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(appliedSteps(t.db()), (QStringList{"10", "11", "12", "13", "14", "15", "18"}));
    QCOMPARE(columnValues(t.db(), QStringLiteral("select a from UpgradeLater")), QStringList{"7"});
    // The counts from here on are those of the first run. Had a logged step run twice, there would
    // be two rows for 91 or doubled copies.
    QCOMPARE(columnValues(t.db(), QStringLiteral("select MC from EMR_ZW where BH = '91'")).size(), 1);
    QCOMPARE(columnValues(t.db(), QStringLiteral("select BH from UpgradeKind2")).size(), 2);
    QCOMPARE(columnValues(t.db(), QStringLiteral("select BH from EMR_ZY")).size(), 3);
    QCOMPARE(columnValues(t.db(), QStringLiteral("select id from EMR_CustPageSet")).size(), 2);
    // This is the runner from the first pass, which saw step 15 fail. It answers true now because
    // the log was filled by another runner, so the answer comes from the database and not from its
    // own memory.
    QVERIFY(runner.IsUpdateApplied(QStringLiteral("15")));
    QVERIFY(!runner.IsUpdateApplied(QStringLiteral("16")));
    QVERIFY(!runner.IsUpdateApplied(QStringLiteral("17")));

    // A new page still gets a fresh number after the copy.
    QVERIFY(t.exec(QStringLiteral("insert into EMR_CustPageSet (kind, W, H) values ('A4', 210, 297)")));
    QCOMPARE(columnValues(t.db(), QStringLiteral("select id from EMR_CustPageSet where kind = 'A4'")),
             QStringList{"3"});
    // Copied keys leave room for the next automatic number.
    QVERIFY(t.exec(QStringLiteral("insert into Emr_Powergroup (groupname) values ('new')")));
    // The group was copied with its own key 40, so the next automatic number must be 41. A counter
    // left at its start would hand out numbers below the copied key and could run into it later.
    QCOMPARE(columnValues(t.db(), QStringLiteral("select groupid from Emr_Powergroup where groupname = 'new'")),
             QStringList{"41"});
}

void TestMigrationRunner::olderDatabasesTakeTheStepsOfTheirVersion_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("inserted");
    // A step with a version runs only if that version is newer than the database's. For 4.6.1,
    // step c (4.6.2) runs and inserts 83, while b (4.6.0) is left out. For 4.6.2, c is left out
    // too, since equal is not newer. Step a has no version and runs for each of the three.
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::addRow("%s 4.5.0", qPrintable(backend)) << backend << "4.5.0" << QStringList{"81", "82", "83"};
        QTest::addRow("%s 4.6.1", qPrintable(backend)) << backend << "4.6.1" << QStringList{"81", "83"};
        QTest::addRow("%s 4.6.2", qPrintable(backend)) << backend << "4.6.2" << QStringList{"81"};
    }
}

void TestMigrationRunner::olderDatabasesTakeTheStepsOfTheirVersion()
{
    QFETCH(QString, version);
    QFETCH(QStringList, inserted);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // Builds an insert that differs in its key only, so the keys found in EMR_ZW tell which steps
    // ran.
    auto insert = [](const char *bh) {
        return QStringLiteral("insert into EMR_ZW (BH, MC) values ('%1', 'v')").arg(QLatin1String(bh));
    };
    // Listed out of id order on purpose for the checks: both results are read back sorted, so they
    // don't depend on the order in which the steps stand in the file.
    const QList<MigrationStep> steps{
        {"c", "EMR_ZW", insert("83"), {}, 1, false, {}, "4.6.2"},
        {"a", "EMR_ZW", insert("81"), {}, 1, false, {}, {}},
        {"b", "EMR_ZW", insert("82"), {}, 1, false, {}, "4.6.0"},
    };
    QString error;
    QVERIFY2(writeMigrationFile(t.folder(), steps, {}, &error), qPrintable(error));
    QVERIFY(t.db().OpenSecond(SchemaUpgrade::MigrationFile()));
    // A log entry with an id the file doesn't know. It must be gone after the run, as the last
    // check allows a, b and c only.
    QVERIFY(t.exec(QStringLiteral("insert into UpdateSql (id, 存在自增) values ('old', 0)")));
    MessageRecorder messages;
    RecordingProgress progress;
    QCOMPARE(MigrationRunner(t.db(), progress).Run(version), SchemaUpgrade::Outcome::Done);
    QCOMPARE(messages.count(), 0);
    // Tells apart what ran from what was logged: for 4.6.2 the table holds 81 alone, while the log
    // still lists all three steps. A step left out because of its version is therefore not tried
    // again later.
    QCOMPARE(columnValues(t.db(), QStringLiteral("select BH from EMR_ZW order by BH")), inserted);
    // Afterwards the log holds exactly the file's steps, also those the version left out.
    QCOMPARE(appliedSteps(t.db()), (QStringList{"a", "b", "c"}));
}

void TestMigrationRunner::kindTwoOnNewerDatabaseDropsFirstFileTemplate()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    const QString create = QStringLiteral("create table UpgradeKind2 (BH varchar(10))");
    QString error;
    // The step itself is plain and its source table is empty. What matters is the setup beside it,
    // two templates numbered 5 and 6 in the migration file.
    QVERIFY2(writeMigrationFile(t.folder(), {{"1", "UpgradeKind2", create, create, 2, false, {}, {}}},
                                {QStringLiteral("create table UpgradeKind2 (BH varchar(10))"),
                                 QStringLiteral("insert into Emr_BlGSNew (GSBH, GsMc) values (5, 'first'), "
                                                "(6, 'second')")},
                                &error),
             qPrintable(error));
    QVERIFY(t.db().OpenSecond(SchemaUpgrade::MigrationFile()));
    MessageRecorder messages;
    RecordingProgress progress;
    // The version handed in is what brings out the special treatment of a newer database; the same
    // kind of step ran in the mixed case with an empty version.
    QCOMPARE(MigrationRunner(t.db(), progress).Run(QStringLiteral("5.9.4")), SchemaUpgrade::Outcome::Done);
    TQuery left;
    t.db().ExecSqlTrans(left, QStringLiteral("select GsMc from Emr_BlGSNew"));
    // Of the templates 5 and 6 only the second is left, so exactly one row was removed, the one
    // with the lower number.
    QCOMPARE(left.RecordCount(), 1);
    QCOMPARE(left.AsString(QStringLiteral("GsMc")), QStringLiteral("second"));
}

void TestMigrationRunner::upgradeWritesVersionRowOnlyAfterEveryStep()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    const QString failing = QStringLiteral("insert into UpgradeLater (a) values (7)");
    QString error;
    // The only step inserts into a table that doesn't exist, so the first upgrade has to fail
    // there and nowhere else.
    QVERIFY2(writeMigrationFile(t.folder(), {{"1", "UpgradeLater", failing, failing, 1, false, {}, {}}}, {}, &error),
             qPrintable(error));
    MessageRecorder messages;
    const ProgramProfile &program = ProgramProfile::current();
    // Empty although ver has a row: the seeded one has no product, so it doesn't count as this
    // program's version.
    QCOMPARE(SchemaUpgrade::DatabaseVersion(t.db(), program.product), QString());

    RecordingProgress progress;
    SchemaUpgrade first(t.db(), progress, QString());
    // After a failed step the program's version must still read as empty. If the row were written
    // here, the next start would take the database for current and the step would never be
    // repeated.
    QCOMPARE(first.Run(), SchemaUpgrade::Result::StepsFailed);
    QCOMPARE(SchemaUpgrade::DatabaseVersion(t.db(), program.product), QString());

    QVERIFY(t.exec(QStringLiteral("create table UpgradeLater (a integer)")));
    // Given the empty version again, as a program would find it after the failed attempt. With the
    // table in place the step succeeds and the version row may be written.
    SchemaUpgrade second(t.db(), progress, QString());
    QCOMPARE(second.Run(), SchemaUpgrade::Result::Upgraded);
    QCOMPARE(SchemaUpgrade::DatabaseVersion(t.db(), program.product), program.version);
    TQuery row;
    // The expected 1 is the number of rows found, so this also proves that the failed attempt left
    // no second row for the product. The previous version is empty because the program had none
    // before.
    QCOMPARE(t.db().ExecSql(row, QStringLiteral("select ver, oldver, updateDate, productexe from ver "
                                                 "where product = :product"),
                            {{QStringLiteral(":product"), program.product}}),
             1);
    QCOMPARE(row.AsString(QStringLiteral("oldver")), QString());
    QVERIFY(row.AsDateTime(QStringLiteral("updateDate")).isValid());
    QVERIFY(row.IsNull(QStringLiteral("productexe")));
    // The seeded row stays as it was.
    QCOMPARE(columnValues(t.db(), QStringLiteral("select ver from ver where product is null")), QStringList{"1"});

    // The same program again: nothing to do.
    SchemaUpgrade third(t.db(), progress, program.version);
    // The version passed in equals the program's own, which ends the run before any step.
    // UpgradeLater still holds a single 7, so the insert was not repeated.
    QCOMPARE(third.Run(), SchemaUpgrade::Result::NothingToDo);
    QCOMPARE(columnValues(t.db(), QStringLiteral("select a from UpgradeLater")), QStringList{"7"});
}

void TestMigrationRunner::schemaToolMakesVersionAndLogTables()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // No upgrade runs in this case: the columns must be there in the database as TestDatabase
    // built it. The column name doubles as the failure message, which shows the one that is
    // missing.
    for (const char *column : {"id", "ver", "product", "productexe", "updateDate", "oldver"})
        QVERIFY2(t.db().FieldExists(QStringLiteral("ver"), QString::fromUtf8(column)), column);
    for (const char *column : {"id", "表名", "建表", "类型", "存在自增", "ver"})
        QVERIFY2(t.db().FieldExists(QStringLiteral("UpdateSql"), QString::fromUtf8(column)), column);
}

void TestMigrationRunner::otherProgramsApplyStepsFromDoctorDesksVersion()
{
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("admindesk")));
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    const QString insert = QStringLiteral("insert into EMR_ZW (BH, MC) values ('91', 'x')");
    QString error;
    // The third field is the statement for the local file and the fourth the one for the server.
    // The text in the fourth isn't SQL, so choosing the wrong one on SQLite would fail. Step 3 has
    // no statement, yet this form of the upgrade logs it, unlike the runner in the mixed case.
    QVERIFY2(writeMigrationFile(t.folder(),
                                {{"1", "EMR_ZW", insert, QStringLiteral("not for the local file"), 1, false, {}, {}},
                                 {"2", "EMR_ZY", {}, {}, 3, false, "SourceZY", {}},
                                 {"3", "EMR_ZW", {}, {}, 1, false, {}, {}}},
                                {QStringLiteral("create table SourceZY (BH varchar(50), MC varchar(50))"),
                                 QStringLiteral("insert into SourceZY values ('71', 'a')")},
                                &error),
             qPrintable(error));
    // Without the log table the upgrade has to make it before it can record a step, and
    // appliedSteps() below reads it.
    QVERIFY(t.exec(QStringLiteral("drop table UpdateSql")));
    // Product 0 is given a version of its own. This row has to survive, since the upgrade of
    // another program may write only the row of its own product.
    QVERIFY(t.exec(QStringLiteral("insert into ver (ver, product) values ('6.3.4.0', 0)")));
    MessageRecorder messages;
    RecordingProgress progress;
    QCOMPARE(SchemaUpgrade(t.db(), progress, QString()).Run(), SchemaUpgrade::Result::Upgraded);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(columnValues(t.db(), QStringLiteral("select MC from EMR_ZW where BH = '91'")), QStringList{"x"});
    // The older form copies nothing for kind 3, yet logs every step it visited.
    QVERIFY(columnValues(t.db(), QStringLiteral("select BH from EMR_ZY")).isEmpty());
    QCOMPARE(appliedSteps(t.db()), (QStringList{"1", "2", "3"}));
    // Product 2 had no row before and now has its own version, while product 0 keeps 6.3.4.0.
    QCOMPARE(SchemaUpgrade::DatabaseVersion(t.db(), 2), QStringLiteral("5.9.4"));
    QCOMPARE(SchemaUpgrade::DatabaseVersion(t.db(), 0), QStringLiteral("6.3.4.0"));
}

void TestMigrationRunner::otherProgramsNeedTheProductColumn()
{
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("warddesk")));
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    // The migration file is written as usual, so the missing column is the only thing that can
    // stop the upgrade.
    QVERIFY2(writeMigrationFile(t.folder(), {}, {}, &error), qPrintable(error));
    QVERIFY(t.exec(QStringLiteral("drop table ver")));
    // Replaces ver by a form without product. A program's version can't be told from another's
    // there, so the result must be Aborted with a text and not StepsFailed.
    QVERIFY(t.exec(QStringLiteral("create table ver (id integer, ver varchar(50))")));
    MessageRecorder messages;
    RecordingProgress progress;
    SchemaUpgrade upgrade(t.db(), progress, QString());
    QCOMPARE(upgrade.Run(), SchemaUpgrade::Result::Aborted);
    QVERIFY(!upgrade.AbortText().isEmpty());
}

void TestMigrationRunner::nurseStationRunsItsListAndSetsEveryVersionRow()
{
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("nursedesk")));
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    // The file does hold a step that could run. An empty log at the end therefore shows that this
    // program passes over migration steps, not that there were none.
    QVERIFY2(writeMigrationFile(t.folder(), {{"1", "EMR_ZW", QStringLiteral("insert into EMR_ZW (BH, MC) values ('91', 'x')"),
                                              {}, 1, false, {}, {}}},
                                {}, &error),
             qPrintable(error));
    // Makes a second row beside the seeded one, so that the check at the end can tell whether one
    // or both rows are set.
    QVERIFY(t.exec(QStringLiteral("insert into ver (ver, product) values ('6.3.4.0', 0)")));
    MessageRecorder messages;
    const QString before = databaseFingerprint(t.db());
    RecordingProgress progress;
    QCOMPARE(SchemaUpgrade(t.db(), progress, QStringLiteral("1")).Run(), SchemaUpgrade::Result::Upgraded);
    QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(progress.statuses.last(), QStringLiteral("正在升级版本号..."));
    // Every table was there already; no migration step runs in this program.
    QCOMPARE(databaseFingerprint(t.db()), before);
    QVERIFY(appliedSteps(t.db()).isEmpty());
    QCOMPARE(columnValues(t.db(), QStringLiteral("select ver from ver order by id")),
             (QStringList{"4.5.8", "4.5.8"}));
    RecordingProgress second;
    // Once the version is 4.5.8 the same program has nothing left to do.
    QCOMPARE(SchemaUpgrade(t.db(), second, QStringLiteral("4.5.8")).Run(), SchemaUpgrade::Result::NothingToDo);
}


void TestMigrationRunner::recordNameIndex_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("duplicates");
    // doctordesk's form on both back ends, the migration-only form of the other programs, nursedesk's own.
    for (const QString &backend : TestDatabase::backendNames()) {
        // Each back end is combined with each program, and each of these pairs runs once with
        // distinct names and once with stored duplicates.
        for (const char *program : {"doctordesk", "admindesk", "nursedesk"}) {
            const QString prefix = backend + QLatin1Char('/') + QLatin1String(program);
            QTest::newRow(qPrintable(prefix + "/distinct names")) << backend << QString::fromLatin1(program) << false;
            QTest::newRow(qPrintable(prefix + "/stored duplicates")) << backend << QString::fromLatin1(program) << true;
        }
    }
}

// A new database refuses a second record of one name for one admission and business item; a database
// made before the index gets it at the upgrade, unless its rows hold such pairs already: then the
// upgrade still succeeds, without the index, and says so.
void TestMigrationRunner::recordNameIndex()
{
    QFETCH(QString, program);
    QFETCH(bool, duplicates);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    const QString insert = QStringLiteral("insert into EMR_BGBLB (ZYH, RuYuanCount, YwyNo, BLMC) values ('Z1', 1, 5, :n)");
    // Asks the catalog of the back end in use, sqlite_master or pg_indexes, whether the index
    // exists. The name is in lower case because PostgreSQL folds unquoted names that way.
    auto indexed = [&t] {
        return columnValues(t.db(), t.isSqlite() ? QStringLiteral("select name from sqlite_master where type = 'index'"
                                                                  " and name = 'ux_emr_bgblb_name'")
                                                 : QStringLiteral("select indexname from pg_indexes"
                                                                  " where indexname = 'ux_emr_bgblb_name'"))
                   .size()
               == 1;
    };
    // First the new database: the index is there, and the same name is accepted once and refused
    // the second time.
    QVERIFY(indexed());
    QVERIFY(t.exec(insert, {{":n", QStringLiteral("病程记录")}}));
    QVERIFY(!t.exec(insert, {{":n", QStringLiteral("病程记录")}}));
    // Another admission count, business item or name is another record.
    QVERIFY(t.exec("insert into EMR_BGBLB (ZYH, RuYuanCount, YwyNo, BLMC) values ('Z1', 2, 5, '病程记录')"));
    QVERIFY(t.exec("insert into EMR_BGBLB (ZYH, RuYuanCount, YwyNo, BLMC) values ('Z1', 1, 6, '病程记录')"));
    QVERIFY(t.exec(insert, {{":n", QStringLiteral("入院记录")}}));

    // From here the database stands for one made before the index. The order matters, as the
    // duplicate row can only be stored once the index is gone.
    QVERIFY(t.exec(QStringLiteral("drop index ux_emr_bgblb_name")));
    if (duplicates)
        QVERIFY(t.exec(insert, {{":n", QStringLiteral("病程记录")}}));
    RecordingProgress progress;
    // The helper also demands that no message was raised, so the duplicates may be reported only
    // through the progress status checked below.
    QVERIFY(upgradeWithoutSteps(t, progress));
    QCOMPARE(indexed(), !duplicates);
    QCOMPARE(progress.statuses.contains(QStringLiteral("表 EMR_BGBLB 中已有重复的行，未建立唯一索引 ux_emr_bgblb_name")),
             duplicates);
    // Tries a name that is already stored. Without duplicates the index is back, the insert fails
    // and false equals false; with duplicates there is no index, the insert succeeds and true
    // equals true.
    QCOMPARE(t.exec(insert, {{":n", QStringLiteral("入院记录")}}), duplicates);
}

void TestMigrationRunner::replacedIndexes_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("program");
    // One row for each pair of back end and program, as each program's form of the upgrade has to
    // replace the indexes.
    for (const QString &backend : TestDatabase::backendNames())
        for (const char *program : {"doctordesk", "admindesk", "nursedesk"})
            QTest::newRow(qPrintable(backend + QLatin1Char('/') + QLatin1String(program)))
                << backend << QString::fromLatin1(program);
}

// A new database has the wider indexes that replaced older ones: the quality-control messages by
// record and sending time, the admissions by doctor and the records by admission with their keys.
// A database made before them gets them at the upgrade, in every program's form, its rows kept, and
// loses the indexes they replaced.
void TestMigrationRunner::replacedIndexes()
{
    QFETCH(QString, program);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // For each table: the prefix that finds its indexes, the names expected in sorted order, the
    // column lists of the older indexes and a row to keep. Only the first name in made is dropped
    // later, so it must be the wider index that replaced the others. The prefix has to match the
    // older names as well, or one left behind would go unseen; that is why the second has no
    // underscore at its end.
    const struct {
        const char *table;
        const char *prefix;
        QStringList made;
        QList<QStringList> replaced;
        const char *row;
    } cases[] = {
        {"Emr_Message_ZK", "ix_emr_message_zk_",
         {"ix_emr_message_zk_blbh_fssj", "ix_emr_message_zk_fsr", "ix_emr_message_zk_jsr"},
         {{"BLBH"}, {"FSSJ"}},
         "insert into Emr_Message_ZK (bh, BLBH, FSSJ, ZKRL, QRJS) values (1, 7, '2026-01-02 08:00:00', '病程记录未完成', 0)"},
        {"EMR_DOC_EMR_INFO", "ix_emr_doc_emr_info_zhuzhiyishenguid",
         {"ix_emr_doc_emr_info_zhuzhiyishenguid_zhuyuanno_ruyuancount"},
         {{"ZhuZhiYiShengUid"}},
         "insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid) values ('Z1', 1, '张三', 'D1')"},
        {"EMR_BGBLB", "ix_emr_bgblb_zyh_", {"ix_emr_bgblb_zyh_ruyuancount_bh"}, {{"ZYH", "RuYuanCount"}},
         "insert into EMR_BGBLB (ZYH, RuYuanCount, BLMC) values ('Z1', 1, '入院记录')"},
    };
    // Lists the indexes whose names begin with the prefix, sorted so that the result can be
    // compared with made. An underscore in LIKE stands for any single character, so a prefix must
    // not fit an unrelated index either.
    auto indexes = [&t](const char *prefix) {
        const QString like = QString::fromLatin1(prefix) + QLatin1Char('%');
        return columnValues(t.db(), t.isSqlite() ? QStringLiteral("select name from sqlite_master where type = 'index'"
                                                                  " and name like '%1' order by name")
                                                       .arg(like)
                                                 : QStringLiteral("select indexname from pg_indexes"
                                                                  " where indexname like '%1' order by indexname")
                                                       .arg(like));
    };
    auto rows = [&t](const char *table) {
        return columnValues(t.db(), QStringLiteral("select count(*) from ") + QLatin1String(table));
    };
    // The database as an older version left it: the older indexes instead of the new ones, a row in each table.
    for (const auto &c : cases) {
        // Checks the new database before anything is changed, then takes away the wider index.
        QCOMPARE(indexes(c.prefix), c.made);
        QVERIFY2(t.exec(QStringLiteral("drop index ") + c.made.first()), qPrintable(t.error()));
        // Builds name and columns from the same list: ZYH and RuYuanCount on EMR_BGBLB give
        // ix_emr_bgblb_zyh_ruyuancount on (ZYH, RuYuanCount). The upgrade finds older indexes
        // under such names, so the pattern has to stay as it is.
        for (const QStringList &columns : c.replaced)
            QVERIFY2(t.exec(QStringLiteral("create index ix_%1_%2 on %3 (%4)")
                                .arg(QString::fromLatin1(c.table).toLower(), columns.join('_').toLower(),
                                     QString::fromLatin1(c.table), columns.join(QStringLiteral(", ")))),
                     qPrintable(t.error()));
        QVERIFY2(t.exec(QString::fromUtf8(c.row)), qPrintable(t.error()));
    }
    RecordingProgress progress;
    QVERIFY(upgradeWithoutSteps(t, progress));
    for (const auto &c : cases) {
        // Equality with made covers both directions: the wider index is back and the older ones
        // are gone. For Emr_Message_ZK that means three names, with neither the index on BLBH
        // alone nor the one on FSSJ alone among them.
        QCOMPARE(indexes(c.prefix), c.made);
        QCOMPARE(rows(c.table), QStringList{"1"});
    }
    // A second upgrade leaves the indexes there alone.
    RecordingProgress again;
    // Passes the empty version once more, so that the run goes through its steps again instead of
    // ending with NothingToDo. It relies on the migration file that upgradeWithoutSteps() wrote.
    QCOMPARE(SchemaUpgrade(t.db(), again, QString()).Run(), SchemaUpgrade::Result::Upgraded);
    for (const auto &c : cases)
        QCOMPARE(indexes(c.prefix), c.made);
}

QTEST_MAIN(TestMigrationRunner)
#include "test_migrationrunner.moc"

/*
 * Runs BuiltinSteps against SQLite databases made for each case, and in the last case the whole
 * SchemaUpgrade around it. A case builds a TestDatabase with the full schema or with no tables and
 * writes a migration file into its folder. The cases that call BuiltinSteps directly must also
 * open that file as the second database before Run(), because reference rows are copied from it. A
 * run is judged by its outcome, by the database afterwards, and by what RecordingProgress and
 * MessageRecorder collected. Where a case runs the steps twice, the second run must leave the
 * result of the first as it is.
 */
#include "core/config/configmanage.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"
#include "core/profile/programprofile.h"
#include "core/schema/emrschema.h"
#include "core/upgrade/builtinsteps.h"
#include "platform/programfolder.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/upgrade/upgradefixture.h"

#include <QFile>
#include <QtTest>

namespace {

// Holds 16 names, and its size is also the lower bound for the progress count below, so a table
// added to the built-in steps belongs here too. Letter case varies between the names, which SQLite
// ignores when it looks up a table.
const QStringList kBuiltinTables{
    "ver", "sfz", "EMR_ZY", "EMR_CustPageSet", "EMR_Trace", "Emr_Powergroup", "Emr_SuperPassWord", "Emr_Backup",
    "EMR_TWDB", "EMR_TWDB_DT", "EMR_TWDLXB", "Emr_TWDMAIN", "Emr_TwdDate", "Erm_TwdSub", "EMR_SUBMB", "UpdateSql"};
const QStringList kBuiltinViews{"VIEW_EMR_YHB", "VIEW_TWDB"};

// Gets the column names in table order without reading a row: 1 = 0 is never true, yet the empty
// result still describes its columns. Lower case on both sides of the comparison keeps a mere
// difference in spelling from failing a test.
QStringList lowerColumns(TDataBase &db, const QString &table)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select * from ") + table + QStringLiteral(" where 1 = 0"));
    QStringList names = query.FieldNames();
    for (QString &name : names)
        name = name.toLower();
    return names;
}

// Replaces the whole settings file, so any other setting in it is lost, and an empty value leaves
// an empty file. The reset comes last because the configuration has to be read again from the new
// file. QVERIFY returns from this helper only: a failed open marks the test as failed, but the
// caller carries on.
void writeSuperPassword(const QString &value)
{
    QFile ini(ProgramFolder::file(QStringLiteral("ConfigEMR.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (!value.isEmpty())
        ini.write(QStringLiteral("[Upgrade]\nSuperPassword=%1\n").arg(value).toUtf8());
    ini.close();
    ResetConfiguration();
}

}

// The built-in steps run only on the local file, so these cases are SQLite's.
class TestBuiltinSteps : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and each data row, failed ones included, so settings read in
    // one case don't reach the next.
    void cleanup() { ResetConfiguration(); }

    void runsOnBaseSchemaAndChangesNothingTheSecondTime_data();
    void runsOnBaseSchemaAndChangesNothingTheSecondTime();
    void createsEveryBuiltinTableOnFileWithoutTables();
    void superPasswordRowIsSeededOnce();
    void versionGatedViewsAreMadeWhereMissing();
    void deductionViewCountsEveryLine();
    void missingReferenceTableInMigrationFileAborts();
    void wholeUpgradeOfFileWithoutTablesWritesSeededAndProgramRows();
};

void TestBuiltinSteps::runsOnBaseSchemaAndChangesNothingTheSecondTime_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("new database") << QString();
    QTest::newRow("old version") << QStringLiteral("4.4.0");
    QTest::newRow("current version") << QStringLiteral("6.3.4.0");
}

void TestBuiltinSteps::runsOnBaseSchemaAndChangesNothingTheSecondTime()
{
    QFETCH(QString, version);
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    QVERIFY2(writeMigrationFile(t.folder(), {}, {}, &error), qPrintable(error));
    QVERIFY(t.db().OpenSecond(ProgramFolder::file(QStringLiteral("update.mdb"))));
    MessageRecorder messages;

    // Compared after each of the two runs, so a failure shows which of them changed the database.
    const QString before = databaseFingerprint(t.db());
    RecordingProgress first;
    QCOMPARE(BuiltinSteps(t.db(), first, version).Run(), SchemaUpgrade::Outcome::Done);
    QCOMPARE(databaseFingerprint(t.db()), before);
    RecordingProgress second;
    QCOMPARE(BuiltinSteps(t.db(), second, version).Run(), SchemaUpgrade::Outcome::Done);
    QCOMPARE(databaseFingerprint(t.db()), before);
    QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join(QLatin1Char('\n'))));
    // Only the version-gated view steps report on a file that has everything.
    QCOMPARE(first.statuses.isEmpty(), version >= QStringLiteral("4.5.3"));
}

void TestBuiltinSteps::createsEveryBuiltinTableOnFileWithoutTables()
{
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::None);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    // These rows go into the migration file and not into the database, so the checks on sfz and
    // EMR_ZY below hold only if the run copied them.
    QVERIFY2(writeMigrationFile(t.folder(), {},
                                {QStringLiteral("insert into sfz (BM, DQ) values (110000, '北京市')"),
                                 QStringLiteral("insert into sfz (BM, DQ) values (110101, '东城区')"),
                                 QStringLiteral("insert into EMR_ZY (BH, MC) values ('01', '医生')")},
                                &error),
             qPrintable(error));
    QVERIFY(t.db().OpenSecond(ProgramFolder::file(QStringLiteral("update.mdb"))));
    MessageRecorder messages;

    RecordingProgress progress;
    QCOMPARE(BuiltinSteps(t.db(), progress, QString()).Run(), SchemaUpgrade::Outcome::Done);
    QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join(QLatin1Char('\n'))));
    for (const QString &table : kBuiltinTables) {
        QVERIFY2(t.db().TableExists(table), qPrintable(table));
        // The schema's own list is the expectation, and the lists are compared element by element,
        // so a wrong column order fails just as a missing column does.
        QStringList expected = EmrSchema::columnNames(table);
        for (QString &name : expected)
            name = name.toLower();
        QCOMPARE(lowerColumns(t.db(), table), expected);
    }
    for (const QString &view : kBuiltinViews)
        QVERIFY2(t.db().TableExists(view), qPrintable(view));

    QCOMPARE(columnValues(t.db(), QStringLiteral("select ver from ver order by id")), QStringList{"1"});
    QCOMPARE(columnValues(t.db(), QStringLiteral("select DQ from sfz order by BM")),
             (QStringList{QStringLiteral("北京市"), QStringLiteral("东城区")}));
    QCOMPARE(columnValues(t.db(), QStringLiteral("select MC from EMR_ZY")), QStringList{QStringLiteral("医生")});
    // None of the statements given above insert these rows, yet 18 of them must be there after the
    // run, the last one under BH 18.
    QCOMPARE(columnValues(t.db(), QStringLiteral("select MC from EMR_TWDLXB order by BH")).size(), 18);
    QCOMPARE(columnValues(t.db(), QStringLiteral("select MC from EMR_TWDLXB where BH = 18")),
             QStringList{QStringLiteral("死亡")});
    QCOMPARE(columnValues(t.db(), QStringLiteral("select manualbackupdbpath from Emr_Backup")),
             QStringList{QStringLiteral("dbbak")});
    QVERIFY(progress.statuses.contains(QStringLiteral("正在导入表sfz")));
    QVERIFY(progress.statuses.contains(QStringLiteral("正在创建表 [EMR_TWDLXB] ....")));
    QVERIFY(progress.advances > kBuiltinTables.size());

    // Taken only now, since the first run is meant to change the database. The second finds the
    // tables in place, so the fingerprint stays equal and not one advance is counted.
    const QString after = databaseFingerprint(t.db());
    RecordingProgress second;
    QCOMPARE(BuiltinSteps(t.db(), second, QString()).Run(), SchemaUpgrade::Outcome::Done);
    QCOMPARE(databaseFingerprint(t.db()), after);
    QCOMPARE(second.advances, 0);
}

void TestBuiltinSteps::superPasswordRowIsSeededOnce()
{
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    QVERIFY2(writeMigrationFile(t.folder(), {}, {}, &error), qPrintable(error));
    QVERIFY(t.db().OpenSecond(ProgramFolder::file(QStringLiteral("update.mdb"))));
    writeSuperPassword(QStringLiteral("2580"));
    MessageRecorder messages;
    // The second pass meets the row stored by the first. A step that inserted without looking
    // would leave two rows and fail the size check below.
    for (int run = 0; run < 2; ++run) {
        RecordingProgress progress;
        QCOMPARE(BuiltinSteps(t.db(), progress, QStringLiteral("4.4.7")).Run(), SchemaUpgrade::Outcome::Done);
    }
    const QStringList stored = columnValues(t.db(), QStringLiteral("select password from Emr_SuperPassWord"));
    QCOMPARE(stored.size(), 1);
    // The row must not contain the password as typed, yet it must match 2580, which shows that it
    // was made from the setting and not from some default.
    QVERIFY(!stored.first().contains(QStringLiteral("2580")));
    QCOMPARE(MatchWorkPassword(stored.first(), QStringLiteral("2580")), PasswordMatch::Match);
    // The setting is protected in the file once it has been read.
    QFile ini(ProgramFolder::file(QStringLiteral("ConfigEMR.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("2580"));
}

void TestBuiltinSteps::versionGatedViewsAreMadeWhereMissing()
{
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    QVERIFY2(writeMigrationFile(t.folder(), {}, {}, &error), qPrintable(error));
    QVERIFY(t.db().OpenSecond(ProgramFolder::file(QStringLiteral("update.mdb"))));
    // Starting from a full schema and dropping just these two views leaves them as the only views
    // the run has to make. The checks below ask TableExists, which has to answer for views too.
    QVERIFY(t.exec(QStringLiteral("drop view VIEW_EMR_YHB")));
    QVERIFY(t.exec(QStringLiteral("drop view VIEW_TWDB")));
    // The same run also changes data: the title stored under 02 must come out with a longer name.
    QVERIFY(t.exec(QStringLiteral("insert into EMR_ZC (BH, MC) values ('02', '主治医师')")));
    MessageRecorder messages;
    RecordingProgress progress;
    QCOMPARE(BuiltinSteps(t.db(), progress, QStringLiteral("4.4.5")).Run(), SchemaUpgrade::Outcome::Done);
    QCOMPARE(messages.count(), 0);
    QVERIFY(t.db().TableExists(QStringLiteral("VIEW_EMR_YHB")));
    QVERIFY(t.db().TableExists(QStringLiteral("VIEW_TWDB")));
    QCOMPARE(columnValues(t.db(), QStringLiteral("select MC from EMR_ZC where BH = '02'")),
             QStringList{QStringLiteral("住院主治医师")});
    // The whole list is compared, so the order of the two texts counts and a report from any other
    // step would fail the test.
    QCOMPARE(progress.statuses,
             (QStringList{QStringLiteral("正在更新视图VIEW_EMR_YHB..."), QStringLiteral("正在创建视图VIEW_TWDB...")}));
}

// Older files summed the ticked lines only, which left out the counted deductions.
void TestBuiltinSteps::deductionViewCountsEveryLine()
{
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    QVERIFY2(writeMigrationFile(t.folder(), {}, {}, &error), qPrintable(error));
    QVERIFY(t.db().OpenSecond(ProgramFolder::file(QStringLiteral("update.mdb"))));
    QVERIFY(t.exec(QStringLiteral("drop view EMR_ZKPF_Total")));
    // Rebuilds the view in its older form, whose condition XZ <> 0 leaves out lines that are not
    // ticked.
    QVERIFY(t.exec(QStringLiteral("create view EMR_ZKPF_Total as select ZYH as Zhu_Yuan_number, sum(KFFS) as"
                                  " Total_Kf_Score from ZYEmr_ZKPFMX where XZ <> 0 group by ZYH")));
    // One ticked line of 5 and one unticked line of 1.5 with a count of 3. The older view gives
    // 5.0; the new one must give 5 + 1.5 = 6.5. The count is not multiplied in, or the sum would
    // be 9.5.
    QVERIFY(t.exec(QStringLiteral("insert into ZYEmr_ZKPFMX (ZYH, RYCS, XMMXBH, XZ, SL, KFFS) values"
                                  " ('Z1', 1, '0101', 1, NULL, 5), ('Z1', 1, '0102', 0, 3, 1.5)")));
    QCOMPARE(t.value(QStringLiteral("select Total_Kf_Score from EMR_ZKPF_Total")).toDouble(), 5.0);
    MessageRecorder messages;
    RecordingProgress progress;
    QCOMPARE(BuiltinSteps(t.db(), progress, QStringLiteral("4.6.0")).Run(), SchemaUpgrade::Outcome::Done);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(t.value(QStringLiteral("select Total_Kf_Score from EMR_ZKPF_Total")).toDouble(), 6.5);
}

void TestBuiltinSteps::missingReferenceTableInMigrationFileAborts()
{
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::None);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    // The extra statement runs on the migration file, so the file opens normally but has no sfz to
    // copy from.
    QVERIFY2(writeMigrationFile(t.folder(), {}, {QStringLiteral("drop table sfz")}, &error), qPrintable(error));
    QVERIFY(t.db().OpenSecond(ProgramFolder::file(QStringLiteral("update.mdb"))));
    MessageRecorder messages;
    RecordingProgress progress;
    BuiltinSteps steps(t.db(), progress, QString());
    QCOMPARE(steps.Run(), SchemaUpgrade::Outcome::Aborted);
    QVERIFY(steps.AbortText().contains(QStringLiteral("sfz")));
    // The step that failed left nothing behind, so the next upgrade makes the table again.
    QVERIFY(!t.db().TableExists(QStringLiteral("sfz")));
    // Work finished before the failing step is kept: ver remains although the run was aborted.
    QVERIFY(t.db().TableExists(QStringLiteral("ver")));
}

void TestBuiltinSteps::wholeUpgradeOfFileWithoutTablesWritesSeededAndProgramRows()
{
    // The profile supplies the version that the upgrade writes. The cleanup above resets the
    // configuration only, so this profile stays set after the case.
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("doctordesk")));
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::None);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    QVERIFY2(writeMigrationFile(t.folder(), {}, {}, &error), qPrintable(error));
    MessageRecorder messages;
    RecordingProgress progress;
    // The version is asked for while the database still has no ver table, and the lookup has to
    // cope with that.
    QCOMPARE(SchemaUpgrade(t.db(), progress, SchemaUpgrade::DatabaseVersion(t.db(), 0)).Run(),
             SchemaUpgrade::Result::Upgraded);
    QCOMPARE(messages.count(), 0);
    // The seeded row has no product, which coalesce turns into -1 so that it can be told from
    // product 0, the row the upgrade adds for the program.
    QCOMPARE(columnValues(t.db(), QStringLiteral("select coalesce(product, -1) from ver order by id")),
             (QStringList{"-1", "0"}));
    QCOMPARE(columnValues(t.db(), QStringLiteral("select ver from ver order by id")),
             (QStringList{"1", ProgramProfile::current().version}));
    QVERIFY(t.db().TableExists(QStringLiteral("UpdateSql")));
}

// The test class is declared in a .cpp file, so its moc output has to be included here after the
// class.
QTEST_MAIN(TestBuiltinSteps)
#include "test_builtinsteps.moc"

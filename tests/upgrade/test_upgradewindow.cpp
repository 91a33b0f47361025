/*
 * Drives the upgrade window Tfm_Ver and the SchemaUpgrade version functions against test
 * databases. The window tests first prepare update.mdb in the database's folder, or leave it out,
 * then show the window and let its timer start the work. They wait until the window hides itself
 * or a message is recorded, and then check the result code, the recorded messages and the database
 * itself. The MessageRecorder is made before each window under test, so that it is in place when
 * the first message comes.
 */
#include "core/db/tdatabase.h"
#include "core/profile/programprofile.h"
#include "core/ui/Frm_Ver.h"
#include "core/upgrade/schemaupgrade.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/upgrade/upgradefixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

class TestUpgradeWindow : public QObject {
    Q_OBJECT
private slots:
    // Set once before the tests, because the window test compares the stored version with the
    // current profile's version.
    void initTestCase() { ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("doctordesk"))); }

    void versionOrder_data();
    void versionOrder();
    void databaseVersion_data();
    void databaseVersion();
    void windowShowsProgressToCompletion_data() { TestDatabase::addBackendRows(); }
    void windowShowsProgressToCompletion();
    void unusableMigrationFileEndsTheProgram();
    void longStatusLineWidensTheWindow();
    void missingMigrationFileLeavesWindowOpenAndDatabaseAlone_data();
    void missingMigrationFileLeavesWindowOpenAndDatabaseAlone();
};

// The expected order is that of plain text, not of numbers. "4.4.10" comes before "4.4.6" because
// the first differing characters are '1' and '6'.
void TestUpgradeWindow::versionOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("before");
    QTest::newRow("empty first") << "" << "4.4.6" << true;
    QTest::newRow("empty not after empty") << "" << "" << false;
    QTest::newRow("text order, not numeric") << "4.4.10" << "4.4.6" << true;
    QTest::newRow("text order reversed") << "4.4.6" << "4.4.10" << false;
    QTest::newRow("prefix first") << "4.6.1" << "4.6.1.0" << true;
    QTest::newRow("longer after prefix") << "4.6.1.0" << "4.6.1" << false;
    QTest::newRow("equal") << "5.9.4" << "5.9.4" << false;
    QTest::newRow("older release") << "5.5.0" << "6.3.4.0" << true;
    QTest::newRow("newer release") << "6.3.4.0" << "5.9.4" << false;
    QTest::newRow("threshold") << "4.5.4" << "4.5.5" << true;
}

void TestUpgradeWindow::versionOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, before);
    QCOMPARE(SchemaUpgrade::VersionBefore(a, b), before);
}

// Crosses each back end with four states of table ver: absent, as seeded, holding rows of two
// products, and lacking the product column.
void TestUpgradeWindow::databaseVersion_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("expected");
    for (const QString &backend : TestDatabase::backendNames()) {
        const QByteArray b = backend.toUtf8();
        QTest::addRow("%s no table ver", b.constData()) << backend << QStringList{"drop table ver"} << "";
        QTest::addRow("%s only the seeded row", b.constData()) << backend << QStringList{} << "";
        QTest::addRow("%s own row", b.constData())
            << backend
            << QStringList{"insert into ver (ver, product) values ('5.9.4', 2)",
                           "insert into ver (ver, product) values ('6.3.3.0', 0)"}
            << "6.3.3.0";
        // Without a product column the row with id 1 is expected. It is inserted second and has
        // the lower version, so neither the first row inserted nor the highest version would pass.
        QTest::addRow("%s without column product", b.constData())
            << backend << QStringList{"drop table ver", "create table ver (id integer, ver varchar(50))",
                                      "insert into ver values (2, '4.5.0')", "insert into ver values (1, '4.4.6')"}
            << "4.4.6";
    }
}

void TestUpgradeWindow::databaseVersion()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, expected);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    for (const QString &statement : setup)
        QVERIFY2(t.exec(statement), qPrintable(t.error()));
    QCOMPARE(SchemaUpgrade::DatabaseVersion(t.db(), 0), expected);
}

void TestUpgradeWindow::windowShowsProgressToCompletion()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // The step names EMR_ZY as table and SourceZY as source and carries no statement of its own.
    // The setup statements put SourceZY with three rows into the migration file, and those three
    // rows are looked for in EMR_ZY at the end.
    const QList<MigrationStep> steps{{"1", "EMR_ZY", {}, {}, 3, false, "SourceZY", {}}};
    QString error;
    QVERIFY2(writeMigrationFile(t.folder(), steps,
                                {QStringLiteral("create table SourceZY (BH varchar(50), MC varchar(50))"),
                                 QStringLiteral("insert into SourceZY values ('71', 'a'), ('72', 'b'), ('73', 'c')")},
                                &error),
             qPrintable(error));
    // A server database made before the index of drug paths gets it.
    const QString pathIndex = QStringLiteral("select count(*) from pg_indexes where indexname = 'ix_emr_yaopinlist_allpara_parts'");
    // The index is dropped, and its absence confirmed, so that finding it after the run proves the
    // upgrade made it.
    if (!t.isSqlite()) {
        QVERIFY2(t.exec(QStringLiteral("drop index ix_emr_yaopinlist_allpara_parts")), qPrintable(t.error()));
        QCOMPARE(columnValues(t.db(), pathIndex), QStringList{"0"});
    }
    MessageRecorder messages;

    Tfm_Ver window(nullptr, QString(), t.db());
    QCOMPARE(window.windowTitle(), QStringLiteral("版本升级"));
    auto *bar = window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    auto *status = window.findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(bar && status);
    QCOMPARE(window.Timer1->interval(), 500);
    // Connected before the window is shown, so that the first steps of the bar are recorded too.
    QList<int> values;
    connect(bar, &QProgressBar::valueChanged, this, [&values](int value) { values << value; });
    window.show();
    // The wait keeps the event loop running, which Timer1 needs to tick. The window hiding itself
    // is the sign that the run is over.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);

    QCOMPARE(messages.count(), 0);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.LastResult(), SchemaUpgrade::Result::Upgraded);
    QVERIFY(!window.Terminated());
    // One step and its three rows, then the bar stands at its end.
    QVERIFY(values.size() >= 5);
    // One step plus three rows gives 1, 2, 3, 4. The signal comes only when the value changes, so
    // a fifth entry means the bar moved once more after that.
    QCOMPARE(values.mid(0, 4), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(bar->value(), bar->maximum());
    // One comparison covers both back ends: on SQLite a status text must remain, on the server the
    // label must be empty.
    QCOMPARE(status->text().isEmpty(), !t.isSqlite());
    QVERIFY(window.IsUpdateApplied(QStringLiteral("1")));
    QCOMPARE(SchemaUpgrade::DatabaseVersion(t.db(), 0), ProgramProfile::current().version);
    if (!t.isSqlite())
        QCOMPARE(columnValues(t.db(), pathIndex), QStringList{"1"});

    // Opened again at the same version, it does nothing and closes at its first tick.
    Tfm_Ver again(nullptr, ProgramProfile::current().version, t.db());
    again.show();
    QTRY_VERIFY_WITH_TIMEOUT(!again.isVisible(), 10000);
    QCOMPARE(again.LastResult(), SchemaUpgrade::Result::NothingToDo);
    // Still three rows and not six: the second window did not copy the source again.
    QCOMPARE(columnValues(t.db(), QStringLiteral("select BH from EMR_ZY")).size(), 3);
}

// The file is written as a proper migration file and then loses UpdateTable, so it can be opened
// but holds no step table. Unlike a missing file, this must end in Terminated().
void TestUpgradeWindow::unusableMigrationFileEndsTheProgram()
{
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QString error;
    QVERIFY2(writeMigrationFile(t.folder(), {}, {QStringLiteral("drop table UpdateTable")}, &error),
             qPrintable(error));
    MessageRecorder messages;
    Tfm_Ver window(nullptr, QString(), t.db());
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
    QVERIFY(window.Terminated());
    QVERIFY(messages.texts().contains(QStringLiteral("升级失败,程序即将退出！")));
    // No version may be stored after a failure, since a database at the current version counts as
    // having nothing to do.
    QCOMPARE(SchemaUpgrade::DatabaseVersion(t.db(), 0), QString());
}

// No migration file is written here, so the window stays open after its one message and Status can
// be called on it directly.
void TestUpgradeWindow::longStatusLineWidensTheWindow()
{
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::None);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    MessageRecorder messages;
    Tfm_Ver window(nullptr, QString(), t.db());
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 10000);
    const QString text = QStringLiteral("正在升级表 EMR_DOC_EMR_INFO：字段 一个比窗口原来的宽度还要长得多的字段名称");
    window.Status(text);
    // Lets pending layout and resize events run before the widths are measured.
    QCoreApplication::processEvents();
    QVERIFY(window.Label1->width() >= window.Label1->fontMetrics().horizontalAdvance(text));
    // The label being wide enough is not sufficient: the window has to grow around it, or the text
    // would be cut off.
    QVERIFY(window.width() > window.Label1->width());
    window.close();
}

void TestUpgradeWindow::missingMigrationFileLeavesWindowOpenAndDatabaseAlone_data()
{
    QTest::addColumn<QByteArray>("file"); // "update.mdb" as written; null for none
    QTest::newRow("missing") << QByteArray();
    // 19 bytes repeated 300 times make 5700 bytes of text, well beyond the 100 bytes of an SQLite
    // header, so the file is refused for its content and not for being short.
    QTest::newRow("no SQLite file") << QByteArray("UpdateTable\n建表\n").repeated(300);
}

void TestUpgradeWindow::missingMigrationFileLeavesWindowOpenAndDatabaseAlone()
{
    QFETCH(QByteArray, file);
    TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::None);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // The block ends the life of the QFile, which flushes and closes it before the window tries to
    // open the same path.
    if (!file.isNull()) {
        QFile update(QDir(t.folder()).filePath(QStringLiteral("update.mdb")));
        QVERIFY(update.open(QIODevice::WriteOnly));
        update.write(file);
    }
    MessageRecorder messages;
    Tfm_Ver window(nullptr, QString(), t.db());
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 10000);
    QVERIFY(messages.texts().first().startsWith(QStringLiteral("无法打开升级文件 ")));
    QCOMPARE(window.LastResult(), SchemaUpgrade::Result::MigrationFileMissing);
    QVERIFY(window.isVisible());
    // With the timer stopped, no further tick can repeat the attempt and its message.
    QVERIFY(!window.Timer1->isActive());
    // The database starts without a schema, so a single table found here would have come from the
    // upgrade.
    QVERIFY(t.connection().tables().isEmpty());
    window.close();
    QVERIFY(!window.Terminated());
}

QTEST_MAIN(TestUpgradeWindow)
#include "test_upgradewindow.moc"

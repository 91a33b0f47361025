/*
 * Runs the compaction of the local SQLite database on real files and checks what is left in the
 * live file, the backup and the temporary copy. The SQLite slots build a LiveDatabase, some fill
 * it through populate so that deleted rows leave free pages, and after the run they read the files
 * back through the program's connection or separate ones. CompactLocalDatabase is tested with its
 * waiting window and messages, LocalCompaction::Run without them. Further slots cover failures, a
 * missing file and server back ends.
 */
#include "doctordesk/compaction/compactlocaldatabase.h"
#include "doctordesk/compaction/localcompaction.h"

#include "tests/backup/livedatabase.h"
#include "tests/support/programfixture.h"
#include "tests/support/testfiles.h"

#include "core/db/tdatabase.h"
#include "frame/Frm_Waiting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <memory>

namespace {

// A connection of another program on the live file.
class SideConnection {
public:
    // Qt tells connections apart by name, so a fresh UUID lets several be open beside the
    // program's own.
    explicit SideConnection(const QString &file) : m_name(QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // Statements wait up to five seconds for a lock held by another connection before they
        // fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
    }
    // removeDatabase wants the handles gone, so only the name is kept as a member and db() hands
    // out short-lived handles.
    ~SideConnection() { QSqlDatabase::removeDatabase(m_name); }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool exec(const QString &statement)
    {
        QSqlQuery query(db());
        return query.exec(statement);
    }
    QVariant value(const QString &statement) { return TestDatabase::valueOn(db(), statement); }

private:
    QString m_name;
};

// Counts through a connection of its own, so it works on the backup as well as on the live file.
int bulkRows(const QString &file)
{
    SideConnection side(file);
    return side.value(QStringLiteral("select count(*) from bulk")).toInt();
}

// Inserts rows of 16384 bytes each, then deletes those from keep upwards. With 200 and 10, about
// 3.3 MB goes in and 164 KB stays; the freed pages are what compaction can give back. Returns
// false at the first statement that fails.
bool populate(LiveDatabase &live, int rows, int keep)
{
    if (!live.exec(QStringLiteral("create table bulk (n integer, b blob)")))
        return false;
    for (int i = 0; i < rows; ++i)
        if (!live.exec(QStringLiteral("insert into bulk (n, b) values (:n, :b)"),
                       {{QStringLiteral(":n"), i}, {QStringLiteral(":b"), QByteArray(16384, char('a' + i % 26))}}))
            return false;
    return live.exec(QStringLiteral("delete from bulk where n >= :keep"), {{QStringLiteral(":keep"), keep}});
}

}

class TestCompaction : public QObject {
    Q_OBJECT
private slots:
    void populatedFileShrinksAndReadsBack();
    void leftoversOfEarlierRunsGo();
    void otherConnectionKeepsWorking();
    void failureLeavesFileAndRunner_data();
    void failureLeavesFileAndRunner();
    void missingFileChangesNothing();
    void serverBackEndDoesNothing_data();
    void serverBackEndDoesNothing();
};

void TestCompaction::populatedFileShrinksAndReadsBack()
{
    LiveDatabase live;
    QVERIFY2(live.isValid(), qPrintable(live.error()));
    QVERIFY(populate(live, 200, 10));
    QVERIFY(live.setHospital(QStringLiteral("旧医院")));
    const qint64 before = QFileInfo(live.file()).size();

    Tfm_Waiting waiting;
    // The compaction reaches the waiting window through this global, so the test lends it a local
    // one, with a label text of its own to see later that it is put back.
    fm_Waiting = &waiting;
    waiting.Label1->setText(QStringLiteral("别的文字"));
    QString shownText;
    bool shownVisible = false;
    bool barHidden = false;
    bool blocksInput = false;
    // The timer fires only once events are processed, which must happen inside
    // CompactLocalDatabase. The lambda thus sees the window during the run; if it did not run by
    // then, the flags would still be false and the checks below would fail.
    QTimer::singleShot(0, [&] {
        blocksInput = QApplication::activeModalWidget() == &waiting;
        shownText = waiting.Label1->text();
        shownVisible = waiting.isVisible();
        barHidden = waiting.ProgressBar1->isHidden();
    });
    CompactLocalDatabase(nullptr);
    // Cleared before the first check, since a failing QCOMPARE returns at once and would leave the
    // global pointing at a destroyed window.
    fm_Waiting = nullptr;

    QCOMPARE(shownText, QStringLiteral("正在压缩数据库，请稍候.."));
    QVERIFY(shownVisible);
    QVERIFY(barHidden);
    QVERIFY(blocksInput);
    QCOMPARE(waiting.windowModality(), Qt::NonModal);
    QVERIFY(!waiting.isVisible());
    QCOMPARE(waiting.Label1->text(), QStringLiteral("别的文字"));
    // isHidden tells of explicit hiding, so it still says something about the bar although the
    // window itself is no longer shown.
    QVERIFY(!waiting.ProgressBar1->isHidden());
    QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("压缩完成")});
    QCOMPARE(live.messages().captions(), QStringList{QStringLiteral("提示")});

    // Only 10 of 200 rows remain, so the file must fall below a quarter even with the other tables
    // in it.
    QVERIFY2(QFileInfo(live.file()).size() < before / 4,
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(QFileInfo(live.file()).size())));
    QCOMPARE(live.hospital(), QStringLiteral("旧医院"));
    QCOMPARE(live.value(QStringLiteral("select count(*) from bulk")).toInt(), 10);
    QCOMPARE(live.value(QStringLiteral("select sum(length(b)) from bulk")).toInt(), 10 * 16384);
    // The old file, free pages and all, is the backup.
    const QString bak = LocalCompaction::BackupPath();
    QCOMPARE(QFileInfo(bak).size(), before);
    QCOMPARE(LiveDatabase::hospitalIn(bak), QStringLiteral("旧医院"));
    QCOMPARE(bulkRows(bak), 10);
    QVERIFY(!QFile::exists(LocalCompaction::CopyPath()));

    QVERIFY(live.setHospital(QStringLiteral("新医院")));
    QCOMPARE(LiveDatabase::hospitalIn(live.file()), QStringLiteral("新医院"));
    QCOMPARE(LiveDatabase::hospitalIn(bak), QStringLiteral("旧医院"));

    // A second run keeps the file as the first run and the change after it left it.
    live.messages().clear();
    // fm_Waiting is null by now, so this run has no waiting window and must still end with the
    // same message.
    CompactLocalDatabase(nullptr);
    QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("压缩完成")});
    QCOMPARE(LiveDatabase::hospitalIn(bak), QStringLiteral("新医院"));
}

void TestCompaction::leftoversOfEarlierRunsGo()
{
    LiveDatabase live;
    QVERIFY2(live.isValid(), qPrintable(live.error()));
    QVERIFY(live.setHospital(QStringLiteral("甲")));
    // Both leftovers are plain text, not databases, so a run that tried to build on either of them
    // would fail.
    TestFiles::writeAll(LocalCompaction::CopyPath(), "left from an earlier run");
    TestFiles::writeAll(LocalCompaction::BackupPath(), "an older backup");
    QCOMPARE(LocalCompaction::Run(live.db()), LocalCompaction::Result::Done);
    QVERIFY(!QFile::exists(LocalCompaction::CopyPath()));
    QCOMPARE(LiveDatabase::hospitalIn(LocalCompaction::BackupPath()), QStringLiteral("甲"));
    // Run reports by its result alone; the messages come from CompactLocalDatabase.
    QCOMPARE(live.messages().count(), 0);
}

void TestCompaction::otherConnectionKeepsWorking()
{
    LiveDatabase live;
    QVERIFY2(live.isValid(), qPrintable(live.error()));
    QVERIFY(populate(live, 60, 5));
    QVERIFY(live.setHospital(QStringLiteral("甲")));
    SideConnection side(live.file());
    // Reading first makes sure this connection really has the file open before the run.
    QCOMPARE(side.value(QStringLiteral("select hospital from EMR_HOSPITALSET where id = 1")).toString(),
             QStringLiteral("甲"));

    QCOMPARE(LocalCompaction::Run(live.db()), LocalCompaction::Result::Done);

    // If the live file were swapped for a new one, this connection could go on with the old one.
    // Its row count, its write and the program's view of that write show that both still share one
    // file.
    QCOMPARE(side.value(QStringLiteral("select count(*) from bulk")).toInt(), 5);
    QVERIFY(side.exec(QStringLiteral("update EMR_HOSPITALSET set hospital = '乙' where id = 1")));
    QCOMPARE(live.hospital(), QStringLiteral("乙"));
    QVERIFY(live.setHospital(QStringLiteral("丙")));
    QCOMPARE(side.value(QStringLiteral("select hospital from EMR_HOSPITALSET where id = 1")).toString(),
             QStringLiteral("丙"));
    // The other program wrote into the live file, not into the backup.
    QCOMPARE(LiveDatabase::hospitalIn(LocalCompaction::BackupPath()), QStringLiteral("甲"));
}

void TestCompaction::failureLeavesFileAndRunner_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("backupWritten");
    QTest::newRow("backup cannot be written") << "backup-is-folder" << false;
    QTest::newRow("transaction open") << "transaction" << false;
    // Only this failure comes after the backup is made; the other two stop before there is one.
    QTest::newRow("file locked by another writer") << "locked" << true;
}

void TestCompaction::failureLeavesFileAndRunner()
{
    QFETCH(QString, failure);
    QFETCH(bool, backupWritten);
    LiveDatabase live;
    QVERIFY2(live.isValid(), qPrintable(live.error()));
    QVERIFY(populate(live, 40, 5));
    QVERIFY(live.setHospital(QStringLiteral("甲")));
    const QByteArray before = TestFiles::readAll(live.file());
    std::unique_ptr<SideConnection> side;
    if (failure == QLatin1String("backup-is-folder")) {
        // A folder with something in it can neither be overwritten as a file nor removed like an
        // empty one.
        QVERIFY(QDir().mkpath(LocalCompaction::BackupPath() + QStringLiteral("/inside")));
    } else if (failure == QLatin1String("transaction")) {
        QVERIFY(live.db().BeginTrans());
    } else {
        side = std::make_unique<SideConnection>(live.file());
        // begin immediate takes SQLite's write lock at once, so the other connection holds it
        // throughout the run.
        QVERIFY(side->exec(QStringLiteral("begin immediate")));
        QVERIFY(side->exec(QStringLiteral("insert into bulk (n) values (999)")));
    }

    CompactLocalDatabase(nullptr);

    QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("压缩失败")});
    // The test's own transaction or lock must end before the checks below, or the write there
    // could not be committed and seen from outside.
    if (failure == QLatin1String("transaction"))
        live.db().RollbackTrans();
    if (side)
        QVERIFY(side->exec(QStringLiteral("rollback")));
    // Compared byte for byte, so a partial rewrite would show even if the rows still read
    // correctly.
    QCOMPARE(TestFiles::readAll(live.file()), before);
    // isFile is false for the folder put there above as well as for a path with nothing at it.
    QCOMPARE(QFileInfo(LocalCompaction::BackupPath()).isFile(), backupWritten);
    QCOMPARE(live.hospital(), QStringLiteral("甲"));
    // The program's connection must still be able to write after the failed run.
    QVERIFY(live.setHospital(QStringLiteral("乙")));
    QCOMPARE(LiveDatabase::hospitalIn(live.file()), QStringLiteral("乙"));
}

void TestCompaction::missingFileChangesNothing()
{
    LiveDatabase live;
    QVERIFY2(live.isValid(), qPrintable(live.error()));
    const QString moved = live.folder() + QStringLiteral("/elsewhere.mdb");
    QVERIFY(QFile::rename(live.file(), moved));
    CompactLocalDatabase(nullptr);
    QCOMPARE(live.messages().count(), 0);
    QVERIFY(!QFile::exists(LocalCompaction::BackupPath()));
    // SQLite by default creates a missing file when it first uses it, so a run that went ahead
    // would leave a new, empty database here.
    QVERIFY(!QFile::exists(live.file()));
}

void TestCompaction::serverBackEndDoesNothing_data()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : TestDatabase::backendNames())
        if (backend != QLatin1String("sqlite"))
            QTest::newRow(backend.toUtf8()) << backend;
    // With SQLite alone there are no rows, so the test is reported as skipped.
    if (TestDatabase::backendNames() == QStringList{QStringLiteral("sqlite")})
        QSKIP("no server back end");
}

void TestCompaction::serverBackEndDoesNothing()
{
    QFETCH(QString, backend);
    ProgramFixture f(backend, QStringLiteral("doctordesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    CompactLocalDatabase(nullptr);
    QCOMPARE(f.messages().count(), 0);
    QVERIFY(!QFile::exists(LocalCompaction::BackupPath()));
    // No local database may appear either: the folder's top level is searched for file names
    // containing emr.
    QVERIFY(QDir(f.database().folder()).entryList(QDir::Files).filter(QStringLiteral("emr")).isEmpty());
}

// This macro sets up a full QApplication, which the waiting window needs.
QTEST_MAIN(TestCompaction)
#include "test_compaction.moc"

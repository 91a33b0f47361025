/*
 * Runs the program's start and exit through TDMod and checks the code Start returns, the messages
 * recorded on the way and what the database or ConfigEMR.ini holds afterwards. A case first shapes
 * its database or folder, then writes the settings with ProgramSetup, sets up a MessageRecorder
 * and only then constructs TDMod and calls Start. Where the work done at exit matters, TDMod lives
 * in an inner block, so that its destructor has run before the stored values are read. The cases
 * run in one process and share one runtime folder.
 */
#include "core/config/configmanage.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "platform/secretbox.h"
#include "platform/singlecopyguard.h"
#include "tests/startup/programsetup.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// These texts are compared whole with the recorded messages, so wording and full-width punctuation
// must match what the program shows.
const QString kMissingFile = QStringLiteral("无法找到系统所需的数据库文件，系统即将退出！");
const QString kConnectFailed = QStringLiteral("数据库连接失败。程序将退出");
const QString kRunning = QStringLiteral("程序已运行");

// A profile with an empty singleCopyName falls back to the program's own name, so that the guard
// played by the test still has a name to claim.
QString channelName(const QString &program)
{
    const ProgramProfile profile = ProgramProfile::forProgram(program);
    return profile.singleCopyName.isEmpty() ? program : profile.singleCopyName;
}

// Opens the ini file anew on each call, so the answer comes from the file and not from settings
// the program holds in memory.
QString iniValue(const QString &section, const QString &key)
{
    return IniFile(ProgramFolder::file(QStringLiteral("ConfigEMR.ini"))).ReadString(section, key, QString());
}

}

// Qt Test runs each private slot as a case and pairs a slot with the one of the same name plus
// "_data", running it once for each row. The temporary folder is a member because it must outlast
// all cases; QTemporaryDir deletes its folder when it is destroyed.
class TestStartup : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        // Qt Test calls initTestCase once before the first case, so the private folder is in place
        // before any settings are written.
        ProgramSetup::UsePrivateRuntimeFolder(m_runtime);
    }

    void singleCopy_data()
    {
        // This adds the first column, so each row below has to stream its back end before the
        // other values.
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("runOne"); // a number, "no row" or "no column"
        QTest::addColumn<bool>("otherCopy");
        QTest::addColumn<bool>("refused");
        struct Case {
            const char *name;
            const char *program;
            const char *runOne;
            bool otherCopy;
            bool refused;
        };
        // A start is refused only where the program has a guard, RunOne is above zero and another
        // copy runs. So 1 and 2 refuse, while 0, -1, an empty table and a dropped column let the
        // second copy start.
        const Case cases[] = {
            {"doctordesk RunOne 1, second copy", "doctordesk", "1", true, true},
            {"doctordesk RunOne 1, first copy", "doctordesk", "1", false, false},
            {"doctordesk RunOne 0", "doctordesk", "0", true, false},
            {"doctordesk RunOne negative", "doctordesk", "-1", true, false},
            {"doctordesk empty table", "doctordesk", "no row", true, false},
            {"doctordesk without the column", "doctordesk", "no column", true, false},
            {"admindesk RunOne 2", "admindesk", "2", true, true},
            {"warddesk RunOne 1", "warddesk", "1", true, true},
            {"recorddesk has no guard", "recorddesk", "1", true, false},
        };
        // The back end goes in front of the row name, because the same cases repeat for each back
        // end and would otherwise share their names.
        for (const QString &backend : TestDatabase::backendNames())
            for (const Case &c : cases)
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(c.name)))
                    << backend << QString::fromLatin1(c.program) << QString::fromLatin1(c.runOne) << c.otherCopy
                    << c.refused;
    }

    void singleCopy()
    {
        QFETCH(QString, program);
        QFETCH(QString, runOne);
        QFETCH(bool, otherCopy);
        QFETCH(bool, refused);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // The two absences differ: without the row a query for RunOne succeeds and finds nothing,
        // without the column the query itself fails. Both must lead to a normal start without a
        // message.
        if (runOne == QLatin1String("no row"))
            QVERIFY2(t.exec(QStringLiteral("delete from Emr_Gconfig")), qPrintable(t.error()));
        else if (runOne == QLatin1String("no column"))
            QVERIFY2(t.exec(QStringLiteral("alter table Emr_Gconfig drop column RunOne")), qPrintable(t.error()));
        else
            QVERIFY2(t.exec(QStringLiteral("update Emr_Gconfig set RunOne = :r"), {{QStringLiteral(":r"), runOne.toInt()}}),
                     qPrintable(t.error()));
        ProgramSetup::ForDatabase(t, program);

        // Plays the copy that is already running. When otherCopy is false it is never claimed,
        // which leaves the channel free for dmod.
        SingleCopyGuard first(channelName(program));
        if (otherCopy)
            QCOMPARE(first.claim(), SingleCopyGuard::Claim::Claimed);

        // Has to exist before Start is called, so that it is there for the messages Start shows.
        MessageRecorder messages;
        TDMod dmod;
        const int result = dmod.Start();
        if (refused) {
            QCOMPARE(result, int(TDMod::OtherCopyRunning));
            QCOMPARE(messages.texts(), QStringList{kRunning});
            QCOMPARE(messages.captions(), QStringList{QStringLiteral("提示")});
        } else {
            QCOMPARE(result, int(TDMod::Started));
            QCOMPARE(messages.count(), 0);
        }
        // The running copy is not disturbed, and a copy that starts alone offers its channel.
        if (otherCopy)
            QVERIFY(first.isListening());
        // This follows otherCopy and not refused: with RunOne 0 and a running copy the start
        // succeeds, yet dmod has no channel, since the first copy holds it.
        QCOMPARE(dmod.ProgramChannel() != nullptr, !otherCopy);
        // Checked for refused starts too, so version and product must be set even when Start gives
        // up.
        QCOMPARE(dmod.Version, ProgramProfile::forProgram(program).version);
        QCOMPARE(dmod.Product, ProgramProfile::forProgram(program).product);
    }

    void failedConnection_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("texts");
        // The expected texts depend on the program as well as on the kind. For kind 2 doctordesk
        // shows two messages in this order and admindesk only the first; nursedesk fails on kind 3
        // without a word, hence the empty list.
        QTest::newRow("doctordesk without emr.mdb") << "doctordesk" << 2 << QStringList{kMissingFile, kConnectFailed};
        QTest::newRow("doctordesk kind 3") << "doctordesk" << 3 << QStringList{kConnectFailed};
        QTest::newRow("doctordesk kind 0") << "doctordesk" << 0 << QStringList{kConnectFailed};
        QTest::newRow("admindesk without emr.mdb") << "admindesk" << 2 << QStringList{kMissingFile};
        QTest::newRow("nursedesk kind 3") << "nursedesk" << 3 << QStringList{};
    }

    void failedConnection()
    {
        QFETCH(QString, program);
        QFETCH(int, kind);
        QFETCH(QStringList, texts);
        // The folder starts out empty, which is what makes emr.mdb missing in the rows for kind 2.
        QTemporaryDir folder;
        ProgramSetup::ForKind(folder.path(), program, kind);
        // A known name in the settings makes a wrong write at exit visible: an empty or default
        // name would replace it.
        ProgramSetup::Set(QStringLiteral("Hospical"), QStringLiteral("Name"), QStringLiteral("县医院"));

        MessageRecorder messages;
        {
            // The block ends the module's life before the ini file is read, so the check below
            // covers the exit as well as the failed start.
            TDMod dmod;
            QCOMPARE(dmod.Start(), int(TDMod::ConnectFailed));
            QCOMPARE(messages.texts(), texts);
            QVERIFY(dmod.ProgramChannel() == nullptr);
        }
        // Nothing read, so nothing is written back.
        QCOMPARE(iniValue(QStringLiteral("Hospical"), QStringLiteral("Name")), QStringLiteral("县医院"));
        // A failed start must not leave a new database file behind at the place where it looked
        // for one.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("emr.mdb"))));
    }

    // Starts the program twice on the same settings. The first start has to replace the plain
    // password by its protected form, the second has to connect with that form and leave it alone.
    void plainPasswordComesBackProtected()
    {
        // QSKIP leaves the slot at once, so nothing below runs without this back end.
        if (!TestDatabase::backendNames().contains(QStringLiteral("postgresql")))
            QSKIP("PostgreSQL is not available");
        TestDatabase t(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        ProgramSetup::ForDatabase(t, QStringLiteral("doctordesk"));
        // Set after the other settings and before Start, so that the plain text is what the first
        // start finds in the file.
        ProgramSetup::Set(QStringLiteral("SQL_LINK"), QStringLiteral("Password"), QStringLiteral("plain-secret"));

        MessageRecorder messages;
        {
            TDMod dmod;
            QCOMPARE(dmod.Start(), int(TDMod::Started));
            QVERIFY(dmod.DataBase->isConnected());
        }
        const QString stored = iniValue(QStringLiteral("SQL_LINK"), QStringLiteral("Password"));
        // The marker alone would also be found if it were merely put in front of the plain text.
        // The second check rules that out, and the third shows that the password can still be
        // recovered.
        QVERIFY(stored.startsWith(QLatin1String(SecretBox::Marker)));
        QVERIFY(!stored.contains(QLatin1String("plain-secret")));
        QCOMPARE(SecretBox::unprotect(stored), QStringLiteral("plain-secret"));

        // Without the reset the second start could still find the plain password in memory, and
        // the check on GetConfigManage would say nothing about reading the protected form.
        ResetConfiguration();
        TDMod again;
        QCOMPARE(again.Start(), int(TDMod::Started));
        QCOMPARE(GetConfigManage().Password, QStringLiteral("plain-secret"));
        // The very same string must still be there: a value that is already protected is not
        // protected a second time.
        QCOMPARE(iniValue(QStringLiteral("SQL_LINK"), QStringLiteral("Password")), stored);
        QCOMPARE(messages.count(), 0);
    }

    void hospitalNameFromTable_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("tableExists");
        QTest::addColumn<bool>("read");
        for (const QString &backend : TestDatabase::backendNames()) {
            // The return type is spelled out because a lambda without it would return by value,
            // and QTestData cannot be copied. The reference lets the rows stream their values into
            // it.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)));
            };
            // The name counts as unread for two different reasons: the table is gone, or the
            // program does not take its name from there, as with doctordesk, whose table is
            // complete.
            row("recorddesk") << backend << QStringLiteral("recorddesk") << true << true;
            row("warddesk") << backend << QStringLiteral("warddesk") << true << true;
            row("recorddesk without the table") << backend << QStringLiteral("recorddesk") << false << false;
            row("warddesk without the table") << backend << QStringLiteral("warddesk") << false << false;
            row("doctordesk keeps none") << backend << QStringLiteral("doctordesk") << true << false;
        }
    }

    void hospitalNameFromTable()
    {
        QFETCH(QString, program);
        QFETCH(bool, tableExists);
        QFETCH(bool, read);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // The blanks around the name are deliberate. They tell a name that was read and trimmed
        // from one that nobody touched.
        if (tableExists)
            QVERIFY(t.exec(QStringLiteral("update EMR_HOSPITALSET set hospital = :h"), {{QStringLiteral(":h"), QStringLiteral(" 第一医院 ")}}));
        else
            QVERIFY(t.exec(QStringLiteral("drop table EMR_HOSPITALSET")));
        ProgramSetup::ForDatabase(t, program);

        MessageRecorder messages;
        {
            TDMod dmod;
            QCOMPARE(dmod.Start(), int(TDMod::Started));
            QCOMPARE(dmod.HospitalNameRead(), read);
            // For a read name " 第一医院 " arrives without its blanks; an unread one stays empty, and
            // Start reports success in both cases.
            QCOMPARE(dmod.HospitalName, read ? QStringLiteral("第一医院") : QString());
            // Changes the name in every row, so that the exit has something to write. Only a name
            // that was read before may reach the table.
            dmod.HospitalName = QStringLiteral("第二医院");
        }
        QCOMPARE(messages.count(), 0);
        // With the table dropped, a silent start and exit is all there is to check.
        if (!tableExists)
            return;
        QSqlQuery query(t.connection());
        QVERIFY(query.exec(QStringLiteral("select hospital from EMR_HOSPITALSET")));
        QVERIFY(query.next());
        // A read name has been replaced by 第二医院. For doctordesk the old text is still there with
        // both blanks, which shows that the exit left the row alone.
        QCOMPARE(query.value(0).toString(), read ? QStringLiteral("第二医院") : QStringLiteral(" 第一医院 "));
        // One row must remain one row: the exit updates the name and does not add a second record.
        QVERIFY(!query.next());
    }

    // A name that was not really read, or that nobody changed, is not written back at exit: the
    // table keeps what it holds then, also a name another seat stored meanwhile.
    void hospitalNameKeptAtExit_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("fixture"); // "no row", "read fails" or "changed elsewhere"
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("stored"); // the table's names after exit
        for (const QString &backend : TestDatabase::backendNames()) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)));
            };
            // The empty list for the empty table means that the exit must not insert a row of its
            // own.
            row("empty table") << backend << QStringLiteral("no row") << false << QStringList{};
            row("read fails") << backend << QStringLiteral("read fails") << false << QStringList{QStringLiteral("第一医院")};
            row("unchanged name, changed by another seat") << backend << QStringLiteral("changed elsewhere") << true
                                                           << QStringList{QStringLiteral("第三医院")};
        }
    }

    void hospitalNameKeptAtExit()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, read);
        QFETCH(QStringList, stored);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec(QStringLiteral("update EMR_HOSPITALSET set hospital = :h"), {{QStringLiteral(":h"), QStringLiteral("第一医院")}}));
        // Renaming the column makes a query for hospital fail while the table keeps its value, so
        // the case can still look the name up afterwards under hospital_old.
        if (fixture == QLatin1String("no row"))
            QVERIFY(t.exec(QStringLiteral("delete from EMR_HOSPITALSET")));
        else if (fixture == QLatin1String("read fails"))
            QVERIFY2(t.exec(QStringLiteral("alter table EMR_HOSPITALSET rename column hospital to hospital_old")),
                     qPrintable(t.error()));
        ProgramSetup::ForDatabase(t, QStringLiteral("warddesk"));

        MessageRecorder messages;
        {
            TDMod dmod;
            QCOMPARE(dmod.Start(), int(TDMod::Started));
            QCOMPARE(dmod.HospitalNameRead(), read);
            QCOMPARE(dmod.HospitalName, read ? QStringLiteral("第一医院") : QString());
            // This happens between the read at start and the exit, while dmod still holds 第一医院.
            // Writing that unchanged name back would wipe out 第三医院.
            if (fixture == QLatin1String("changed elsewhere"))
                QVERIFY(t.exec(QStringLiteral("update EMR_HOSPITALSET set hospital = :h"),
                               {{QStringLiteral(":h"), QStringLiteral("第三医院")}}));
        }
        QSqlQuery query(t.connection());
        const QString column = fixture == QLatin1String("read fails") ? QStringLiteral("hospital_old") : QStringLiteral("hospital");
        QVERIFY(query.exec(QStringLiteral("select %1 from EMR_HOSPITALSET").arg(column)));
        // Collecting all rows and comparing whole lists also catches a row that was added or lost.
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        QCOMPARE(names, stored);
    }

    void nursedeskHospitalNameAndInterfaceLibrary_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("hisInterface");
        QTest::newRow("from the settings") << QStringLiteral("县医院") << QStringLiteral("县医院") << "1";
        // A null string stands for a key that is not written at all, and the program then falls
        // back to "XX".
        QTest::newRow("key missing") << QString() << QStringLiteral("XX") << "1";
        QTest::newRow("HIS link off: no library wanted") << QStringLiteral("县医院") << QStringLiteral("县医院") << "0";
    }

    void nursedeskHospitalNameAndInterfaceLibrary()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QFETCH(QString, hisInterface);
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        ProgramSetup::ForDatabase(t, QStringLiteral("nursedesk"));
        ProgramSetup::Set(QStringLiteral("Option"), QStringLiteral("HisInterface"), hisInterface);
        // Tests for null and not for empty, because an empty value would still create the key.
        if (!stored.isNull())
            ProgramSetup::Set(QStringLiteral("Hospical"), QStringLiteral("Name"), stored);

        MessageRecorder messages;
        {
            TDMod dmod;
            // The name before Start differs from the fallback "XX", so the check after Start can
            // tell a default that was applied from a field left as it was.
            QCOMPARE(dmod.HospitalName, QStringLiteral("xxxx"));
            QCOMPARE(dmod.Start(), int(TDMod::Started));
            QCOMPARE(dmod.HospitalName, expected);
            // No row ends with a library. With HisInterface 1 loading fails and the message below
            // reports it, with 0 there is no message; the start succeeds either way.
            QVERIFY(!dmod.InterfaceLibrary);
            dmod.HospitalName = QStringLiteral("新医院");
        }
        if (hisInterface == QLatin1String("1")) {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("Could   not   load   Interface.dll")});
            QCOMPARE(messages.captions(), QStringList{QStringLiteral("电子病历个人版")});
        } else {
            QCOMPARE(messages.count(), 0);
        }
        // Holds for the row with the missing key too: here a changed name is written at exit even
        // though only the fallback was in use.
        QCOMPARE(iniValue(QStringLiteral("Hospical"), QStringLiteral("Name")), QStringLiteral("新医院"));
    }

    void hisLink_data()
    {
        QTest::addColumn<QString>("switchValue");
        QTest::addColumn<bool>("hisFileExists");
        QTest::addColumn<QString>("subfolder"); // of the program folder, holding his.db
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("open");
        QTest::newRow("switch on") << "1" << true << QString() << int(TDMod::Started) << true;
        QTest::newRow("switch on, HIS database missing") << "1" << false << QString() << int(TDMod::HisLinkFailed) << false;
        QTest::newRow("switch off") << "0" << false << QString() << int(TDMod::Started) << false;
        // These characters have a meaning in a URI. Read as one, the path "his #1 100%25/his.db"
        // would end at "#", and "%25" would turn into "%". The rows check that the folder name is
        // taken literally.
        QTest::newRow("folder with # and %") << "1" << true << QStringLiteral("his #1 100%25") << int(TDMod::Started) << true;
        QTest::newRow("folder with ?") << "1" << true << QStringLiteral("his?x=1") << int(TDMod::Started) << true;
        QTest::newRow("folder with # and %, missing") << "1" << false << QStringLiteral("his #1 100%25")
                                                      << int(TDMod::HisLinkFailed) << false;
    }

    void hisLink()
    {
        QFETCH(QString, switchValue);
        QFETCH(bool, hisFileExists);
        QFETCH(QString, subfolder);
        QFETCH(int, result);
        QFETCH(bool, open);
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        ProgramSetup::ForDatabase(t, QStringLiteral("doctordesk"));
        ProgramSetup::Set(QStringLiteral("Option"), QStringLiteral("HisInterface"), switchValue);
        ProgramSetup::Set(QStringLiteral("SQL_LINK"), QStringLiteral("Driver_s"), QStringLiteral("QSQLITE"));
        // The setting holds a path relative to the program folder, such as "his?x=1/his.db"; the
        // setup below puts t.folder() in front to reach the same file.
        const QString hisFile = subfolder.isEmpty() ? QStringLiteral("his.db") : subfolder + QStringLiteral("/his.db");
        ProgramSetup::Set(QStringLiteral("SQL_LINK"), QStringLiteral("Database_s"), hisFile);
        // The folder is made even when the database is to be missing, so that the link fails for
        // want of the file and not of the folder.
        if (!subfolder.isEmpty())
            QVERIFY(QDir(t.folder()).mkpath(subfolder));
        if (hisFileExists) {
            const QString name = QStringLiteral("his-setup");
            {
                QSqlDatabase his = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                his.setDatabaseName(t.folder() + QLatin1Char('/') + hisFile);
                QVERIFY(his.open());
                QSqlQuery(his).exec(QStringLiteral("create table his_patient (zyh varchar(20))"));
                QSqlQuery(his).exec(QStringLiteral("insert into his_patient values ('Z001')"));
                his.close();
            }
            // Must come after the block: Qt requires that no QSqlDatabase or QSqlQuery object
            // still uses a connection when it is removed by name.
            QSqlDatabase::removeDatabase(name);
        }

        MessageRecorder messages;
        TDMod dmod;
        QCOMPARE(dmod.Start(), result);
        QCOMPARE(dmod.ADoCon_Interface.isOpen(), open);
        // A failed link is reported in exactly one message, a good start in none.
        QCOMPARE(messages.count(), result == int(TDMod::Started) ? 0 : 1);
        // SQLite by default creates a missing file when it opens it. The file may therefore exist
        // only where the setup made it, also after a failed link.
        QCOMPARE(QFile::exists(t.folder() + QLatin1Char('/') + hisFile), hisFileExists);
        if (open) {
            // Reading back the row stored by the setup proves that the link leads to this very
            // file and not just to some open database.
            TQuery query;
            QCOMPARE(dmod.ExecInterfaceSql(query, QStringLiteral("select zyh from his_patient")), 1);
            QCOMPARE(query.AsString(QStringLiteral("zyh")), QStringLiteral("Z001"));
        }
    }
};

// Supplies main with an application object. The moc include after it is needed because a class
// with Q_OBJECT is declared in this source file itself.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"

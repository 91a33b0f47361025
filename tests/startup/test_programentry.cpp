/*
 * Calls ProgramEntry::Run inside the test process with starts that are bound to fail, and compares
 * the exit status and the messages. A test first writes the program's settings and files, then
 * puts an automatic answer in place of the dialogs, and then calls run. The answer has to be in
 * place by then, since Run returns only when the start is over and nobody is there to close a
 * dialog. Run gets the process without an application object, as main() would.
 */
#include "core/datamodule/tdmod.h"
#include "core/profile/programprofile.h"
#include "frame/Frm_login.h"
#include "frame/programentry.h"
#include "frame/programservices.h"
#include "tests/startup/programsetup.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/upgrade/upgradefixture.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The whole program entry, as main() runs it, for starts that end before the login window: the exit
// status main() returns and the messages shown on the way.
class TestProgramEntry : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        ProgramSetup::UsePrivateRuntimeFolder(m_runtime);
    }

    void failedStartEndsWithoutLoginWindow_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("log");
        QTest::addColumn<QByteArray>("file"); // "emr.mdb" put in the folder; null for none
        const QString missing = QStringLiteral("无法找到系统所需的数据库文件，系统即将退出！");
        const QString failed = QStringLiteral("数据库连接失败。程序将退出");
        const QString noDatabase = QStringLiteral("无法链接系统所需的数据库文件,主要原因:file is not a database系统即将退出！");
        const QByteArray none;
        // The outcome differs by program. On the same missing file, doctordesk adds a second
        // message and leaves a log, while admindesk and nursedesk stop after the first message
        // without one.
        QTest::newRow("doctordesk without emr.mdb") << "doctordesk" << 2 << QStringList{missing, failed} << true << none;
        QTest::newRow("doctordesk kind 3") << "doctordesk" << 3 << QStringList{failed} << true << none;
        QTest::newRow("admindesk without emr.mdb") << "admindesk" << 2 << QStringList{missing} << false << none;
        // The empty list is an expectation too: this start has to fail without showing anything.
        QTest::newRow("warddesk kind 3") << "warddesk" << 3 << QStringList{} << false << none;
        QTest::newRow("nursedesk without emr.mdb") << "nursedesk" << 2 << QStringList{missing} << false << none;
        QTest::newRow("doctordesk with an empty emr.mdb")
            << "doctordesk" << 2 << QStringList{noDatabase, failed} << true << QByteArray("");
        // The driver's own words come in Qt's Chinese translation.
        const QString textFile = QStringLiteral("无法链接系统所需的数据库文件,主要原因:file is not a database 无法执行语句"
                                                "系统即将退出！");
        // These 4096 bytes are no database. Unlike the empty file above, the file has content that
        // must still be there after the failed start.
        QTest::newRow("admindesk with a text emr.mdb")
            << "admindesk" << 2 << QStringList{textFile} << false << QByteArray(4096, 'j');
    }

    void failedStartEndsWithoutLoginWindow()
    {
        QFETCH(QString, program);
        QFETCH(int, kind);
        QFETCH(QStringList, texts);
        QFETCH(bool, log);
        QFETCH(QByteArray, file);
        QTemporaryDir folder;
        ProgramSetup::ForKind(folder.path(), program, kind);
        // Null and empty differ here: a default QByteArray is null and creates no file, while
        // QByteArray("") is not null and creates one of zero bytes.
        if (!file.isNull()) {
            QFile mdb(folder.filePath(QStringLiteral("emr.mdb")));
            QVERIFY(mdb.open(QIODevice::WriteOnly));
            mdb.write(file);
        }

        int loginWindowsSeen = 0;
        QStringList shown;
        MessageRecorder restoresTheDialogs;
        // Every message of the run is answered here; meanwhile no login window may exist.
        MessageService::setResponder([&](const MessageRequest &request) {
            shown << request.text;
            // Looks in two places, the global pointer and the list of top-level widgets, so a
            // window that was never stored in fm_login is found too. One window may be counted
            // twice, which does no harm because the expected count is 0.
            if (fm_login)
                ++loginWindowsSeen;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (qobject_cast<Tfm_login *>(widget))
                    ++loginWindowsSeen;
            return MessageButton::Ok;
        });

        const int status = run(program);
        QVERIFY(status != 0);
        // Compares the whole list, so the number and order of the messages count as well as their
        // texts.
        QCOMPARE(shown, texts);
        QCOMPARE(loginWindowsSeen, 0);
        QVERIFY(fm_login == nullptr);
        // Works both ways: the log must exist where the row says true and must be absent where it
        // says false.
        QCOMPARE(QFile::exists(folder.filePath(QStringLiteral("LOG.DATE"))), log);
        if (!file.isNull()) {
            QFile mdb(folder.filePath(QStringLiteral("emr.mdb")));
            QVERIFY(mdb.open(QIODevice::ReadOnly));
            // A failed start must leave the user's file as it was, byte for byte; the empty one
            // has to stay empty.
            QCOMPARE(mdb.readAll(), file);
        }
    }

    // Starts that the login window ends exit with a failure status too, and say so.
    void loginWindowEndsTheStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("unusableMigrationFile");
        QTest::addColumn<QString>("text");
        QTest::newRow("warddesk without brandskin.so") << "warddesk" << false
                                                         << QStringLiteral("未能找到brandskin.so，程序即将退出");
        QTest::newRow("doctordesk after a failed upgrade") << "doctordesk" << true
                                                             << QStringLiteral("升级失败,程序即将退出！");
    }

    void loginWindowEndsTheStart()
    {
        QFETCH(QString, program);
        QFETCH(bool, unusableMigrationFile);
        QFETCH(QString, text);
        TestDatabase t(QStringLiteral("sqlite"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        ProgramSetup::ForDatabase(t, program);
        const ProgramProfile profile = ProgramProfile::forProgram(program);
        QString error;
        // Two ways into the start. The first leaves a migration file for the upgrade to fail on.
        // The second replaces the rows of ver by one with the program's own version and product,
        // so that the database already matches the program and the start can go on to the login
        // window.
        if (unusableMigrationFile) {
            QVERIFY2(writeMigrationFile(t.folder(), {}, {QStringLiteral("drop table UpdateTable")}, &error),
                     qPrintable(error));
        } else {
            QVERIFY(t.exec(QStringLiteral("delete from ver")));
            const SqlParams row{{QStringLiteral(":ver"), profile.version}, {QStringLiteral(":product"), profile.product}};
            QVERIFY(t.exec(QStringLiteral("insert into ver (ver, Product) values (:ver, :product)"), row));
        }
        // The fixture lets go of the database before the run, so that the program opens it by
        // itself.
        t.closeDatabase();

        MessageRecorder messages;
        // Asks for the exact status, which tells an end in the login window from the earlier
        // failures, where any status but 0 will do.
        QCOMPARE(run(program), int(TDMod::LoginWindowEnded));
        // Other messages may come along with the expected one. If it is missing, all the texts
        // received are printed, parted by "|".
        QVERIFY2(messages.texts().contains(text), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QVERIFY(fm_login == nullptr);
    }

    // The platform adds the display name to every caption; the entry sets none.
    void captionsWithoutApplicationTitle_data()
    {
        QTest::addColumn<QString>("program");
        for (const char *program : {"doctordesk", "nursedesk", "admindesk"})
            QTest::newRow(program) << QString::fromLatin1(program);
    }

    void captionsWithoutApplicationTitle()
    {
        QFETCH(QString, program);
        QTemporaryDir folder;
        // Kind 2 with an empty folder makes each of the three programs report the missing
        // "emr.mdb", so the responder below is sure to be called.
        ProgramSetup::ForKind(folder.path(), program, 2);
        QString displayName;
        MessageRecorder restoresTheDialogs;
        MessageService::setResponder([&](const MessageRequest &) {
            // Read during the run, while the application object of the program exists. With no
            // display name set, Qt gives the application name instead, which has to be the
            // program's name.
            displayName = QGuiApplication::applicationDisplayName();
            return MessageButton::Ok;
        });
        QVERIFY(run(program) != 0);
        QCOMPARE(displayName, program);
    }

private:
    static int run(const QString &program)
    {
        // Static, because QApplication keeps references to argc and argv for its whole life. The
        // name is a writable array since argv is not const, and the closing nullptr is what C and
        // C++ promise at argv[argc].
        static int argc = 1;
        static char name[] = "program";
        static char *argv[] = {name, nullptr};
        return ProgramEntry::Run(argc, argv, program, ProgramServices());
    }
};

// The variant without an application object, because Run makes its own and Qt allows one at a
// time.
QTEST_APPLESS_MAIN(TestProgramEntry)
#include "test_programentry.moc"

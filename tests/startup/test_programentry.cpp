#include "frame/Frm_login.h"
#include "frame/programentry.h"
#include "tests/startup/programsetup.h"
#include "tests/support/messagerecorder.h"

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
        const QString missing = QStringLiteral("无法找到系统所需的数据库文件，系统即将退出！");
        const QString failed = QStringLiteral("数据库连接失败。程序将退出");
        QTest::newRow("doctordesk without emr.mdb") << "doctordesk" << 2 << QStringList{missing, failed} << true;
        QTest::newRow("doctordesk kind 3") << "doctordesk" << 3 << QStringList{failed} << true;
        QTest::newRow("admindesk without emr.mdb") << "admindesk" << 2 << QStringList{missing} << false;
        QTest::newRow("warddesk kind 3") << "warddesk" << 3 << QStringList{} << false;
        QTest::newRow("nursedesk without emr.mdb") << "nursedesk" << 2 << QStringList{missing} << false;
    }

    void failedStartEndsWithoutLoginWindow()
    {
        QFETCH(QString, program);
        QFETCH(int, kind);
        QFETCH(QStringList, texts);
        QFETCH(bool, log);
        QTemporaryDir folder;
        ProgramSetup::ForKind(folder.path(), program, kind);

        int loginWindowsSeen = 0;
        QStringList shown;
        MessageRecorder restoresTheDialogs;
        // Every message of the run is answered here; meanwhile no login window may exist.
        MessageService::setResponder([&](const MessageRequest &request) {
            shown << request.text;
            if (fm_login)
                ++loginWindowsSeen;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (qobject_cast<Tfm_login *>(widget))
                    ++loginWindowsSeen;
            return MessageButton::Ok;
        });

        static int argc = 1;
        static char name[] = "program";
        static char *argv[] = {name, nullptr};
        const int status = ProgramEntry::Run(argc, argv, program);
        QVERIFY(status != 0);
        QCOMPARE(shown, texts);
        QCOMPARE(loginWindowsSeen, 0);
        QVERIFY(fm_login == nullptr);
        QCOMPARE(QFile::exists(folder.filePath(QStringLiteral("LOG.DATE"))), log);
    }
};

QTEST_APPLESS_MAIN(TestProgramEntry)
#include "test_programentry.moc"

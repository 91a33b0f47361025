/*
 * Builds the login window over a prepared fixture and checks what its construction, its login
 * button and its closing do to the outside. Construction covers the version check, the first-start
 * request and the updater, and closing covers the automatic backup. Effects are caught by
 * replaceable hooks, a service callback, small scripts that leave a trace, or by reading the
 * database and files afterwards. Rows, files and hooks therefore have to be in place before the
 * window is created.
 */
#include "core/access/loginhooks.h"
#include "core/config/configmanage.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "frame/Frm_login.h"
#include "frame/Frm_Waiting.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "tests/support/programfixture.h"
#include "tests/support/standinmainwindow.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

// The login window's start and exit: version check, first-start request, updater, presence,
// automatic backup and its progress.
class TestLoginStart : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void versionCheck_data();
    void versionCheck();
    void firstStartRequest_data() { TestDatabase::addBackendRows(); }
    void firstStartRequest();
    void updater_data();
    void updater();
    void presence_data() { TestDatabase::addBackendRows(); }
    void presence();
    void rightsGroupFile_data() { TestDatabase::addBackendRows(); }
    void rightsGroupFile();
    void automaticBackup_data();
    void automaticBackup();
};

// Qt Test runs this after every data row, also after a failed one. The hooks are shared by the
// whole program and hold references to a test's local lists, so one left in place would later
// write to a list that no longer exists.
void TestLoginStart::cleanup()
{
    loginHooks() = LoginHooks();
}

void TestLoginStart::versionCheck_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("rowVersion"); // "" for no row of the program
    QTest::addColumn<bool>("dropTable");
    QTest::addColumn<QString>("expected");   // "-" for no upgrade window
    for (const QString &b : TestDatabase::backendNames()) {
        // Several expectations depend on the back end: some steps run only with the sqlite file,
        // others only with the server.
        const bool file = b == QLatin1String("sqlite");
        // Returns the row with the back end name already streamed, so each line below goes on with
        // the program column.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        // An empty expectation still means one upgrade call, with an empty version. Only "-" means
        // no call.
        row("no row") << "doctordesk" << "" << false << "";
        row("no table") << "doctordesk" << "" << true << "";
        row("same version") << "doctordesk" << "6.3.4.0" << false << "-";
        row("text order") << "doctordesk" << "6.10.0" << false << "6.10.0";
        row("newer database") << "doctordesk" << "6.4" << false << "-";
        // For admindesk an older version leads to the upgrade only on sqlite.
        row("admindesk older") << "admindesk" << "5.9.3" << false << (file ? "5.9.3" : "-");
        // Nothing is inserted for this case either, yet nursedesk must pass on "1" where
        // doctordesk passes an empty version.
        row("nursedesk first row") << "nursedesk" << "" << false << "1";
    }
}

void TestLoginStart::versionCheck()
{
    QFETCH(QString, program);
    QFETCH(QString, rowVersion);
    QFETCH(bool, dropTable);
    QFETCH(QString, expected);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // A missing table has to end like a missing row, with an upgrade call and not a failed start.
    if (dropTable)
        QVERIFY(f.database().exec(QStringLiteral("drop table ver")));
    if (!rowVersion.isEmpty())
        QVERIFY(f.database().exec(QStringLiteral("insert into ver (ver, product) values (:v, :p)"),
                                  {{QStringLiteral(":v"), rowVersion}, {QStringLiteral(":p"), DMod->Product}}));
    QStringList calls;
    // Stands in for the upgrade window and has to be set before the login window exists, as the
    // check runs in its constructor. It reports success only if the owner passed in is the login
    // window.
    loginHooks().runUpgrade = [&calls](QWidget *owner, const QString &version) {
        calls << version;
        return qobject_cast<Tfm_login *>(owner) != nullptr;
    };
    Tfm_login login(StandInMainWindow::Services());
    QVERIFY(!login.Ended());
    // Comparing whole lists also catches a second call for the same start.
    QCOMPARE(calls, expected == QLatin1String("-") ? QStringList() : QStringList{expected});
}

void TestLoginStart::firstStartRequest()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Puts the request in place as a first start would find it.
    QVERIFY(GetIniFile().WriteString(QStringLiteral("TS"), QStringLiteral("YSGZZ_DLTS"), QStringLiteral("1")));
    Tfm_login login(StandInMainWindow::Services());
    // The tip would name the built-in card and password, so it is never shown.
    QVERIFY(f.messages().texts().isEmpty());
    // On sqlite the constructor uses up the request by writing 0. On the server the 1 stays as it
    // was.
    QCOMPARE(GetIniFile().ReadString(QStringLiteral("TS"), QStringLiteral("YSGZZ_DLTS"), QString()),
             f.database().isSqlite() ? QStringLiteral("0") : QStringLiteral("1"));
}

void TestLoginStart::updater_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected"); // "program arguments", "" when none starts
    for (const QString &b : TestDatabase::backendNames()) {
        const bool file = b == QLatin1String("sqlite");
        // The same program starts a different updater on each back end, and only the sqlite one
        // gets an argument here.
        QTest::addRow("%s doctordesk", qPrintable(b)) << b << QStringLiteral("doctordesk")
                                                      << (file ? QStringLiteral("selfmend.exe 0") : QStringLiteral("Update.exe"));
        QTest::addRow("%s warddesk", qPrintable(b)) << b << QStringLiteral("warddesk")
                                                    << (file ? QString() : QStringLiteral("Update.exe"));
        QTest::addRow("%s nursedesk", qPrintable(b)) << b << QStringLiteral("nursedesk") << QStringLiteral("selfmend.exe");
    }
}

void TestLoginStart::updater()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString trace = ProgramFolder::file(QStringLiteral("started.txt"));
    // Both updaters are planted, so starting the wrong one shows up in the trace and does not just
    // fail unseen.
    for (const QString &name : {QStringLiteral("Update.exe"), QStringLiteral("selfmend.exe")}) {
        QFile script(ProgramFolder::file(name));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Each script appends its own name and arguments to the trace. Without arguments the echo
        // leaves a blank at the end, which sed removes so that the line equals the plain name
        // expected.
        script.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" | sed 's/ *$//' >> '%2'\n").arg(name, trace).toUtf8());
        script.close();
        // Set after closing, so that the content is on disk and the file is no longer open for
        // writing when it is started. Without the execute right it could not run at all.
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    Tfm_login login(StandInMainWindow::Services());
    // That nothing starts can only be seen by waiting a while and finding no trace.
    if (expected.isEmpty()) {
        QTest::qWait(300);
        QVERIFY(!QFile::exists(trace));
        return;
    }
    // A trace that does not exist yet reads as empty, which lets the comparison below be repeated
    // until the script has written.
    const auto started = [&trace]() {
        QFile file(trace);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().trimmed()) : QString();
    };
    // The updater runs as a separate process, so its line may come after the constructor has
    // returned. A plain QCOMPARE would depend on timing.
    QTRY_COMPARE(started(), expected);
}

void TestLoginStart::presence()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("secret1"))));
    QStringList marks;
    ProgramServices services = StandInMainWindow::Services();
    // Replaced in a local copy of the services, which the window receives at construction. The
    // marks record the order of events as well as the calls.
    services.setOnline = [&marks](const QString &card, bool online) {
        marks << card + (online ? QStringLiteral("+") : QStringLiteral("-"));
    };
    {
        Tfm_login login(services);
        login.show();
        // Set up before the click on Button2 that brings up fm_main, as otherwise its appearance
        // could be missed. The handler leaves through the exit button, so the main window closes
        // the way a user would close it.
        const auto watch = whenShown(QStringLiteral("fm_main"), [&marks](QWidget *main) {
            QVERIFY(main->isVisible());
            marks << QStringLiteral("main");
            main->findChild<QPushButton *>(QStringLiteral("btn_exit"))->click();
        });
        login.findChild<QComboBox *>(QStringLiteral("co_gzkh"))->setEditText(QStringLiteral("2001"));
        login.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(QStringLiteral("secret1"));
        login.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        // With the main window gone, the login window must not be left parked far outside the
        // screen.
        QVERIFY(login.y() > -5000);
        login.close();
    }
    // The user is online before the main window appears and offline only after it, each marked
    // exactly once.
    QCOMPARE(marks, (QStringList{QStringLiteral("2001+"), QStringLiteral("main"), QStringLiteral("2001-")}));
}

void TestLoginStart::rightsGroupFile()
{
    ProgramFixture f(QStringLiteral("recorddesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("secret1"))));
    // Without a where clause this puts every user into group g1, the one added in the next
    // statement.
    QVERIFY(f.database().exec(QStringLiteral("update EMR_YHB set yhzbh = 'g1'")));
    QVERIFY(f.database().exec(QStringLiteral("insert into EMR_YHZB (yhzbh, qxs) values ('g1', '<qx>审核</qx>')")));
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    QVERIFY(login.findChild<QPushButton *>(QStringLiteral("btn1")));
    const auto watch = whenShown(QStringLiteral("fm_main"), [](QWidget *main) {
        main->findChild<QPushButton *>(QStringLiteral("btn_exit"))->click();
    });
    login.findChild<QComboBox *>(QStringLiteral("co_gzkh"))->setEditText(QStringLiteral("2001"));
    login.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(QStringLiteral("secret1"));
    login.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    // Read while the login window is still open, so the file has to come from the login and not
    // from closing.
    QFile file(ProgramFolder::file(QStringLiteral("Data/temp.xml")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The Chinese text makes this a check of the encoding too: any other than UTF-8 would not
    // compare equal.
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("<qx>审核</qx>"));
    login.close();
}

void TestLoginStart::automaticBackup_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("everyDays");
    QTest::addColumn<int>("lastDaysAgo"); // -1: never
    QTest::addColumn<bool>("copies");
    for (const QString &b : TestDatabase::backendNames()) {
        const bool file = b == QLatin1String("sqlite");
        // The last backup is 3 days old and the interval is 2, so it is due. Only sqlite has a
        // file to copy, and the server never calls the hook.
        QTest::addRow("%s due", qPrintable(b)) << b << 1 << 2 << 3 << file;
        // An interval of 0 is due at every close, even when the last backup was made today.
        QTest::addRow("%s every close", qPrintable(b)) << b << 1 << 0 << 0 << file;
        QTest::addRow("%s never before", qPrintable(b)) << b << 1 << 5 << -1 << file;
        // One day has passed out of five, so nothing is copied.
        QTest::addRow("%s not due", qPrintable(b)) << b << 1 << 5 << 1 << false;
        // The switch outranks the interval, which would be due here.
        QTest::addRow("%s switched off", qPrintable(b)) << b << 0 << 0 << 3 << false;
    }
}

void TestLoginStart::automaticBackup()
{
    QFETCH(int, enabled);
    QFETCH(int, everyDays);
    QFETCH(int, lastDaysAgo);
    QFETCH(bool, copies);
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // For -1 this gives tomorrow, but the value is not used then, because the statement below
    // binds NULL.
    const QDateTime last = QDateTime::currentDateTime().addDays(-lastDaysAgo);
    QVERIFY(f.database().exec(QStringLiteral("update Emr_Backup set isautobackup = :on, autobackuptimes = :days, "
                                             "autobackupbegintime = :last, backupdbpath = :path"),
                              {{QStringLiteral(":on"), enabled},
                               {QStringLiteral(":days"), everyDays},
                               {QStringLiteral(":last"), lastDaysAgo < 0 ? QVariant(QMetaType(QMetaType::QString))
                                                                         : f.db().DateTimeValue(last)},
                               {QStringLiteral(":path"), ProgramFolder::file(QStringLiteral("dbbak"))}}));
    QStringList copied;
    // Takes the place of the real copy and reports progress twice, each time with 4, so that the
    // bar can be checked afterwards.
    loginHooks().backupFile = [&copied](const QString &source, const QString &target,
                                        const std::function<void(int)> &progress) {
        copied << source << target;
        progress(4);
        progress(4);
        return true;
    };
    {
        // The window is closed without anyone logging in, and the backup has to run all the same.
        Tfm_login login(StandInMainWindow::Services());
        login.show();
        login.close();
    }
    if (!copies) {
        QVERIFY(copied.isEmpty());
        return;
    }
    // The target is the configured folder plus today's date, so a second backup on the same day
    // gets the same name.
    QCOMPARE(copied, (QStringList{ProgramFolder::file(QStringLiteral("emr.mdb")),
                                  ProgramFolder::file(QStringLiteral("dbbak/") + QDate::currentDate().toString(Qt::ISODate)
                                                      + QStringLiteral(".mdb"))}));
    // The 4 passed to the callback is the total, not the position. It sets the maximum, and each
    // call moves the bar one step, so two calls leave it at 2.
    QCOMPARE(fm_Waiting->ProgressBar1->maximum(), 4);
    QCOMPARE(fm_Waiting->ProgressBar1->value(), 2);
    QVERIFY(!fm_Waiting->isVisible());
    TQuery query;
    QVERIFY(f.db().ExecSql(query, QStringLiteral("select autobackupbegintime from Emr_Backup")) > 0);
    // A finished backup stores its own time as the start of the next interval. In the "due" case
    // the old value lies three days back and would fail here.
    QVERIFY(query.AsDateTime(QStringLiteral("autobackupbegintime")).secsTo(QDateTime::currentDateTime()) < 60);
}

// These tests create real widgets, so they need the application object that this macro sets up
// before the first test.
QTEST_MAIN(TestLoginStart)
#include "test_loginstart.moc"

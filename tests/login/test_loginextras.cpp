#include "core/access/loginhooks.h"
#include "core/config/configmanage.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "frame/Frm_login.h"
#include "frame/skinsheet.h"
#include "frame/windowmessages.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "platform/singlecopyguard.h"
#include "tests/support/programfixture.h"
#include "tests/support/standinmainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QUuid>
#include <QtTest>

// What the login windows do besides the login itself: the backup messages and the channel they
// arrive on, nursedesk's first run, close-time backup and links, the look without skin pictures,
// the theme file and nursedesk's branding variants.
class TestLoginExtras : public QObject {
    Q_OBJECT
public:
    // Receives the web-site label's address instead of a browser.
    Q_INVOKABLE void openUrl(const QUrl &url) { opened << url; }
    // Shared by the rows of recoveryLinks(), which clears it before each window is created.
    QList<QUrl> opened;

private slots:
    void cleanup();
    void backupMessages_data();
    void backupMessages();
    void channelDelivers();
    void firstRun_data();
    void firstRun();
    void closeBackup_data();
    void closeBackup();
    void recoveryLinks_data();
    void recoveryLinks();
    void plainLook_data();
    void plainLook();
    void themeFile_data();
    void themeFile();
    void brandingVariants_data();
    void brandingVariants();
};

namespace {
// Marks nursedesk's first run as done, so its window does not open over the login window under
// test. Called once the fixture is up and before the login window is shown.
void writeFirstRunDone()
{
    GetIniFile().WriteBool(QStringLiteral("SQL_LINK"), QStringLiteral("FirstRun"), false);
}
}

// QtTest calls this after every row, failed ones included. It drops hooks that refer to a finished
// test's local variables, such as the one closeBackup() sets, and keeps one row's style sheet from
// colouring the next.
void TestLoginExtras::cleanup()
{
    loginHooks() = LoginHooks();
    qApp->setStyleSheet(QString());
}

void TestLoginExtras::backupMessages_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("message");
    // Goes into DMod->AutoBackup, which picks between the two texts for message 1500 in admindesk.
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("expected"); // "" for no answer
    // Whether the database connection is open again once the message has been handled.
    QTest::addColumn<bool>("reopens");
    const QString restored = QStringLiteral("还原数据库成功！");
    const QString nurseRestored = QStringLiteral("还原数据库成功！请退出软件，重新运行电子病历");
    for (const QString &b : TestDatabase::backendNames()) {
        // Starts a row named after back end and case and fills its first column. The values
        // streamed in afterwards must follow the order of the addColumn() calls.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        // After an automatic backup the window reports success but leaves the connection closed,
        // unlike the manual case below.
        row("admindesk automatic") << "admindesk" << 1500 << true << QStringLiteral("自动备份成功！") << false;
        row("admindesk manual") << "admindesk" << 1500 << false << QStringLiteral("手动备份成功！") << true;
        row("admindesk restored") << "admindesk" << 1800 << false << restored << true;
        row("nursedesk manual") << "nursedesk" << 1500 << false << QStringLiteral("手动备份成功！") << true;
        // The flag is set here although this is a restore, which shows that it does not change the
        // answer to 1800.
        row("nursedesk restored") << "nursedesk" << 1800 << true << nurseRestored << true;
        row("doctordesk ignores") << "doctordesk" << 1800 << false << QString() << false;
        row("warddesk ignores") << "warddesk" << 1500 << false << QString() << false;
        // admindesk answers 1500 and 1800, so this row shows that another number brings neither a
        // message nor a reconnect.
        row("unknown message") << "admindesk" << 1700 << false << QString() << false;
    }
}

void TestLoginExtras::backupMessages()
{
    QFETCH(QString, program);
    QFETCH(int, message);
    QFETCH(bool, automatic);
    QFETCH(QString, expected);
    QFETCH(bool, reopens);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    DMod->AutoBackup = automatic;
    Tfm_login login(StandInMainWindow::Services());
    // The backup program has the connection closed while it copies.
    DMod->DataBase->Close();
    // Calls the handler directly, without a socket; the way from the channel to a number is tested
    // in channelDelivers().
    login.WndProc(message);
    // Compares the whole list, so a second message would fail the row just as a missing one would.
    QCOMPARE(f.messages().texts(), expected.isEmpty() ? QStringList() : QStringList{expected});
    if (!expected.isEmpty())
        QCOMPARE(f.messages().captions(), QStringList{QStringLiteral("提示：")});
    QCOMPARE(DMod->DataBase->isConnected(), reopens);
    // Rows that expect no reconnect open the connection here, so the window and the fixture are
    // destroyed with it open. The window goes first, being declared later.
    if (!DMod->DataBase->isConnected())
        QVERIFY(DMod->DataBase->Connect(DMod->ConKind));
}

void TestLoginExtras::channelDelivers()
{
    // The random part keeps runs on the same machine from claiming each other's name.
    SingleCopyGuard guard(QStringLiteral("loginextras-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The claim has to succeed first: the channel below listens on the guard's server.
    QCOMPARE(guard.claim(), SingleCopyGuard::Claim::Claimed);
    WindowMessages messages(guard.server());
    QList<QPair<int, qint64>> received;
    connect(&messages, &WindowMessages::received, this,
            [&received](int message, qint64 parameter) { received.append({message, parameter}); });
    // The single-copy check connects and leaves without a word: nothing arrives.
    QLocalSocket probe;
    probe.connectToServer(guard.server()->fullServerName());
    QVERIFY(probe.waitForConnected(1000));
    // Anything the probe had caused would stand at the front of received and break the exact
    // comparison further down.
    probe.disconnectFromServer();

    QLocalSocket peer;
    peer.connectToServer(guard.server()->fullServerName());
    QVERIFY(peer.waitForConnected(1000));
    // Tests line framing and parsing in one write. "1500" arrives with parameter 0 and "1800 7"
    // with 7. The line of words and the one with three fields are dropped. The final "16" has no
    // line end and must wait for its rest.
    peer.write("1500\nnot a message\n1800 7\n1600 4 9\n16");
    QVERIFY(peer.waitForBytesWritten(1000));
    // The data arrives through the event loop, which QTRY_COMPARE keeps running until the count
    // fits or its time is up.
    QTRY_COMPARE(received.size(), 2);
    // Completes the kept "16" to "1600 12", so a message split over two writes arrives as one.
    peer.write("00 12\n");
    QVERIFY(peer.waitForBytesWritten(1000));
    QTRY_COMPARE(received.size(), 3);
    QCOMPARE(received, (QList<QPair<int, qint64>>{{1500, 0}, {1800, 7}, {1600, 12}}));

    QVERIFY(WindowMessages::Post(guard.server()->fullServerName(), 1800, 3));
    QTRY_COMPARE(received.size(), 4);
    QCOMPARE(received.last(), (QPair<int, qint64>{1800, 3}));
    // With no server under that name, Post() has to report failure.
    QVERIFY(!WindowMessages::Post(guard.server()->fullServerName() + QStringLiteral("-nobody"), 1500));
}

void TestLoginExtras::firstRun_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("stored");   // FirstRun before; "" for no key
    QTest::addColumn<QString>("button");   // pressed in the window; "" when it must not open
    QTest::addColumn<bool>("firstRunAfter");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        // A missing key counts as a first run, and confirming the window stores false.
        row("no key, confirmed") << "nursedesk" << "" << "bu_ok" << false;
        // Cancelling leaves the stored "1" alone, so the window would come again at the next
        // start.
        row("true, cancelled") << "nursedesk" << "1" << "bu_cancel" << true;
        row("already done") << "nursedesk" << "0" << "" << false;
        // Only the default of the closing read gives true here: no key is stored and none may be
        // written.
        row("other program") << "warddesk" << "" << "" << true;
    }
}

void TestLoginExtras::firstRun()
{
    QFETCH(QString, program);
    QFETCH(QString, stored);
    QFETCH(QString, button);
    QFETCH(bool, firstRunAfter);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    if (!stored.isEmpty())
        QVERIFY(GetIniFile().WriteString(QStringLiteral("SQL_LINK"), QStringLiteral("FirstRun"), stored));
    bool opened = false;
    // Set up before show(), because the window is opened from within the login window's own start.
    // The timer must be held in a variable, as the watch stops when it is destroyed. The button
    // name is captured by value and the flag by reference.
    const auto watch = whenShown(QStringLiteral("fm_FirstRun"), [&opened, button](QWidget *window) {
        opened = true;
        window->findChild<QPushButton *>(button)->click();
    });
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    if (button.isEmpty()) {
        // An absence can't be waited for, so the window gets 200 ms in which it could have opened.
        QTest::qWait(200);
        QVERIFY(!opened);
    } else {
        QTRY_VERIFY(opened);
    }
    QCOMPARE(GetIniFile().ReadBool(QStringLiteral("SQL_LINK"), QStringLiteral("FirstRun"), true), firstRunAfter);
    login.close();
}

void TestLoginExtras::closeBackup_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("copies");
    for (const QString &b : TestDatabase::backendNames()) {
        // Only the file back end has a database file to copy. The same "automatic chosen" row
        // therefore expects a copy on sqlite and none elsewhere.
        const bool file = b == QLatin1String("sqlite");
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        // A copy needs all of these: nursedesk, the flag set, a folder given and the file back
        // end. The rows below each take one of the first three away.
        row("automatic chosen") << "nursedesk" << true << "dbbak" << file;
        row("not chosen") << "nursedesk" << false << "dbbak" << false;
        row("no folder") << "nursedesk" << true << "" << false;
        row("admindesk never") << "admindesk" << true << "dbbak" << false;
    }
}

void TestLoginExtras::closeBackup()
{
    QFETCH(QString, program);
    QFETCH(bool, automatic);
    QFETCH(QString, folder);
    QFETCH(bool, copies);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    writeFirstRunDone();
    // An empty folder is stored as it is and not resolved against the program folder, so the row
    // tests a backup path that was never set.
    const QString path = folder.isEmpty() ? QString() : ProgramFolder::file(folder);
    // The automatic period is not due: nursedesk backs up on the flag alone.
    QVERIFY(f.database().exec(QStringLiteral("update Emr_Backup set backupdbpath = :path, isautobackup = 0, "
                                             "autobackuptimes = 30, autobackupbegintime = :now"),
                              {{QStringLiteral(":path"), path},
                               {QStringLiteral(":now"), f.db().DateTimeValue(QDateTime::currentDateTime())}}));
    DMod->AutoBackup = automatic;
    QStringList copied;
    // Takes the place of the real copy: it notes source and target, reports success and touches no
    // file. The progress callback is not used.
    loginHooks().backupFile = [&copied](const QString &source, const QString &target,
                                        const std::function<void(int)> &) {
        copied << source << target;
        return true;
    };
    {
        // The inner block destroys the window before the checks, so whatever closing or
        // destruction starts has run by then.
        Tfm_login login(StandInMainWindow::Services());
        login.show();
        login.close();
    }
    if (!copies) {
        QVERIFY(copied.isEmpty());
        return;
    }
    // One call gives exactly two entries: the database in the program folder, and a file in the
    // backup folder named after today in year-month-day form.
    QCOMPARE(copied, (QStringList{ProgramFolder::file(QStringLiteral("emr.mdb")),
                                  QDir(path).filePath(QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".mdb"))}));
}

void TestLoginExtras::recoveryLinks_data()
{
    // Not database behaviour: the file back end is enough.
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("site");     // Option/WebSite
    QTest::addColumn<int>("free");         // Option/Free
    QTest::addColumn<bool>("recovery");    // the recovery form is linked in
    QTest::addColumn<bool>("siteShown");
    const QString b = QStringLiteral("sqlite");
    // The site label needs nursedesk, a web address and Free 0. Each row below misses exactly one
    // of these: no address, Free 1, a file address, a bare path, or another program. The recovery
    // column plays no part in it.
    QTest::addRow("web site") << b << "nursedesk" << "https://emr.example.org/about" << 0 << true << true;
    QTest::addRow("no site") << b << "nursedesk" << "" << 0 << false << false;
    QTest::addRow("other branding") << b << "nursedesk" << "https://emr.example.org" << 1 << false << false;
    QTest::addRow("file address") << b << "nursedesk" << "file:///etc/passwd" << 0 << false << false;
    QTest::addRow("program address") << b << "nursedesk" << "/usr/bin/xterm" << 0 << false << false;
    QTest::addRow("doctordesk") << b << "doctordesk" << "https://emr.example.org" << 0 << true << false;
}

void TestLoginExtras::recoveryLinks()
{
    QFETCH(QString, program);
    QFETCH(QString, site);
    QFETCH(int, free);
    QFETCH(bool, recovery);
    QFETCH(bool, siteShown);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    writeFirstRunDone();
    QVERIFY(GetIniFile().WriteString(QStringLiteral("Option"), QStringLiteral("WebSite"), site));
    DMod->Free = free;
    int recovered = 0;
    // Without the callback added below, nursedesk's recovery link must still exist but be
    // disabled.
    ProgramServices services = StandInMainWindow::Services();
    if (recovery)
        services.recoverPassword = [&recovered](QWidget *owner) {
            // The callback must get the login window itself as owner. The check sits in the lambda
            // because the argument is seen nowhere else.
            QVERIFY(qobject_cast<Tfm_login *>(owner));
            ++recovered;
        };
    // QDesktopServices calls openUrl by name, which is why it is Q_INVOKABLE. The file scheme is
    // caught as well, so a wrongly accepted file address would not start a program on the test
    // machine.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    opened.clear();
    Tfm_login login(services);
    login.show();
    auto *link = login.findChild<QLabel *>(QStringLiteral("LinkLabel1"));
    auto *web = login.findChild<QLabel *>(QStringLiteral("Label1"));
    // Other programs must not have the labels at all; being hidden would not do.
    if (program != QLatin1String("nursedesk")) {
        QVERIFY(!link);
        QVERIFY(!web);
    } else {
        QVERIFY(link);
        QCOMPARE(link->isEnabled(), recovery);
        if (recovery) {
            // The signal is emitted directly, so the test depends on neither mouse position nor
            // text layout.
            emit link->linkActivated(QStringLiteral("recover"));
            QCOMPARE(recovered, 1);
        }
        QVERIFY(web);
        QCOMPARE(web->isVisible(), siteShown);
        if (siteShown) {
            // The argument is empty on purpose: the address opened must be the configured one, not
            // what the label's signal carries.
            emit web->linkActivated(QString());
            QCOMPARE(opened, QList<QUrl>{QUrl(site)});
        }
    }
    // The handlers point at this object and hold for the whole process, so they are removed before
    // the next row.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    login.close();
}

// Each program has its own caption. The rows without a hospital name expect an empty text, which
// stands for a hidden label.
void TestLoginExtras::plainLook_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("hospital"); // in EMR_HOSPITALSET
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shownHospital");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("doctordesk") << "doctordesk" << "市第一人民医院" << "EMR电子病历平台" << "市第一人民医院";
        row("admindesk no name") << "admindesk" << "" << "电子病历系统管理工作站" << "";
        row("recorddesk") << "recorddesk" << "县医院" << "电子病历病案管理工作站" << "县医院";
        row("warddesk") << "warddesk" << "县医院" << "电子病历护士工作站" << "县医院";
        row("nursedesk") << "nursedesk" << "" << "电子病历个人版" << "";
    }
}

void TestLoginExtras::plainLook()
{
    QFETCH(QString, program);
    QFETCH(QString, hospital);
    QFETCH(QString, caption);
    QFETCH(QString, shownHospital);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    writeFirstRunDone();
    // Without a name the table stays as the fixture filled it, and the label is expected to be
    // hidden.
    if (!hospital.isEmpty())
        QVERIFY(f.database().exec(QStringLiteral("update EMR_HOSPITALSET set hospital = :h"),
                                  {{QStringLiteral(":h"), hospital}}));
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    QCOMPARE(login.findChild<QLabel *>(QStringLiteral("lbl_caption"))->text(), caption);
    auto *hospitalLabel = login.findChild<QLabel *>(QStringLiteral("lbl_hospital"));
    // isVisible() is true only when the parents are shown too, so this has to come after show().
    QCOMPARE(hospitalLabel->isVisible(), !shownHospital.isEmpty());
    if (!shownHospital.isEmpty())
        QCOMPARE(hospitalLabel->text(), shownHospital);

    // Every control still sits inside the panel, the panel inside the window below the header.
    const QRect panel = login.pnl1->geometry();
    QVERIFY(login.rect().contains(panel));
    // QRect::bottom() is top + height - 1: a header 60 pixels high at 0 has bottom 59, and a panel
    // starting at 60 passes.
    QVERIFY(panel.top() >= login.findChild<QFrame *>(QStringLiteral("pnl_head"))->geometry().bottom());
    QCOMPARE(panel.center().x(), login.rect().center().x());
    // Both pictures start at 0,0 in their parents and fill them completely, img1 the panel and
    // Image1 the window.
    QCOMPARE(login.img1->geometry(), login.pnl1->rect());
    QCOMPARE(login.Image1->geometry(), login.rect());
    // The casts give the list one element type, which the differing control classes need. Geometry
    // is relative to the parent, so it is compared with the panel's own rect.
    for (QWidget *w : {static_cast<QWidget *>(login.co_gzkh), static_cast<QWidget *>(login.ed_gzkl),
                       static_cast<QWidget *>(login.edt_gzry), static_cast<QWidget *>(login.Button2),
                       static_cast<QWidget *>(login.Button3), static_cast<QWidget *>(login.lbl1)})
        QVERIFY2(login.pnl1->rect().contains(w->geometry()), qPrintable(w->objectName()));
    // Equal limits mean the user can't resize the window, so the positions checked above hold.
    QCOMPARE(login.minimumSize(), login.maximumSize());
    login.close();
}

void TestLoginExtras::themeFile_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
}

void TestLoginExtras::themeFile()
{
    ProgramFixture f(QStringLiteral("doctordesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Without a theme file Apply() must return false and leave the application's style sheet
    // empty.
    QVERIFY(!SkinSheet::Apply());
    QCOMPARE(qApp->styleSheet(), QString());

    const QString sheet = QStringLiteral("QPushButton { color: #1f5a96; }");
    QFile file(ProgramFolder::file(SkinSheet::FileName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sheet.toUtf8());
    // Closing flushes the text to disk; Apply() opens the file on its own and might otherwise read
    // it incomplete.
    file.close();
    QVERIFY(SkinSheet::Apply());
    QCOMPARE(qApp->styleSheet(), sheet);

    // The shipped theme parses: a button styled by it takes its colours.
    QFile shipped(QStringLiteral(EMR_SHIPPED_SKIN));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(shipped.readAll()));
    QPushButton button(QStringLiteral("确定"));
    // The button is never shown, so its style has to be applied by hand before the palette can be
    // read.
    button.ensurePolished();
    QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(0x1f, 0x2d, 0x3d));
}

void TestLoginExtras::brandingVariants_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("free");
    QTest::addColumn<bool>("sitePicture"); // data/Loginsub.JPG in the program folder
    QTest::addColumn<QColor>("band");
    QTest::addColumn<bool>("panelPicture");
    const QString sqlite = QStringLiteral("sqlite");
    const QColor site(0x3c, 0x46, 0x50);
    // The site picture is present in the first two rows too, which shows that Free 0 and 1 ignore
    // it.
    QTest::newRow("standard") << sqlite << 0 << true << QColor(0x1f, 0x5a, 0x96) << false;
    QTest::newRow("plain") << sqlite << 1 << true << QColor(0x1d, 0x6f, 0x5f) << false;
    QTest::newRow("site") << sqlite << 2 << true << site << true;
    // Free 7 gets the same band as 2, so the site look is not tied to the single value 2. Without
    // the picture file the panel stays bare while the band remains.
    QTest::newRow("site without picture") << sqlite << 7 << false << site << false;
}

void TestLoginExtras::brandingVariants()
{
    QFETCH(int, free);
    QFETCH(bool, sitePicture);
    QFETCH(QColor, band);
    QFETCH(bool, panelPicture);
    ProgramFixture f(QStringLiteral("nursedesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    writeFirstRunDone();
    const QString picture = ProgramFolder::file(QStringLiteral("data/Loginsub.JPG"));
    // Removes a leftover picture, so the row without one really starts without it.
    QFile::remove(picture);
    if (sitePicture) {
        QVERIFY(QDir().mkpath(ProgramFolder::file(QStringLiteral("data"))));
        // The content is irrelevant, but the size is not the panel's: at 40 by 30 it would show if
        // the panel took its size from the picture.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // save() returns false when Qt has no JPEG writer, so that fails here and not as a missing
        // panel picture later.
        QVERIFY(image.save(picture, "JPG"));
    }
    // Set before the window is created, so that it is built for this variant.
    DMod->Free = free;
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    QCOMPARE(login.findChild<QFrame *>(QStringLiteral("pnl_head"))->palette().color(QPalette::Window), band);
    // A label without a picture returns a null pixmap, which tells the two site rows apart.
    QCOMPARE(!login.img1->pixmap().isNull(), panelPicture);
    // Whatever the variant, the panel keeps the drawn look's place and size.
    QCOMPARE(login.img1->geometry(), login.pnl1->rect());
    QCOMPARE(login.pnl1->geometry().center().x(), login.rect().center().x());
    login.close();
    QFile::remove(picture);
}

// Widgets, palettes and style sheets need a full QApplication, which this macro creates.
QTEST_MAIN(TestLoginExtras)
#include "test_loginextras.moc"

/*
 * Drives the login window through its named child widgets and checks what an attempt leaves
 * behind: messages, an opened main window, and values in the user's row, the log and the ini file.
 * A test builds a ProgramFixture for one program first, adds the users it needs, and then
 * constructs Tfm_login on that prepared database. Windows that open during a click or key press
 * are handled by whenShown callbacks, which must be armed beforehand because the outcome is read
 * as soon as the press returns. The _data slots supply the rows, most of them repeated per
 * database backend.
 */
#include "core/access/cperson.h"
#include "core/config/configmanage.h"
#include "core/datamodule/tdmod.h"
#include "core/datamodule/tuiset.h"
#include "core/db/tdatabase.h"
#include "core/password/workpassword.h"
#include "frame/Frm_login.h"
#include "platform/inifile.h"
#include "tests/support/programfixture.h"
#include "tests/support/standinmainwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The login window driven by its controls: the decision table of one attempt, the forced change
// of an issued password, a user who cannot be read, the log rows and the missing skin plug-in.
class TestLoginWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slots in declaration order and calls the _data slot of the same name first;
    // the body then runs once per row. A test renamed without its _data partner loses its rows.
    void decision_data();
    void decision();
    void wrongPasswordsLock_data() { TestDatabase::addBackendRows(); }
    void wrongPasswordsLock();
    void firstAdministrator_data() { TestDatabase::addBackendRows(); }
    void firstAdministrator();
    void forcedChangeKeepsTheCard_data();
    void forcedChangeKeepsTheCard();
    void unreadableUserRefused_data();
    void unreadableUserRefused();
    void logRowsAndRememberedCard_data() { TestDatabase::addBackendRows(); }
    void logRowsAndRememberedCard();
    void keys_data();
    void keys();
    void enterWithTheCardListOpen_data();
    void enterWithTheCardListOpen();
    void enterAloneSignsIn_data();
    void enterAloneSignsIn();
    // Borrows the table of enterAloneSignsIn, so a program added to kPrograms is run through both
    // tests.
    void typingStartsInTheCardBox_data() { enterAloneSignsIn_data(); }
    void typingStartsInTheCardBox();
    void typedCardIsChecked_data() { TestDatabase::addBackendRows(); }
    void typedCardIsChecked();
    void captionsTakeTheirText_data();
    void captionsTakeTheirText();
    void enterOnOkButton_data();
    void enterOnOkButton();
    void missingSkin_data() { TestDatabase::addBackendRows(); }
    void missingSkin();
};

namespace {

// One press of "确定"; true when the main window opened (it is closed again at once).
bool attempt(Tfm_login &login, const QString &card, const QString &password)
{
    auto opened = std::make_shared<bool>(false);
    // Armed before the click, since the main window appears and has to be closed while click() is
    // still running. The timer must stay in a local: dropping the return value would destroy it
    // and leave btn_exit unpressed.
    const auto watch = whenShown(QStringLiteral("fm_main"), [opened](QWidget *main) {
        *opened = true;
        // Leaving through the exit button is what logRowsAndRememberedCard counts on for its exit
        // rows.
        main->findChild<QPushButton *>(QStringLiteral("btn_exit"))->click();
    });
    // setEditText and setText fill the boxes without key events, so the card list stays shut.
    // Tests about typing send keys instead.
    login.findChild<QComboBox *>(QStringLiteral("co_gzkh"))->setEditText(card);
    login.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(password);
    login.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    return *opened;
}

// Arms an answer for the password dialog: the old password goes into one box, the new one into
// both of the others, then suiButton1 confirms or suiButton2 cancels. The caller arms it before
// the attempt and holds the timer until the attempt is over.
std::unique_ptr<QTimer> answerPasswordDialog(const QString &oldPassword, const QString &newPassword, bool ok)
{
    // Captures by value, because the callback runs after this function has returned and the
    // strings behind its reference parameters may be gone.
    return whenShown(QStringLiteral("F_AQGZKL"), [=](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("suiEdit2"))->setText(oldPassword);
        dialog->findChild<QLineEdit *>(QStringLiteral("suiEdit3"))->setText(newPassword);
        dialog->findChild<QLineEdit *>(QStringLiteral("suiEdit4"))->setText(newPassword);
        dialog->findChild<QPushButton *>(ok ? QStringLiteral("suiButton1") : QStringLiteral("suiButton2"))->click();
    });
}

// Compared whole, tabs and line breaks included, so this text has to match the program's to the
// character.
const QString kMustChange = QStringLiteral("初始密码未修改！\t\n\t\n请先修改初始密码！");

}

// Builds one row per backend and case: the policy switch, the state of user 2001, the typed
// password, and the expected message, admission and failure count. The setup flags get their
// meaning in decision(), so a new flag needs code there as well.
void TestLoginWindow::decision_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("policy");
    QTest::addColumn<QString>("setup");   // ,-separated: disabled nocolumn locked expired issued plain counted
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("admitted");
    QTest::addColumn<int>("failedAfter"); // -1: empty
    const QString refused = QStringLiteral("您没有权限登录医生工作站！");
    const QString wrong = QStringLiteral("您输入的工作口令不正确！");
    const QString locked = QStringLiteral("账号已锁定！");
    for (const QString &b : TestDatabase::backendNames()) {
        // Puts the backend into the row's name and its first column, so the lines below start with
        // the policy. Values must follow the order of the addColumn calls; Qt Test checks their
        // types only at run time.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("admitted") << true << "" << "secret1" << "" << true << 0;
        row("disabled") << true << "disabled" << "secret1" << refused << false << -1;
        row("no login column") << true << "nocolumn" << "secret1" << refused << false << -1;
        // "unknown" is a setup flag too: it stores the user under 2999, so the typed 2001 finds
        // nobody.
        row("unknown card") << true << "unknown" << "secret1" << refused << false << -1;
        // The lock is answered the same way for the right and the wrong password, and the 5
        // failures on record stay 5.
        row("locked") << true << "locked" << "secret1" << locked << false << 5;
        row("locked wrong password") << true << "locked" << "nope" << locked << false << 5;
        // With the policy off the same 5 failures do not stop the user, and signing in leaves them
        // at 5.
        row("locked policy off") << false << "locked" << "secret1" << "" << true << 5;
        row("expired") << true << "expired" << "secret1" << QStringLiteral("账号已超出有效期！") << false << -1;
        row("expired policy off") << false << "expired" << "secret1" << "" << true << -1;
        // The password is right but still the issued one. The change is cancelled, so he is not
        // admitted and the count stays empty instead of becoming 0.
        row("issued password") << true << "issued" << "secret1" << kMustChange << false << -1;
        row("issued policy off") << false << "issued" << "secret1" << "" << true << -1;
        // A plain stored value matches despite letter case and trailing blanks: "secret1  " is
        // stored, SECRET1 is typed.
        row("plain stored earlier") << true << "plain" << "SECRET1" << "" << true << 0;
        // The first failure takes the count from empty to 1. With the policy off the refusal is
        // the same, but nothing is counted.
        row("wrong password") << true << "" << "nope" << wrong << false << 1;
        row("wrong password policy off") << false << "" << "nope" << wrong << false << -1;
        row("count reset") << true << "counted" << "secret1" << "" << true << 0;
    }
}

// Turns the row's flags into one user record, makes a single attempt and compares the outcome with
// the row. Flags can be combined, except that locked and counted both set the failure count, and
// the later one wins.
void TestLoginWindow::decision()
{
    QFETCH(bool, policy);
    QFETCH(QString, setup);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, admitted);
    QFETCH(int, failedAfter);
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.setPolicy(policy));
    // An empty setup splits into one empty string, which matches no flag, so the row gets an
    // ordinary user.
    const QStringList flags = setup.split(QLatin1Char(','));
    ProgramFixture::User user(QStringLiteral("2001"), QStringLiteral("secret1"));
    if (flags.contains(QStringLiteral("unknown")))
        user.card = QStringLiteral("2999");
    user.zt = flags.contains(QStringLiteral("disabled")) ? 0 : 1;
    user.loginColumn = flags.contains(QStringLiteral("nocolumn")) ? 0 : 1;
    if (flags.contains(QStringLiteral("locked"))) {
        user.failedLogins = 5;
        user.lastLogin = f.serverNow();
    }
    if (flags.contains(QStringLiteral("counted"))) {
        user.failedLogins = 3;
        user.lastLogin = f.serverNow();
    }
    if (flags.contains(QStringLiteral("expired")))
        user.validUntil = f.serverNow().date().addDays(-1);
    // "0" marks an issued password that its user has not changed yet; a completed change turns it
    // into "1", as firstAdministrator checks.
    if (flags.contains(QStringLiteral("issued")))
        user.passwordChanged = QStringLiteral("0");
    if (flags.contains(QStringLiteral("plain"))) {
        user.plain = true;
        user.password = QStringLiteral("secret1  ");
    }
    QVERIFY(f.addUser(user));
    // Cancels the dialog that the issued password brings up. With the policy off no dialog is
    // expected and the armed answer goes unused.
    const auto answer = flags.contains(QStringLiteral("issued")) ? answerPasswordDialog(QString(), QString(), false)
                                                                 : std::unique_ptr<QTimer>();

    Tfm_login login(StandInMainWindow::Services());
    login.show();
    // The window has to drop the blanks round the card, or the rows that expect admission would
    // fail.
    QCOMPARE(attempt(login, QStringLiteral(" 2001 "), typed), admitted);
    // Joining makes a surplus message fail: two texts give "a/b", which equals no expected
    // message, and no message at all gives an empty string.
    QCOMPARE(f.messages().texts().join(QLatin1Char('/')), message);
    if (!message.isEmpty())
        QVERIFY(f.messages().captions().first() == (message == kMustChange ? QStringLiteral("提示：") : QStringLiteral("错误：")));
    if (!flags.contains(QStringLiteral("unknown"))) {
        const QVariant failed = f.userValue(QStringLiteral("2001"), QStringLiteral("DLCWJS"));
        // NULL becomes -1, so that the table can tell a count that was not written from a count of
        // 0.
        QCOMPARE(failed.isNull() ? -1 : failed.toInt(), failedAfter);
        const QString stored = f.userValue(QStringLiteral("2001"), QStringLiteral("Mm")).toString();
        // A user is stored hashed unless the row says plain, and signing in replaces a plain value
        // by a hash. Hence the prefix is expected for "not plain" or "admitted".
        QCOMPARE(stored.startsWith(QStringLiteral("pbkdf2-sha256$")), !flags.contains(QStringLiteral("plain")) || admitted);
        if (flags.contains(QStringLiteral("issued")))
            QCOMPARE(f.userValue(QStringLiteral("2001"), QStringLiteral("MMXGBJ")).toString(), QStringLiteral("0"));
    }
    login.close();
}

// Reaches the lock through real failures against a limit of 3, where decision() starts from a
// prepared count, and then shows that the lock depends on the policy switch.
void TestLoginWindow::wrongPasswordsLock()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.setPolicy(true, 3));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("secret1"))));
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    // The third failure reaches the limit but is still answered as a wrong password. The lock
    // shows at the fourth attempt, although that one has the right password.
    for (int i = 0; i < 3; ++i)
        QVERIFY(!attempt(login, QStringLiteral("2001"), QStringLiteral("nope")));
    QCOMPARE(f.messages().texts(), QStringList(3, QStringLiteral("您输入的工作口令不正确！")));
    f.messages().clear();
    QVERIFY(!attempt(login, QStringLiteral("2001"), QStringLiteral("secret1")));
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("账号已锁定！")});
    // An attempt refused because of the lock is not counted: 3 stays 3.
    QCOMPARE(f.userValue(QStringLiteral("2001"), QStringLiteral("DLCWJS")).toInt(), 3);
    // Switching the policy off counts at the next attempt, without a restart.
    QVERIFY(f.setPolicy(false));
    QVERIFY(attempt(login, QStringLiteral("2001"), QStringLiteral("secret1")));
    login.close();
}

// Takes an administrator with an empty issued password through a refused change, a completed
// change and a sign-in. The stages share one user record, so their order matters.
void TestLoginWindow::firstAdministrator()
{
    ProgramFixture f(QStringLiteral("admindesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    ProgramFixture::User admin(QStringLiteral("9001"), QString());
    admin.passwordChanged = QStringLiteral("0");
    QVERIFY(f.addUser(admin));
    Tfm_login login(StandInMainWindow::Services());
    login.show();

    // An empty new password does not replace the issued one; the dialog stays open until cancelled.
    auto answer = whenShown(QStringLiteral("F_AQGZKL"), [](QWidget *dialog) {
        // The confirm click is refused, so the cancel click after it is what ends the dialog and
        // lets the attempt return.
        dialog->findChild<QPushButton *>(QStringLiteral("suiButton1"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("suiButton2"))->click();
    });
    QVERIFY(!attempt(login, QStringLiteral("9001"), QString()));
    QCOMPARE(f.messages().texts(), (QStringList{kMustChange, QStringLiteral("新口令不能为空！")}));
    QCOMPARE(f.userValue(QStringLiteral("9001"), QStringLiteral("MMXGBJ")).toString(), QStringLiteral("0"));

    f.messages().clear();
    // Replaces the earlier answer, which would cancel again. The old password is given empty
    // because the issued one is empty.
    answer = answerPasswordDialog(QString(), QStringLiteral("Adm1n-pass"), true);
    // A completed change does not sign the user in: he has to make another attempt with the new
    // password.
    QVERIFY(!attempt(login, QStringLiteral("9001"), QString()));
    QCOMPARE(f.messages().texts(), (QStringList{kMustChange, QStringLiteral("口令设置成功！")}));
    QCOMPARE(f.userValue(QStringLiteral("9001"), QStringLiteral("MMXGBJ")).toString(), QStringLiteral("1"));

    f.messages().clear();
    QVERIFY(!attempt(login, QStringLiteral("9001"), QString()));
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("您输入的用户密码不正确！")});
    QVERIFY(attempt(login, QStringLiteral("9001"), QStringLiteral("Adm1n-pass")));
    login.close();
}

// A read-only line edit ignores keys but accepts setText, so the two rows per backend test
// different things: "typed" the box itself, "set" that the change is saved for the login's card
// whatever the box says.
void TestLoginWindow::forcedChangeKeepsTheCard_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("typed"); // else the box's text is replaced without the keyboard
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s typed", qPrintable(b)) << b << true;
        QTest::addRow("%s set", qPrintable(b)) << b << false;
    }
}

// Another card entered in the forced change's dialog neither has its password changed nor lets
// the login's card in without a new one.
void TestLoginWindow::forcedChangeKeepsTheCard()
{
    QFETCH(bool, typed);
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    for (const QString &card : {QStringLiteral("2001"), QStringLiteral("2002")}) {
        ProgramFixture::User issued(card, QString());
        issued.passwordChanged = QStringLiteral("0");
        QVERIFY(f.addUser(issued));
    }
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    // The callback only notes what it saw, and the comparing is done after the attempt. A failing
    // QVERIFY inside the lambda would return from the lambda alone, leaving the dialog open and
    // the test running.
    auto shownCard = std::make_shared<QString>();
    auto readOnly = std::make_shared<bool>(false);
    const auto answer = whenShown(QStringLiteral("F_AQGZKL"), [=](QWidget *dialog) {
        auto *cardBox = dialog->findChild<QLineEdit *>(QStringLiteral("suiEdit1"));
        *shownCard = cardBox->text();
        *readOnly = cardBox->isReadOnly();
        if (typed) {
            // Selecting first makes the keys replace the card, if the box takes them, instead of
            // adding to it.
            cardBox->selectAll();
            QTest::keyClicks(cardBox, QStringLiteral("2002"));
        } else {
            cardBox->setText(QStringLiteral("2002"));
        }
        dialog->findChild<QLineEdit *>(QStringLiteral("suiEdit3"))->setText(QStringLiteral("New-pass1"));
        dialog->findChild<QLineEdit *>(QStringLiteral("suiEdit4"))->setText(QStringLiteral("New-pass1"));
        dialog->findChild<QPushButton *>(QStringLiteral("suiButton1"))->click();
    });
    QVERIFY(!attempt(login, QStringLiteral("2001"), QString()));
    QCOMPARE(*shownCard, QStringLiteral("2001"));
    QVERIFY(*readOnly);
    QCOMPARE(f.messages().texts(), (QStringList{kMustChange, QStringLiteral("密码修改成功！")}));
    // Passwords are stored hashed, so a stored value has to go through MatchWorkPassword and
    // cannot be compared with the text.
    const auto hasPassword = [&f](const QString &card, const QString &password) {
        return MatchWorkPassword(f.userValue(card, QStringLiteral("Mm")).toString(), password) == PasswordMatch::Match;
    };
    QVERIFY(hasPassword(QStringLiteral("2001"), QStringLiteral("New-pass1")));
    QCOMPARE(f.userValue(QStringLiteral("2001"), QStringLiteral("MMXGBJ")).toString(), QStringLiteral("1"));
    QVERIFY(hasPassword(QStringLiteral("2002"), QString()));
    QCOMPARE(f.userValue(QStringLiteral("2002"), QStringLiteral("MMXGBJ")).toString(), QStringLiteral("0"));

    f.messages().clear();
    // The empty password is now refused as a wrong one, and with the mark at "1" no change is
    // demanded again.
    QVERIFY(!attempt(login, QStringLiteral("2001"), QString()));
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("您输入的工作口令不正确！")});
    QVERIFY(attempt(login, QStringLiteral("2001"), QStringLiteral("New-pass1")));
    login.close();
}

// Pairs a program with the table or view whose loss makes its user unreadable, its refusal text,
// and the card its ini file should hold afterwards: doctordesk keeps 2001 from the first sign-in,
// recorddesk has none.
void TestLoginWindow::unreadableUserRefused_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("breakRead"); // makes the user's select fail, nothing else
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("remembered");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s doctordesk", qPrintable(b))
            << b << QStringLiteral("doctordesk") << QStringLiteral("alter table emr_kb rename to emr_kb_gone")
            << QStringLiteral("您输入的工作口令不正确！") << QStringLiteral("2001");
        QTest::addRow("%s recorddesk", qPrintable(b))
            << b << QStringLiteral("recorddesk") << QStringLiteral("drop view VIEW_EMR_YHB")
            << QStringLiteral("您输入的用户密码不正确！") << QString();
    }
}

// A signs out, B gives the right password but his user cannot be read: B is not let in under
// A's card, nor under none.
void TestLoginWindow::unreadableUserRefused()
{
    QFETCH(QString, program);
    QFETCH(QString, breakRead);
    QFETCH(QString, refusal);
    QFETCH(QString, remembered);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The policy must be on for the empty count checked at the end to mean anything: with it off,
    // even a wrong password leaves the count empty.
    QVERIFY(f.setPolicy(true));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("secret1"))));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2002"), QStringLiteral("secret2"))));
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    QVERIFY(attempt(login, QStringLiteral("2001"), QStringLiteral("secret1")));
    // Taken after the first user has left, so his exit is already in the list and the refused
    // attempt must add nothing to it.
    const QStringList firstUsersRows = f.logRows();

    QVERIFY2(f.database().exec(breakRead), qPrintable(f.database().error()));
    f.messages().clear();
    QVERIFY(!attempt(login, QStringLiteral("2002"), QStringLiteral("secret2")));
    QVERIFY(!f.messages().texts().isEmpty());
    QCOMPARE(f.messages().texts().last(), refusal);
    QCOMPARE(f.messages().captions().last(), QStringLiteral("错误："));
    // DMod->Person is shared state that outlives the first session. Were it not emptied, 2002
    // could go on under the card of 2001.
    QVERIFY(DMod->Person->GZKH.isEmpty());
    QVERIFY(DMod->Person->Name.isEmpty());
    QCOMPARE(f.logRows(), firstUsersRows);
    QCOMPARE(GetIniFile().ReadString(QStringLiteral("LastLoginInfo"), QStringLiteral("GZKH"), QString()), remembered);
    // The password was right: no failed attempt is counted, none reset.
    QVERIFY(f.userValue(QStringLiteral("2002"), QStringLiteral("DLCWJS")).isNull());
    login.close();
}

void TestLoginWindow::logRowsAndRememberedCard()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("secret1"))));
    {
        // The block destroys the first window before the next one is built, as between two starts
        // of the program.
        Tfm_login login(StandInMainWindow::Services());
        login.show();
        QVERIFY(attempt(login, QStringLiteral("2001"), QStringLiteral("secret1")));
        QVERIFY(attempt(login, QStringLiteral("2001"), QStringLiteral("secret1")));
        login.close();
    }
    // A row reads workstation, window, action, description, user name and card; the fixture names
    // a user 用户 followed by his card.
    const QString in = QStringLiteral("医生工作站|主窗体|登录|登录主窗体|用户2001|2001");
    const QString out = QStringLiteral("医生工作站|主窗体|退出|退出主窗体|用户2001|2001");
    // The two sessions ran in, out, in, out, but the rows are expected grouped as in, in, out,
    // out, so this does not check their order in time.
    QCOMPARE(f.logRows(), (QStringList{in, in, out, out}));
    QCOMPARE(GetIniFile().ReadString(QStringLiteral("LastLoginInfo"), QStringLiteral("GZKH"), QString()), QStringLiteral("2001"));

    // The next start shows the remembered card's name, with an empty password box.
    Tfm_login again(StandInMainWindow::Services());
    again.show();
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("edt_gzry"))->text(), QStringLiteral("用户2001"));
    QVERIFY(again.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->text().isEmpty());
    QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("co_gzkh"))->currentText(), QStringLiteral("2001"));
    again.close();
}

void TestLoginWindow::keys_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("enterLogsIn");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s doctordesk", qPrintable(b)) << b << QStringLiteral("doctordesk") << true;
        // Enter in the password box signs in in every program, also where Enter elsewhere moves on.
        QTest::addRow("%s recorddesk", qPrintable(b)) << b << QStringLiteral("recorddesk") << true;
        QTest::addRow("%s warddesk", qPrintable(b)) << b << QStringLiteral("warddesk") << true;
    }
}

void TestLoginWindow::enterWithTheCardListOpen_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    for (const QString &b : TestDatabase::backendNames())
        for (const char *program : {"doctordesk", "recorddesk", "warddesk", "admindesk"})
            QTest::addRow("%s %s", qPrintable(b), program) << b << QString::fromLatin1(program);
}

// Typing a card opens the list of the cards that start so; Enter then takes the card and moves on
// to the password box, as it does with the list shut.
void TestLoginWindow::enterWithTheCardListOpen()
{
    QFETCH(QString, program);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Added before the window is built, so that the card is in its list when typing starts.
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("secret1"))));
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    login.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    auto *card = login.findChild<QComboBox *>(QStringLiteral("co_gzkh"));
    auto *password = login.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"));
    card->setFocus();
    QTRY_VERIFY(card->hasFocus());
    // Has to be typed: a completer reacts to edits by the user, not to text set by code.
    QTest::keyClicks(card->lineEdit(), QStringLiteral("200"));
    QWidget *list = card->completer()->popup();
    QTRY_VERIFY(list->isVisible());
    // An open completer popup receives the keys itself and passes the text on to the line edit, so
    // the last digit and Enter are sent to the list.
    QTest::keyClicks(list, QStringLiteral("1"));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(password->hasFocus());
    QCOMPARE(card->currentText(), QStringLiteral("2001"));
    QCOMPARE(login.findChild<QLineEdit *>(QStringLiteral("edt_gzry"))->text(), QStringLiteral("用户2001"));
    // One more letter shows where typing now goes: it lands in the password box and the card stays
    // 2001.
    QTest::keyClicks(password, QStringLiteral("x"));
    QCOMPARE(password->text(), QStringLiteral("x"));
    QCOMPARE(card->currentText(), QStringLiteral("2001"));
}

// Walks through the window with the card list shut: Enter leaves the card box, Enter in the
// password box signs in, Escape closes the window.
void TestLoginWindow::keys()
{
    QFETCH(QString, program);
    QFETCH(bool, enterLogsIn);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("secret1"))));
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    login.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    auto *card = login.findChild<QComboBox *>(QStringLiteral("co_gzkh"));
    auto *password = login.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"));
    QCOMPARE(card->count(), 1);
    card->setFocus();
    QTRY_VERIFY(card->hasFocus());
    // Set by code, so no list opens and Enter acts on the box itself.
    card->setEditText(QStringLiteral("2001"));
    QTest::keyClick(card->lineEdit(), Qt::Key_Return);
    // Leaving the card box shows the user's name; Enter moves on to the password box.
    QCOMPARE(login.findChild<QLineEdit *>(QStringLiteral("edt_gzry"))->text(), QStringLiteral("用户2001"));
    QTRY_VERIFY(password->hasFocus());
    password->setText(QStringLiteral("secret1"));
    auto opened = std::make_shared<bool>(false);
    const auto watch = whenShown(QStringLiteral("fm_main"), [opened](QWidget *main) {
        *opened = true;
        main->findChild<QPushButton *>(QStringLiteral("btn_exit"))->click();
    });
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(*opened, enterLogsIn);
    QVERIFY(f.messages().texts().isEmpty());
    QTest::keyClick(password, Qt::Key_Escape);
    QVERIFY(!login.isVisible());
}

namespace {

// Used by the tables of four tests. A name added here gets rows in each of them, and
// enterOnOkButton then expects Enter on the button to sign in.
const QStringList kPrograms{QStringLiteral("doctordesk"), QStringLiteral("admindesk"), QStringLiteral("recorddesk"),
                            QStringLiteral("warddesk"), QStringLiteral("nursedesk")};

// Watches for the main window; it is closed again as soon as it is shown.
std::unique_ptr<QTimer> watchMain(std::shared_ptr<bool> opened)
{
    return whenShown(QStringLiteral("fm_main"), [opened](QWidget *main) {
        *opened = true;
        main->findChild<QPushButton *>(QStringLiteral("btn_exit"))->click();
    });
}

}

void TestLoginWindow::enterAloneSignsIn_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    for (const QString &b : TestDatabase::backendNames())
        for (const QString &program : kPrograms)
            QTest::addRow("%s %s", qPrintable(b), qPrintable(program)) << b << program;
}

// A user types the card, Tab and the password without clicking: each lands in its box, the password
// masked.
void TestLoginWindow::typingStartsInTheCardBox()
{
    QFETCH(QString, program);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    GetIniFile().WriteBool(QStringLiteral("SQL_LINK"), QStringLiteral("FirstRun"), false);
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    login.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    auto *card = login.findChild<QComboBox *>(QStringLiteral("co_gzkh"));
    auto *password = login.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"));
    // The window has to give the card box the focus by itself; a setFocus() here, as in the other
    // tests, would hide a wrong start.
    QTRY_VERIFY(card->hasFocus());
    // Keys go to whichever widget has the focus, not to a named box, so a wrong tab order puts the
    // text elsewhere and fails the compares.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2001"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secret1"));
    QCOMPARE(card->currentText(), QStringLiteral("2001"));
    QCOMPARE(password->text(), QStringLiteral("secret1"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(password->displayText() != password->text());
}

// Card, Enter, password, then Enter on whatever has the focus until the main window opens.
void TestLoginWindow::enterAloneSignsIn()
{
    QFETCH(QString, program);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("secret1"))));
    GetIniFile().WriteBool(QStringLiteral("SQL_LINK"), QStringLiteral("FirstRun"), false);
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    login.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    auto *card = login.findChild<QComboBox *>(QStringLiteral("co_gzkh"));
    card->setFocus();
    QTRY_VERIFY(card->hasFocus());
    QTest::keyClicks(card->lineEdit(), QStringLiteral("2001"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto *password = login.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"));
    QTRY_VERIFY(password->hasFocus());
    QTest::keyClicks(password, QStringLiteral("secret1"));
    auto opened = std::make_shared<bool>(false);
    const auto watch = watchMain(opened);
    // Allows up to three presses, since Enter may first move the focus before it signs in. The
    // limit turns a program that does not sign in into a failed check instead of an endless loop,
    // and stopping at the flag avoids starting another attempt.
    for (int press = 0; press < 3 && !*opened; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(*opened);
    QVERIFY(f.messages().texts().isEmpty());
}

// Typing the beginning of a listed card checks what was typed, never the listed card.
void TestLoginWindow::typedCardIsChecked()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Counting must be on to leave a trace: checking the wrong password against ab01 would turn
    // its count into 1.
    QVERIFY(f.setPolicy(true, 5));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("ab01"), QStringLiteral("secret1"))));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("ab02"), QStringLiteral("secret2"))));
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    login.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    auto *card = login.findChild<QComboBox *>(QStringLiteral("co_gzkh"));
    card->setFocus();
    QTRY_VERIFY(card->hasFocus());
    QTest::keyClicks(card->lineEdit(), QStringLiteral("ab"));
    QCOMPARE(card->currentText(), QStringLiteral("ab"));
    login.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(QStringLiteral("wrong"));
    login.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    // toInt() gives 0 for an empty count too, so both states pass; 1 would mean that a listed card
    // was checked in place of "ab".
    QCOMPARE(f.userValue(QStringLiteral("ab01"), QStringLiteral("DLCWJS")).toInt(), 0);
    QCOMPARE(f.userValue(QStringLiteral("ab02"), QStringLiteral("DLCWJS")).toInt(), 0);
}

// One row per program with the backend fixed to sqlite, since the test looks at label widths and
// not at stored data.
void TestLoginWindow::captionsTakeTheirText_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("program");
    for (const QString &program : kPrograms)
        QTest::newRow(qPrintable(program)) << QStringLiteral("sqlite") << program;
}

// The captions over the skin keep their places and are as wide as their texts.
void TestLoginWindow::captionsTakeTheirText()
{
    QFETCH(QString, program);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    GetIniFile().WriteBool(QStringLiteral("SQL_LINK"), QStringLiteral("FirstRun"), false);
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    for (const char *name : {"lbl1", "lbl2", "Label5"}) {
        auto *caption = login.findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY(caption);
        // Measures the text in the label's own font, so the check holds for whatever font the
        // machine has. The label's name becomes the failure message.
        QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()), name);
    }
}

// The expected outcome follows from the program's name: false for doctordesk, true for the other
// four.
void TestLoginWindow::enterOnOkButton_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("signsIn");
    for (const QString &b : TestDatabase::backendNames())
        for (const QString &program : kPrograms)
            QTest::addRow("%s %s", qPrintable(b), qPrintable(program))
                << b << program << (program != QLatin1String("doctordesk"));
}

// Enter on a focused "确定" presses it; doctordesk binds Enter on its buttons to the password box.
void TestLoginWindow::enterOnOkButton()
{
    QFETCH(QString, program);
    QFETCH(bool, signsIn);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("secret1"))));
    GetIniFile().WriteBool(QStringLiteral("SQL_LINK"), QStringLiteral("FirstRun"), false);
    Tfm_login login(StandInMainWindow::Services());
    login.show();
    login.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    login.findChild<QComboBox *>(QStringLiteral("co_gzkh"))->setEditText(QStringLiteral("2001"));
    auto *password = login.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"));
    password->setText(QStringLiteral("secret1"));
    auto *ok = login.findChild<QPushButton *>(QStringLiteral("Button2"));
    ok->setFocus();
    QTRY_VERIFY(ok->hasFocus());
    auto opened = std::make_shared<bool>(false);
    const auto watch = watchMain(opened);
    QTest::keyClick(ok, Qt::Key_Return);
    QCOMPARE(*opened, signsIn);
    // Not signing in is only half of the expectation: Enter has to take the user to the password
    // box.
    if (!signsIn)
        QTRY_VERIFY(password->hasFocus());
}

// Leaves out BrandSkin when building the fixture. The window reports the missing plug-in and ends
// inside its constructor, before it is shown.
void TestLoginWindow::missingSkin()
{
    ProgramFixture f(QStringLiteral("warddesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_login login(StandInMainWindow::Services());
    QVERIFY(login.Ended());
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("未能找到brandskin.so，程序即将退出")});
    // Has to come back at once with Rejected. No callback is armed here, so a dialog that did open
    // would wait for input.
    QCOMPARE(login.exec(), int(QDialog::Rejected));
}

// Supplies main() and the QApplication that widgets need. The moc include below is required
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestLoginWindow)
#include "test_loginwindow.moc"

/*
 * Runs the first-run settings form, the administrator password prompt and the login window against
 * a test database, repeating each test for the back ends that TestDatabase names. A test builds
 * its ProgramFixture first, seeds rows by SQL or addUser, works the form by its widgets and then
 * reads the tables back. The fixture collects the messages shown, so a test can compare them with
 * what it expects. Dialogs that open in the middle of a call are answered by a watcher, which has
 * to be in place before that call. The login hooks are shared between tests and are reset after
 * each one.
 */
#include "nursedesk/station/Frm_SetFirst.h"
#include "nursedesk/station/firstsettings.h"
#include "nursedesk/station/superpassword.h"
#include "tests/support/programfixture.h"
#include "tests/support/standinmainwindow.h"

#include "core/access/cperson.h"
#include "core/access/loginhooks.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"
#include "frame/Frm_login.h"
#include "core/config/configmanage.h"
#include "platform/inifile.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// nursedesk's first-run settings, the administrator lock and what its login leaves of the templates.
class TestFirstSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function and data row, also after a failed one.
    void cleanup();
    void codes_data();
    void codes();
    // Qt Test pairs a slot with its _data slot by name. The slots filled by addBackendRows add no
    // columns of their own, so the test simply repeats once per back end.
    void existingCard_data() { TestDatabase::addBackendRows(); }
    void existingCard();
    void refusedUserRollsBack_data() { TestDatabase::addBackendRows(); }
    void refusedUserRollsBack();
    void usersPresentAskForOne_data();
    void usersPresentAskForOne();
    void closingAsks_data() { TestDatabase::addBackendRows(); }
    void closingAsks();
    void lock_data();
    void lock();
    void loginKeepsTemplates_data() { TestDatabase::addBackendRows(); }
    void loginKeepsTemplates();
};

namespace {

// First column of the first row, trimmed. No row, a failed statement and a blank value all give an
// empty string, so a comparison with an empty string cannot tell them apart. Trimming also hides
// padding, which is why codes() checks for stored blanks in SQL instead.
QString value(ProgramFixture &f, const QString &statement)
{
    TQuery query;
    return f.db().ExecSql(query, statement) > 0 ? query.Value(0).toString().trimmed() : QString();
}

// Department comes before ward here, and both are plain strings, so swapped arguments would still
// compile. The texts are typed into the combo boxes instead of picked, which lets a test enter
// names that no list holds. The hospital name is fixed because codes() compares it later.
void fill(Tfm_SetFirst &form, const QString &department, const QString &ward, const QString &card = QStringLiteral("n01"),
          const QString &name = QStringLiteral("王护士"))
{
    form.Edit1->setText(QStringLiteral("人民医院"));
    form.ComboBox1->setEditText(department);
    form.ComboBox2->setEditText(ward);
    form.Edit2->setText(card);
    form.Edit3->setText(name);
}

} // namespace

// loginHooks() hands out one object shared by the whole program. Assigning a default one drops
// whatever a test or the form installed, so the next row starts without it.
void TestFirstSettings::cleanup()
{
    loginHooks() = LoginHooks();
}

// The rows pin how codes are given out: a known name keeps its code, a new one gets the next
// number, written with at least two digits. Wards and departments count separately, so one save
// can give ward 10 and department 01. wardRows and departmentRows are the totals after the save,
// which shows whether a row was reused or added.
void TestFirstSettings::codes_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("wards");       // "BH|BQMC" rows, ";" between
    QTest::addColumn<QString>("departments"); // "BH|KSMC|BQMC" rows
    QTest::addColumn<QString>("ward");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("wardCode");
    QTest::addColumn<QString>("departmentCode");
    QTest::addColumn<int>("wardRows");
    QTest::addColumn<int>("departmentRows");
    for (const QString &b : TestDatabase::backendNames()) {
        // The back end is already streamed in when the row comes back, so each call goes on with
        // the second column. The name carries the back end too, which keeps row names distinct
        // across the loop.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("existing ward and department") << "01|一病区" << "01|内科|一病区" << "一病区" << "内科" << "01" << "01" << 1 << 1;
        // Both totals stay at 1: a name that differs only by a trailing blank must find the stored
        // row and its code 01, not add a second one.
        row("trailing blank is the same name") << "01|一病区" << "01|内科|一病区" << "一病区 " << "内科 " << "01" << "01" << 1
                                               << 1;
        // The code must be compared as a number: as text, 9 sorts after 10. The department table
        // is empty here, so its new row starts at 01 while the ward goes to 10.
        row("9 gives 10") << "9|一病区" << "" << "二病区" << "外科" << "10" << "01" << 2 << 1;
        // Two digits are a minimum, not a limit: both tables go from 99 to 100.
        row("99 gives 100") << "99|一病区" << "99|内科|一病区" << "二病区" << "外科" << "100" << "100" << 2 << 2;
        row("empty tables give 01") << "" << "" << "一病区" << "内科" << "01" << "01" << 1 << 1;
    }
}

// Seeds both tables from the row, saves once through the form and checks codes, totals and links
// between the tables. No user is added beforehand, so the save runs without the question that
// usersPresentAskForOne() answers.
void TestFirstSettings::codes()
{
    QFETCH(QString, wards);
    QFETCH(QString, departments);
    QFETCH(QString, ward);
    QFETCH(QString, department);
    QFETCH(QString, wardCode);
    QFETCH(QString, departmentCode);
    QFETCH(int, wardRows);
    QFETCH(int, departmentRows);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Skipping empty parts makes an empty column mean no rows. Otherwise splitting it would give
    // one empty entry, and c.at(1) would run past the end of the list.
    for (const QString &w : wards.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList c = w.split(QLatin1Char('|'));
        QVERIFY(f.database().exec(QStringLiteral("insert into EMR_BQ (BH, BQMC) values (:bh, :mc)"),
                                  {{QStringLiteral(":bh"), c.at(0)}, {QStringLiteral(":mc"), c.at(1)}}));
    }
    for (const QString &d : departments.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList c = d.split(QLatin1Char('|'));
        QVERIFY(f.database().exec(QStringLiteral("insert into EMR_KB (BH, KSMC, BQMC) values (:bh, :mc, :bq)"),
                                  {{QStringLiteral(":bh"), c.at(0)},
                                   {QStringLiteral(":mc"), c.at(1)},
                                   {QStringLiteral(":bq"), c.at(2)}}));
    }
    Tfm_SetFirst form;
    fill(form, department, ward);
    form.show();
    form.suiButton1->click();
    // Comparing the texts with an empty list, not just their count, puts any unexpected message
    // into the failure output.
    QCOMPARE(f.messages().texts(), QStringList());
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(f.database().count(QStringLiteral("select count(*) as n from EMR_BQ")), wardRows);
    QCOMPARE(f.database().count(QStringLiteral("select count(*) as n from EMR_KB")), departmentRows);
    // The user row points to its department by code, whether that department was found or has just
    // been added.
    QCOMPARE(value(f, QStringLiteral("select KBBH from EMR_YHB where GZKH = 'n01'")), departmentCode);
    // A row was added if the expected total exceeds the number seeded. For "9 gives 10" the
    // departments go from 0 to 1 and the wards from 1 to 2, so both flags are true; for the
    // existing names they go from 1 to 1 and both are false.
    const bool newDepartment = departmentRows > departments.split(QLatin1Char(';'), Qt::SkipEmptyParts).size();
    const bool newWard = wardRows > wards.split(QLatin1Char(';'), Qt::SkipEmptyParts).size();
    // Only a department added by this save carries the ward's code. A seeded one was inserted
    // without BQBH and must be left that way, so an existing department is not rewritten.
    QCOMPARE(value(f, QStringLiteral("select BQBH from EMR_KB where BH = '%1'").arg(departmentCode)),
             newDepartment ? wardCode : QString());
    // The lookup needs the trimmed name, since that is the form in which the ward is stored even
    // when it was entered with a blank.
    QCOMPARE(value(f, QStringLiteral("select BH from EMR_BQ where BQMC = '%1'").arg(ward.trimmed())), wardCode);
    // Names are stored trimmed, and the new rows carry their stamps as date and time.
    QCOMPARE(f.database().count(QStringLiteral("select count(*) as n from EMR_KB where KSMC <> trim(KSMC)")), 0);
    // Seeded wards have no CJRQ, so the stamp can be expected only on a ward that the save added.
    if (newWard)
        QVERIFY(!value(f, QStringLiteral("select CJRQ from EMR_BQ where BH = '%1'").arg(wardCode)).isEmpty());
    QCOMPARE(value(f, QStringLiteral("select zwBH from EMR_YHB where GZKH = 'n01'")), QStringLiteral("01"));
    // The save must also reach the shared DMod, not just the tables: the saved card becomes the
    // current person and the entered hospital name is taken over.
    QCOMPARE(DMod->Person->GZKH, QStringLiteral("n01"));
    QCOMPARE(DMod->HospitalName, QStringLiteral("人民医院"));
}

// Calls Save directly, without the form. The card is taken although its user is added with 0 as
// third value, the same value that marks the disabled user in usersPresentAskForOne(). The two
// empty tables show that a refused card leaves no ward or department behind.
void TestFirstSettings::existingCard()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("n01"), QStringLiteral("pw"), 0)));
    // The members here run department, card, ward, name, which is not the argument order of
    // fill().
    QCOMPARE(FirstSettings::Save(f.moduleDb(), {QStringLiteral("内科"), QStringLiteral("n01"), QStringLiteral("一病区"),
                                                QStringLiteral("王护士")}),
             FirstSettings::Result::CardExists);
    QCOMPARE(f.database().count(QStringLiteral("select count(*) as n from EMR_BQ")), 0);
    QCOMPARE(f.database().count(QStringLiteral("select count(*) as n from EMR_KB")), 0);
}

// Ward, department and user have to be saved as one unit. The user row is the last of the three,
// so its refusal shows whether the earlier two are taken back.
void TestFirstSettings::refusedUserRollsBack()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_SetFirst form;
    // A name wider than its column: the user row is refused after the ward and the department.
    fill(form, QStringLiteral("内科"), QStringLiteral("一病区"), QStringLiteral("n01"), QString(60, QLatin1Char('x')));
    form.show();
    form.suiButton1->click();
    QCOMPARE(f.messages().count(), 1);
    // Only the start of the text is compared, which keeps the test independent of the wording that
    // follows it.
    QVERIFY(f.messages().texts().at(0).startsWith(QStringLiteral("保存失败")));
    // After a failed save the form stays open with its entries, so that they can be corrected and
    // saved again.
    QVERIFY(form.isVisible());
    QCOMPARE(f.database().count(QStringLiteral("select count(*) as n from EMR_BQ")), 0);
    QCOMPARE(f.database().count(QStringLiteral("select count(*) as n from EMR_KB")), 0);
    QCOMPARE(f.database().count(QStringLiteral("select count(*) as n from EMR_YHB")), 0);
    // hide() goes around the closing question that reject() brings up.
    form.hide();
}

// u01 is an active user and u02 a disabled one with the same password. The last two rows therefore
// fail for different reasons but are expected to look alike to the person at the screen.
void TestFirstSettings::usersPresentAskForOne_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("saved");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s right password", qPrintable(b)) << b << "u01" << "pw" << true;
        QTest::addRow("%s wrong password", qPrintable(b)) << b << "u01" << "px" << false;
        QTest::addRow("%s disabled user", qPrintable(b)) << b << "u02" << "pw" << false;
    }
}

// Once EMR_YHB holds a user, saving first asks for the card and work password of an existing one.
// Only a right answer lets the new user n01 be written.
void TestFirstSettings::usersPresentAskForOne()
{
    QFETCH(QString, card);
    QFETCH(QString, password);
    QFETCH(bool, saved);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("u01"), QStringLiteral("pw"))));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("u02"), QStringLiteral("pw"), 0)));
    Tfm_SetFirst form;
    fill(form, QStringLiteral("内科"), QStringLiteral("一病区"));
    bool asked = false;
    // The watcher is set up before the click because the dialog opens and is answered while
    // click() is still running. Its result must stay in a variable until then, as it owns the
    // timer that looks for the dialog.
    const auto watch = whenShown(QStringLiteral("fm_SetFirstUser"), [&](QWidget *dialog) {
        asked = true;
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_card"))->setText(card);
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_password"))->setText(password);
        static_cast<QDialog *>(dialog)->accept();
    });
    form.show();
    form.suiButton1->click();
    // Without this check a save that never asked could pass the row with the right password.
    QVERIFY(asked);
    QCOMPARE(f.database().count(QStringLiteral("select count(*) as n from EMR_YHB where GZKH = 'n01'")), saved ? 1 : 0);
    // A wrong password and a disabled user give the same message.
    QCOMPARE(f.messages().texts(), saved ? QStringList() : QStringList{QStringLiteral("您输入的工作口令不正确！")});
    QCOMPARE(form.isVisible(), !saved);
    form.hide();
}

// Closing asks for confirmation: No keeps the form open and Yes lets it go.
void TestFirstSettings::closingAsks()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QStringList asked;
    MessageButton answer = MessageButton::No;
    // The responder reads answer by reference, so changing the variable between the two calls is
    // enough to change the reply. It also records each question, which shows that the second
    // attempt asks again.
    MessageService::setResponder([&](const MessageRequest &request) {
        asked << request.text;
        return answer;
    });
    Tfm_SetFirst form;
    form.show();
    form.reject();
    QVERIFY(form.isVisible());
    answer = MessageButton::Yes;
    form.reject();
    QVERIFY(!form.isVisible());
    // The parentheses around the list are needed because the macro would otherwise take the comma
    // between the braces as separating its own arguments.
    QCOMPARE(asked, (QStringList{QStringLiteral("您是否真的要退出!"), QStringLiteral("您是否真的要退出!")}));
}

// stored is always the readable password; plain says whether the row is written that way or in the
// one-way form.
void TestFirstSettings::lock_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("entered"); // "" cancels the dialog
    QTest::addColumn<bool>("opens");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s hashed row", qPrintable(b)) << b << "8888" << false << "8888" << true;
        QTest::addRow("%s plain row", qPrintable(b)) << b << "8888" << true << "8888" << true;
        QTest::addRow("%s wrong", qPrintable(b)) << b << "8888" << false << "8889" << false;
        QTest::addRow("%s cancel", qPrintable(b)) << b << "8888" << false << "" << false;
    }
}

// Opens the administrator lock with either form of the stored password and checks what the row
// holds afterwards.
void TestFirstSettings::lock()
{
    QFETCH(QString, stored);
    QFETCH(bool, plain);
    QFETCH(QString, entered);
    QFETCH(bool, opens);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // This row comes before the one under test, so a lookup that compared the entry with the first
    // row alone would refuse 8888.
    QVERIFY(f.database().exec(QStringLiteral("insert into Emr_SuperPassWord (password) values ('0000')")));
    QVERIFY(f.database().exec(QStringLiteral("insert into Emr_SuperPassWord (password) values (:p)"),
                              {{QStringLiteral(":p"), plain ? stored : MakeStoredPassword(stored)}}));
    const auto watch = whenShown(QStringLiteral("suiInputDialog1"), [&](QWidget *dialog) {
        auto *input = static_cast<QInputDialog *>(dialog);
        QCOMPARE(input->windowTitle(), QStringLiteral("提示"));
        QCOMPARE(input->labelText(), QStringLiteral("请输入管理员密码"));
        QCOMPARE(input->textEchoMode(), QLineEdit::Password);
        if (entered.isEmpty()) {
            input->reject();
            return;
        }
        input->setTextValue(entered);
        input->accept();
    });
    QCOMPARE(SuperPassword::AskAdministrator(nullptr, f.moduleDb()), opens);
    // A wrong entry is reported, while a cancelled dialog returns false without a message.
    QCOMPARE(f.messages().texts(), !opens && !entered.isEmpty() ? QStringList{QStringLiteral("您输入的密码不正确！")}
                                                                : QStringList());
    // Leaves out the extra row, so that the value read is the one under test.
    const QString now = value(f, QStringLiteral("select password from Emr_SuperPassWord where password <> '0000'"));
    // Opening with a readable row replaces it by the one-way form. The plain row holding 8888 must
    // therefore report Match afterwards, not PlainMatch, and its text must have changed.
    QCOMPARE(MatchWorkPassword(now, stored), plain && !opens ? PasswordMatch::PlainMatch : PasswordMatch::Match);
    if (plain && opens)
        QVERIFY(now != stored);
}

// Showing and closing the login window must not remove or rename templates, even when two of them
// share a name.
void TestFirstSettings::loginKeepsTemplates()
{
    ProgramFixture f(QStringLiteral("nursedesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(GetIniFile().WriteBool(QStringLiteral("SQL_LINK"), QStringLiteral("FirstRun"), false));
    // BZ is empty in one row and null in the other. In standard SQL a condition such as BZ = ''
    // finds only the first, so both forms are covered.
    QVERIFY(f.database().exec(
        QStringLiteral("insert into Emr_BlGSNew (gsbh, GsMc, BZ) values (1, '通用入院记录', ''), (2, '通用入院记录', null)")));
    // The window is built anew in each pass, so construction, showing, closing and destruction all
    // happen twice. This also covers a change that would come only with the second start.
    for (int login = 0; login < 2; ++login) {
        Tfm_login window(StandInMainWindow::Services());
        window.show();
        window.close();
    }
    QCOMPARE(f.database().count(QStringLiteral("select count(*) as n from Emr_BlGSNew where GsMc = '通用入院记录'")), 2);
}

// QTEST_MAIN creates the application object that widgets need and runs the slots. The moc include
// after it is required because a class with Q_OBJECT is defined in a .cpp.
QTEST_MAIN(TestFirstSettings)
#include "test_firstsettings.moc"

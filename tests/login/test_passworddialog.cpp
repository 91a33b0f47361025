/*
 * Drives the password form TF_AQGZKL through its named boxes and buttons, then compares what it
 * leaves behind: recorded messages, dialog result, visibility and the stored Mm value. The _data
 * slots repeat their cases for each database backend. A test first builds a ProgramFixture for one
 * program name and adds its users, and only then creates the Dialog, because the form works on
 * that fixture's data. Expected texts and behaviour depend on the program: the nurse form has a
 * slot of its own, while clearing a password is tried in admindesk.
 */
#include "core/access/cperson.h"
#include "core/access/temryhrz.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/password/workpassword.h"
#include "frame/Frm_AQGZKL.h"
#include "tests/support/programfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The password dialog "更改口令" driven by its controls, in the forms of the programs.
class TestPasswordDialog : public QObject {
    Q_OBJECT
private slots:
    void change_data();
    void change();
    void strengthNote_data();
    void strengthNote();
    void clearPassword_data();
    void clearPassword();
    void enterOnFocusedButton_data();
    void enterOnFocusedButton();
    void nurseForm_data() { TestDatabase::addBackendRows(); }
    void nurseForm();
};

namespace {

// Holds the form for one test and shows it at once. With the defaults it has no owner and an empty
// security question callback; only nurseForm passes a callback.
struct Dialog {
    explicit Dialog(QWidget *owner = nullptr, ProgramServices::SecurityQuestion question = {})
        : form(owner, std::move(question))
    {
        // show() returns immediately, unlike exec(), so the test itself can press the controls and
        // still read result() after the form has closed.
        form.show();
    }
    // The name must be that of an existing child. findChild gives null for an unknown one, and the
    // callers use the pointer directly.
    QLineEdit *box(const char *name) { return form.findChild<QLineEdit *>(QString::fromLatin1(name)); }
    // The boxes are, in order, card number, old password, new password and its repetition. Setting
    // text from code does not move the focus, so tests that depend on leaving a box have to move
    // it themselves.
    void fill(const QString &card, const QString &old, const QString &fresh, const QString &again)
    {
        box("suiEdit1")->setText(card);
        box("suiEdit2")->setText(old);
        box("suiEdit3")->setText(fresh);
        box("suiEdit4")->setText(again);
    }
    // click() runs the connected slots before it returns, so results can be compared on the next
    // line.
    void press(const char *name) { form.findChild<QPushButton *>(QString::fromLatin1(name))->click(); }
    TF_AQGZKL form;
};

// Compares through MatchWorkPassword instead of comparing strings, since the stored value need not
// be the typed text. Any outcome other than Match counts as false.
bool verifies(ProgramFixture &f, const QString &card, const QString &password)
{
    return MatchWorkPassword(f.userValue(card, QStringLiteral("Mm")).toString(), password) == PasswordMatch::Match;
}

}

// The button column matters only to the cancel row. The ok row confirms from the box suiEdit4 and
// never touches suiButton1.
void TestPasswordDialog::enterOnFocusedButton_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s cancel", qPrintable(b)) << b << QStringLiteral("suiButton2") << int(QDialog::Rejected);
        QTest::addRow("%s ok", qPrintable(b)) << b << QStringLiteral("suiButton1") << int(QDialog::Accepted);
    }
}

// Enter on a focused button presses it; Enter in a box confirms ("确定").
void TestPasswordDialog::enterOnFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    ProgramFixture f(QStringLiteral("doctordesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("old-pass1"))));
    Dialog d;
    d.form.activateWindow();
    // A widget has keyboard focus only inside the active window, so the focus steps below would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&d.form));
    d.fill(QStringLiteral("2001"), QStringLiteral("old-pass1"), QStringLiteral("new-pass2"), QStringLiteral("new-pass2"));
    auto *pressed = d.form.findChild<QPushButton *>(button);
    // Covers Enter in a box. The new password has to be stored as well, which shows that the key
    // ran the whole confirmation and did not merely close the form.
    if (result == QDialog::Accepted) {
        d.box("suiEdit4")->setFocus();
        QTest::keyClick(d.box("suiEdit4"), Qt::Key_Return);
        QTRY_VERIFY(!d.form.isVisible());
        QCOMPARE(d.form.result(), result);
        QVERIFY(verifies(f, QStringLiteral("2001"), QStringLiteral("new-pass2")));
        return;
    }
    pressed->setFocus();
    // Enter must not be sent before the focus has arrived; otherwise the row would not test a
    // focused button.
    QTRY_VERIFY(pressed->hasFocus());
    QTest::keyClick(pressed, Qt::Key_Return);
    QTRY_VERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), result);
}

void TestPasswordDialog::change_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("accepted");
    const QString doctor = QStringLiteral("doctordesk");
    const QString ok = QStringLiteral("密码修改成功！");
    const QString wrongOld = QStringLiteral("您输入的旧密码不正确！");
    for (const QString &b : TestDatabase::backendNames()) {
        // Starts a row named after backend and case and fills the backend column, so the values
        // streamed after it begin with program. Bare literals are stored as QString, which matches
        // the column types.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("changed") << doctor << "3001" << "old-1" << "New-pass1" << "New-pass1" << ok << true;
        // An empty new password is accepted like any other, and verifies() must then match the
        // empty string.
        row("empty new password") << doctor << "3001" << "old-1" << "" << "" << ok << true;
        row("entries differ") << doctor << "3001" << "old-1" << "New-pass1" << "New-pass2"
                              << QStringLiteral("您二次输入的新密码不同！") << false;
        row("wrong old") << doctor << "3001" << "old-2" << "New-pass1" << "New-pass1" << wrongOld << false;
        // An unknown card gets the same text as a wrong old password, so the message does not tell
        // which of the two was wrong.
        row("unknown card") << doctor << "3999" << "old-1" << "New-pass1" << "New-pass1" << wrongOld << false;
        // The fixture stores "plain-old " unencoded, in lower case with a trailing blank. Typing
        // "PLAIN-OLD" must still be accepted, so case and the blank do not count for such a value.
        row("plain stored earlier") << doctor << "3002" << "PLAIN-OLD" << "New-pass1" << "New-pass1" << ok << true;
        // No user is loaded in change(), and the typed card alone decides whose password is
        // changed.
        row("other user's card") << doctor << "3003" << "other-1" << "New-pass1" << "New-pass1" << ok << true;
        row("admindesk text") << QStringLiteral("admindesk") << "3001" << "old-1" << "New-pass1" << "New-pass1"
                              << QStringLiteral("口令设置成功！") << true;
        row("recorddesk text") << QStringLiteral("recorddesk") << "3001" << "old-1" << "New-pass1" << "New-pass1" << ok << true;
    }
}

void TestPasswordDialog::change()
{
    QFETCH(QString, program);
    QFETCH(QString, card);
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(bool, accepted);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("3001"), QStringLiteral("old-1"))));
    ProgramFixture::User plain(QStringLiteral("3002"), QStringLiteral("plain-old "));
    plain.plain = true;
    QVERIFY(f.addUser(plain));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("3003"), QStringLiteral("other-1"))));
    // Read before the form acts, so that a refused change can be shown to leave the stored value
    // as it was.
    const QVariant before = f.userValue(card, QStringLiteral("Mm"));

    Dialog dialog;
    dialog.fill(card, old, fresh, again);
    dialog.press("suiButton1");
    QCOMPARE(f.messages().texts(), QStringList{message});
    // first() is valid here because the comparison above has already established that there is
    // exactly one message.
    QCOMPARE(f.messages().captions().first(), accepted ? QStringLiteral("提示：") : QStringLiteral("错误："));
    // Rejected is 0, which is also the result of a dialog that was never closed. The visibility
    // check on the next line tells a refused form that stays open from a closed one.
    QCOMPARE(dialog.form.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.form.isVisible(), !accepted);
    if (accepted) {
        QVERIFY(verifies(f, card, fresh));
        // This holds only while the accepted rows use a new password that differs from the old
        // one.
        QVERIFY(!verifies(f, card, old));
    } else {
        QCOMPARE(f.userValue(card, QStringLiteral("Mm")), before);
    }
    // Repeated entries that differ must both be emptied, so that the user types the pair again.
    if (fresh != again) {
        QVERIFY(dialog.box("suiEdit3")->text().isEmpty());
        QVERIFY(dialog.box("suiEdit4")->text().isEmpty());
    }
    // The dialog never touches the password-changed flag.
    if (card != QLatin1String("3999"))
        QCOMPARE(f.userValue(card, QStringLiteral("MMXGBJ")).toString(), QStringLiteral("1"));
}

// Both passwords have seven characters. "abcdefg" is letters only and brings the note, "abcd123"
// mixes in digits and does not; with the policy off even the weak one passes without a note.
void TestPasswordDialog::strengthNote_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("policy");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<bool>("note");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s weak policy on", qPrintable(b)) << b << true << QStringLiteral("abcdefg") << true;
        QTest::addRow("%s strong policy on", qPrintable(b)) << b << true << QStringLiteral("abcd123") << false;
        QTest::addRow("%s weak policy off", qPrintable(b)) << b << false << QStringLiteral("abcdefg") << false;
    }
}

void TestPasswordDialog::strengthNote()
{
    QFETCH(bool, policy);
    QFETCH(QString, fresh);
    QFETCH(bool, note);
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.setPolicy(policy));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("3001"), QStringLiteral("old-1"))));
    TEmrYHRZ rules(f.db());
    Dialog dialog;
    dialog.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog.form));
    dialog.box("suiEdit3")->setFocus();
    QTRY_VERIFY(dialog.box("suiEdit3")->hasFocus());
    // The text is set while suiEdit3 has the focus, and the focus then goes on to suiEdit4 as when
    // a user tabs out. The note is read only after that move.
    dialog.box("suiEdit3")->setText(fresh);
    dialog.box("suiEdit4")->setFocus();
    QTRY_VERIFY(dialog.box("suiEdit4")->hasFocus());
    QCOMPARE(dialog.form.findChild<QLabel *>(QStringLiteral("lbl_note"))->text(),
             note ? QStringLiteral("新密码强度过低！") : QString());
    // The note only informs: a weak password is stored like any other.
    dialog.fill(QStringLiteral("3001"), QStringLiteral("old-1"), fresh, fresh);
    dialog.press("suiButton1");
    QVERIFY(verifies(f, QStringLiteral("3001"), fresh));
}

// An empty message has a second meaning in clearPassword(): it marks the rows in which the
// authorisation form must appear.
void TestPasswordDialog::clearPassword_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("operatorCard");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cleared");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s administrator", qPrintable(b)) << b << QStringLiteral("9001") << QStringLiteral("3001")
                                                         << QStringLiteral("清空口令成功！") << true;
        QTest::addRow("%s not an administrator", qPrintable(b)) << b << QStringLiteral("3003") << QStringLiteral("3001")
                                                                << QStringLiteral("你没有该权限！") << false;
        // Without the rights keeper's right the authorisation is asked for; cancelled, nothing is cleared.
        QTest::addRow("%s administrator without the right", qPrintable(b)) << b << QStringLiteral("9002")
                                                                           << QStringLiteral("3001") << QString() << false;
        QTest::addRow("%s nobody signed in", qPrintable(b)) << b << QString() << QStringLiteral("3001") << QString()
                                                            << false;
        QTest::addRow("%s unknown card", qPrintable(b)) << b << QStringLiteral("9001") << QStringLiteral("3999")
                                                        << QStringLiteral("没有该工作卡号的用户！") << false;
    }
}

void TestPasswordDialog::clearPassword()
{
    QFETCH(QString, operatorCard);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(bool, cleared);
    ProgramFixture f(QStringLiteral("admindesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("9001"), QStringLiteral("admin-1"))));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("3001"), QStringLiteral("old-1"))));
    ProgramFixture::User clerk(QStringLiteral("3003"), QStringLiteral("clerk-1"));
    // This user differs from the others in loginColumn, yet gets the same right as 9001 below. The
    // refusal for 3003 therefore comes from this column and not from a missing right.
    clerk.loginColumn = 0;
    QVERIFY(f.addUser(clerk));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("9002"), QStringLiteral("admin-2"))));
    // 9002 is left out on purpose: it keeps the default loginColumn but lacks the right, which is
    // the case that leads to the authorisation form.
    for (const QString &keeper : {QStringLiteral("9001"), QStringLiteral("3003")})
        QVERIFY(f.grant(keeper, QStringLiteral("权限维护权限"), QStringLiteral("系统管理工作站")));
    // An empty card skips the loading, which leaves nobody signed in.
    if (!operatorCard.isEmpty())
        QVERIFY(DMod->Person->LoadUser(operatorCard));

    bool asked = false;
    // Has to be armed before suiButton4 is pressed, because the authorisation form comes up during
    // that click. Pressing bu_exit is the cancellation.
    const auto refuse = whenShown(QStringLiteral("fm_checkpower"), [&asked](QWidget *authorisation) {
        asked = true;
        authorisation->findChild<QPushButton *>(QStringLiteral("bu_exit"))->click();
    });
    Dialog dialog;
    dialog.box("suiEdit1")->setText(card);
    dialog.press("suiButton4");
    QCOMPARE(asked, message.isEmpty());
    QCOMPARE(f.messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(dialog.form.isVisible());
    // Cleared means that the empty password matches. User 3001 is checked in the unknown card row
    // too, where nothing may have changed for that user.
    QCOMPARE(verifies(f, QStringLiteral("3001"), QString()), cleared);
    // Clearing resets the flag from 1 to 0, in contrast to an ordinary change, which leaves it at
    // 1.
    QCOMPARE(f.userValue(QStringLiteral("3001"), QStringLiteral("MMXGBJ")).toString(),
             cleared ? QStringLiteral("0") : QStringLiteral("1"));
    // One log row, naming the cleared card and the operator, is written on success. Refused or
    // cancelled attempts leave the log empty.
    QCOMPARE(f.logRows(), cleared ? QStringList{QStringLiteral("系统管理工作站|用户设置|修改|清空口令:3001|用户9001|9001")}
                                  : QStringList());
}

void TestPasswordDialog::nurseForm()
{
    ProgramFixture f(QStringLiteral("nursedesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("3001"), QStringLiteral("old-1"))));
    QStringList opened;
    // Stands in for the security question form and only notes the card it was called with. It
    // captures opened by reference, so the list has to outlive it.
    const ProgramServices::SecurityQuestion question = [&opened](QWidget *, const QString &card) { opened << card; };
    const QString invite = QStringLiteral("为了方便您找回工作口令,请先进行密保设置！是否进行密保设置");
    const QString wrongOld = QStringLiteral("您输入的旧密码不正确！");
    // Answers questions with Yes, which is what leads from the invitation to the callback. The
    // messages of this test are read from this recorder, not from the fixture.
    MessageRecorder yes(MessageButton::Yes);
    {
        // A wrong old password: no invitation, the message, and the dialog closes all the same.
        Dialog dialog(nullptr, question);
        QVERIFY(dialog.form.findChild<QLabel *>(QStringLiteral("lbl_hint")));
        QVERIFY(!dialog.form.findChild<QLabel *>(QStringLiteral("lbl_note")));
        dialog.fill(QStringLiteral("3001"), QStringLiteral("old-2"), QStringLiteral("n1"), QStringLiteral("n1"));
        // suiButton3 leads to the security question, but the old password is checked first: with
        // "old-2" there is a message and no callback.
        dialog.press("suiButton3");
        QCOMPARE(yes.texts(), QStringList{wrongOld});
        dialog.press("suiButton1");
        QCOMPARE(yes.texts(), (QStringList{wrongOld, wrongOld}));
        QVERIFY(opened.isEmpty());
        QVERIFY(!dialog.form.isVisible());
        QCOMPARE(dialog.form.result(), int(QDialog::Rejected));
    }
    // Only the messages start afresh. The opened list is kept across the blocks and grows to one
    // entry in the second and two in the third.
    yes.clear();
    {
        // The right old password without a security question: invited first, then changed silently.
        Dialog dialog(nullptr, question);
        dialog.fill(QStringLiteral("3001"), QStringLiteral("old-1"), QStringLiteral("n1"), QStringLiteral("n1"));
        dialog.press("suiButton1");
        // The invitation is the only text, so this form reports no success message, unlike the
        // programs in change_data().
        QCOMPARE(yes.texts(), QStringList{invite});
        QCOMPARE(opened, QStringList{QStringLiteral("3001")});
        QCOMPARE(dialog.form.result(), int(QDialog::Accepted));
        QVERIFY(verifies(f, QStringLiteral("3001"), QStringLiteral("n1")));
    }
    yes.clear();
    // With a question on record, confirming no longer brings the invitation. The statement has no
    // condition and so sets every row of the table.
    QVERIFY(f.database().exec(QStringLiteral("update EMR_YHB set MMquestion = 'q'")));
    {
        Dialog dialog(nullptr, question);
        dialog.fill(QStringLiteral("3001"), QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n2"));
        dialog.press("suiButton3");
        // The button calls the callback even though a question exists already, and the form stays
        // usable for the change that follows.
        QCOMPARE(opened, (QStringList{QStringLiteral("3001"), QStringLiteral("3001")}));
        dialog.press("suiButton1");
        QVERIFY(yes.texts().isEmpty());
        QCOMPARE(dialog.form.result(), int(QDialog::Accepted));
        QVERIFY(verifies(f, QStringLiteral("3001"), QStringLiteral("n2")));
    }
}

// The test class is defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestPasswordDialog)
#include "test_passworddialog.moc"

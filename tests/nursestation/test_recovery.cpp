/*
 * Follows a forgotten password from the choice of the card to the question and the new password,
 * and checks the result in the user row and by logging in. Tfm_GetMM decides whether a card may go
 * on, and Tfm_MiBao in recovery mode asks the stored question and takes the new password. Both
 * forms look at the lock, whose count of wrong answers is kept with the user and so outlives any
 * form. Each test adds its users before building a form.
 */
#include "core/access/temryhrz.h"
#include "core/db/tdatabase.h"
#include "core/password/workpassword.h"
#include "frame/programservices.h"
#include "nursedesk/station/Frm_GetMM.h"
#include "nursedesk/station/Frm_MiBao.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The recovery of a forgotten work password: the card chosen in "找回密码", the question of
// "密保" in recovery mode, the new password, and the login policy counting wrong answers.
class TestRecovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextStep_data();
    void nextStep();
    void answer_data();
    void answer();
    void wrongAnswersLockTheCard_data() { TestDatabase::addBackendRows(); }
    void wrongAnswersLockTheCard();
    void cardListAndName_data() { TestDatabase::addBackendRows(); }
    void cardListAndName();
    void installed();
};

namespace {

// A user with a work password and, unless the question is null, a question whose answer is "2 加 2"
// (stored in the one-way form unless plainAnswer).
bool addUser(ProgramFixture &f, const QString &card, const QString &password, const QVariant &question,
             bool plainAnswer = false)
{
    if (!f.addUser({card, password}))
        return false;
    // A null question leaves the user without question and answer. A string of blanks is not null
    // and is stored, which gives the blank question case its row.
    if (question.isNull())
        return true;
    // Every user with a question gets this one answer, so the tests that enter it depend on this
    // text.
    const QString answer = QStringLiteral("2 加 2");
    return f.database().exec(QStringLiteral("update EMR_YHB set MMquestion = :q, MManswer = :a where GZKH = :g"),
                             {{QStringLiteral(":q"), question},
                              {QStringLiteral(":a"), plainAnswer ? answer : MakeStoredPassword(answer)},
                              {QStringLiteral(":g"), card}});
}

} // namespace

// The password is looked at before the question: n01 has a question but no password and gets the
// message about the password. An unknown card gets that same message. Only a missing card keeps
// the form open; a card with blanks around it is trimmed and found.
void TestRecovery::nextStep_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&b](const char *name) { return &(QTest::addRow("%s %s", qPrintable(b), name) << b); };
        *row("no password") << "n01" << "您的工作口令默认为空！" << false << true;
        *row("unknown card") << "nobody" << "您的工作口令默认为空！" << false << true;
        *row("no question") << "n02" << "您没有进行密保设置！" << false << true;
        *row("blank question") << "n03" << "您没有进行密保设置！" << false << true;
        *row("question") << " n04 " << "" << true << true;
        *row("no card") << "  " << "工作卡号不能为空！" << false << false;
    }
}

// Sets up one user for each state of password and question, then presses the next button for the
// card of the row.
void TestRecovery::nextStep()
{
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(addUser(f, QStringLiteral("n01"), QString(), QStringLiteral("1+1=？")));
    QVERIFY(addUser(f, QStringLiteral("n02"), QStringLiteral("pw"), QVariant()));
    QVERIFY(addUser(f, QStringLiteral("n03"), QStringLiteral("pw"), QStringLiteral("   ")));
    QVERIFY(addUser(f, QStringLiteral("n04"), QStringLiteral("pw"), QStringLiteral("母亲的姓氏")));

    Tfm_GetMM form;
    form.show();
    form.cb_card->setEditText(card);
    QString question;
    bool readOnly = false;
    // The recovery form is open only while click() runs, so its question is copied out here.
    // Pressing its exit button lets click() return.
    auto watch = whenShown(QStringLiteral("Tfm_MiBao"), [&](QWidget *shown) {
        auto *recovery = static_cast<Tfm_MiBao *>(shown);
        question = recovery->ed_question->text();
        readOnly = recovery->ed_question->isReadOnly();
        recovery->bu_exit->click();
    });
    form.bu_next->click();
    QCOMPARE(f.messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // question stays empty unless the recovery form was shown, so it also tells whether that
    // happened.
    QCOMPARE(!question.isEmpty(), asked);
    if (asked) {
        QCOMPARE(question, QStringLiteral("母亲的姓氏"));
        QVERIFY(readOnly);
    }
    QCOMPARE(form.isVisible(), !closed);
}

// The answer is compared exactly, so a trailing blank makes it wrong. A stored answer in readable
// form is accepted as well as one in the one-way form. An empty new password is allowed and means
// that nothing is changed.
void TestRecovery::answer_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("plainAnswer");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("right");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&b](const char *name) { return &(QTest::addRow("%s %s", qPrintable(b), name) << b); };
        *row("right answer, new password") << false << "2 加 2" << "新口令" << true;
        *row("right answer, empty entry") << false << "2 加 2" << "" << true;
        *row("plain stored answer") << true << "2 加 2" << "新口令" << true;
        *row("trailing blank") << false << "2 加 2 " << "" << false;
        *row("another answer") << false << "2 加 3" << "" << false;
    }
}

// Answers the question once and, if that was right, goes on to the new password.
void TestRecovery::answer()
{
    QFETCH(bool, plainAnswer);
    QFETCH(QString, answer);
    QFETCH(QString, password);
    QFETCH(bool, right);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Switches the login policy off, so that the limit tested in wrongAnswersLockTheCard() plays
    // no part here.
    QVERIFY(f.setPolicy(false));
    QVERIFY(addUser(f, QStringLiteral("n04"), QStringLiteral("旧口令"), QStringLiteral("q"), plainAnswer));
    const QString before = f.userValue(QStringLiteral("n04"), QStringLiteral("MM")).toString();

    Tfm_MiBao form(nullptr, Tfm_MiBao::Recovery, QStringLiteral("n04"));
    form.show();
    QCOMPARE(form.ed_question->text(), QStringLiteral("q"));
    QVERIFY(form.ed_question->isReadOnly());
    // The question cannot be edited and does not take the focus either, so typing goes to the
    // answer.
    QCOMPARE(form.ed_question->focusPolicy(), Qt::NoFocus);
    form.ed_answer->setText(answer);
    form.bu_ok->click();
    // A right answer swaps the two panels: the password entry appears and the buttons for the
    // answer go away. A wrong one leaves them as they were.
    QCOMPARE(form.pnl_password->isVisible(), right);
    QCOMPARE(form.pnl_buttons->isVisible(), !right);
    if (!right) {
        QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("您输入的密保答案不正确！")});
        // The wrong entry is cleared and the form stays open for another try.
        QVERIFY(form.ed_answer->text().isEmpty());
        QVERIFY(form.isVisible());
        return;
    }
    QCOMPARE(f.messages().count(), 0);
    QCOMPARE(form.ed_password->echoMode(), QLineEdit::Password);
    form.ed_password->setText(password);
    // There is no separate save button in this step: leaving the panel stores what was entered.
    form.bu_passwordExit->click();
    QVERIFY(!form.isVisible());
    const QString stored = f.userValue(QStringLiteral("n04"), QStringLiteral("MM")).toString();
    if (password.isEmpty()) {
        // With an empty entry the stored value must be the very same text as before, not a newly
        // made form of the old password.
        QCOMPARE(stored, before);
        return;
    }
    QVERIFY(stored != password);
    QCOMPARE(MatchWorkPassword(stored, password), PasswordMatch::Match);
    // Goes through the real login check as well: the new password is accepted and the old one no
    // longer is.
    QVERIFY(f.moduleDb().CheckLogin(QStringLiteral("n04"), password));
    QVERIFY(!f.moduleDb().CheckLogin(QStringLiteral("n04"), QStringLiteral("旧口令")));
}

// With the policy on and a limit of 5, wrong answers lock the card just as wrong passwords would
// be counted, in DLCWJS of the user row.
void TestRecovery::wrongAnswersLockTheCard()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.setPolicy(true, 5));
    QVERIFY(addUser(f, QStringLiteral("n04"), QStringLiteral("pw"), QStringLiteral("q")));
    Tfm_MiBao form(nullptr, Tfm_MiBao::Recovery, QStringLiteral("n04"));
    form.show();
    // The answer is entered again in each pass because a wrong one clears the field.
    for (int i = 0; i < 5; ++i) {
        form.ed_answer->setText(QStringLiteral("猜%1").arg(i));
        form.bu_ok->click();
    }
    // Four tries bring the ordinary message; the fifth reaches the limit, brings the lock message
    // instead and closes the form.
    QStringList expected(4, QStringLiteral("您输入的密保答案不正确！"));
    expected << QStringLiteral("账号已锁定！");
    QCOMPARE(f.messages().texts(), expected);
    QVERIFY(!form.isVisible());
    QCOMPARE(f.userValue(QStringLiteral("n04"), QStringLiteral("DLCWJS")).toInt(), 5);

    // A locked card is not asked its question again, not even the right answer is taken.
    f.messages().clear();
    Tfm_GetMM next;
    next.show();
    next.cb_card->setEditText(QStringLiteral("n04"));
    next.bu_next->click();
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("账号已锁定！")});
    f.messages().clear();
    // Builds the recovery form directly, going around the check in Tfm_GetMM. The form must
    // therefore test the lock itself before it accepts an answer.
    Tfm_MiBao again(nullptr, Tfm_MiBao::Recovery, QStringLiteral("n04"));
    again.show();
    again.ed_answer->setText(QStringLiteral("2 加 2"));
    again.bu_ok->click();
    QVERIFY(!again.pnl_password->isVisible());
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("账号已锁定！")});
}

// The list offers active users only, and Return in the card field looks up the name and moves on.
void TestRecovery::cardListAndName()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser({QStringLiteral("n01"), QString()}));
    QVERIFY(f.addUser({QStringLiteral("n02"), QString(), 0}));
    Tfm_GetMM form;
    form.show();
    QCOMPARE(form.cb_card->count(), 1);
    QCOMPARE(form.cb_card->itemText(0), QStringLiteral("n01"));
    // The focus is set first so that the later check can show that Return has moved it away.
    form.cb_card->setFocus();
    form.cb_card->setEditText(QStringLiteral("n01"));
    // The key is sent to the line edit inside the combo box, which is the widget that receives
    // typing.
    QTest::keyClick(form.cb_card->lineEdit(), Qt::Key_Return);
    QCOMPARE(form.ed_name->text(), QStringLiteral("用户n01"));
    QVERIFY(!form.cb_card->hasFocus());
    // A disabled user's card names nobody.
    form.cb_card->setFocus();
    form.cb_card->setEditText(QStringLiteral("n02"));
    QTest::keyClick(form.cb_card->lineEdit(), Qt::Key_Return);
    // The field still held the name of n01, so this also shows that an unsuccessful lookup clears
    // the earlier name.
    QVERIFY(form.ed_name->text().isEmpty());
}

// One call to Install must provide both services, setting the question and recovering the
// password; neither is called here.
void TestRecovery::installed()
{
    ProgramServices services;
    Tfm_MiBao::Install(services);
    QVERIFY(bool(services.setSecurityQuestion));
    QVERIFY(bool(services.recoverPassword));
}

QTEST_MAIN(TestRecovery)
#include "test_recovery.moc"

/*
 * Sets a security question and answer for a card through the form and reads both back from the
 * user row. Each test builds its fixture before the form, because the form works on the fixture's
 * database, while the check of Install needs no database. Refusals are told apart by their message
 * and by the form staying open.
 */
#include "frame/programservices.h"
#include "core/password/workpassword.h"
#include "nursedesk/station/Frm_MiBao.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The security question of nursedesk, set up for one card.
class TestMiBao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setUp_data();
    void setUp();
    void unknownCardIsRefused_data() { TestDatabase::addBackendRows(); }
    void unknownCardIsRefused();
    void installedForThePasswordDialog();
};

void TestMiBao::setUp_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stored");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&b](const char *name, const QString &question, const QString &answer, const QString &message,
                        bool stored) {
            QTest::addRow("%s %s", qPrintable(b), name) << b << question << answer << message << stored;
        };
        row("both given", QStringLiteral("1+1=？"), QStringLiteral(" 2 "), QStringLiteral("密保设置成功！"), true);
        // Blanks alone count as nothing entered, for the question here and for the answer in the
        // next row.
        row("blank question", QStringLiteral("  "), QStringLiteral("2"), QStringLiteral("密保问题不能为空！"), false);
        row("blank answer", QStringLiteral("母亲的姓氏"), QStringLiteral("  "), QStringLiteral("密保答案不能为空！"), false);
        // Quotes must reach the table as data. If the texts were pasted into the statement, the
        // quote would end the literal early and the stored values could not match.
        row("quote in the answer", QStringLiteral("q'; drop table EMR_YHB; --"), QStringLiteral("a'b"),
            QStringLiteral("密保设置成功！"), true);
    }
}

void TestMiBao::setUp()
{
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QFETCH(bool, stored);
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser({QStringLiteral("n01"), QString()}));

    // Mode 0 sets the question up; the card is fixed by the constructor and not entered in the
    // form.
    Tfm_MiBao form(nullptr, 0, QStringLiteral("n01"));
    // The widgets are found by object name, so renaming one breaks this test even though the code
    // still compiles.
    form.findChild<QLineEdit *>(QStringLiteral("ed_question"))->setText(question);
    form.findChild<QLineEdit *>(QStringLiteral("ed_answer"))->setText(answer);
    form.show();
    form.findChild<QPushButton *>(QStringLiteral("bu_ok"))->click();

    QCOMPARE(f.messages().texts(), QStringList{message});
    QCOMPARE(form.isVisible(), !stored);
    const QString storedQuestion = f.userValue(QStringLiteral("n01"), QStringLiteral("MMquestion")).toString();
    const QString storedAnswer = f.userValue(QStringLiteral("n01"), QStringLiteral("MManswer")).toString();
    // After a refusal neither column may be filled, so a missing answer does not leave a question
    // behind on its own.
    if (!stored) {
        QVERIFY(storedQuestion.isEmpty());
        QVERIFY(storedAnswer.isEmpty());
        return;
    }
    QCOMPARE(storedQuestion, question);
    // The answer is kept as entered, in the one-way form only.
    QVERIFY(storedAnswer != answer);
    // The entered " 2 " must match with its blanks, while "2x" must not, which shows that the
    // stored form really depends on the answer.
    QCOMPARE(MatchWorkPassword(storedAnswer, answer), PasswordMatch::Match);
    QCOMPARE(MatchWorkPassword(storedAnswer, answer.trimmed() + QLatin1Char('x')), PasswordMatch::NoMatch);
}

// The missing card shows up only on saving: the form opens normally and the click brings the
// message.
void TestMiBao::unknownCardIsRefused()
{
    ProgramFixture f(QStringLiteral("nursedesk"));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_MiBao form(nullptr, 0, QStringLiteral("nobody"));
    form.ed_question->setText(QStringLiteral("q"));
    form.ed_answer->setText(QStringLiteral("a"));
    form.show();
    form.bu_ok->click();
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("没有该工作卡号的用户！")});
    QVERIFY(form.isVisible());
}

// Checks only that Install fills in the service; it is not called here.
void TestMiBao::installedForThePasswordDialog()
{
    ProgramServices services;
    Tfm_MiBao::Install(services);
    QVERIFY(bool(services.setSecurityQuestion));
}

QTEST_MAIN(TestMiBao)
#include "test_mibao.moc"

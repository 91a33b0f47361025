/*
 * Checks HasPower and CheckPower against rows written for two cards: 0001 asks for a right and
 * 0002 authorises it. CheckPower blocks while its dialog is open, so a test first arms a watcher
 * that will fill in and close the dialog, then makes the call, and afterwards compares the
 * recorded messages, the failure counter in EMR_YHB and the rows in EMR_RZ. The data functions
 * repeat the cases for each available back end.
 */
#include "core/access/rights.h"
#include "core/access/temrrz.h"
#include "core/access/temryhrz.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The rights check: rights held through EMR_YHBQX or group 10, and the authorising dialog driven by
// its controls, with its refusals, the login policy's count and the grant in the operation log.
class TestRights : public QObject {
    Q_OBJECT
private slots:
    void hasPower_data();
    void hasPower();
    void grantLogged_data() { TestDatabase::addBackendRows(); }
    void grantLogged();
    void refusals_data();
    void refusals();
    void refusalsCountTowardsLock_data() { TestDatabase::addBackendRows(); }
    void refusalsCountTowardsLock();
    void emptyCardKeepsDialogOpen_data() { TestDatabase::addBackendRows(); }
    void emptyCardKeepsDialogOpen();
};

namespace {

const QString kDoctor = QStringLiteral("医生工作站");
const QString kAdmin = QStringLiteral("系统管理工作站");
const QString kArchive = QStringLiteral("病历归档权限");
const QString kWrong = QStringLiteral("您输入的工作口令不正确或该用户没有权限登录该工作站！");
const QString kNoRight = QStringLiteral("你没有该权限！");
const QString kLocked = QStringLiteral("账号已锁定！");

// Answers the next authorising dialog: types card and password and presses "确定", or presses "退出".
std::unique_ptr<QTimer> answerDialog(const QString &card, const QString &password, bool ok = true)
{
    // The caller has to keep the returned timer until CheckPower returns; destroying it earlier
    // would leave the dialog unanswered. The values are captured by copy because the lambda runs
    // after this function has returned.
    return whenShown(QStringLiteral("fm_checkpower"), [=](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkh"))->setText(card);
        auto *secret = dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkl"));
        // The password field has to mask what is typed.
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
        secret->setText(password);
        dialog->findChild<QPushButton *>(ok ? QStringLiteral("bu_ok") : QStringLiteral("bu_exit"))->click();
    });
}

}

void TestRights::hasPower_data()
{
    // The back end is the first column, so it has to be added before the others and is the first
    // value streamed into a row.
    TestDatabase::addBackendColumn();
    QTest::addColumn<QVariant>("group");
    QTest::addColumn<QString>("grantedAt");   // "" for no EMR_YHBQX row
    QTest::addColumn<QString>("grantedRight");
    QTest::addColumn<QString>("askedCard");
    QTest::addColumn<QString>("askedRight");
    QTest::addColumn<bool>("held");
    for (const QString &backend : TestDatabase::backendNames()) {
        // The lambda hands back a pointer because a plain auto return type would try to copy the
        // QTestData, which cannot be copied. The caller dereferences it and goes on streaming the
        // remaining columns. A row name reads like "sqlite not held", with the back end in front.
        auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend); };
        *row("held at own workstation") << QVariant() << kDoctor << kArchive << "0001" << kArchive << true;
        *row("not held") << QVariant() << QString() << QString() << "0001" << kArchive << false;
        *row("other right held") << QVariant() << kDoctor << QStringLiteral("病历删除管理权限") << "0001" << kArchive << false;
        *row("same name at another workstation") << QVariant() << kAdmin << kArchive << "0001" << kArchive << false;
        *row("group 10, right without EMR_QX row") << QVariant(10) << QString() << QString() << "0001"
                                                  << QStringLiteral("没有的权限") << true;
        *row("group 10, right of another workstation") << QVariant(10) << QString() << QString() << "0001"
                                                      << QStringLiteral("科室管理权限") << true;
        *row("other group") << QVariant(11) << QString() << QString() << "0001" << kArchive << false;
        *row("card with blanks") << QVariant(10) << kDoctor << kArchive << " 0001" << kArchive << false;
        *row("right name in other case") << QVariant() << kDoctor << QStringLiteral("Abc权限") << "0001"
                                        << QStringLiteral("ABC权限") << false;
    }
}

void TestRights::hasPower()
{
    QFETCH(QVariant, group);
    QFETCH(QString, grantedAt);
    QFETCH(QString, grantedRight);
    QFETCH(QString, askedCard);
    QFETCH(QString, askedRight);
    QFETCH(bool, held);
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The values fill User in order: card, password, zt, login column and rights group. An invalid
    // group is stored as a null integer.
    QVERIFY(f.addUser({QStringLiteral("0001"), QStringLiteral("pw"), 1, 1, group}));
    if (!grantedAt.isEmpty())
        QVERIFY(f.grant(QStringLiteral("0001"), grantedRight, grantedAt));
    // Both names have to match exactly: " 0001" is refused although card 0001 is in group 10, and
    // "Abc权限" does not answer for "ABC权限".
    QCOMPARE(HasPower(askedCard, askedRight), held);
    // HasPower only answers the question; it reports no message, even when the right is missing.
    QCOMPARE(f.messages().count(), 0);
}

void TestRights::grantLogged()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser({QStringLiteral("0001"), QStringLiteral("pw1")}));
    QVERIFY(f.addUser({QStringLiteral("0002"), QStringLiteral("pw2")}));
    // Only the second card holds the right, so the first one has to go through the dialog.
    QVERIFY(f.grant(QStringLiteral("0002"), kArchive, kDoctor));
    TEmrRz log(&f.moduleDb());
    // The workstation and module set here are expected back in YJFL and EJFL of the logged row,
    // although CheckPower is not given either of them.
    log.SetWorkStation(kDoctor);
    log.SetModule(QStringLiteral("患者管理"));

    // The watcher has to be armed before the call, since CheckPower does not return until the
    // dialog is closed.
    auto watch = answerDialog(QStringLiteral("0002"), QStringLiteral("pw2"));
    QVERIFY(CheckPower(QStringLiteral("0001"), kArchive));
    QCOMPARE(f.messages().texts(), QStringList());

    TQuery query;
    // ExecSql gives the number of rows, so this proves that one grant wrote exactly one row; the
    // following lines read their values from it.
    QCOMPARE(f.moduleDb().ExecSql(query, QStringLiteral("select * from EMR_RZ")), 1);
    QCOMPARE(query.AsString(QStringLiteral("YJFL")), kDoctor);
    QCOMPARE(query.AsString(QStringLiteral("EJFL")), QStringLiteral("患者管理"));
    QCOMPARE(query.AsString(QStringLiteral("CZLX")), QStringLiteral("授权"));
    // The row is filed under the authoriser, card 0002, while the card that asked, 0001, appears
    // in the text of the entry.
    QCOMPARE(query.AsString(QStringLiteral("CZRNO")), QStringLiteral("0002"));
    QCOMPARE(query.AsString(QStringLiteral("CZR")), QStringLiteral("用户0002"));
    QVERIFY(query.AsString(QStringLiteral("RZRL")).contains(kArchive));
    QVERIFY(query.AsString(QStringLiteral("RZRL")).contains(QStringLiteral("0001")));

    // A grant is for one operation: the next call asks again.
    auto cancel = answerDialog(QString(), QString(), false);
    QVERIFY(!CheckPower(QStringLiteral("0001"), kArchive));
    // The count is still 1, so a cancelled dialog leaves no log entry.
    QCOMPARE(f.logRows().size(), 1);
    QCOMPARE(f.messages().count(), 0);

    // Holding the right needs no dialog and writes nothing.
    QVERIFY(CheckPower(QStringLiteral("0002"), kArchive));
    QCOMPARE(f.logRows().size(), 1);
}

void TestRights::refusals_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("zt");
    QTest::addColumn<int>("loginColumn");
    QTest::addColumn<bool>("holds");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("counted");
    // A failed login gives two messages in this order: first the reason, then the general refusal.
    // An authoriser who logs in correctly but lacks the right gets the second one alone.
    const QStringList wrong{kWrong, kNoRight};
    for (const QString &backend : TestDatabase::backendNames()) {
        auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend); };
        *row("wrong password") << "doctordesk" << 1 << 1 << true << "0002" << "nope" << true << wrong << 1;
        *row("unknown card") << "doctordesk" << 1 << 1 << true << "0009" << "pw2" << true << wrong << 0;
        *row("disabled authoriser") << "doctordesk" << 0 << 1 << true << "0002" << "pw2" << true << wrong << 0;
        *row("no login column") << "doctordesk" << 1 << 0 << true << "0002" << "pw2" << true << wrong << 0;
        *row("admindesk, no login column") << "admindesk" << 1 << 0 << true << "0002" << "pw2" << true << wrong << 0;
        *row("authoriser without the right") << "doctordesk" << 1 << 1 << false << "0002" << "pw2" << true
                                            << QStringList{kNoRight} << 0;
        *row("own card") << "doctordesk" << 1 << 1 << true << "0001" << "pw1" << true << QStringList{kNoRight} << 0;
        *row("card with blanks") << "doctordesk" << 1 << 1 << true << " 0002" << "pw2" << true << wrong << 0;
        *row("cancelled") << "doctordesk" << 1 << 1 << true << "0002" << "pw2" << false << QStringList() << 0;
    }
}

void TestRights::refusals()
{
    QFETCH(QString, program);
    QFETCH(int, zt);
    QFETCH(int, loginColumn);
    QFETCH(bool, holds);
    QFETCH(QString, card);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QFETCH(QStringList, messages);
    QFETCH(int, counted);
    ProgramFixture f(program);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // With the policy on and a threshold of 5, one wrong password is counted but is still far from
    // locking the account.
    QVERIFY(f.setPolicy(true, 5));
    QVERIFY(f.addUser({QStringLiteral("0001"), QStringLiteral("pw1")}));
    QVERIFY(f.addUser({QStringLiteral("0002"), QStringLiteral("pw2"), zt, loginColumn}));
    // Each program asks for a right of its own workstation; a right granted at the other one would
    // not be found, and the row would be refused for the wrong reason.
    const QString right = program == QLatin1String("admindesk") ? QStringLiteral("科室管理权限") : kArchive;
    const QString workstation = program == QLatin1String("admindesk") ? kAdmin : kDoctor;
    if (holds)
        QVERIFY(f.grant(QStringLiteral("0002"), right, workstation));

    auto watch = answerDialog(card, password, ok);
    QVERIFY(!CheckPower(QStringLiteral("0001"), right));
    QCOMPARE(f.messages().texts(), messages);
    for (const QString &caption : f.messages().captions())
        QCOMPARE(caption, QStringLiteral("错误："));
    // Only the wrong password row expects 1. A disabled account or a missing login column is
    // refused without being counted, and toInt() turns a null counter into 0.
    QCOMPARE(f.userValue(QStringLiteral("0002"), QStringLiteral("DLCWJS")).toInt(), counted);
    QCOMPARE(f.logRows().size(), 0);
}

void TestRights::refusalsCountTowardsLock()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The threshold of 2 lets the loop below reach the lock exactly: the first wrong password
    // makes the counter 1, the second makes it 2.
    QVERIFY(f.setPolicy(true, 2));
    QVERIFY(f.addUser({QStringLiteral("0001"), QStringLiteral("pw1")}));
    QVERIFY(f.addUser({QStringLiteral("0002"), QStringLiteral("pw2")}));
    QVERIFY(f.grant(QStringLiteral("0002"), kArchive, kDoctor));
    TEmrYHRZ policy(f.moduleDb());   // the login window's object, which the check uses when there is one

    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt opens a new dialog, so the answer is armed again inside the loop.
        auto watch = answerDialog(QStringLiteral("0002"), QStringLiteral("wrong"));
        QVERIFY(!CheckPower(QStringLiteral("0001"), kArchive));
    }
    QCOMPARE(f.userValue(QStringLiteral("0002"), QStringLiteral("DLCWJS")).toInt(), 2);
    QVERIFY(policy.IsAccountLocked(QStringLiteral("0002")));

    // Locked: even the right password is refused before it is looked at, and nothing more is counted.
    f.messages().clear();
    auto watch = answerDialog(QStringLiteral("0002"), QStringLiteral("pw2"));
    QVERIFY(!CheckPower(QStringLiteral("0001"), kArchive));
    QCOMPARE(f.messages().texts(), (QStringList{kLocked, kNoRight}));
    QCOMPARE(f.userValue(QStringLiteral("0002"), QStringLiteral("DLCWJS")).toInt(), 2);
    QCOMPARE(f.logRows().size(), 0);

    // With the policy off the lock does not apply.
    QVERIFY(f.setPolicy(false, 2));
    f.messages().clear();
    auto again = answerDialog(QStringLiteral("0002"), QStringLiteral("pw2"));
    QVERIFY(CheckPower(QStringLiteral("0001"), kArchive));
    QCOMPARE(f.messages().count(), 0);
    QCOMPARE(f.logRows().size(), 1);
}

void TestRights::emptyCardKeepsDialogOpen()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser({QStringLiteral("0001"), QStringLiteral("pw1")}));
    bool stillOpen = false;
    // Capturing by reference is sound here because the lambda runs inside the CheckPower call,
    // while stillOpen is in scope.
    auto watch = whenShown(QStringLiteral("fm_checkpower"), [&](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("验证权限"));
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkh"))->setText(QStringLiteral("   "));
        dialog->findChild<QPushButton *>(QStringLiteral("bu_ok"))->click();
        // Visibility is read straight after the click on "确定" and before the exit button is
        // pressed. Without that second click the dialog would stay open and CheckPower would not
        // return.
        stillOpen = dialog->isVisible();
        dialog->findChild<QPushButton *>(QStringLiteral("bu_exit"))->click();
    });
    QVERIFY(!CheckPower(QStringLiteral("0001"), kArchive));
    QVERIFY(stillOpen);
    // Three blanks count as an empty card. This is the sole message expected: leaving through the
    // exit button adds no refusal.
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("工作卡号不能为空！")});
}

QTEST_MAIN(TestRights)
#include "test_rights.moc"

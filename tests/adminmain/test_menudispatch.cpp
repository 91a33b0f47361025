/*
 * Binds a counting opener to an item code, dispatches a code and checks whether the opener ran,
 * with which owner and with what messages. The last argument of DispatchMenuItem carries the
 * signed-in user, the connection kind and whether HIS is on. Most tests need only a
 * MessageRecorder; rights() needs a full ProgramFixture, because users and their rights are rows
 * in the database. Bindings outlast a single call, so they are cleared around each test.
 */
#include "admindesk/mainwindow/menudispatch.h"
#include "core/datamodule/tdmod.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>

// The item codes' dispatch: each code reaches its bound opener with the owner of its row, after its
// rights check and its condition; codes outside the table and codes not bound do nothing.
class TestMenuDispatch : public QObject {
    Q_OBJECT
private slots:
    // The openers capture local variables of a test by reference. One left bound would reach into
    // a test that has ended, or would make an unbound code of the next row look bound.
    void init() { MenuDispatch::Clear(); }
    void cleanup() { MenuDispatch::Clear(); }
    void owners_data();
    void owners();
    void conditions_data();
    void conditions();
    void nothingHappens_data();
    void nothingHappens();
    void rights_data();
    void rights();
};

namespace {

const QString kNoBackup = QStringLiteral("联网版暂未提供备份功能，建议使用sql server 自带的备份功能！");
const QString kNoRestore = QStringLiteral("联网版暂未提供还原功能，建议使用sql server 自带的备份功能！");
const QString kNoHis = QStringLiteral("请先进行HIS接口配置！");

} // namespace

void TestMenuDispatch::owners_data()
{
    QTest::addColumn<QString>("code");
    // True when the opener is to be given the main window as owner, false when it is to be given
    // none.
    QTest::addColumn<bool>("ownedByWindow");
    // The four codes guarded by a right are run in rights().
    for (const char *code : {"0102", "0103", "0104", "0302", "0307", "0402", "0403", "0502", "0605"})
        QTest::newRow(code) << QString::fromLatin1(code) << false;
    for (const char *code : {"0105", "0106", "0107", "0304", "0306", "0703"})
        QTest::newRow(code) << QString::fromLatin1(code) << true;
}

void TestMenuDispatch::owners()
{
    QFETCH(QString, code);
    QFETCH(bool, ownedByWindow);
    MessageRecorder messages;
    QWidget window;
    int calls = 0;
    // Starts as the window and not as null, so the codes without an owner pass only if the opener
    // was really handed a null pointer.
    QWidget *owner = &window;
    MenuDispatch::Bind(code, [&](QWidget *given) {
        ++calls;
        owner = given;
    });
    // No user is given, and kind 2 with HIS on is a setting in which these codes have nothing to
    // refuse.
    MenuDispatch::DispatchMenuItem(code, &window, {QString(), 2, true});
    QCOMPARE(calls, 1);
    QCOMPARE(owner, ownedByWindow ? &window : nullptr);
    QCOMPARE(messages.count(), 0);
}

void TestMenuDispatch::conditions_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("conKind");
    QTest::addColumn<bool>("his");
    QTest::addColumn<QString>("refusal");  // "" when the form opens
    // Kind 2 is the local case and 1 the server case. Backup and restore open only locally and
    // have their own refusal texts, while 0604 opens when HIS is on.
    QTest::newRow("0601 local") << "0601" << 2 << false << "";
    QTest::newRow("0602 local") << "0602" << 2 << false << "";
    QTest::newRow("0603 local") << "0603" << 2 << false << "";
    QTest::newRow("0601 server") << "0601" << 1 << true << kNoBackup;
    QTest::newRow("0602 server") << "0602" << 1 << true << kNoBackup;
    QTest::newRow("0603 server") << "0603" << 1 << true << kNoRestore;
    QTest::newRow("0604 on") << "0604" << 1 << true << "";
    QTest::newRow("0604 off") << "0604" << 2 << false << kNoHis;
}

void TestMenuDispatch::conditions()
{
    QFETCH(QString, code);
    QFETCH(int, conKind);
    QFETCH(bool, his);
    QFETCH(QString, refusal);
    MessageRecorder messages;
    int calls = 0;
    // These codes open without an owner, so a window passed on by mistake fails inside the opener.
    MenuDispatch::Bind(code, [&](QWidget *owner) {
        ++calls;
        QCOMPARE(owner, nullptr);
    });
    QWidget window;
    MenuDispatch::DispatchMenuItem(code, &window, {QString(), conKind, his});
    // The opener is bound in the refused rows too, so a count of 0 there comes from the condition
    // and not from a missing binding.
    QCOMPARE(calls, refusal.isEmpty() ? 1 : 0);
    if (refusal.isEmpty()) {
        QCOMPARE(messages.count(), 0);
    } else {
        QCOMPARE(messages.captions(), QStringList{QStringLiteral("提示：")});
        QCOMPARE(messages.texts(), QStringList{refusal});
    }
}

void TestMenuDispatch::nothingHappens_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("bound");  // the code given an opener
    // Binding does not bring a code into the table: 0303, 0305 and 0501 have an opener here and
    // still do nothing.
    QTest::newRow("0303") << "0303" << "0303";
    QTest::newRow("0305") << "0305" << "0305";
    QTest::newRow("0501") << "0501" << "0501";
    QTest::newRow("empty") << "" << "";
    // Codes are compared as text, so "102" is not taken for "0102".
    QTest::newRow("1 is not 01") << "102" << "102";
    // In the last two rows another code is bound, so a call would mean that the dispatch had
    // reached the wrong opener.
    QTest::newRow("listed, not bound") << "0102" << "0103";
    // Code 0101 needs a right, yet no user or database is set up here and nothing would answer a
    // dialog. The missing binding has to end the dispatch before the rights check.
    QTest::newRow("guarded, not bound") << "0101" << "0102";
}

void TestMenuDispatch::nothingHappens()
{
    QFETCH(QString, code);
    QFETCH(QString, bound);
    MessageRecorder messages;
    int calls = 0;
    MenuDispatch::Bind(bound, [&](QWidget *) { ++calls; });
    QWidget window;
    MenuDispatch::DispatchMenuItem(code, &window, {QString(), 1, false});
    QCOMPARE(calls, 0);
    QCOMPARE(messages.count(), 0);
}

// Three ways through the check: the user holds the right, the user lacks it and cancels, or a
// holder confirms in the dialog. The first and the last open the form.
void TestMenuDispatch::rights_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("grantorConfirms");  // without the right: a holder's card in the dialog
    QTest::addColumn<int>("calls");
    for (const QString &backend : TestDatabase::backendNames()) {
        const QByteArray b = backend.toLatin1();
        QTest::newRow(b + " 0301 held") << backend << "0301" << "模板管理权限" << true << false << 1;
        QTest::newRow(b + " 0301 cancelled") << backend << "0301" << "模板管理权限" << false << false << 0;
        QTest::newRow(b + " 0301 holder's card") << backend << "0301" << "模板管理权限" << false << true << 1;
        QTest::newRow(b + " 0101 cancelled") << backend << "0101" << "科室管理权限" << false << false << 0;
        QTest::newRow(b + " 0201 held") << backend << "0201" << "权限维护权限" << true << false << 1;
        QTest::newRow(b + " 0401 holder's card") << backend << "0401" << "知识库维护权限" << false << true << 1;
    }
}

void TestMenuDispatch::rights()
{
    QFETCH(QString, backend);
    QFETCH(QString, code);
    QFETCH(QString, right);
    QFETCH(bool, held);
    QFETCH(bool, grantorConfirms);
    QFETCH(int, calls);
    ProgramFixture fixture(backend, QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    // A right is granted for a workstation by name, so both grants have to carry this one.
    const QString workstation = QStringLiteral("系统管理工作站");
    // 1001 is the signed-in user and gets the right only in the held rows. 2002 has it in every
    // row, so that its card can stand in.
    QVERIFY(fixture.addUser({QStringLiteral("1001"), QStringLiteral("1001")}));
    QVERIFY(fixture.addUser({QStringLiteral("2002"), QStringLiteral("2002")}));
    QVERIFY(fixture.grant(QStringLiteral("2002"), right, workstation));
    if (held)
        QVERIFY(fixture.grant(QStringLiteral("1001"), right, workstation));
    bool dialogShown = false;
    // Set before the dispatch, which shows the dialog while it runs. Both branches press a button,
    // since the dialog has to be closed for the dispatch to return.
    auto watch = whenShown(QStringLiteral("fm_checkpower"), [&](QWidget *dialog) {
        dialogShown = true;
        if (grantorConfirms) {
            // Both fields take "2002", the same two values with which addUser created the holder.
            dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkh"))->setText(QStringLiteral("2002"));
            dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(QStringLiteral("2002"));
            dialog->findChild<QPushButton *>(QStringLiteral("bu_ok"))->click();
        } else {
            dialog->findChild<QPushButton *>(QStringLiteral("bu_exit"))->click();
        }
    });
    int opened = 0;
    QWidget window;
    MenuDispatch::Bind(code, [&](QWidget *owner) {
        ++opened;
        QCOMPARE(owner, nullptr);
    });
    MenuDispatch::DispatchMenuItem(code, &window, {QStringLiteral("1001"), fixture.module().ConKind, false});
    QCOMPARE(opened, calls);
    // The dialog appears exactly when the user lacks the right, so a holder is never asked.
    QCOMPARE(dialogShown, !held);
}

QTEST_MAIN(TestMenuDispatch)
#include "test_menudispatch.moc"

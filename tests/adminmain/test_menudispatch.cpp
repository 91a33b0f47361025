#include "admindesk/mainwindow/menudispatch.h"
#include "admindesk/mainwindow/menuforms.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/Frm_Backup.h"
#include "tests/support/programfixture.h"
#include "tools/emrdb/standardmenu.h"

#include <QButtonGroup>
#include <QTabWidget>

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
    void boundForms_data();
    void boundForms();
    void hospitalName_data();
    void hospitalName();
    void standardMenu_data() { TestDatabase::addBackendRows(); }
    void standardMenu();
};

namespace {

const QString kNoBackup = QStringLiteral("联网版暂未提供备份功能，建议使用sql server 自带的备份功能！");
const QString kNoRestore = QStringLiteral("联网版暂未提供还原功能，建议使用sql server 自带的备份功能！");
const QString kNoHis = QStringLiteral("请先进行HIS接口配置！");

} // namespace

void TestMenuDispatch::owners_data()
{
    QTest::addColumn<QString>("code");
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
    QWidget *owner = &window;
    MenuDispatch::Bind(code, [&](QWidget *given) {
        ++calls;
        owner = given;
    });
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
    MenuDispatch::Bind(code, [&](QWidget *owner) {
        ++calls;
        QCOMPARE(owner, nullptr);
    });
    QWidget window;
    MenuDispatch::DispatchMenuItem(code, &window, {QString(), conKind, his});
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
    QTest::newRow("0303") << "0303" << "0303";
    QTest::newRow("0305") << "0305" << "0305";
    QTest::newRow("0501") << "0501" << "0501";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("1 is not 01") << "102" << "102";
    QTest::newRow("listed, not bound") << "0102" << "0103";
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
    const QString workstation = QStringLiteral("系统管理工作站");
    QVERIFY(fixture.addUser({QStringLiteral("1001"), QStringLiteral("1001")}));
    QVERIFY(fixture.addUser({QStringLiteral("2002"), QStringLiteral("2002")}));
    QVERIFY(fixture.grant(QStringLiteral("2002"), right, workstation));
    if (held)
        QVERIFY(fixture.grant(QStringLiteral("1001"), right, workstation));
    bool dialogShown = false;
    auto watch = whenShown(QStringLiteral("fm_checkpower"), [&](QWidget *dialog) {
        dialogShown = true;
        if (grantorConfirms) {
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
    QCOMPARE(dialogShown, !held);
}

void TestMenuDispatch::boundForms_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("backupMode");  // -1: not the backup form
    QTest::addColumn<bool>("restorePage");
    const QList<QStringList> forms{{"0301", "fm_BaseMbEdt"}, {"0302", "Fm_SubMbXj"}, {"0304", "fm_Edt_EasyElenment"},
                                   {"0502", "fm_timecontrol"}, {"0604", "Fm_HisInterfaceSet"},
                                   {"0605", "fm_autosavebl"},  {"0703", "fm_Input"}};
    for (const QString &backend : TestDatabase::backendNames()) {
        const QByteArray b = backend.toLatin1();
        for (const QStringList &f : forms)
            QTest::newRow(b + ' ' + f[0].toLatin1()) << backend << f[0] << f[1] << -1 << false;
        // The backup codes run with the local file only.
        if (backend != QLatin1String("sqlite"))
            continue;
        QTest::newRow(b + " 0601") << backend << "0601" << "Tfm_Backup" << 1 << false;
        QTest::newRow(b + " 0602") << backend << "0602" << "Tfm_Backup" << 0 << false;
        QTest::newRow(b + " 0603") << backend << "0603" << "Tfm_Backup" << 0 << true;
    }
}

// Every code bound by the program opens its form modally; the backup codes with their preset and page.
void TestMenuDispatch::boundForms()
{
    QFETCH(QString, backend);
    QFETCH(QString, code);
    QFETCH(QString, form);
    QFETCH(int, backupMode);
    QFETCH(bool, restorePage);
    ProgramFixture fixture(backend, QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QVERIFY(fixture.addUser({QStringLiteral("1001"), QStringLiteral("1001"), 1, 1, QStringLiteral("10")}));
    BindMenuForms();
    bool opened = false;
    int messagesBefore = -1;
    auto watch = whenShown(form, [&](QWidget *shown) {
        opened = true;
        messagesBefore = fixture.messages().count();
        // The form is closed whatever the checks below find.
        QTimer::singleShot(0, shown, [shown] { static_cast<QDialog *>(shown)->reject(); });
        QVERIFY(shown->isModal());
        if (backupMode >= 0) {
            auto *backup = static_cast<Tfm_Backup *>(shown);
            QCOMPARE(backup->rg1Items->checkedId(), backupMode);
            QCOMPARE(backup->spgcntrl->currentWidget() == backup->stbsht1, restorePage);
        }
    });
    QWidget window;
    MenuDispatch::DispatchMenuItem(code, &window, {QStringLiteral("1001"), 2, true});
    QVERIFY(opened);
    // Nothing refused the code; the HIS form itself tells about a link it cannot reach.
    if (code != QLatin1String("0604"))
        QCOMPARE(messagesBefore, 0);
}

void TestMenuDispatch::hospitalName_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");          // "确  定" pressed, else "取  消"
    QTest::addColumn<bool>("refuseWrite");
    QTest::addColumn<QString>("stored");   // as stored afterwards
    QTest::addColumn<QString>("message");  // the start of the one message shown, "" for none
    for (const QString &backend : TestDatabase::backendNames()) {
        const QByteArray b = backend.toLatin1();
        QTest::newRow(b + " leading blank kept") << backend << " 某医院" << true << false << " 某医院" << "";
        QTest::newRow(b + " cancel") << backend << "别的医院" << false << false << "旧医院" << "";
        QTest::newRow(b + " refused write") << backend << "某医院" << true << true << "旧医院" << "保存失败！";
    }
}

void TestMenuDispatch::hospitalName()
{
    QFETCH(QString, backend);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(bool, refuseWrite);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    ProgramFixture fixture(backend, QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    TestDatabase &db = fixture.database();
    QVERIFY(db.exec(QStringLiteral("UPDATE EMR_HOSPITALSET SET hospital = '旧医院' WHERE id = 1")));
    if (refuseWrite) {
        QVERIFY(db.isSqlite()
                    ? db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON EMR_HOSPITALSET BEGIN "
                                             "SELECT RAISE(ABORT, 'refused'); END"))
                    : db.exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                             "'refused'; END $$ LANGUAGE plpgsql"))
                          && db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON EMR_HOSPITALSET FOR EACH "
                                                    "ROW EXECUTE FUNCTION refuse()")));
    }
    BindMenuForms();
    bool blankRefused = false;
    auto watch = whenShown(QStringLiteral("fm_Input"), [&](QWidget *box) {
        auto *edit = box->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QCOMPARE(edit->text(), QStringLiteral("旧医院"));
        QCOMPARE(box->windowTitle(), QStringLiteral("医院名称"));
        // A blank name is refused by the box, which stays open.
        edit->setText(QStringLiteral("  "));
        box->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        blankRefused = box->isVisible();
        fixture.messages().clear();
        edit->setText(typed);
        box->findChild<QPushButton *>(ok ? QStringLiteral("Button1") : QStringLiteral("Button2"))->click();
    });
    QWidget window;
    MenuDispatch::DispatchMenuItem(QStringLiteral("0703"), &window, {QString(), 2, false});
    QVERIFY(blankRefused);
    TQuery query;
    fixture.moduleDb().ExecSql(query, QStringLiteral("SELECT hospital FROM EMR_HOSPITALSET WHERE id = 1"));
    QCOMPARE(query.AsString(QStringLiteral("hospital")), stored);
    QCOMPARE(fixture.module().GetHospitalName(), stored.trimmed());
    if (message.isEmpty()) {
        QCOMPARE(fixture.messages().count(), 0);
    } else {
        QCOMPARE(fixture.messages().count(), 1);
        QVERIFY(fixture.messages().texts().at(0).startsWith(message));
    }
}

// A new database's menu: the seven menus and one visible item per code, under its first two digits.
void TestMenuDispatch::standardMenu()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    QSqlDatabase connection = fixture.database().connection();
    QString error;
    QVERIFY2(InsertStandardMenu(connection, &error), qPrintable(error));
    TQuery query;
    TDataBase &db = fixture.moduleDb();
    db.ExecSql(query, QStringLiteral("SELECT firstmenuid, firstmenuname FROM Emr_FirstMenu ORDER BY firstmenuid"));
    QStringList menus;
    for (query.First(); !query.Eof(); query.Next())
        menus << query.AsString(QStringLiteral("firstmenuid")) + query.AsString(QStringLiteral("firstmenuname"));
    QCOMPARE(menus, (QStringList{"01科室管理", "02权限管理", "03模板管理", "04知识库维护", "05质控设置",
                                 "06数据管理", "07系统设置"}));
    db.ExecSql(query, QStringLiteral("SELECT secondmenuid, firstmenuid, secondmenuname, secondmenuinfo, visible, "
                                     "secondmenuimage FROM Emr_SecondMenu ORDER BY secondmenuid"));
    QStringList codes;
    for (query.First(); !query.Eof(); query.Next()) {
        const QString itemCode = query.AsString(QStringLiteral("secondmenuid"));
        codes << itemCode;
        QCOMPARE(query.AsString(QStringLiteral("firstmenuid")), itemCode.left(2));
        QCOMPARE(query.AsInteger(QStringLiteral("visible")), 1);
        QVERIFY(!query.AsString(QStringLiteral("secondmenuinfo")).isEmpty());
        QVERIFY(query.AsBytes(QStringLiteral("secondmenuimage")).isEmpty());
    }
    QCOMPARE(codes, MenuDispatch::Codes());
    db.ExecSql(query, QStringLiteral("SELECT secondmenuname FROM Emr_SecondMenu WHERE secondmenuid IN "
                                     "('0601', '0602', '0603', '0703') ORDER BY secondmenuid"));
    QStringList names;
    for (query.First(); !query.Eof(); query.Next())
        names << query.AsString(QStringLiteral("secondmenuname"));
    QCOMPARE(names, (QStringList{"自动备份", "手动备份", "还原数据库", "医院名称设置"}));
}

QTEST_MAIN(TestMenuDispatch)
#include "test_menudispatch.moc"

/*
 * Checks which buttons and pages a program's main window offers and what pressing them opens. The
 * tests build a ProgramFixture, construct PlaceholderMainWindow directly without a login, and
 * press its buttons; a form that opens is caught by a whenShown callback, which notes what it
 * needs and closes it. A program's own commands, pages and rights reach the window through
 * ProgramServices, handed to its constructor. Where a right depends on the user, the test writes
 * the card into the shared DMod->Person itself.
 */
#include "core/access/cperson.h"
#include "core/access/temrrz.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/ui/Frm_News.h"
#include "frame/placeholdermainwindow.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

// The commands of the core that each program's main window offers, and the forms they open.
class TestMainCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandsPerProgram_data();
    void commandsPerProgram();
    void backupCommandOpensForm_data();
    void backupCommandOpensForm();
    void operationLogCommandOpensViewer_data() { TestDatabase::addBackendRows(); }
    void operationLogCommandOpensViewer();
    void newsOpensByItselfOnceWithTheLocalFile_data() { TestDatabase::addBackendRows(); }
    void newsOpensByItselfOnceWithTheLocalFile();
    void enterOnExitButtonCloses_data() { TestDatabase::addBackendRows(); }
    void enterOnExitButtonCloses();
    void programCommandsAndPagesAreOffered_data() { TestDatabase::addBackendRows(); }
    void programCommandsAndPagesAreOffered();
    void guardedCommandAsksForItsRight_data();
    void guardedCommandAsksForItsRight();
};

// Gives the core buttons expected per program. The names must stand in the order in which
// commandsPerProgram() looks them up, because the lists are compared element by element; an empty
// list means that none of the six may exist.
void TestMainCommands::commandsPerProgram_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("commands");
    const QList<QPair<QString, QStringList>> cases{
        {"doctordesk", {"btn_backup", "btn_ShowRz", "btn_emrinfo"}},
        {"admindesk", {"btn_autobackup", "btn_manualbackup", "btn_restore"}},
        {"recorddesk", {}},
        {"warddesk", {}},
        {"nursedesk", {"btn_backup"}}};
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::addRow("%s %s", qPrintable(backend), qPrintable(c.first)) << backend << c.first << c.second;
}

void TestMainCommands::enterOnExitButtonCloses()
{
    ProgramFixture f(QStringLiteral("admindesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    PlaceholderMainWindow main;
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    auto *exit = main.findChild<QPushButton *>(QStringLiteral("btn_exit"));
    exit->setFocus();
    QTRY_VERIFY(exit->hasFocus());
    QTest::keyClick(exit, Qt::Key_Return);
    QTRY_VERIFY(!main.isVisible());
    // The exit button ends the dialog with Accepted; merely closing a QDialog would give Rejected.
    QCOMPARE(main.result(), int(QDialog::Accepted));
}

void TestMainCommands::commandsPerProgram()
{
    QFETCH(QString, program);
    QFETCH(QStringList, commands);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Nothing below reads the log object. What counts is that it exists before the window is built
    // and, being declared earlier, is destroyed after it.
    std::unique_ptr<TEmrRz> log;
    if (program == QLatin1String("doctordesk"))
        log = std::make_unique<TEmrRz>();
    PlaceholderMainWindow main;
    QStringList present;
    for (const char *name : {"btn_backup", "btn_autobackup", "btn_manualbackup", "btn_restore", "btn_ShowRz",
                             "btn_emrinfo"})
        if (main.findChild<QPushButton *>(QString::fromLatin1(name)))
            present << QString::fromLatin1(name);
    QCOMPARE(present, commands);
}

// Backup and restore concern the local database file.
void TestMainCommands::backupCommandOpensForm_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("page");
    // The page is the object name of the tab in front when the form opens: btn_restore leads to
    // stbsht1, the two backup buttons to suiTabSheet1.
    QTest::newRow("doctordesk") << "sqlite" << "doctordesk" << "btn_backup" << "suiTabSheet1";
    QTest::newRow("admindesk restore") << "sqlite" << "admindesk" << "btn_restore" << "stbsht1";
    QTest::newRow("admindesk manual") << "sqlite" << "admindesk" << "btn_manualbackup" << "suiTabSheet1";
}

void TestMainCommands::backupCommandOpensForm()
{
    QFETCH(QString, program);
    QFETCH(QString, command);
    QFETCH(QString, page);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    PlaceholderMainWindow main;
    // Declared before the timer and so destroyed after it, because the callback writes to it by
    // reference.
    QString shownPage;
    const auto watch = whenShown(QStringLiteral("Tfm_Backup"), [&shownPage](QWidget *form) {
        if (auto *pages = form->findChild<QTabWidget *>(QStringLiteral("spgcntrl")))
            shownPage = pages->currentWidget()->objectName();
        // Closed even if the tab control is not found: the name then stays empty and the compare
        // fails, instead of the form staying open.
        form->close();
    });
    main.findChild<QPushButton *>(command)->click();
    QCOMPARE(shownPage, page);
}

void TestMainCommands::operationLogCommandOpensViewer()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TEmrRz log;
    PlaceholderMainWindow main;
    bool opened = false;
    const auto watch = whenShown(QStringLiteral("FRM_RZ"), [&opened](QWidget *viewer) {
        opened = true;
        viewer->close();
    });
    main.btn_ShowRz->click();
    // Checked without waiting, so the viewer has to open and close while click() is running.
    QVERIFY(opened);
}

void TestMainCommands::newsOpensByItselfOnceWithTheLocalFile()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Only with the local database file.
    const int expected = f.db().isSqlite() ? 1 : 0;
    // Written before the main window is built, so that it finds the switch and the address at its
    // start. The address is a local file that does not exist, so no network is involved.
    IniFile settings(ProgramFolder::file(QStringLiteral("ConfigEMR.ini")));
    settings.WriteString(QStringLiteral("IsAutoShowEmrInfo"), QStringLiteral("IsAuto"), QStringLiteral("1"));
    settings.WriteString(QStringLiteral("IsAutoShowEmrInfo"), QStringLiteral("NewsUrl"),
                         QStringLiteral("file:///nonexistent/emr-news.html"));
    PlaceholderMainWindow main;
    main.show();
    // Counts visible windows of this type, so a hidden one is left out and a second one would
    // raise the number to 2.
    auto countNews = [] {
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Tfm_emrinfo *>(w) && w->isVisible())
                ++shown;
        return shown;
    };
    // The news window may open after show() has returned, so the count is read repeatedly until it
    // fits or the time runs out.
    QTRY_COMPARE(countNews(), expected);
    main.hide();
    main.show();
    QCOMPARE(countNews(), expected);
}

// main() and the moc code need just the class declaration, so the slots defined further down still
// belong to the test.
QTEST_MAIN(TestMainCommands)
#include "test_maincommands.moc"

// A program's own windows are offered through the commands and pages it registers.
void TestMainCommands::programCommandsAndPagesAreOffered()
{
    ProgramFixture f(QStringLiteral("warddesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QWidget *ranFor = nullptr;
    ProgramServices services;
    // Keeps its argument, so the test can tell which window the action ran for. The fourth field,
    // the right, is left out, and the press runs the action directly.
    services.commands.append({QStringLiteral("btn_try"), QStringLiteral("试用"), [&ranFor](QWidget *window) { ranFor = window; }});
    // The factory returns a widget without a name; the window has to give it the registered one,
    // as checked below.
    services.pages.append({QStringLiteral("pg_list"), QStringLiteral("病人列表"),
                           [](QWidget *window) { return new QWidget(window); }});
    PlaceholderMainWindow main(services);
    auto *button = main.findChild<QPushButton *>(QStringLiteral("btn_try"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("试用"));
    button->click();
    QCOMPARE(ranFor, &main);
    QVERIFY(main.pgc_pages);
    QCOMPARE(main.pgc_pages->count(), 1);
    QCOMPARE(main.pgc_pages->widget(0)->objectName(), QStringLiteral("pg_list"));
    QCOMPARE(main.pgc_pages->tabText(0), QStringLiteral("病人列表"));
}

// A window that a right guards opens only for a user who holds it, or after a holder typed card and
// password into "验证权限"; "退出" there leaves it shut. The rights and programs of the programs'
// guarded commands.
void TestMainCommands::guardedCommandAsksForItsRight_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("workstation");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("holder"); // "user", "grantor" (typed into the dialog) or "nobody"
    QTest::addColumn<bool>("opens");
    const QList<QStringList> rights{{"admindesk", "系统管理工作站", "模板管理权限"},
                                    {"warddesk", "护士工作站", "护理模板管理权限"},
                                    {"recorddesk", "病案管理工作站", "编码管理权限"}};
    // Three holders for each of three programs make nine rows per backend. "nobody" is the one
    // holder for whom the command stays shut.
    for (const QString &backend : TestDatabase::backendNames())
        for (const QStringList &r : rights)
            for (const QString &holder : {QStringLiteral("user"), QStringLiteral("grantor"), QStringLiteral("nobody")})
                QTest::addRow("%s %s %s", qPrintable(backend), qPrintable(r[0]), qPrintable(holder))
                    << backend << r[0] << r[1] << r[2] << holder << (holder != QLatin1String("nobody"));
}

void TestMainCommands::guardedCommandAsksForItsRight()
{
    QFETCH(QString, program);
    QFETCH(QString, workstation);
    QFETCH(QString, right);
    QFETCH(QString, holder);
    QFETCH(bool, opens);
    ProgramFixture f(program, ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser({QStringLiteral("3001"), QStringLiteral("pw-user")}));
    QVERIFY(f.addUser({QStringLiteral("3002"), QStringLiteral("pw-grantor")}));
    // In the "nobody" rows the right goes to 3002 as well: someone holds it but does not come to
    // the dialog, so the refusal is not due to a right that was never granted.
    QVERIFY(f.grant(holder == QLatin1String("user") ? QStringLiteral("3001") : QStringLiteral("3002"), right, workstation));
    // Takes the place of a login: 3001 is now the signed-in user.
    DMod->Person->GZKH = QStringLiteral("3001");
    bool ran = false;
    ProgramServices services;
    services.commands.append({QStringLiteral("btn_guarded"), QStringLiteral("受保护"), [&ran](QWidget *) { ran = true; }, right});
    PlaceholderMainWindow main(services);
    bool asked = false;
    // Types 3002 with its password and confirms for "grantor"; for "nobody" it leaves both boxes
    // empty and presses bu_exit. In the "user" rows no dialog may appear and the callback stays
    // unused.
    auto watch = whenShown(QStringLiteral("fm_checkpower"), [&](QWidget *dialog) {
        asked = true;
        const bool grant = holder == QLatin1String("grantor");
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkh"))->setText(grant ? QStringLiteral("3002") : QString());
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(grant ? QStringLiteral("pw-grantor") : QString());
        dialog->findChild<QPushButton *>(grant ? QStringLiteral("bu_ok") : QStringLiteral("bu_exit"))->click();
    });
    main.findChild<QPushButton *>(QStringLiteral("btn_guarded"))->click();
    // Expected as ran/asked: "user" true/false, "grantor" true/true, "nobody" false/true. The
    // second check keeps a holder from being asked needlessly and the others from being passed or
    // refused without a question.
    QCOMPARE(ran, opens);
    QCOMPARE(asked, holder != QLatin1String("user"));
}

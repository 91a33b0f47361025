/*
 * Builds the main window over menu rows made by AdminMenuRows and checks what its buttons, tiles
 * and labels then show. The rows, pictures and signed-in person have to be in place before the
 * window is constructed, for the tests change none of them afterwards. A new window shows the main
 * page; clicking a first-level button refills the 30 tiles with that menu's items. Hidden state,
 * texts and pixmaps can be read from a window not yet shown, whereas checks of visibility, mouse
 * and keys wait until it is exposed or active.
 */
#include "admindesk/mainwindow/About.h"
#include "admindesk/mainwindow/Fm_keystaffmain.h"
#include "admindesk/mainwindow/firstmenubutton.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "platform/programfolder.h"
#include "tests/adminmain/adminmenurows.h"
#include "tests/support/programfixture.h"
#include "tests/support/captionfit.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The administration main window: the first-level buttons and the 30 tiles read from the menu
// tables, the hover path, the status texts, the top band and the hidden menu editor's key.
class TestKeystaffMain : public QObject {
    Q_OBJECT
private slots:
    void menuTiles_data();
    void menuTiles();
    void mainPage_data() { TestDatabase::addBackendRows(); }
    void mainPage();
    void firstMenuButtons_data() { TestDatabase::addBackendRows(); }
    void firstMenuButtons();
    void icons_data() { TestDatabase::addBackendRows(); }
    void icons();
    void hoverBeforeClick_data() { TestDatabase::addBackendRows(); }
    void hoverBeforeClick();
    void frame_data() { TestDatabase::addBackendRows(); }
    void frame();
    void fitsTheSmallScreen_data();
    void fitsTheSmallScreen();
};

namespace {

using namespace AdminMenuRows;

// The codes of the tiles in use, in tile order, to be compared with a list from codes().
QStringList shownCodes(const Tfrm_KeystaffMain &main)
{
    QStringList codes;
    for (const auto &tile : main.Tiles()) {
        // isHidden looks at the panel's own state. isVisible would be false for every tile here,
        // because most tests never show the window.
        if (!tile.panel->isHidden())
            codes << tile.code;
    }
    return codes;
}

// Both ends are included: codes("01", 1, 3) gives "0101", "0102" and "0103". The numbering has to
// match that of AddItems.
QStringList codes(const QString &menu, int first, int last)
{
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << menu + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return list;
}

// k counts from 0 in the window's own button order, which follows the menu ids in these tests and
// is not the number in the id.
FirstMenuButton *button(const Tfrm_KeystaffMain &main, int k)
{
    return main.FirstMenuButtons().at(k).button;
}

} // namespace

void TestKeystaffMain::menuTiles_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QStringList>("menus");       // ids of the first-level rows, named "菜单<id>"
    QTest::addColumn<QList<int>>("itemCounts");   // visible items per menu
    QTest::addColumn<int>("clicked");             // the button clicked
    QTest::addColumn<QStringList>("expected");    // the codes of the shown tiles, in tile order
    for (const QString &backend : TestDatabase::backendNames()) {
        const QByteArray b = backend.toLatin1();
        // One item more than there are tiles: "0131" must be left out without disturbing the rest.
        QTest::newRow(b + " 31 items give 30 tiles")
            << backend << QStringList{"01"} << QList<int>{31} << 0 << codes("01", 1, 30);
        // The main page has filled five tiles from menu 01 before the click, so an empty result
        // means that they were emptied again.
        QTest::newRow(b + " a menu with no items") << backend << QStringList{"01", "02"} << QList<int>{5, 0} << 1
                                                   << QStringList();
        // The 40 rows of menu 01 come first in code order. Were the rows cut at 30 before the menu
        // is picked out, nothing of menu 02 would be left.
        QTest::newRow(b + " menu 02 after 40 rows of 01 fills from tile 0")
            << backend << QStringList{"01", "02"} << QList<int>{40, 3} << 1 << codes("02", 1, 3);
    }
}

void TestKeystaffMain::menuTiles()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, menus);
    QFETCH(QList<int>, itemCounts);
    QFETCH(int, clicked);
    QFETCH(QStringList, expected);
    ProgramFixture fixture(backend, QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    for (int m = 0; m < menus.size(); ++m) {
        // Menus and items go in before the window is built, which reads them for its buttons and
        // its main page.
        QVERIFY(AddMenu(fixture.database(), menus[m], QStringLiteral("菜单") + menus[m]));
        QVERIFY(AddItems(fixture.database(), menus[m], itemCounts[m]));
    }
    Tfrm_KeystaffMain main;
    // The layout tells the two states apart: three columns on the main page, two once a menu is
    // chosen.
    QCOMPARE(main.TileLayout(), Tfrm_KeystaffMain::ThreeColumns);
    button(main, clicked)->click();
    QCOMPARE(main.TileLayout(), Tfrm_KeystaffMain::TwoColumns);
    QCOMPARE(int(main.Tiles().size()), 30);
    QCOMPARE(shownCodes(main), expected);
    // The tiles past the expected ones must hold no code, or one left from the main page would
    // still belong to a tile that shows nothing.
    for (int i = int(expected.size()); i < 30; ++i)
        QVERIFY(main.Tiles().at(i).code.isEmpty());
    QCOMPARE(main.lbl1->text(), QStringLiteral("当前目录为：菜单") + menus[clicked]);
    QVERIFY(main.FirstMenuButtons().at(clicked).selected);
}

// The main page looks at the first 30 rows in code order only; hidden rows among them leave no gap.
// Ids are compared as text: an item of menu "1" is not one of menu "01".
void TestKeystaffMain::mainPage()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    TestDatabase &db = fixture.database();
    QVERIFY(AddMenu(db, QStringLiteral("01"), QStringLiteral("科室管理")));
    QVERIFY(AddItems(db, QStringLiteral("01"), 31));
    // Both hidden codes lie among the first 30 rows. The main page therefore shows 28 tiles, and
    // "0131", being row 31, does not move up to fill the room.
    QVERIFY(db.exec(QStringLiteral("UPDATE Emr_SecondMenu SET visible = 0 WHERE secondmenuid IN ('0103', '0107')")));
    // Its menu is "1", not "01". Were the ids compared as numbers, this item would turn up as the
    // thirtieth tile after the click below.
    QVERIFY(AddItem(db, QStringLiteral("0201"), QStringLiteral("1"), QStringLiteral("别的菜单")));
    Tfrm_KeystaffMain main;
    QStringList expected = codes("01", 1, 30);
    expected.removeAll(QStringLiteral("0103"));
    expected.removeAll(QStringLiteral("0107"));
    QCOMPARE(shownCodes(main), expected);
    button(main, 0)->click();
    // Within a menu the hidden rows are left out before the count of 30 applies, so "0131" is
    // shown here: 31 items less 2 give 29 tiles.
    QStringList inMenu = codes("01", 1, 31);
    inMenu.removeAll(QStringLiteral("0103"));
    inMenu.removeAll(QStringLiteral("0107"));
    QCOMPARE(shownCodes(main), inMenu.mid(0, 30));
}

// A first-level id that is no whole number from 1 to 7, or one whose pictures are missing, gives a
// button showing the menu's name, placed and working as any other.
void TestKeystaffMain::firstMenuButtons()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    TestDatabase &db = fixture.database();
    QDir(fixture.database().folder()).mkpath(QStringLiteral("data"));
    // The folder is set before PictureFile is asked for a path and before the window looks for its
    // pictures, so that both use the test's own folder.
    ProgramFolder::setPath(fixture.database().folder());
    QImage picture(137, 45, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // All three states are written, and for number 2 alone. Menu "02" is thus the one that can
    // find its pictures.
    for (const char *state : {"normal", "down", "up"})
        QVERIFY(picture.save(Tfrm_KeystaffMain::PictureFile(2, QString::fromLatin1(state)), "BMP"));
    // The four ids cover the cases: "01" is in range but has no pictures, "02" has them, "8" is
    // out of range and "A1" is no number.
    QVERIFY(AddMenu(db, QStringLiteral("01"), QStringLiteral("科室管理")));
    QVERIFY(AddMenu(db, QStringLiteral("02"), QStringLiteral("权限管理")));
    QVERIFY(AddMenu(db, QStringLiteral("8"), QStringLiteral("第八")));
    QVERIFY(AddMenu(db, QStringLiteral("A1"), QStringLiteral("字母")));
    QVERIFY(AddItem(db, QStringLiteral("A101"), QStringLiteral("A1"), QStringLiteral("字母项")));
    Tfrm_KeystaffMain main;
    QCOMPARE(int(main.FirstMenuButtons().size()), 4);
    const QStringList names{QStringLiteral("科室管理"), QStringLiteral("权限管理"), QStringLiteral("第八"),
                            QStringLiteral("字母")};
    for (int k = 0; k < 4; ++k) {
        // The buttons stand below one another without gaps: the fourth, k = 3, begins at y = 135.
        // Having pictures must change neither the place nor the text.
        QCOMPARE(button(main, k)->geometry(), QRect(0, 45 * k, 137, 45));
        QCOMPARE(button(main, k)->text(), names[k]);
        QCOMPARE(button(main, k)->HasPictures(), k == 1);
    }
    // An id that is no number still finds its items, since they are matched by the id's text.
    button(main, 3)->click();
    QCOMPARE(shownCodes(main), QStringList{QStringLiteral("A101")});
    QCOMPARE(main.lbl1->text(), QStringLiteral("当前目录为：字母"));
    // Menu "8" has no items, so the tile of "A1" has to go, and the selection has to move over
    // from the button clicked before.
    button(main, 2)->click();
    QCOMPARE(shownCodes(main), QStringList());
    QVERIFY(main.FirstMenuButtons().at(2).selected);
    QVERIFY(!main.FirstMenuButtons().at(3).selected);
}

// A tile's icon is its row's picture; a value that is no picture leaves the tile without one.
void TestKeystaffMain::icons()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    TestDatabase &db = fixture.database();
    QVERIFY(AddMenu(db, QStringLiteral("01"), QStringLiteral("科室管理")));
    // Three cases side by side: a readable picture, bytes that begin like a BMP file but cannot be
    // decoded, and no picture at all.
    QVERIFY(AddItem(db, QStringLiteral("0101"), QStringLiteral("01"), QStringLiteral("有图"), true, BmpIcon(48)));
    QVERIFY(AddItem(db, QStringLiteral("0102"), QStringLiteral("01"), QStringLiteral("坏图"), true,
                    QByteArray("BM not a picture")));
    QVERIFY(AddItem(db, QStringLiteral("0103"), QStringLiteral("01"), QStringLiteral("无图")));
    Tfrm_KeystaffMain main;
    QCOMPARE(shownCodes(main), codes("01", 1, 3));
    const auto &tiles = main.Tiles();
    // The picture is shown in its own size of 48 by 48, not scaled.
    QCOMPARE(tiles[0].icon->pixmap().size(), QSize(48, 48));
    QVERIFY(tiles[1].icon->pixmap().isNull());
    QVERIFY(tiles[2].icon->pixmap().isNull());
    QCOMPARE(tiles[0].name->text(), QStringLiteral("有图"));
    QCOMPARE(tiles[0].info->text(), QStringLiteral("有图的说明"));
    QVERIFY(tiles[0].name->font().bold());
}

void TestKeystaffMain::hoverBeforeClick()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    TestDatabase &db = fixture.database();
    QVERIFY(AddMenu(db, QStringLiteral("03"), QStringLiteral("模板管理")));
    QVERIFY(AddItem(db, QStringLiteral("0301"), QStringLiteral("03"), QStringLiteral("基本模板管理")));
    QVERIFY(AddItem(db, QStringLiteral("0302"), QStringLiteral("03"), QStringLiteral("子模板设计")));
    Tfrm_KeystaffMain main;
    const auto &tiles = main.Tiles();
    // The events are sent straight to the overlay, so no mouse pointer and no shown window are
    // needed. They are bare QEvents that carry nothing but their type.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(tiles[0].overlay, &enter);
    // No menu has been clicked yet, so the path begins with "主界面"; after the click below it begins
    // with the menu's name.
    QCOMPARE(main.lbl1->text(), QStringLiteral("当前目录为：主界面\\基本模板管理"));
    QVERIFY(!tiles[0].background->pixmap().isNull());
    QCOMPARE(tiles[0].background->pixmap().size(), QSize(4, 56));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tiles[0].overlay, &leave);
    QVERIFY(tiles[0].background->pixmap().isNull());
    // Sent events work on a hidden window, but the simulated mouse click further down needs one
    // that is on the screen.
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    button(main, 0)->click();
    QCoreApplication::sendEvent(main.Tiles()[1].overlay, &enter);
    QCOMPARE(main.lbl1->text(), QStringLiteral("当前目录为：模板管理\\子模板设计"));
    // A click on a tile clears every hover strip.
    QTest::mouseClick(main.Tiles()[1].overlay, Qt::LeftButton);
    QVERIFY(main.Tiles()[1].background->pixmap().isNull());
}

// Title, status texts, the top band, the about box and the menu editor's key.
void TestKeystaffMain::frame()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    // Name and department are set before the window is built, because the status text is checked
    // with no refresh in between.
    fixture.module().Person->Name = QStringLiteral("张三");
    fixture.module().Person->DeptName = QStringLiteral("内科");
    Tfrm_KeystaffMain main;
    QCOMPARE(main.windowTitle(), QStringLiteral("系统管理工作站") + fixture.module().Version);
    // The state is already set before show(), so the window opens maximized.
    QVERIFY(main.windowState() & Qt::WindowMaximized);
    QCOMPARE(main.font().pixelSize(), 13);
    QCOMPARE(main.RzStatusPanel->text(), QStringLiteral("工作人员:张三  工作科室:内科"));
    QCOMPARE(main.RzStatusPanel1->text(), QStringLiteral("系统时间:"));
    QVERIFY(!main.RzClockStatus1->text().isEmpty());
    QCOMPARE(main.bu_syzn->text(), QStringLiteral("使用指南"));
    QCOMPARE(main.bu_gyxt->text(), QStringLiteral("关于系统"));
    QCOMPARE(main.bu_tcxt->text(), QStringLiteral("退出系统"));
    QCOMPARE(main.pnl1->width(), 137);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // This has to follow show(): before it every child counts as not visible and the check would
    // prove nothing.
    QVERIFY(!main.btn1->isVisible());

    QString about;
    // The watch is set before the click because the box is dealt with while the click runs. The
    // lambda copies the version text out and then closes the box by its button, so the text can be
    // compared afterwards.
    auto aboutWatch = whenShown(QStringLiteral("fm_about"), [&](QWidget *box) {
        about = box->findChild<QLabel *>(QStringLiteral("lblver"))->text();
        auto *ok = box->findChild<QPushButton *>(QStringLiteral("suiButton1"));
        QVERIFY(ok->isDefault());
        QCOMPARE(box->windowTitle(), QStringLiteral("关于系统"));
        ok->click();
    });
    main.bu_gyxt->click();
    QCOMPARE(about, QStringLiteral("系统管理工作站版本：") + fixture.module().Version);

    bool editor = false;
    // The flag records that the editor was opened at all. Rejecting the dialog closes it again and
    // lets the key click return.
    auto editorWatch = whenShown(QStringLiteral("fm_menuset"), [&](QWidget *form) {
        editor = true;
        static_cast<QDialog *>(form)->reject();
    });
    // A key combination takes effect in the active window, so the test waits for activation and
    // not merely for exposure.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(editor);

    // No manual in the program folder: nothing happens, no message.
    main.bu_syzn->click();
    QCOMPARE(fixture.messages().count(), 0);
    main.bu_tcxt->click();
    QVERIFY(!main.isVisible());
}

void TestKeystaffMain::fitsTheSmallScreen_data()
{
    // Supplies the "screen" column, a QSize, that the test fetches.
    AddScreenRows();
}

// On the smallest screen the suite runs on the window fits with every menu button, tile, band and
// status caption whole.
void TestKeystaffMain::fitsTheSmallScreen()
{
    QFETCH(QSize, screen);
    // The rows vary by screen and not by backend, so the first backend serves for all of them.
    ProgramFixture fixture(TestDatabase::backendNames().first(), QStringLiteral("admindesk"), ProgramFixture::NoSkin,
                           MessageButton::Ok);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    fixture.module().Person->Name = QStringLiteral("欧阳明远");
    fixture.module().Person->DeptName = QStringLiteral("心血管内科");
    // Seven menus, "01" to "07", are as many as the ids with pictures allow. At 45 pixels each the
    // buttons take a height of 315.
    for (int m = 1; m <= 7; ++m) {
        const QString id = QStringLiteral("0%1").arg(m);
        QVERIFY(AddMenu(fixture.database(), id, QStringLiteral("系统维护管理")));
    }
    // Thirty items fill all the tiles, with names of eight characters to try the width of the
    // captions.
    for (int n = 1; n <= 30; ++n)
        QVERIFY(AddItem(fixture.database(), QStringLiteral("01%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("01"),
                        QStringLiteral("病历模板分类维护")));
    Tfrm_KeystaffMain main;
    QVERIFY(ShowOnScreen(main, screen));
    // The click comes after the window has its size, so it is the two-column page that is
    // measured.
    button(main, 0)->click();
    // An empty text means that everything fits; otherwise it is printed as the reason for the
    // failure.
    const QString faults = FitFaults(main);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

QTEST_MAIN(TestKeystaffMain)
#include "test_keystaffmain.moc"

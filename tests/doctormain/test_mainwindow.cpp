/*
 * Checks the main window around the record tree: the patient panel, the tool bar, the question on
 * closing, the guards of the record commands, merging, and the layout. Tests that need patients
 * and records work on a RecordWorld, the others on a bare ProgramFixture with the first back end;
 * both collect the message boxes, so a test can compare their texts and captions. The window takes
 * its state from the shared DMod, which a test therefore sets before it builds the window, sends a
 * signal or triggers the command in question. Dialogs that would block are handled by callbacks
 * set up before the command that opens them.
 */
#include "doctordesk/mainwindow/Frm_main.h"
#include "frame/sidepaneltab.h"
#include "doctordesk/merge/Frm_combinebl.h"

#include "tests/doctormain/doctorrows.h"
#include "tests/recordeditor/recordfixture.h"
#include "tests/support/captionfit.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "editor/record/Frm_Edit.h"
#include "patients/Frm_BrList.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// Some tests loop over the back ends through their _data slot. The tests without a back-end column
// pick the first back end themselves when they build their fixture.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void ageText_data();
    void ageText();
    void panelFollowsPatient_data() { TestDatabase::addBackendRows(); }
    void panelFollowsPatient();
    void toolBarBySwitchAndBackEnd_data();
    void toolBarBySwitchAndBackEnd();
    void closeAsksWhileRecordOpen_data();
    void closeAsksWhileRecordOpen();
    void recordCommandsGuarded_data() { TestDatabase::addBackendRows(); }
    void recordCommandsGuarded();
    void newRecordGuarded_data() { TestDatabase::addBackendRows(); }
    void newRecordGuarded();
    void mergeCommand_data();
    void mergeCommand();
    void recordListPanel();
    void fitsTheSmallScreen_data();
    void fitsTheSmallScreen();
    void menuButtonsComeUp();
};

namespace {

const QString kPatient = RecordWorld::Patient;

// Column 0 of the panel holds the captions and column 1 the values. A row without an item reads as
// empty text, so an expected "" is met by a blank cell and by a missing one.
QString cell(Tfm_main &main, int row)
{
    QTableWidgetItem *item = main.advstrngrd1->item(row, 1);
    return item ? item->text() : QString();
}

} // namespace

void TestMainWindow::ageText_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QVariant>("zhage");
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("shown");
    for (const QString &b : TestDatabase::backendNames()) {
        // Prefixes the case with the back end's name and already fills the backend column; the
        // caller streams the other five values.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("age text wins") << QVariant(QStringLiteral("5岁3月")) << 40 << 0 << 0 << "5岁3月";
        // From one year on only the years show: 40 years, 2 months and 3 days give 40岁.
        row("years") << QVariant() << 40 << 2 << 3 << "40岁";
        row("months and days") << QVariant() << 0 << 3 << 12 << "3月12天";
        row("days only") << QVariant(QString()) << 0 << 0 << 9 << "9天";
        row("none") << QVariant() << 0 << 0 << 0 << "";
    }
}

// The stored age text comes first; without it the age is put together from the three numbers, and
// parts that are 0 are left out.
void TestMainWindow::ageText()
{
    QFETCH(QVariant, zhage);
    QFETCH(int, years);
    QFETCH(int, months);
    QFETCH(int, days);
    QFETCH(QString, shown);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // An invalid QVariant carries no type, so a null of type QString is bound in its place to
    // clear the field.
    QVERIFY(DoctorRows::setPatientField(w, kPatient, 1, QStringLiteral("ZHAGE"),
                                        zhage.isValid() ? zhage : QVariant(QMetaType::fromType<QString>())));
    QVERIFY(DoctorRows::setPatientField(w, kPatient, 1, QStringLiteral("NianLing_Sui"), years));
    QVERIFY(DoctorRows::setPatientField(w, kPatient, 1, QStringLiteral("NianLing_Yue"), months));
    QVERIFY(DoctorRows::setPatientField(w, kPatient, 1, QStringLiteral("NianLing_Tian"), days));
    Tfm_main main;
    w.choose(kPatient, 1);
    main.ShowPatientInfo();
    QCOMPARE(main.advstrngrd1->item(1, 0)->text(), QStringLiteral("年         龄:"));
    QCOMPARE(cell(main, 1), shown);
}

void TestMainWindow::panelFollowsPatient()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // DateTimeValue() of the connected database turns the time into the form its back end stores,
    // so the same test works on each of them.
    QVERIFY(DoctorRows::setPatientField(w, kPatient, 1, QStringLiteral("RuYuanDate"),
                                        w.fixture().db().DateTimeValue(QDateTime(QDate(2026, 3, 4), QTime(8, 9, 10)))));
    QVERIFY(DoctorRows::setPatientField(w, kPatient, 1, QStringLiteral("ChuangHao"), QStringLiteral("12")));
    QVERIFY(DoctorRows::setPatientField(w, kPatient, 1, QStringLiteral("RuYuanZhenDuan"), QStringLiteral("肺炎")));
    Tfm_main main;
    // The window starts without a patient: no panel.
    QVERIFY(DMod->ZhuYuanNo.isEmpty());
    QVERIFY(main.spnl1->isHidden());
    QCOMPARE(main.RzStatusPane1->text(), QStringLiteral("工作人员:王医生  工作科室:内科"));
    w.choose(kPatient, 1);
    DMod->PeopleName = QStringLiteral("张三");
    // The signal is sent by hand, without working the patient list. DMod already holds the new
    // patient here, because the window's reaction reads it from there.
    emit main.BrList->patientChanged();
    QVERIFY(!main.spnl1->isHidden());
    QCOMPARE(cell(main, 0), QStringLiteral("张三"));
    QCOMPARE(cell(main, 3), kPatient);
    QCOMPARE(cell(main, 6), QStringLiteral("12"));
    // Stored as 08:09:10; the panel shows the time down to the minute.
    QCOMPARE(cell(main, 7), QStringLiteral("2026-03-04 08:09"));
    QCOMPARE(cell(main, 8), QStringLiteral("肺炎"));
    QCOMPARE(cell(main, 9), QStringLiteral("1"));
    QCOMPARE(main.TreeView1->topLevelItem(0)->text(0), QStringLiteral("张三"));
    // Cleared before the signal, so that the window finds no patient when it brings its panel and
    // tree up to date.
    DMod->ZhuYuanNo.clear();
    emit main.BrList->patientCleared();
    QCOMPARE(main.TreeView1->topLevelItemCount(), 0);
    QVERIFY(main.spnl1->isHidden());
}

void TestMainWindow::toolBarBySwitchAndBackEnd_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("row");
    QTest::addColumn<bool>("his");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s switches on", qPrintable(b)) << b << true << false;
        QTest::addRow("%s no row", qPrintable(b)) << b << false << false;
        QTest::addRow("%s HIS interface on", qPrintable(b)) << b << true << true;
    }
}

// Three things decide what shows: the row in EMR_ModuleSet, the HIS interface and the back end.
// They are varied apart, so each check depends on just one of them.
void TestMainWindow::toolBarBySwitchAndBackEnd()
{
    QFETCH(QString, backend);
    QFETCH(bool, row);
    QFETCH(bool, his);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    DMod->HisInterface = his;
    // Without the row the four buttons below stay hidden; a missing setting counts as switched
    // off. It has to go before the window is built.
    if (!row)
        QVERIFY(w.exec(QStringLiteral("delete from EMR_ModuleSet")));
    Tfm_main main;
    // isVisible() of a button is false as long as its window is not shown, so without this the
    // checks for visible buttons would fail.
    main.show();
    for (QToolButton *button : {main.btn_yz, main.btn_gztx, main.btn_zmb, main.btn_xtgl})
        QVERIFY2(button->isVisible() == row, qPrintable(button->objectName()));
    // Without the HIS interface the department refresh has nothing to do.
    QCOMPARE(main.btn_brlb->isVisible(), his);
    QVERIFY(main.btn_ckbg->isVisible());
    QVERIFY(main.btn_mbgl->isVisible());
    QVERIFY(main.btn_Close->isVisible());
    const bool localFile = backend == QLatin1String("sqlite");
    // These commands are there on SQLite only; on the other back ends they have to be hidden.
    QCOMPARE(main.btn_emrinfo->isVisible(), localFile);
    for (QAction *item : {main.N7, main.N9, main.N12, main.N5})
        QVERIFY2(item->isVisible() == localFile, qPrintable(item->objectName()));
    QVERIFY(!main.N4->isVisible());
    for (QAction *item : {main.N15, main.N3, main.mniN5})
        QVERIFY(item->isVisible());
}

void TestMainWindow::closeAsksWhileRecordOpen_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    QTest::newRow("nothing open") << false << int(MessageButton::No) << 0 << true;
    QTest::newRow("open, yes") << true << int(MessageButton::Yes) << 1 << true;
    QTest::newRow("open, no") << true << int(MessageButton::No) << 1 << false;
}

void TestMainWindow::closeAsksWhileRecordOpen()
{
    QFETCH(bool, open);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(bool, closed);
    // The fixture answers the message boxes with the given button, so the click on btn_Close below
    // returns without a user.
    ProgramFixture f(TestDatabase::backendNames().first(), QStringLiteral("doctordesk"), ProgramFixture::NoSkin,
                     MessageButton(answer));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_main main;
    main.show();
    DMod->RecordOpen = open;
    main.btn_Close->click();
    QCOMPARE(f.messages().count(), questions);
    if (questions)
        QCOMPARE(f.messages().texts().first(), QStringLiteral("病例是否已保存?"));
    QCOMPARE(main.isVisible(), !closed);
    // A dialog that was never finished still has the result 0, which is Rejected; so the refused
    // close is told from the one that went through by the result as well as by visibility.
    QCOMPARE(main.result(), closed ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

// First the wrong kind of node, which the commands ignore without a word, then the right node with
// the wrong doctor, which they refuse with a message.
void TestMainWindow::recordCommandsGuarded()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(DoctorRows::addItem(w, 101, QStringLiteral("病程记录")));
    QVERIFY(DoctorRows::addItem(w, 102, QStringLiteral("入院记录")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 1, 101, QStringLiteral("病程一"), RecordWorld::stream(QStringLiteral("一"))));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 3, 101, QStringLiteral("病程二"), RecordWorld::stream(QStringLiteral("二"))));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 2, 102, QStringLiteral("入院"), RecordWorld::stream(QStringLiteral("三"))));
    Tfm_main main;
    w.choose(kPatient, 1);
    DMod->PeopleName = QStringLiteral("张三");
    main.BuildRecordTree();
    // Takes the first node with this text and needs it to exist: first() on an empty list is not
    // allowed.
    auto select = [&](const QString &text) {
        main.TreeView1->setCurrentItem(main.TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).first());
    };
    // The single node of a one-record item, the folder and the patient are no record nodes here.
    for (const QString &node : {QStringLiteral("入院记录"), QStringLiteral("病程记录"), QStringLiteral("张三")}) {
        select(node);
        main.N13->trigger();
        main.N6->trigger();
        QVERIFY2(main.Frame->TabList().isEmpty(), qPrintable(node));
    }
    QCOMPARE(w.fixture().messages().count(), 0);
    // Another doctor may not continue a record of the patient.
    QVERIFY(w.fixture().addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("pw"))));
    // Signing in changes the current doctor under the open window, so the commands have to look up
    // the user when they are triggered.
    w.signIn(QStringLiteral("2001"), QStringLiteral("李医生"));
    select(QStringLiteral("病程二"));
    main.N13->trigger();
    main.N14->trigger();
    // One refusal for each of the two commands, and none from the loop above, whose messages would
    // stand first in this list.
    QCOMPARE(w.fixture().messages().texts(),
             (QStringList{QStringLiteral("对不起你没有修改权限！"), QStringLiteral("对不起你没有修改权限！")}));
    QCOMPARE(w.fixture().messages().captions().first(), QStringLiteral("提示："));
    QVERIFY(main.Frame->TabList().isEmpty());
}

// One window is used for both guards, so the button has to judge the patient anew at each click:
// none at first, an archived one after choose().
void TestMainWindow::newRecordGuarded()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_main main;
    main.suiImageButton6->click();
    QCOMPARE(w.fixture().messages().texts(), QStringList{QStringLiteral("请先选择病人！")});
    w.choose(kPatient, 1, true);
    main.suiImageButton6->click();
    QCOMPARE(w.fixture().messages().texts().last(), QStringLiteral("患者已归档,不能增加新病历！"));
    QCOMPARE(w.fixture().messages().captions().last(), QStringLiteral("错误："));
}

// One chosen record is just below the least that can be merged, two are just enough.
void TestMainWindow::mergeCommand_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("chosen");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s one", qPrintable(b)) << b << 1;
        QTest::addRow("%s two", qPrintable(b)) << b << 2;
    }
}

void TestMainWindow::mergeCommand()
{
    QFETCH(int, chosen);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(DoctorRows::addItem(w, 101, QStringLiteral("病程记录")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 1, 101, QStringLiteral("病程一"), RecordWorld::stream(QStringLiteral("第一段"))));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 3, 101, QStringLiteral("病程二"), RecordWorld::stream(QStringLiteral("第二段"))));
    Tfm_main main;
    w.choose(kPatient, 1);
    main.BuildRecordTree();
    main.TreeView1->setCurrentItem(main.TreeView1->findItems(QStringLiteral("病程二"), Qt::MatchExactly | Qt::MatchRecursive).first());
    // Runs while N14->trigger() is still waiting on the dialog. The values are captured by copy,
    // so the callback does not depend on local variables by reference.
    auto watch = whenShown(QStringLiteral("fm_combinebl"), [=](QWidget *window) {
        auto *dialog = static_cast<Tfm_combinebl *>(window);
        // The later record first.
        for (int i = 0; i < chosen; ++i) {
            dialog->ListBox1->clearSelection();
            // The last row is looked up anew in each pass. With two records in the list, the
            // second pass gets the other one only because the first has left ListBox1 by then.
            dialog->ListBox1->item(dialog->ListBox1->count() - 1)->setSelected(true);
            dialog->suiButton1->click();
        }
        dialog->suiButton3->click();
    });
    main.N14->trigger();
    if (chosen < 2) {
        // The refusal must leave nothing behind: one message and no open tab.
        QCOMPARE(w.fixture().messages().texts(), QStringList{QStringLiteral("请添加两个或两个以上病历进行合并！")});
        QVERIFY(main.Frame->TabList().isEmpty());
        return;
    }
    QCOMPARE(w.fixture().messages().count(), 0);
    QCOMPARE(main.Frame->TabList().size(), 1);
    // The merged text opens as a record with its own name but keeps item 101, the item of the
    // records it was made from.
    QCOMPARE(main.Frame->TabList().first()->RecordName, QStringLiteral("合并"));
    QCOMPARE(main.Frame->TabList().first()->BusinessItemNo, QStringLiteral("101"));
    QCOMPARE(main.nb_main->currentIndex(), 1);
}

// Hiding and locking go together: a hidden list is unlocked and a shown one locked, and
// RecordListOut() has to restore both after RecordListIn().
void TestMainWindow::recordListPanel()
{
    ProgramFixture f(TestDatabase::backendNames().first(), QStringLiteral("doctordesk"), ProgramFixture::NoSkin,
                     MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_main main;
    main.show();
    // The window starts with the list locked open.
    QVERIFY(main.TreeView1->isVisible());
    QVERIFY(main.AdvToolPanelTab2->isLocked());
    main.RecordListIn();
    QVERIFY(!main.TreeView1->isVisible());
    QVERIFY(!main.AdvToolPanelTab2->isLocked());
    main.RecordListOut();
    QVERIFY(main.TreeView1->isVisible());
    QVERIFY(main.AdvToolPanelTab2->isLocked());
}

void TestMainWindow::fitsTheSmallScreen_data()
{
    AddScreenRows();
}

// On the smallest screen the suite runs on the window fits, and every caption of its buttons and
// labels shows whole, the longer captions of the patient actions included; the count of patients
// moves nothing on its row.
void TestMainWindow::fitsTheSmallScreen()
{
    QFETCH(QSize, screen);
    ProgramFixture f(TestDatabase::backendNames().first(), QStringLiteral("doctordesk"), ProgramFixture::NoSkin,
                     MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_main main;
    QVERIFY(ShowOnScreen(main, screen));
    auto *list = main.findChild<Tfm_BrList *>();
    QVERIFY(list);
    for (const char *name : {"suiImageButton3", "btn_GuiDan"}) {
        // The captions are set after the window was shown, so the longer texts have to fit into a
        // layout already made for the screen.
        auto *b = list->findChild<QPushButton *>(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(name) == QLatin1String("btn_GuiDan") ? QStringLiteral("患者反归档")
                                                                              : QStringLiteral("病人反出院"));
    }
    // The text lists what does not fit and is empty when all is well, so a failure names the
    // widgets itself.
    const QString faults = FitFaults(main);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));

    auto *count = list->findChild<QLabel *>(QStringLiteral("Label11"));
    auto *run = list->findChild<QPushButton *>(QStringLiteral("suiImageButton6"));
    QVERIFY(count && run);
    // Measured in the window's coordinates, so that a shift of a widget around the button is
    // noticed as well.
    const int before = run->mapTo(&main, QPoint(0, 0)).x();
    count->setText(QStringLiteral("12345人"));
    // Setting the text only queues the new layout; without handling the events the button would
    // still be at its old place and the compare would prove nothing.
    QApplication::processEvents();
    QCOMPARE(run->mapTo(&main, QPoint(0, 0)).x(), before);
}

// A window chosen from a tool-bar menu opens once the menu has closed: its button is up again by
// then, not held down under the window.
void TestMainWindow::menuButtonsComeUp()
{
    ProgramFixture f(TestDatabase::backendNames().first(), QStringLiteral("doctordesk"), ProgramFixture::NoSkin,
                     MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Tfm_main main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *button = main.findChild<QToolButton *>(QStringLiteral("btn_zsk"));
    QVERIFY(button && button->menu());
    QMenu *menu = button->menu();
    bool opened = false;
    // Starts as true, so that the test can't pass unless the callback has really looked at the
    // button and the menu.
    bool downMeanwhile = true;
    auto watch = whenShown(QStringLiteral("fm_ICD10"), [&](QWidget *window) {
        opened = true;
        downMeanwhile = button->isDown() || menu->isVisible();
        // Closes the window at once; its own event loop would otherwise keep the test waiting.
        static_cast<QDialog *>(window)->reject();
    });
    // Queued before the click, because an open menu holds the click in an event loop of its own
    // until an entry is chosen. The timer fires in that loop, marks the entry and presses Return.
    QTimer::singleShot(0, menu, [menu, &main] {
        menu->setActiveAction(main.N331);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // The window may open only after the click has returned, since it waits for the menu to close;
    // so the test keeps the event loop running until then.
    QTRY_VERIFY(opened);
    QVERIFY(!downMeanwhile);
    QVERIFY(!button->isDown());
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

/*
 * Works the main window through its buttons, signals and pages and reads the result back from the
 * tree, the panel, the editor and the database. A patient change takes two steps: w.choose names
 * the current patient, then the list's patientChanged signal makes the window follow, dropping the
 * previous patient's record and chart. Building the window forgets the current patient, so the
 * choice comes after construction. Tests that need just a part of this call BuildRecordTree or
 * ShowPatientInfo directly, and the barcode test sends its patient through a message channel.
 * Dialogs that would wait for a user are answered by recorders or by whenShown timers.
 */
#include "warddesk/mainwindow/Frm_main.h"

#include "tests/wardmain/wardrows.h"
#include "tests/support/captionfit.h"

#include "chart/Frm_twd.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "frame/windowmessages.h"
#include "pageeditor/pageeditor.h"
#include "patients/Frm_BrList.h"
#include "patients/cardpictures.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// warddesk's main window on both back ends: the frame, the current patient's change by list, barcode
// and its effect on the editor and the chart, the patient panel, the tool bar's record commands.
class TestWardPatient : public QObject {
    Q_OBJECT
private slots:
    void frame_data() { TestDatabase::addBackendRows(); }
    void frame();
    void unsavedRecordOnChange_data();
    void unsavedRecordOnChange();
    void chartOfAnotherPatient_data() { TestDatabase::addBackendRows(); }
    void chartOfAnotherPatient();
    void barcode_data();
    void barcode();
    void panel_data();
    void panel();
    void newRecordRefused_data();
    void newRecordRefused();
    void templateManagementRight_data();
    void templateManagementRight();
    void editorSignals_data() { TestDatabase::addBackendRows(); }
    void editorSignals();
    void backToList_data();
    void backToList();
    void closeWithUnsavedRecord_data();
    void closeWithUnsavedRecord();
    void fitsTheSmallScreen_data();
    void fitsTheSmallScreen();
};

namespace {

// The world brings this patient with it, at stay 1; the second one exists only where a test adds
// it with addPatient.
const QString kA = NursingWorld::Patient;
const QString kB = QStringLiteral("Z300");
constexpr int kTemplate = 70;

// Reads the value column of the patient panel, as column 0 holds the captions. A cell without an
// item reads as an empty string, so a row never filled and a row filled with nothing compare
// alike.
QString cell(Tfm_main &main, int row)
{
    QTableWidgetItem *item = main.AdvStringGrid1->item(row, 1);
    return item ? item->text() : QString();
}

// Inserting through the page editor leaves the record modified, and the tests of patient change
// and closing rely on that to make the save question appear.
void typeSomething(Tfm_Edt_Bl &editor)
{
    editor.Editor()->setCaret(0, 0);
    editor.Editor()->insertText(QStringLiteral("体温正常"));
}

// Encodes a plain red picture in memory. JPEG is lossy, so panel() checks the red channel against
// a threshold and not an exact colour.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return data;
}

} // namespace

void TestWardPatient::frame()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // A patient is chosen before the window exists on purpose: the empty number checked after
    // construction shows that the window let go of it.
    w.choose(kA, 1);
    // Set before the window is built, because the title ends with it.
    DMod->Version = QStringLiteral("5.9.4");
    Tfm_main main;
    // The window starts without a patient and without its panel.
    QVERIFY(DMod->ZhuYuanNo.isEmpty());
    QCOMPARE(main.windowTitle(), QStringLiteral("住院护士工作站5.9.4"));
    QCOMPARE(main.RzStatusPane1->text(), QStringLiteral("工作人员:李护士  工作科室:内科"));
    // The rest of the text is the running time, so only the prefix can be compared.
    QVERIFY(main.RzStatusPane2->text().startsWith(QStringLiteral("系统时间:")));
    QVERIFY(main.Panel2->isHidden());
    QVERIFY(main.spnl1->isHidden());
    QCOMPARE(main.AdvStringGrid1->rowCount(), 10);
    QCOMPARE(main.AdvStringGrid1->columnCount(), 2);
    QCOMPARE(main.AdvStringGrid1->item(0, 0)->text(), QStringLiteral("姓         名:"));
    QCOMPARE(main.AdvStringGrid1->item(3, 0)->text(), QStringLiteral("住  院   号:"));
    QCOMPARE(main.AdvStringGrid1->item(9, 0)->text(), QStringLiteral("入院次数:"));
    const QStringList captions{"返回病人列表", "体温单", "新建护理记录", "模板管理", "工作提醒", "退出"};
    // Runs parallel to the captions above: the button at each index must carry the caption at the
    // same index, so the two lists have to change together.
    const QList<QPushButton *> buttons{main.RzBmpButton1, main.RzBmpButton2, main.RzBmpButton3,
                                       main.RzBmpButton8, main.RzBmpButton5, main.RzBmpButton7};
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons.at(i)->text(), captions.at(i));
        QVERIFY(!buttons.at(i)->icon().isNull());
    }
    QCOMPARE(main.nb_main->count(), 3);
    QCOMPARE(main.nb_main->widget(0)->findChild<Tfm_BrList *>(), main.BrList);
    QCOMPARE(main.nb_main->widget(1)->findChild<Tfm_Edt_Bl *>(), main.Editor);
    // The first choice was lost when the window was built, so the patient is chosen again.
    w.choose(kA, 1);
    emit main.BrList->patientChanged();
    // The window is not shown yet, so isVisible() would be false whatever the panel does;
    // isHidden() tells the panel's own state.
    QVERIFY(!main.Panel2->isHidden());
    QCOMPARE(cell(main, 3), kA);
    QCOMPARE(main.Label6->text(), kA);
    // "退出" closes the window and forgets the patient.
    main.show();
    // The editor holds no typed record at this point, so the window closes without a question.
    main.RzBmpButton7->click();
    QVERIFY(!main.isVisible());
    QCOMPARE(main.result(), int(QDialog::Accepted));
    QVERIFY(DMod->ZhuYuanNo.isEmpty());
}

void TestWardPatient::unsavedRecordOnChange_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("save");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s yes", qPrintable(b)) << b << true;
        QTest::addRow("%s no", qPrintable(b)) << b << false;
    }
}

void TestWardPatient::unsavedRecordOnChange()
{
    QFETCH(bool, save);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item));
    QVERIFY(w.addPatient(kB, 1));
    MessageRecorder answers(save ? MessageButton::Yes : MessageButton::No);
    Tfm_main main;
    w.choose(kA, 1);
    emit main.BrList->patientChanged();
    // The record is started while the first patient is current, so it belongs to that patient from
    // here on.
    main.Editor->NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    main.nb_main->setCurrentIndex(Tfm_main::EditorPage);
    typeSomething(*main.Editor);
    // By the time the question is asked, the second patient is already the current one. A save
    // must therefore file the record under the patient it was started for, which the two counts
    // below tell apart.
    w.choose(kB, 1);
    emit main.BrList->patientChanged();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("当前病历没有保存，是否保存?")});
    const QString stored = QStringLiteral("select count(*) from EMR_NURSEHULI where zyh = :zyh");
    QCOMPARE(w.count(stored, {{QStringLiteral(":zyh"), kA}}), save ? 1 : 0);
    QCOMPARE(w.count(stored, {{QStringLiteral(":zyh"), kB}}), 0);
    // The editor holds nothing of A; B's tree shows no record of A.
    QVERIFY(!main.Editor->HasRecord());
    QVERIFY(!main.Editor->IsModified());
    QVERIFY(NursingWorld::shown(*main.Editor->Editor()).isEmpty());
    // The test had moved to the editor page, so this shows that the change itself leads back to
    // the list.
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::ListPage));
    // The top node is there but has no children, because the second patient has no records.
    QCOMPARE(main.TreeView1->topLevelItem(0)->childCount(), 0);
    // Nothing left to ask on the next change.
    w.choose(kA, 1);
    emit main.BrList->patientChanged();
    // The recorder has been running since the first change, so a count still at 1 means the second
    // change asked nothing.
    QCOMPARE(answers.count(), 1);
}

void TestWardPatient::chartOfAnotherPatient()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(kB, 1));
    // The two patients get different numbers of days so that their charts can be told apart: three
    // days give one entry in cb_Zhoushu, eight give two.
    QVERIFY(WardRows::addDays(w, kA, 1, 3));
    QVERIFY(WardRows::addDays(w, kB, 1, 8));
    Tfm_main main;
    w.choose(kA, 1);
    emit main.BrList->patientChanged();
    main.RzBmpButton2->click();
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::ChartPage));
    QVERIFY(main.Chart());
    QCOMPARE(main.Chart()->cb_Zhoushu->count(), 1);
    // The same admission keeps its window.
    Tfm_twd *first = main.Chart();
    // A second click for the same patient must return the existing chart, not build another.
    main.RzBmpButton2->click();
    QCOMPARE(main.Chart(), first);
    w.choose(kB, 1);
    emit main.BrList->patientChanged();
    // The absence of a chart is checked before the next click. Comparing pointers afterwards would
    // prove less, since a new window may be given the address of the deleted one.
    QVERIFY(!main.Chart());
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::ListPage));
    main.RzBmpButton2->click();
    QVERIFY(main.Chart());
    QCOMPARE(main.Chart()->cb_Zhoushu->count(), 2);
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::ChartPage));
}

void TestWardPatient::barcode_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("zyh");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("archived");
    for (const QString &b : TestDatabase::backendNames()) {
        // Names the row after the back end and the case and fills the first column; the caller
        // adds the four others in order.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("known") << "BC1" << kA << "1" << true;
        row("unknown") << "BC9" << "" << "" << false;
        // The code exists, but its patient is in another unit, so the outcome must equal that of
        // an unknown code: no patient at all.
        row("other department") << "BC4" << "" << "" << false;
        row("two admissions, the newest") << "BC3" << "Z500" << "2" << false;
    }
}

void TestWardPatient::barcode()
{
    QFETCH(QString, barcode);
    QFETCH(QString, zyh);
    QFETCH(QString, count);
    QFETCH(bool, archived);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(WardRows::setPatient(w, kA, 1, QStringLiteral("Barcode"), QStringLiteral("BC1")));
    QVERIFY(WardRows::setPatient(w, kA, 1, QStringLiteral("GuiDang"), 1));
    QVERIFY(w.addPatient(QStringLiteral("Z400"), 1));
    QVERIFY(WardRows::setPatient(w, QStringLiteral("Z400"), 1, QStringLiteral("Barcode"), QStringLiteral("BC4")));
    QVERIFY(WardRows::setPatient(w, QStringLiteral("Z400"), 1, QStringLiteral("TagReciveUnitID"), QStringLiteral("02")));
    // The later stay is inserted first, so a lookup that merely took the last inserted row would
    // return stay 1 and fail; the expected count is 2.
    for (int stay : {2, 1}) {
        QVERIFY(w.addPatient(QStringLiteral("Z500"), stay));
        QVERIFY(WardRows::setPatient(w, QStringLiteral("Z500"), stay, QStringLiteral("Barcode"), QStringLiteral("BC3")));
    }
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("护理一")));
    Tfm_main main;
    WindowMessages channel(nullptr);
    main.ListenTo(&channel);
    // The message is a number, a space and the barcode in UTF-8, delivered to the channel directly
    // as if it had just arrived.
    channel.Deliver("74 " + barcode.toUtf8());
    QCOMPARE(DMod->ZhuYuanNo, zyh);
    // Without a match the tree does not even have its top nodes, whereas a patient who is found
    // gets three, with or without records.
    if (zyh.isEmpty()) {
        QCOMPARE(main.TreeView1->topLevelItemCount(), 0);
        QVERIFY(main.Panel2->isHidden());
        return;
    }
    QCOMPARE(DMod->RuYuanCount, count);
    QCOMPARE(DMod->GuiDang, archived);
    QCOMPARE(DMod->PeopleName, QStringLiteral("张三"));
    QCOMPARE(main.TreeView1->topLevelItemCount(), 3);
    // The one nursing record was added for the world's own patient; the other patient found by
    // barcode has an empty first node.
    QCOMPARE(main.TreeView1->topLevelItem(0)->childCount(), zyh == kA ? 1 : 0);
    QCOMPARE(cell(main, 3), zyh);
    QCOMPARE(cell(main, 9), count);
}

void TestWardPatient::panel_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("kind");
    for (const QString &b : TestDatabase::backendNames())
        for (const char *kind : {"midnight", "jpeg photo", "no photo", "no photo, man", "other department"})
            QTest::addRow("%s %s", qPrintable(b), kind) << b << QString::fromLatin1(kind);
}

void TestWardPatient::panel()
{
    QFETCH(QString, kind);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // Writes one column of the patient's row, so each kind changes just what it is about before
    // the window reads it.
    auto set = [&](const char *column, const QVariant &value) {
        return WardRows::setPatient(w, kA, 1, QLatin1String(column), value);
    };
    // The other kinds use a woman, so both stock portraits are covered: index 1 for the man, 0 for
    // the woman.
    const bool man = kind == QLatin1String("no photo, man");
    QVERIFY(set("Sex", man ? QStringLiteral("男") : QStringLiteral("女")));
    QVERIFY(set("ChuangHao", QStringLiteral("12")));
    const bool midnight = kind == QLatin1String("midnight");
    // DateTimeValue puts the time in the form the back end in use stores. Midnight is shown as the
    // date alone, 2026-03-04, while 08:09:10 is shown as 08:09, without its seconds.
    QVERIFY(set("RuYuanDate", w.fixture().db().DateTimeValue(
                                  QDateTime(QDate(2026, 3, 4), midnight ? QTime(0, 0) : QTime(8, 9, 10)))));
    if (kind == QLatin1String("jpeg photo"))
        QVERIFY(set("Photo", jpeg(30, 20)));
    if (kind == QLatin1String("other department"))
        QVERIFY(set("TagReciveUnitID", QStringLiteral("02")));
    Tfm_main main;
    w.choose(kA, 1);
    main.ShowPatientInfo();
    QVERIFY(!main.Panel2->isHidden());
    const QImage shown = main.Image9->pixmap().toImage();
    // A patient of another department is treated as not found: the panel appears, but its ten
    // values and the name stay empty and the picture has the size of portrait 0.
    if (kind == QLatin1String("other department")) {
        for (int row = 0; row < 10; ++row)
            QCOMPARE(cell(main, row), QString());
        QVERIFY(main.Label3->text().isEmpty());
        QCOMPARE(shown.size(), CardPictures::Portrait(0).size());
        return;
    }
    QCOMPARE(cell(main, 0), QStringLiteral("张三"));
    QCOMPARE(cell(main, 1), man ? QStringLiteral("男") : QStringLiteral("女"));
    QCOMPARE(cell(main, 6), QStringLiteral("12"));
    QCOMPARE(cell(main, 7), midnight ? QStringLiteral("2026-03-04") : QStringLiteral("2026-03-04 08:09"));
    QCOMPARE(cell(main, 9), QStringLiteral("1"));
    QCOMPARE(main.Label3->text(), QStringLiteral("张三"));
    QCOMPARE(main.Label4->text(), QStringLiteral("12"));
    if (kind == QLatin1String("jpeg photo")) {
        // The photo keeps its own 30 by 20 size; the pixel tested lies at its centre.
        QCOMPARE(shown.size(), QSize(30, 20));
        QVERIFY(qRed(shown.pixel(15, 10)) > 200);
    } else {
        // QImage equality also depends on the pixel format, so both pictures are brought to one
        // format before they are compared.
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 CardPictures::Portrait(man ? 1 : 0).convertToFormat(QImage::Format_ARGB32));
    }
}

void TestWardPatient::newRecordRefused_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("archived");
    QTest::addColumn<bool>("archivedSince"); // by another seat: the row's flag only
    QTest::addColumn<QStringList>("messages");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        // The refusal comes as the rights dialog, so no message is recorded.
        row("right refused") << false << true << false << false << QStringList();
        row("no patient") << true << false << false << false << QStringList{"请先选择病人！"};
        row("archived") << true << true << true << false << QStringList{"患者已归档,不能增加新病历！"};
        // Differs from the row above in where the flag stands: the chosen patient says not
        // archived, the database row says archived. The same refusal is expected, so the window
        // cannot rely on what was known when the patient was chosen.
        row("archived since") << true << true << false << true << QStringList{"患者已归档,不能增加新病历！"};
    }
}

void TestWardPatient::newRecordRefused()
{
    QFETCH(bool, granted);
    QFETCH(bool, chosen);
    QFETCH(bool, archived);
    QFETCH(bool, archivedSince);
    QFETCH(QStringList, messages);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    if (archivedSince)
        QVERIFY(WardRows::setPatient(w, kA, 1, QStringLiteral("GuiDang"), 1));
    if (granted)
        QVERIFY(WardRows::grant(w, QStringLiteral("护理文档录入权限")));
    Tfm_main main;
    if (chosen)
        w.choose(kA, 1, archived);
    bool chooserShown = false;
    std::unique_ptr<QTimer> rights = whenShown(QStringLiteral("fm_checkpower"), [](QWidget *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("bu_exit"))->click();
    });
    // This dialog must not appear in any of the cases. Should it come up, it is rejected at once,
    // so the test fails on the flag instead of waiting for a user.
    std::unique_ptr<QTimer> chooser = whenShown(QStringLiteral("fm_addbl"), [&](QWidget *dialog) {
        chooserShown = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    main.RzBmpButton3->click();
    // No recorder of its own is set up here; the messages are read from the one in the fixture.
    QCOMPARE(w.fixture().messages().texts(), messages);
    if (!messages.isEmpty())
        QCOMPARE(w.fixture().messages().captions().first(), QStringLiteral("错误："));
    QVERIFY(!chooserShown);
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::ListPage));
}

void TestWardPatient::templateManagementRight_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("granted");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s held", qPrintable(b)) << b << true;
        QTest::addRow("%s not held", qPrintable(b)) << b << false;
    }
}

// "模板管理" opens nursing template management only for a holder of "护理模板管理权限": anyone else
// meets "验证权限", and leaving it keeps the window shut.
void TestWardPatient::templateManagementRight()
{
    QFETCH(bool, granted);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // The right to start nursing documents proves nothing.
    QVERIFY(WardRows::grant(w, QStringLiteral("护理文档录入权限")));
    if (granted)
        QVERIFY(WardRows::grant(w, QStringLiteral("护理模板管理权限")));
    Tfm_main main;
    bool asked = false;
    // Leaving through bu_exit gives no right, so the click ends there for a user without the
    // grant.
    std::unique_ptr<QTimer> rights = whenShown(QStringLiteral("fm_checkpower"), [&](QWidget *dialog) {
        asked = true;
        dialog->findChild<QPushButton *>(QStringLiteral("bu_exit"))->click();
    });
    bool opened = false;
    // Rejecting the window lets the click return; having appeared at all is what counts.
    std::unique_ptr<QTimer> management = whenShown(QStringLiteral("fm_BaseMbEdt"), [&](QWidget *dialog) {
        opened = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    main.RzBmpButton8->click();
    // Exactly one of the two windows comes up: the rights dialog without the grant, template
    // management with it.
    QCOMPARE(asked, !granted);
    QCOMPARE(opened, granted);
}

void TestWardPatient::editorSignals()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    const int bh = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("护理记录1"));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item));
    Tfm_main main;
    w.choose(kA, 1);
    main.BuildRecordTree();
    main.TreeView1Click(WardRows::find(main.TreeView1, QStringLiteral("护理记录1")));
    QCOMPARE(main.Editor->RecordNo, QString::number(bh));
    // A new record saved rebuilds the tree before the save returns.
    main.Editor->NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    main.nb_main->setCurrentIndex(Tfm_main::EditorPage);
    // Calls the save handler directly; the next line counts on the tree being up to date as soon
    // as it returns.
    main.Editor->RzToolButton1Click();
    // The path runs from the top node over the category to the item node, which now holds the
    // stored record and the new one.
    QCOMPARE(main.TreeView1->topLevelItem(0)->child(0)->child(0)->childCount(), 2);
    // "返回" shows the patient list.
    main.nb_main->setCurrentIndex(Tfm_main::EditorPage);
    main.Editor->RzToolButton10Click();
    QCOMPARE(main.nb_main->currentIndex(), int(Tfm_main::ListPage));
}

void TestWardPatient::backToList_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("confirmed");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s yes", qPrintable(b)) << b << true;
        QTest::addRow("%s no", qPrintable(b)) << b << false;
    }
}

void TestWardPatient::backToList()
{
    QFETCH(bool, confirmed);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    MessageRecorder answers(confirmed ? MessageButton::Yes : MessageButton::No);
    Tfm_main main;
    w.choose(kA, 1);
    main.BuildRecordTree();
    // The chart is opened first, so that a yes has something to close and a no has a page to stay
    // on.
    main.RzBmpButton2->click();
    QVERIFY(main.Chart());
    main.RzBmpButton1->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("您是否真的要返回病人主界面!")});
    QCOMPARE(answers.captions(), QStringList{QStringLiteral("提示")});
    QCOMPARE(main.nb_main->currentIndex(), int(confirmed ? Tfm_main::ListPage : Tfm_main::ChartPage));
    QCOMPARE(main.Chart() == nullptr, confirmed);
    // Returning to the list keeps the patient's tree, whichever answer was given.
    QCOMPARE(main.TreeView1->topLevelItemCount(), 3);
}

void TestWardPatient::closeWithUnsavedRecord_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("way");
    // The button travels through the data table as an int and is cast back when the recorder is
    // made.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("archivedMeanwhile");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("stored");
    for (const QString &b : TestDatabase::backendNames()) {
        for (const char *way : {"Esc", "title-bar close", "退出"}) {
            // Three ways times three answers give nine rows for each back end, and the refused
            // save adds a tenth. Yes closes and stores one record, no closes and stores none,
            // cancel keeps the window open and stores none.
            QTest::addRow("%s %s 是", qPrintable(b), way) << b << way << int(MessageButton::Yes) << false << true << 1;
            QTest::addRow("%s %s 否", qPrintable(b), way) << b << way << int(MessageButton::No) << false << true << 0;
            QTest::addRow("%s %s 取消", qPrintable(b), way) << b << way << int(MessageButton::Cancel) << false << false << 0;
        }
        // The save refused (archived from another seat): the window stays, with the text.
        QTest::addRow("%s Esc 是, save refused", qPrintable(b)) << b << "Esc" << int(MessageButton::Yes) << true << false << 0;
    }
}

// Esc, the title-bar close and "退出" ask before a typed record is thrown away.
void TestWardPatient::closeWithUnsavedRecord()
{
    QFETCH(QString, way);
    QFETCH(int, answer);
    QFETCH(bool, archivedMeanwhile);
    QFETCH(bool, closes);
    QFETCH(int, stored);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item));
    Tfm_main main;
    w.choose(kA, 1);
    emit main.BrList->patientChanged();
    main.Editor->NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    main.nb_main->setCurrentIndex(Tfm_main::EditorPage);
    // The window has to be on screen: the key press goes to it, and its visibility afterwards is
    // the result.
    main.show();
    typeSomething(*main.Editor);
    // The flag is set behind the window's back once the text is typed, so the record could be
    // started and the refusal comes only at the save.
    if (archivedMeanwhile)
        QVERIFY(w.fixture().database().exec(QStringLiteral("update EMR_DOC_EMR_INFO set GuiDang = 1")));
    // Made last, so the first recorded request is the one raised by closing.
    MessageRecorder answers{MessageButton(answer)};
    if (way == QLatin1String("Esc"))
        QTest::keyClick(&main, Qt::Key_Escape);
    else if (way == QLatin1String("title-bar close"))
        main.close();
    else
        main.RzBmpButton7->click();
    // value(0) gives an empty string when nothing was asked, so a missing question fails this
    // comparison and the test ends before at(0) would read past the list.
    QCOMPARE(answers.texts().value(0), QStringLiteral("是否保存？"));
    QCOMPARE(answers.requests().at(0).buttons,
             (QList<MessageButton>{MessageButton::Yes, MessageButton::No, MessageButton::Cancel}));
    QCOMPARE(main.isVisible(), !closes);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI where zyh = :zyh"), {{QStringLiteral(":zyh"), kA}}),
             stored);
    // A window that stays must still hold the typed text as unsaved work, after a cancel as well
    // as after a failed save.
    if (!closes) {
        QVERIFY(main.Editor->IsModified());
        QVERIFY(NursingWorld::shown(*main.Editor->Editor()).contains(QStringLiteral("体温正常")));
    }
    // The question is followed by at least one more message, which tells the user that the save
    // did not go through.
    if (archivedMeanwhile)
        QVERIFY(answers.texts().size() > 1);
    // Closed, nothing is asked again.
    if (closes) {
        // Emptied so that the count covers the second close alone.
        answers.clear();
        main.close();
        QCOMPARE(answers.count(), 0);
    }
}

void TestWardPatient::fitsTheSmallScreen_data()
{
    AddScreenRows();
}

// On the smallest screen the suite runs on the window fits with every caption of its buttons, the
// patient list and the patient panel whole.
void TestWardPatient::fitsTheSmallScreen()
{
    QFETCH(QSize, screen);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_main main;
    // The window goes on screen before the patient is chosen, so the panel has to find its room in
    // a window already laid out.
    QVERIFY(ShowOnScreen(main, screen));
    w.choose(kA, 1);
    emit main.BrList->patientChanged();
    // The helper returns a text naming what does not fit; empty means a pass, and otherwise it
    // becomes the failure message.
    const QString faults = FitFaults(main);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

QTEST_MAIN(TestWardPatient)
#include "test_wardpatient.moc"

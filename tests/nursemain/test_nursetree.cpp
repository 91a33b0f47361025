/*
 * Drives nursedesk's main window over a test database: the record tree, the patient panel,
 * deleting, barcode lookup, captions, station menus and closing. Most tests store patients and
 * records first, build Tfm_main, put a patient into DMod with choose() and then emit the patient
 * list's patientChanged(), which makes the window read DMod and rebuild tree and panel. Clicking a
 * record node opens it in the editor page. Messages are answered by a responder set just before
 * the step under test, so the recorded texts belong to that step. What was saved is checked in the
 * database or through a second editor, not only in the window.
 */
#include "nursedesk/mainwindow/Frm_main.h"
#include "tests/nursingeditor/nursingfixture.h"
#include "tests/support/captionfit.h"
#include "tests/support/messagerecorder.h"

#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "pageeditor/pageeditor.h"
#include "patients/Frm_BrList.h"

#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

// nursedesk's main window: the record tree and patient panel, deleting a record, and the patient of
// a card or barcode.
class TestNurseTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tree_data();
    void tree();
    void panelReadsTheAdmission_data() { TestDatabase::addBackendRows(); }
    void panelReadsTheAdmission();
    void deletion_data();
    void deletion();
    void barcode_data();
    void barcode();
    void heldCardRebuildsOnce_data() { TestDatabase::addBackendRows(); }
    void heldCardRebuildsOnce();
    void patientChangeKeepsTheRecordsAdmission_data() { TestDatabase::addBackendRows(); }
    void patientChangeKeepsTheRecordsAdmission();
    void captionAndHover_data();
    void captionAndHover();
    void unsetStationFormsDisabled_data() { TestDatabase::addBackendRows(); }
    void unsetStationFormsDisabled();
    void closeWithUnsavedRecord_data();
    void closeWithUnsavedRecord();
    void fitsTheSmallScreen_data();
    void fitsTheSmallScreen();
};

namespace {

// A second item beside the 601 that the rows use for 护理记录; a test that needs it has to add it with
// addItem().
constexpr int kItemB = 602;

// The tree below the patient as "category>item:record,record" lines.
QStringList shape(const QTreeWidget *tree)
{
    QStringList lines;
    const QTreeWidgetItem *root = tree->topLevelItem(0);
    // With no top-level node the loop does not start and the result is empty. A category without
    // items gives no line, while an item without records would give one that ends in ":".
    for (int c = 0; root && c < root->childCount(); ++c) {
        const QTreeWidgetItem *category = root->child(c);
        for (int i = 0; i < category->childCount(); ++i) {
            const QTreeWidgetItem *item = category->child(i);
            QStringList records;
            for (int r = 0; r < item->childCount(); ++r)
                records << item->child(r)->text(0);
            lines << category->text(0) + QLatin1Char('>') + item->text(0) + QLatin1Char(':') + records.join(QLatin1Char(','));
        }
    }
    return lines;
}

// Returns the first node with exactly this text at any depth, so it finds categories as well as
// records, and null if there is none. Record names in a test have to differ for it to be clear
// which one is meant.
QTreeWidgetItem *recordNode(Tfm_main &main, const QString &name)
{
    const QList<QTreeWidgetItem *> found = main.TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Answers each message with the same button, Yes by default, and keeps the texts in order. It
// starts recording when it is made, so create it after the setup and keep it in scope while
// messages may come.
struct Answers {
    explicit Answers(MessageButton answer = MessageButton::Yes)
    {
        MessageService::setResponder([this, answer](const MessageRequest &request) {
            texts << request.text;
            return answer;
        });
    }
    QStringList texts;
};

// Makes the database itself refuse deletes from EMR_BGBLB while inserts and updates go on working.
// SQLite can raise the error inside the trigger; PostgreSQL needs a function first, which is why
// the two statements are chained in this order.
bool refuseDeletes(NursingWorld &w)
{
    if (w.fixture().database().isSqlite())
        return w.exec(QStringLiteral("create trigger refuse before delete on EMR_BGBLB"
                                     " begin select raise(abort, 'refused'); end"));
    return w.exec(QStringLiteral("create function refuse() returns trigger as $$ begin raise exception 'refused';"
                                 " end $$ language plpgsql"))
           && w.exec(QStringLiteral("create trigger refuse before delete on emr_bgblb for each row"
                                    " execute function refuse()"));
}

} // namespace

void TestNurseTree::tree_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("records"); // "item:count" per record, in number order
    QTest::addColumn<QStringList>("shown");
    for (const QString &b : TestDatabase::backendNames()) {
        // Streams the backend name into the row before returning it, so the rows below give only
        // the remaining columns.
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        row("no records") << "" << QStringList();
        // Numbered in order these become r1 (601), r2 (602) and r3 (601). The tree groups by item,
        // so r3 joins r1 ahead of r2.
        row("items A, B, A") << "601:1 602:1 601:1"
                             << QStringList{QStringLiteral("护理文书>护理记录:r1,r3"), QStringLiteral("护理文书>护理观察:r2")};
        // The tree shows the records of both admissions, although tree() chooses admission 1.
        row("records of two admissions") << "601:1 601:2"
                                         << QStringList{QStringLiteral("护理文书>护理记录:r1,r2")};
    }
}

void TestNurseTree::tree()
{
    QFETCH(QString, records);
    QFETCH(QStringList, shown);
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addItem(kItemB, QStringLiteral("护理观察")));
    QVERIFY(w.addPatient(NursingWorld::Patient, 2));
    int number = 0;
    // Skipping empty parts makes "" mean no records; an empty part would have no second field for
    // parts.at(1).
    for (const QString &record : records.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = record.split(QLatin1Char(':'));
        ++number;
        QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), parts.at(0).toInt(), QStringLiteral("r%1").arg(number), number,
                            NursingWorld::Patient, parts.at(1).toInt()));
    }
    Tfm_main main;
    // choose() alone does not refresh the window: the signal below does, after the name for the
    // root node has been set.
    w.choose(NursingWorld::Patient, 1);
    DMod->PeopleName = QStringLiteral("张三");
    emit main.BrList->patientChanged();
    QCOMPARE(main.TreeView1->topLevelItemCount(), 1);
    QCOMPARE(main.TreeView1->topLevelItem(0)->text(0), QStringLiteral("张三"));
    QCOMPARE(shape(main.TreeView1), shown);
    emit main.BrList->patientCleared();
    QCOMPARE(main.TreeView1->topLevelItemCount(), 0);
    // Clearing the patient empties the tree but leaves the panel in view.
    QVERIFY(!main.spnl1->isHidden());
}

void TestNurseTree::panelReadsTheAdmission()
{
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(NursingWorld::Patient, 2));
    // One admission time is exactly midnight and the other is not, because the panel formats the
    // two differently.
    const SqlParams midnight{{QStringLiteral(":at"), w.fixture().db().DateTimeValue(QDateTime(QDate(2026, 5, 6), QTime(0, 0)))}};
    const SqlParams morning{{QStringLiteral(":at"), w.fixture().db().DateTimeValue(QDateTime(QDate(2026, 1, 2), QTime(8, 9)))}};
    QVERIFY(w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set ChuangHao = '7', RuYuanDate = :at where RuYuanCount = 1"),
                   morning));
    QVERIFY(w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set ChuangHao = '12', Sex = '女', BingQu = '一病区',"
                                  " RuYuanZhenDuan = '肺炎', RuYuanDate = :at where RuYuanCount = 2"),
                   midnight));
    Tfm_main main;
    // The panel stays hidden until the first patient is chosen.
    QVERIFY(main.spnl1->isHidden());
    QCOMPARE(main.advstrngrd1->rowCount(), 9);
    QCOMPARE(main.advstrngrd1->columnWidth(1), 150);
    w.choose(NursingWorld::Patient, 2);
    emit main.BrList->patientChanged();
    QVERIFY(!main.spnl1->isHidden());
    // Reads the value column; column 0 holds the caption, such as 床位 in row 6.
    auto cell = [&](int row) { return main.advstrngrd1->item(row, 1)->text(); };
    QCOMPARE(main.advstrngrd1->item(6, 0)->text(), QStringLiteral("床位"));
    QCOMPARE(cell(0), QStringLiteral("张三"));
    QCOMPARE(cell(1), QStringLiteral("女"));
    QCOMPARE(cell(4), QStringLiteral("一病区"));
    QCOMPARE(cell(6), QStringLiteral("12"));
    // A time of 00:00 is left out and only the date is shown; the other admission below keeps its
    // "08:09".
    QCOMPARE(cell(7), QStringLiteral("2026-05-06"));
    QCOMPARE(cell(8), QStringLiteral("肺炎"));
    w.choose(NursingWorld::Patient, 1);
    // Calling this directly refreshes the panel from DMod without the signal from the list.
    main.ShowPatientInfo();
    QCOMPARE(cell(6), QStringLiteral("7"));
    QCOMPARE(cell(7), QStringLiteral("2026-01-02 08:09"));
}

void TestNurseTree::deletion_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("othersPatient");
    QTest::addColumn<bool>("deleteRight");
    QTest::addColumn<bool>("archived");
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");
    const QString ask = QStringLiteral("您是否真的要删除!");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        // The delete right is needed only for another user's patient, so this deletes after the
        // question.
        row("own patient without the right") << false << false << false << "r1" << false << QStringList{ask} << true;
        row("another's patient without the right") << true << false << false << "r1" << false
                                                    << QStringList{QStringLiteral("对不起你没有删除权限！")} << false;
        row("another's patient with the right") << true << true << false << "r1" << false << QStringList{ask} << true;
        // An archived patient is refused before the question is asked, even for the user's own
        // patient.
        row("archived") << false << false << true << "r1" << false
                        << QStringList{QStringLiteral("当前患者已经归档,不能删除病历!")} << false;
        // A node that is no record is passed over without any message.
        row("category node") << false << false << false << "护理文书" << false << QStringList() << false;
        // The question comes first, then the failure; record, tree and editor must all stay as
        // they were.
        row("refused statement") << false << false << false << "r1" << true
                                 << QStringList{ask, QStringLiteral("删除失败")} << false;
    }
}

void TestNurseTree::deletion()
{
    QFETCH(bool, othersPatient);
    QFETCH(bool, deleteRight);
    QFETCH(bool, archived);
    QFETCH(QString, node);
    QFETCH(bool, refused);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // Two records of the same item, so the counts below also catch a delete that takes more than
    // the chosen one.
    const int first = w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("r1"));
    const int second = w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("r2"));
    QVERIFY(first && second);
    if (refused)
        QVERIFY(refuseDeletes(w));
    Tfm_main main;
    w.choose(NursingWorld::Patient, 1, archived);
    DMod->OtherUsersPatient = othersPatient;
    DMod->Person->DeleteRight = deleteRight;
    emit main.BrList->patientChanged();
    // The record to delete is open in the editor.
    main.TreeView1Click(recordNode(main, QStringLiteral("r1")));
    // Page 1 holds the editor; page 0 is shown when no record is open.
    QCOMPARE(main.nb_main->currentIndex(), 1);
    QVERIFY(main.Editor->HasRecord());
    Answers answers;
    // The menu action works on the current node, so it has to be set before the trigger.
    main.TreeView1->setCurrentItem(recordNode(main, node));
    main.N8->trigger();
    QCOMPARE(answers.texts, messages);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where BH = :bh"), {{QStringLiteral(":bh"), first}}),
             deleted ? 0 : 1);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where BH = :bh"), {{QStringLiteral(":bh"), second}}), 1);
    // The node goes only if the row is gone, so a refused delete cannot make the tree differ from
    // the database.
    QCOMPARE(recordNode(main, QStringLiteral("r1")) != nullptr, !deleted);
    QVERIFY(recordNode(main, QStringLiteral("r2")));
    // Deleting the open record also empties the editor and leads back to page 0; otherwise the
    // record stays open.
    QCOMPARE(main.Editor->HasRecord(), !deleted);
    QCOMPARE(main.nb_main->currentIndex(), deleted ? 0 : 1);
}

void TestNurseTree::barcode_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("doctorCard");
    QTest::addColumn<QString>("zyh");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("archived");
    QTest::addColumn<bool>("othersPatient");
    for (const QString &b : TestDatabase::backendNames()) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(b), name) << b; };
        // Two admissions carry BC300 and the later one, 2, is taken. Its doctor's card is not the
        // user's, so it counts as another user's patient.
        row("another doctor's patient") << "BC300" << "1001" << "Z300" << "2" << true << true;
        row("the user's own patient") << "BC300" << NursingWorld::Nurse << "Z300" << "2" << true << false;
        // An unknown code changes nothing: patient, admission and the flag keep the values set
        // before the call.
        row("unknown barcode") << "BC999" << "1001" << NursingWorld::Patient << "1" << false << true;
    }
}

void TestNurseTree::barcode()
{
    QFETCH(QString, barcode);
    QFETCH(QString, doctorCard);
    QFETCH(QString, zyh);
    QFETCH(QString, count);
    QFETCH(bool, archived);
    QFETCH(bool, othersPatient);
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(QStringLiteral("Z300"), 1) && w.addPatient(QStringLiteral("Z300"), 2));
    QVERIFY(w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set Barcode = 'BC300', PeopleName = '李四'"
                                  " where ZhuYuanNo = 'Z300'")));
    // Only admission 2 is archived and gets the doctor's card, so both flags show which admission
    // was read.
    QVERIFY(w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set GuiDang = 1, ZhuZhiYiShengUid = :card"
                                  " where ZhuYuanNo = 'Z300' and RuYuanCount = 2"),
                   {{QStringLiteral(":card"), doctorCard}}));
    // The record belongs to admission 1 and must still be listed after admission 2 is selected.
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("李四的记录"), 0,
                        QStringLiteral("Z300"), 1));
    Tfm_main main;
    w.choose(NursingWorld::Patient, 1);
    // Starts as true so that the row with the user's own patient proves it is set to false.
    DMod->OtherUsersPatient = true;
    main.SelectPatientByBarcode(barcode);
    QCOMPARE(DMod->ZhuYuanNo, zyh);
    QCOMPARE(DMod->RuYuanCount, count);
    QCOMPARE(DMod->GuiDang, archived);
    QCOMPARE(DMod->OtherUsersPatient, othersPatient);
    if (zyh == QLatin1String("Z300")) {
        QCOMPARE(DMod->PeopleName, QStringLiteral("李四"));
        QVERIFY(recordNode(main, QStringLiteral("李四的记录")));
        QCOMPARE(main.advstrngrd1->item(3, 1)->text(), QStringLiteral("Z300"));
    } else {
        // No patientChanged() was emitted and the lookup failed, so the tree was never filled.
        QCOMPARE(main.TreeView1->topLevelItemCount(), 0);
    }
}

void TestNurseTree::heldCardRebuildsOnce()
{
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // No condition on the patient: the admissions already in the table all get this code.
    QVERIFY(w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set Barcode = 'BC200'")));
    Tfm_main main;
    w.choose(QString(), 1);
    main.SelectPatientByBarcode(QStringLiteral("BC200"));
    QTreeWidgetItem *root = main.TreeView1->topLevelItem(0);
    QVERIFY(root);
    main.SelectPatientByBarcode(QStringLiteral("BC200"));
    // The same node object is still there, so a card left in the reader does not rebuild the tree
    // a second time and lose what is selected or open.
    QCOMPARE(main.TreeView1->topLevelItem(0), root);
}

void TestNurseTree::patientChangeKeepsTheRecordsAdmission()
{
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(QStringLiteral("Z300"), 1));
    QVERIFY(w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set Barcode = 'BC300' where ZhuYuanNo = 'Z300'")));
    const int record = w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("r1"));
    QVERIFY(record);
    Tfm_main main;
    w.choose(NursingWorld::Patient, 1);
    DMod->OtherUsersPatient = false;
    emit main.BrList->patientChanged();
    main.TreeView1Click(recordNode(main, QStringLiteral("r1")));
    // An edit is needed here, as an unchanged record would be left without a question.
    main.Editor->Editor()->setCaret(0, 0);
    main.Editor->Editor()->insertText(QStringLiteral("体温正常"));
    QVERIFY(main.Editor->IsModified());
    Answers answers;
    main.SelectPatientByBarcode(QStringLiteral("BC300"));
    // value(0) gives an empty text when no message came, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(answers.texts.value(0), QStringLiteral("当前病历没有保存，是否保存?"));
    QCOMPARE(DMod->ZhuYuanNo, QStringLiteral("Z300"));
    // After the save the old record is closed, so nothing typed later can go into it under the new
    // patient.
    QVERIFY(!main.Editor->HasRecord());
    QVERIFY(!main.Editor->IsModified());
    QCOMPARE(main.nb_main->currentIndex(), 0);
    // The change went into the record, which stays with its patient; the next patient got nothing.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where ZYH = 'Z300'")), 0);
    // Still one row: saving updates the record and does not add a second.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where ZYH = :zyh"),
                     {{QStringLiteral(":zyh"), NursingWorld::Patient}}),
             1);
    // A separate editor reads the record back from the database, so the text cannot come from the
    // main window's memory. Its patient is chosen again before the record is opened, because DMod
    // now points to Z300.
    Tfm_Edt_Bl reader(nullptr, TDMod::DocumentContextOf(DMod));
    w.choose(NursingWorld::Patient, 1);
    reader.OpenRecord(QString::number(record), QString::number(NursingWorld::Item));
    QVERIFY(NursingWorld::shown(*reader.Editor()).contains(QStringLiteral("体温正常")));
}

void TestNurseTree::captionAndHover_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("free");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("vendorLine");
    for (const QString &b : TestDatabase::backendNames()) {
        // Variant 0 puts the version into the caption and shows a text in RzStatusPane3; variant 2
        // has neither, and its caption ends in a blank.
        QTest::addRow("%s variant 0", qPrintable(b)) << b << 0 << "EMR V4.5.8" << true;
        QTest::addRow("%s variant 2", qPrintable(b)) << b << 2 << "EMR " << false;
    }
}

void TestNurseTree::captionAndHover()
{
    QFETCH(int, free);
    QFETCH(QString, caption);
    QFETCH(bool, vendorLine);
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // Both fields are set before the window is built, since the caption is checked straight after
    // construction.
    DMod->Free = free;
    DMod->Version = QStringLiteral("4.5.8");
    Tfm_main main;
    QCOMPARE(main.windowTitle(), caption);
    QCOMPARE(main.size(), QSize(1024, 737));
    QCOMPARE(main.RzStatusPane3->text().isEmpty(), !vendorLine);
    QCOMPARE(main.RzStatusPane1->text(), QStringLiteral("工作人员:李护士  工作科室:内科"));
    // The first name is the widget the mouse enters, the second the label that changes its look.
    const QList<std::pair<const char *, const char *>> pairs{
        {"Label12", "Label7"}, {"Label13", "Label8"}, {"Label14", "Label9"}, {"Label15", "Label10"}, {"Label16", "Label11"}};
    for (const auto &[click, shownName] : pairs) {
        QWidget *over = main.findChild<QWidget *>(QLatin1String(click));
        auto *label = main.findChild<QLabel *>(QLatin1String(shownName));
        QVERIFY(over && label);
        // The events are sent directly, so the result does not depend on where the real pointer is
        // or whether the window is shown.
        QEnterEvent enterEvent(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(over, &enterEvent);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x31, 0x38, 0x42));
        QVERIFY(label->font().bold());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(over, &leave);
        // Leaving restores both colour and weight, so no label stays highlighted after the pointer
        // has moved on.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x42, 0x6B, 0x82));
        QVERIFY(!label->font().bold());
    }
}

void TestNurseTree::unsetStationFormsDisabled()
{
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // Built without hooks, so the menu entries that depend on one are disabled.
    Tfm_main plain;
    for (QAction *item : {plain.MenuItem1, plain.MenuItem2, plain.N4, plain.N5, plain.N6, plain.N10, plain.N11})
        QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
    // These entries need no hook and stay available.
    for (QAction *item : {plain.MenuItem3, plain.N7, plain.N12, plain.N1, plain.N331, plain.N2})
        QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    QStringList opened;
    StationHooks station;
    // The hooks write into opened, so that list is declared before them and outlives the window.
    station.wardsAndDepartments = [&](QWidget *) { opened << QStringLiteral("wards"); };
    station.codeTable = [&](QWidget *, const QString &title) { opened << title; };
    Tfm_main bound(station);
    QVERIFY(bound.MenuItem1->isEnabled() && bound.N5->isEnabled());
    // Entries are enabled one by one: a hook that was not set leaves its own entry disabled.
    QVERIFY(!bound.MenuItem2->isEnabled());
    bound.MenuItem1->trigger();
    bound.N5->trigger();
    // One codeTable hook serves N5, N6 and N10 and is told apart by the title. A disabled action
    // ignores trigger(), so an entry without its hook would be missing from the list.
    bound.N6->trigger();
    bound.N10->trigger();
    QCOMPARE(opened, (QStringList{QStringLiteral("wards"), QStringLiteral("职位"), QStringLiteral("职称"),
                                  QStringLiteral("职业")}));
}

void TestNurseTree::closeWithUnsavedRecord_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("escape"); // else the title-bar close
    // Kept as int so that the button type needs no registration for use as a test column; the test
    // converts it back.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("meanwhile"); // what another seat did to the record after it was opened
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("refusal"); // how the save is refused, the start of its message
    for (const QString &b : TestDatabase::backendNames()) {
        for (const bool escape : {true, false}) {
            const char *way = escape ? "Esc" : "close";
            QTest::addRow("%s %s 是", qPrintable(b), way) << b << escape << int(MessageButton::Yes) << QString() << true
                                                         << true << QString();
            // "否" closes without saving: the stored record lacks the text and the editor still
            // counts as modified.
            QTest::addRow("%s %s 否", qPrintable(b), way) << b << escape << int(MessageButton::No) << QString() << true
                                                         << false << QString();
            QTest::addRow("%s %s 取消", qPrintable(b), way) << b << escape << int(MessageButton::Cancel) << QString()
                                                           << false << false << QString();
        }
        // "是" while the save is refused: the window stays open with the text, still unsaved.
        QTest::addRow("%s Esc 是, saved by another seat", qPrintable(b))
            << b << true << int(MessageButton::Yes) << "saved" << false << false
            << QStringLiteral("保存失败：该病历已被他人修改（王护士");
        // Archiving touches only the admission, not the record, so this refusal comes from the
        // patient's state.
        QTest::addRow("%s close 是, archived by another seat", qPrintable(b))
            << b << false << int(MessageButton::Yes) << "archived" << false << false
            << QStringLiteral("保存失败：患者已归档");
        QTest::addRow("%s Esc 是, deleted by another seat", qPrintable(b))
            << b << true << int(MessageButton::Yes) << "deleted" << false << false
            << QStringLiteral("保存失败：该病历已不存在");
    }
}

// The window asks before a change to the open record is thrown away; "取消", and "是" with a save
// that is refused, keep window and text.
void TestNurseTree::closeWithUnsavedRecord()
{
    QFETCH(bool, escape);
    QFETCH(int, answer);
    QFETCH(QString, meanwhile);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    QFETCH(QString, refusal);
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    const int record = w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("r1"));
    QVERIFY(record);
    Tfm_main main;
    w.choose(NursingWorld::Patient, 1);
    DMod->OtherUsersPatient = false;
    // Opening follows the same path as in use, with tree first and then a click, so the editor
    // holds the record as it was before the other seat's change.
    emit main.BrList->patientChanged();
    main.TreeView1Click(recordNode(main, QStringLiteral("r1")));
    // The window must be visible, or the check at the end could not tell a closed window from one
    // never shown.
    main.show();
    main.Editor->Editor()->setCaret(0, 0);
    main.Editor->Editor()->insertText(QStringLiteral("体温正常"));
    const SqlParams key{{QStringLiteral(":bh"), record}};
    // The change goes straight to the database after the record was opened, so the editor knows
    // nothing of it. XGBB rises by one, with a null counted as 0, and the save is then refused
    // with the name from BBXGR.
    if (meanwhile == QLatin1String("saved"))
        QVERIFY(w.fixture().database().exec(QStringLiteral("update EMR_BGBLB set XGBB = coalesce(XGBB, 0) + 1,"
                                                           " BBXGR = '王护士' where BH = :bh"),
                                            key));
    else if (meanwhile == QLatin1String("archived"))
        QVERIFY(w.fixture().database().exec(QStringLiteral("update EMR_DOC_EMR_INFO set GuiDang = 1")));
    else if (meanwhile == QLatin1String("deleted"))
        QVERIFY(w.fixture().database().exec(QStringLiteral("delete from EMR_BGBLB where BH = :bh"), key));
    // Set up last, so the first text is the question asked on closing.
    MessageRecorder answers{MessageButton(answer)};
    if (escape)
        QTest::keyClick(&main, Qt::Key_Escape);
    else
        main.close();
    QCOMPARE(answers.texts().value(0), QStringLiteral("是否保存？"));
    // A refused save gives exactly two messages, the question and then the reason. Only the start
    // of the reason is compared, because its end can vary.
    if (!refusal.isEmpty()) {
        QCOMPARE(answers.texts().size(), 2);
        QVERIFY2(answers.texts().at(1).startsWith(refusal), qPrintable(answers.texts().at(1)));
        QVERIFY(NursingWorld::shown(*main.Editor->Editor()).contains(QStringLiteral("体温正常")));
    }
    QCOMPARE(main.isVisible(), !closes);
    // The modified mark is cleared only by a save that succeeded; after a refusal it keeps the
    // text from being dropped without a question on the next close.
    QCOMPARE(main.Editor->IsModified(), !written);
    Tfm_Edt_Bl reader(nullptr, TDMod::DocumentContextOf(DMod));
    w.choose(NursingWorld::Patient, 1);
    reader.OpenRecord(QString::number(record), QString::number(NursingWorld::Item));
    // Read afresh from the database, so a refused save that still wrote something would be
    // noticed. For a deleted record the text has to be missing as well.
    QCOMPARE(NursingWorld::shown(*reader.Editor()).contains(QStringLiteral("体温正常")), written);
}

void TestNurseTree::fitsTheSmallScreen_data()
{
    AddScreenRows();
}

// On the smallest screen the suite runs on the window fits with every caption of its buttons, the
// patient list and the patient panel whole.
void TestNurseTree::fitsTheSmallScreen()
{
    QFETCH(QSize, screen);
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_main main;
    // The window is shown at the row's screen size before anything is measured, as sizes are
    // settled only by then.
    QVERIFY(ShowOnScreen(main, screen));
    w.choose(NursingWorld::Patient, 1);
    // The patient panel is hidden without a patient, so it has to be filled first or its captions
    // would not be measured.
    emit main.BrList->patientChanged();
    // An empty result means that all fits; otherwise the text names the faults and becomes the
    // failure message.
    const QString faults = FitFaults(main);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

QTEST_MAIN(TestNurseTree)
#include "test_nursetree.moc"

/*
 * Drives the record editing frame through its buttons, tabs and methods against a test database,
 * then compares what the widgets show with what the tables hold. Apart from the time format test,
 * each test builds its own RecordWorld, stores rows with addRecord, opens them in a Tfm_Edit and
 * reads columns back with w.value or w.count. Bodies travel as saved document streams, so a byte
 * comparison tells whether a save took place. Questions that a command may raise are answered by a
 * whenShown watcher or an Answers object, which has to exist before the call that raises them.
 */
#include "editor/record/Frm_Edit.h"
#include "editor/record/Frm_EditSub.h"

#include "tests/recordeditor/answers.h"
#include "tests/recordeditor/recordfixture.h"

#include "core/datamodule/tdmod.h"
#include "document/dialogs/Frm_Input.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Qt Test runs the private slots as tests and calls the slot of the same name ending in _data
// first to get its rows. The inline _data slots only repeat a test per database backend;
// editRights and closeOneTab add columns of their own.
class TestRecordFrame : public QObject {
    Q_OBJECT
private slots:
    void editRights_data();
    void editRights();
    void commandsFollowTabs_data() { TestDatabase::addBackendRows(); }
    void commandsFollowTabs();
    void doctorAndNursingApart_data() { TestDatabase::addBackendRows(); }
    void doctorAndNursingApart();
    void hostSequence_data() { TestDatabase::addBackendRows(); }
    void hostSequence();
    void closeQuestions_data() { TestDatabase::addBackendRows(); }
    void closeQuestions();
    void closeOneTab_data();
    void closeOneTab();
    void mergeBodies_data() { TestDatabase::addBackendRows(); }
    void mergeBodies();
    void copyNumber_data() { TestDatabase::addBackendRows(); }
    void copyNumber();
    void deleteClosesOnlyItsTab_data() { TestDatabase::addBackendRows(); }
    void deleteClosesOnlyItsTab();
    void timeTexts();
    void fontBoxesShowTheOpenedPage_data() { TestDatabase::addBackendRows(); }
    void fontBoxesShowTheOpenedPage();
};

namespace {

// Signed in when a row must not be the attending doctor. kGrantor below is a second account that
// holds the right in every row, so it can grant it to kOther in the dialog.
const QString kOther = QStringLiteral("2001");
const QString kGrantor = QStringLiteral("3001");
const QString kEditRight = QStringLiteral("病历修改管理权限");
const QString kWorkstation = QStringLiteral("医生工作站");

// Fills in card and password in both cases, so accepting and refusing differ only in the button
// clicked. The caller has to keep the returned pointer in a variable: it owns the timer, and a
// discarded result would be destroyed at once, leaving the dialog unanswered.
std::unique_ptr<QTimer> answerRights(const QString &card, bool ok)
{
    // Captured by value, because the function has returned by the time the dialog appears.
    return whenShown(QStringLiteral("fm_checkpower"), [=](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkh"))->setText(card);
        dialog->findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(QStringLiteral("pw"));
        dialog->findChild<QPushButton *>(ok ? QStringLiteral("bu_ok") : QStringLiteral("bu_exit"))->click();
    });
}

// A body whose first style is the given font and size.
QByteArray styledStream(const QString &text, const QString &font, double size)
{
    PageDocument doc;
    // Style 0 is changed in the table before the text is inserted with style number 0, so the
    // saved stream carries the font and size along with the text.
    TextStyle style = doc.styles()->textStyle(0);
    style.fontName = font;
    style.sizePt = size;
    doc.styles()->setTextStyle(0, style);
    QTextCursor c(doc.area(EditorArea::Body));
    doc.insertText(c, text, 0);
    return DocumentStream::save(doc);
}

// Sends key events to the editor instead of calling the document, so the input takes the same way
// as a user's typing and meets the page's read-only state.
void type(Tfm_EditSub *page, const QString &text)
{
    page->Editor()->setFocus();
    QTest::keyClicks(page->Editor(), text);
}

} // namespace

void TestRecordFrame::editRights_data()
{
    // The backend column has to be added first, since each row below streams the backend before
    // its other values and Qt Test matches values to columns by position.
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("attending");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("dialog"); // "", "grant", "refuse"
    QTest::addColumn<bool>("archived");
    QTest::addColumn<bool>("nursing");
    QTest::addColumn<bool>("editable");
    for (const QString &backend : TestDatabase::backendNames()) {
        auto row = [&](const char *name) {
            // The address is returned because newRow yields a reference that a plain auto return
            // would try to copy. The rows for an archived and a nursing record keep attending
            // true, so that single flag is what turns editable to false.
            return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend);
        };
        *row("attending doctor") << true << false << "" << false << false << true;
        *row("right held") << false << true << "" << false << false << true;
        *row("granted by another user") << false << false << "grant" << false << false << true;
        *row("refused") << false << false << "refuse" << false << false << false;
        *row("archived") << true << false << "" << true << false << false;
        *row("nursing record") << true << false << "" << false << true << false;
    }
}

void TestRecordFrame::editRights()
{
    QFETCH(bool, attending);
    QFETCH(bool, held);
    QFETCH(QString, dialog);
    QFETCH(bool, archived);
    QFETCH(bool, nursing);
    QFETCH(bool, editable);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.fixture().addUser(ProgramFixture::User(kOther, QStringLiteral("pw"))));
    QVERIFY(w.fixture().addUser(ProgramFixture::User(kGrantor, QStringLiteral("pw"))));
    // Granted in every row, though it matters only where the dialog is answered with "grant"; the
    // signed-in user gets the right separately under held.
    QVERIFY(w.fixture().grant(kGrantor, kEditRight, kWorkstation));
    if (held)
        QVERIFY(w.fixture().grant(kOther, kEditRight, kWorkstation));
    // Otherwise the user whom RecordWorld signs in by itself stays active, and the rows count that
    // user as the attending doctor.
    if (!attending)
        w.signIn(kOther, QStringLiteral("李医生"));
    w.choose(RecordWorld::Patient, 1, archived);
    const QString table = nursing ? QStringLiteral("EMR_NURSEHULI") : QStringLiteral("EMR_BGBLB");
    const QByteArray body = RecordWorld::stream(QStringLiteral("原文"));
    QVERIFY(w.addRecord(table, 5, 3, QStringLiteral("病程记录"), body));

    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    // Set up before OpenRecord, which may ask for the right while it runs. Rows with an empty
    // dialog text arm it to refuse, so an unexpected question is not answered with a grant.
    auto watch = answerRights(kGrantor, dialog == QLatin1String("grant"));
    frame.OpenRecord(5, nursing);
    QCOMPARE(frame.TabList().size(), 1);
    Tfm_Edit::TTabInfo *tab = frame.TabList().first();
    // The right shows in three places that must agree: the tab's flag, the page's read-only state
    // and the command buttons. Checking one alone would let the others drift apart.
    QCOMPARE(tab->Editable, editable);
    QCOMPARE(tab->Page->IsReadOnly(), !editable);
    QCOMPARE(frame.btn_Save->isEnabled(), editable);
    QCOMPARE(frame.AdvGlowButton5->isEnabled(), editable);

    Answers answers;
    tab->Page->SetReadOnly(false); // even a page made writable again is not saved when its tab is not
    type(tab->Page, QStringLiteral("n"));
    // click() does nothing on a disabled button, so it is enabled by force to reach the save
    // command's own check of the tab.
    frame.btn_Save->setEnabled(true);
    frame.btn_Save->click();
    // The table name is put into the text because SQL parameters can stand for values only. The
    // typed "n" changes the body, so differing bytes mean that the save went through.
    const QByteArray stored = w.value(QStringLiteral("select BLNR from %1 where BH = 5").arg(table)).toByteArray();
    QCOMPARE(stored != body, editable);
    // The success message must go with the stored change: a refused save may not report success,
    // and a real one has to.
    QCOMPARE(answers.texts().contains(QStringLiteral("保存成功！")), editable);
}

void TestRecordFrame::commandsFollowTabs()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), 5, 3, QStringLiteral("护理"), RecordWorld::stream("n")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 6, 3, QStringLiteral("病程"), RecordWorld::stream("d")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(5, true);
    frame.OpenRecord(6, false);
    // The record opened last is the current tab, so the buttons reflect the doctor's record 6 and
    // not the nursing record 5 opened before it.
    QVERIFY(frame.btn_Save->isEnabled());
    // Index 0 is the nursing record. Moving there and back checks that the buttons are recomputed
    // on each change and do not keep the state from opening.
    frame.AdvOfficePager1->setCurrentIndex(0);
    QVERIFY(!frame.btn_Save->isEnabled());
    QVERIFY(!frame.AdvGlowButton4->isEnabled());
    frame.AdvOfficePager1->setCurrentIndex(1);
    QVERIFY(frame.btn_Save->isEnabled());
    // A command re-checks the tab it acts on.
    frame.AdvOfficePager1->setCurrentIndex(0);
    Tfm_EditSub *nursing = frame.TabList().first()->Page;
    const QString before = RecordWorld::shown(*nursing->Editor());
    // Called directly, so the disabled buttons cannot stop it; the unchanged text shows that the
    // command itself turns the nursing tab down.
    frame.InsertTime(3);
    QCOMPARE(RecordWorld::shown(*nursing->Editor()), before);
}

// Both tables hold a record numbered 7, so a tab has to be identified by number and kind together.
// Matching by number alone would show one record in place of the other, or save over the wrong
// row.
void TestRecordFrame::doctorAndNursingApart()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    const QByteArray nursingBody = RecordWorld::stream(QStringLiteral("护理内容"));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 7, 3, QStringLiteral("医生记录"),
                        RecordWorld::stream(QStringLiteral("医生内容"))));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), 7, 4, QStringLiteral("护理记录"), nursingBody));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(7, false);
    frame.OpenRecord(7, true);
    QCOMPARE(frame.TabList().size(), 2);
    QCOMPARE(frame.AdvOfficePager1->tabText(0), QStringLiteral("医生记录"));
    QCOMPARE(frame.AdvOfficePager1->tabText(1), QStringLiteral("护理记录"));
    QVERIFY(RecordWorld::shown(*frame.TabList().at(0)->Page->Editor()).contains(QStringLiteral("医生内容")));
    QVERIFY(RecordWorld::shown(*frame.TabList().at(1)->Page->Editor()).contains(QStringLiteral("护理内容")));
    // Opening a record that already has a tab selects that tab and adds none: the count stays 2
    // and the index returns from 1 to 0.
    frame.OpenRecord(7, false);
    QCOMPARE(frame.TabList().size(), 2);
    QCOMPARE(frame.AdvOfficePager1->currentIndex(), 0);

    Answers answers;
    // Tab 0 is current after the reopening, so Save acts on the doctor's record. The nursing row
    // with the same number must keep its exact bytes.
    type(frame.TabList().at(0)->Page, QStringLiteral("g"));
    frame.Save();
    QCOMPARE(w.value(QStringLiteral("select BLNR from EMR_NURSEHULI where BH = 7")).toByteArray(), nursingBody);
    QVERIFY(answers.texts().contains(QStringLiteral("保存成功！")));
    // Saving a record that already exists leaves no row in this table.
    QCOMPARE(w.count(QStringLiteral("select count(*) from Emr_BLBCLIST")), 0);
}

// Collects the frame's signals in one list, so their order is tested as well as their number. In
// the expected list each tab change gives filter, groups and node, with "cases" between them only
// when the patient differs from that of the tab before.
void TestRecordFrame::hostSequence()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(QStringLiteral("Z200"), 1, RecordWorld::Doctor));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 1, 3, QStringLiteral("A"), RecordWorld::stream("a")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 2, 4, QStringLiteral("B"), RecordWorld::stream("b")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 3, 5, QStringLiteral("C"), RecordWorld::stream("c"), QByteArray(),
                        QStringLiteral("Z200")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    QStringList calls;
    // The number after "filter" is the item, the third argument of addRecord; the one after "node"
    // is the record number. Record 2 with item 4 therefore gives "filter 4" and "node 2".
    connect(&frame, &Tfm_Edit::subTemplateFilter, this, [&](const QString &item) { calls << "filter " + item; });
    connect(&frame, &Tfm_Edit::dataGroupText, this, [&](const QString &id) { calls << "groups " + id; });
    connect(&frame, &Tfm_Edit::dataGroupsChanged, this, [&] { calls << "cases"; });
    connect(&frame, &Tfm_Edit::selectRecordNode, this, [&](const QString &no) { calls << "node " + no; });
    frame.OpenRecord(1, false);
    frame.OpenRecord(2, false);
    frame.AdvOfficePager1->setCurrentIndex(0);
    // Changes the chosen patient without adding a signal to the list; the signals with "filter 5"
    // come from opening record 3.
    w.choose(QStringLiteral("Z200"), 1);
    frame.OpenRecord(3, false);
    // Goes from the tab of Z200 back to one of the first patient, so "cases" is due again although
    // no record is opened.
    frame.AdvOfficePager1->setCurrentIndex(1);
    QCOMPARE(calls, (QStringList{"filter 3", "groups ", "cases", "node 1", //
                                 "filter 4", "groups ", "node 2",          //
                                 "filter 3", "groups ", "node 1",          //
                                 "filter 5", "groups ", "cases", "node 3", // the tab of another patient
                                 "filter 4", "groups ", "cases", "node 2"}));
    // Each tab keeps its patient.
    QCOMPARE(frame.TabList().at(2)->ZhuYuanNo, QStringLiteral("Z200"));
    // Z200 is still the chosen patient here. The tab and its document must hold their own number
    // and not follow the current choice.
    QCOMPARE(frame.TabList().at(1)->ZhuYuanNo, RecordWorld::Patient);
    QCOMPARE(frame.TabList().at(1)->Page->Doc().ZhuYuanNo, RecordWorld::Patient);
}

// Closing all tabs puts a single question that names every unsaved record. Records A and B are
// typed into and C is not, so C must be missing from the text while it is closed along with the
// others.
void TestRecordFrame::closeQuestions()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 1, 3, QStringLiteral("A"), RecordWorld::stream("a")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 2, 4, QStringLiteral("B"), RecordWorld::stream("b")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 3, 4, QStringLiteral("C"), RecordWorld::stream("c")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    int patientList = 0;
    connect(&frame, &Tfm_Edit::showPatientList, this, [&] { ++patientList; });
    for (int no : {1, 2, 3})
        frame.OpenRecord(no, false);
    type(frame.TabList().at(0)->Page, QStringLiteral("x"));
    type(frame.TabList().at(1)->Page, QStringLiteral("y"));
    {
        // The answer No calls the closing off as a whole: false is returned, all three tabs stay,
        // and the patient list is not asked for.
        Answers answers({MessageButton::No});
        QVERIFY(!frame.CloseAllPages());
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("[A] [B] 没有保存,确定退出?")});
        QCOMPARE(frame.TabList().size(), 3);
        QCOMPARE(patientList, 0);
    }
    {
        Answers answers({MessageButton::Yes});
        // The button takes the same path as CloseAllPages. Yes here means leaving without saving,
        // which is why the stored body of record 1 is compared afterwards.
        frame.AdvGlowButton3->click();
        QCOMPARE(frame.TabList().size(), 0);
        QCOMPARE(patientList, 1);
        // With the last tab gone the shared data module must no longer report an open record.
        QVERIFY(!DMod->RecordOpen);
    }
    // Nothing was saved.
    QCOMPARE(w.value(QStringLiteral("select BLNR from EMR_BGBLB where BH = 1")).toByteArray(),
             RecordWorld::stream("a"));
    // An unmodified page closes without a question, so the list of texts stays empty.
    frame.OpenRecord(3, false);
    Answers none;
    QVERIFY(frame.CloseAllPages());
    QVERIFY(none.texts().isEmpty());
}

// Yes saves and closes, No closes without saving, and Cancel does neither. The button is carried
// as int and cast back in the test.
void TestRecordFrame::closeOneTab_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + " yes")) << backend << int(MessageButton::Yes) << true << true;
        QTest::newRow(qPrintable(backend + " no")) << backend << int(MessageButton::No) << true << false;
        QTest::newRow(qPrintable(backend + " cancel")) << backend << int(MessageButton::Cancel) << false << false;
    }
}

void TestRecordFrame::closeOneTab()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 1, 3, QStringLiteral("A"), RecordWorld::stream("a")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 2, 4, QStringLiteral("B"), RecordWorld::stream("b")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    int patientList = 0;
    connect(&frame, &Tfm_Edit::showPatientList, this, [&] { ++patientList; });
    frame.OpenRecord(1, false);
    frame.OpenRecord(2, false);
    type(frame.TabList().at(0)->Page, QStringLiteral("x"));
    // The tab closed is not the active one.
    Answers answers({MessageButton(answer), MessageButton::Ok});
    // Tab 1 is current since it was opened last, so closing index 0 must save and remove the page
    // asked for and not the one in front. The Ok queued behind the answer is there for a further
    // message box, such as the report of a successful save.
    frame.ClosePage(0);
    QVERIFY(answers.texts().first().startsWith(QStringLiteral("提示：病历没有保存，是否保存对该病历的修改?")));
    // Two tabs were open, so a closed one leaves 1 and a cancelled closing leaves 2.
    QCOMPARE(frame.TabList().size(), closed ? 1 : 2);
    QCOMPARE(w.value(QStringLiteral("select BLNR from EMR_BGBLB where BH = 1")).toByteArray()
                 != RecordWorld::stream("a"),
             saved);
    // At least one tab is still open in every row, so the patient list must not be called up yet.
    QCOMPARE(patientList, 0);
    // After Cancel the page of record 1 is still modified and would raise the question again in
    // the loop below.
    for (Tfm_Edit::TTabInfo *tab : frame.TabList())
        tab->Page->SetModified(false);
    // The list shrinks with each closing, so index 0 is the next tab every time.
    while (!frame.TabList().isEmpty())
        QVERIFY(frame.ClosePage(0));
    // The signal belongs to the closing of the last tab: it comes once, however many tabs the loop
    // had to close.
    QCOMPARE(patientList, 1);
}

// The three bodies are stored as a plain stream, as a zlib stream and as Base64 text of a zlib
// stream, so merging has to recognise each form. Each brings one element of its own to show that
// elements are merged along with the text.
void TestRecordFrame::mergeBodies()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    const QByteArray plain = RecordWorld::stream(QStringLiteral("第一"), {QStringLiteral("E1")});
    const QByteArray zipped = RecordWorld::zlib(RecordWorld::stream(QStringLiteral("第二"), {QStringLiteral("E2")}));
    const QByteArray text =
        RecordWorld::zlib(RecordWorld::stream(QStringLiteral("第三"), {QStringLiteral("E3")})).toBase64();
    QVERIFY(
        w.addRecord(QStringLiteral("EMR_BGBLB"), 1, 3, QStringLiteral("a"), plain, RecordWorld::elementXml({"E1"})));
    QVERIFY(
        w.addRecord(QStringLiteral("EMR_BGBLB"), 2, 3, QStringLiteral("b"), zipped, RecordWorld::elementXml({"E2"})));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 3, 3, QStringLiteral("c"), text, RecordWorld::elementXml({"E3"})));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    // The order differs from the record numbers on purpose: the bodies must follow the list as
    // given, 第三, 第一, 第二, and not ascending by number.
    frame.MergeRecords({3, 1, 2}, QStringLiteral("3"));
    QCOMPARE(frame.TabList().size(), 1);
    QCOMPARE(frame.AdvOfficePager1->tabText(0), QStringLiteral("合并"));
    Tfm_EditSub *page = frame.TabList().first()->Page;
    const QString shown = RecordWorld::shown(*page->Editor());
    // The first position must be 0 or more and each later one greater, so the chain also proves
    // that none of the texts is missing, which indexOf would report as -1.
    QVERIFY2(shown.indexOf(QStringLiteral("第三")) >= 0
                 && shown.indexOf(QStringLiteral("第三")) < shown.indexOf(QStringLiteral("第一"))
                 && shown.indexOf(QStringLiteral("第一")) < shown.indexOf(QStringLiteral("第二")),
             qPrintable(shown));
    TDocKey key;
    // The opened document must know the elements of all three sources, not just those of the first
    // body.
    for (const char *guid : {"E1", "E2", "E3"})
        QVERIFY2(page->Doc().FindKey(QLatin1String(guid), &key), guid);

    Answers answers;
    // Saving a merged record asks for its name first, so the watcher is armed before the button is
    // clicked. The name typed here must reach both the tab and the stored row.
    auto watch = whenShown(QStringLiteral("fm_Input"), [](QWidget *box) {
        QCOMPARE(box->windowTitle(), QStringLiteral("合并后病历名称"));
        box->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("合并病历"));
        box->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    frame.btn_Save->click();
    QCOMPARE(frame.AdvOfficePager1->tabText(0), QStringLiteral("合并病历"));
    const int bh = frame.TabList().first()->DocNo.toInt();
    // Numbers 1 to 3 are the sources, so a greater one shows that the merge was stored as a new
    // record and overwrote none of them.
    QVERIFY(bh > 3);
    QCOMPARE(w.value(QStringLiteral("select BLMC from EMR_BGBLB where BH = :bh"), {{":bh", bh}}).toString(),
             QStringLiteral("合并病历"));
    QVERIFY(w.value(QStringLiteral("select GSBH from EMR_BGBLB where BH = :bh"), {{":bh", bh}}).isNull());
    // The stored element XML holds the three elements.
    const QByteArray xml =
        w.value(QStringLiteral("select ZSK from EMR_BGBLB where BH = :bh"), {{":bh", bh}}).toByteArray();
    // The quotes are part of the search, so E1 has to be a complete quoted value and not a piece
    // of a longer text.
    for (const char *guid : {"E1", "E2", "E3"})
        QVERIFY2(xml.contains(QByteArray("\"") + guid + "\""), guid);
}

// A new record from template 10 gets a number after its name, one more than the records of its
// item in this admission. Records 1 and 2 count, so the tab reads 病程记录3.
void TestRecordFrame::copyNumber()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(10, QStringLiteral("病程记录"), 3, true));
    // The last argument turns numbering off. The tab keeps the bare name although record 4 already
    // has item 4.
    QVERIFY(w.addTemplate(11, QStringLiteral("入院记录"), 4, false));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 1, 3, QStringLiteral("病程记录1"), RecordWorld::stream("a")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 2, 3, QStringLiteral("病程记录2"), RecordWorld::stream("b")));
    // Another admission and another item do not count.
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 3, 3, QStringLiteral("x"), RecordWorld::stream("c"), QByteArray(),
                        RecordWorld::Patient, 2));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 4, 4, QStringLiteral("y"), RecordWorld::stream("d")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.NewRecord(10);
    frame.NewRecord(11);
    QCOMPARE(frame.AdvOfficePager1->tabText(0), QStringLiteral("病程记录3"));
    QCOMPARE(frame.AdvOfficePager1->tabText(1), QStringLiteral("入院记录"));
}

// Three tabs carry the number 5: a new page by its template, a nursing record and a doctor's
// record. DeleteRecord(5) may close only the last of them, so neither the template number nor the
// nursing number may count as a match.
void TestRecordFrame::deleteClosesOnlyItsTab()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(5, QStringLiteral("模板5"), 3));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("记录5"), RecordWorld::stream("a")));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), 5, 3, QStringLiteral("护理5"), RecordWorld::stream("n")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.NewRecord(5);         // a new tab whose template number is 5
    frame.OpenRecord(5, true);  // the nursing record 5
    frame.OpenRecord(5, false); // the doctor's record 5
    // Moves away from the tab to be closed, so it has to be found by its record and not by being
    // current.
    frame.AdvOfficePager1->setCurrentIndex(0);
    // The main window's deletion has committed before the frame hears of it; the frame itself
    // writes nothing.
    QVERIFY(w.fixture().database().exec(QStringLiteral("delete from EMR_BGBLB where BH = 5")));
    // Record 6 exists in the table but has no tab. DeleteRecord(6) must leave the tabs alone and,
    // since the frame writes nothing, leave the row too.
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 6, 3, QStringLiteral("记录6"), RecordWorld::stream("b")));
    frame.DeleteRecord(5);
    frame.DeleteRecord(6);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where BH = 6")), 1);
    QCOMPARE(frame.TabList().size(), 2);
    QCOMPARE(frame.AdvOfficePager1->tabText(0), QStringLiteral("模板5"));
    QCOMPARE(frame.AdvOfficePager1->tabText(1), QStringLiteral("护理5"));
    // Still 0 after its tab has closed, so the closing did not write the deleted record back.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where BH = 5")), 0);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI where BH = 5")), 1);
}

// Month, day, hour, minute and second all have one digit, so each format must show its zero
// padding. Format 0 ends in a blank, which belongs to the expected text.
void TestRecordFrame::timeTexts()
{
    const QDateTime moment(QDate(2012, 3, 5), QTime(9, 7, 4));
    QCOMPARE(Tfm_Edit::TimeText(0, moment), QStringLiteral("2012年03月05日 "));
    QCOMPARE(Tfm_Edit::TimeText(1, moment), QStringLiteral("2012年03月05日 09:07"));
    QCOMPARE(Tfm_Edit::TimeText(2, moment), QStringLiteral("2012年03月05日 09:07:04"));
    QCOMPARE(Tfm_Edit::TimeText(3, moment), QStringLiteral("2012-03-05"));
    QCOMPARE(Tfm_Edit::TimeText(4, moment), QStringLiteral("2012-03-05 09:07"));
    QCOMPARE(Tfm_Edit::TimeText(5, moment), QStringLiteral("2012-03-05 09:07:04"));
}

// The font boxes show the style at the caret of the page opened, and of the page shown when the
// tabs change.
void TestRecordFrame::fontBoxesShowTheOpenedPage()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // The two records differ in font and in size, so a box left over from the other page would be
    // noticed in either.
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 6, 3, QStringLiteral("病程"), styledStream("血压正常", "宋体", 11)));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 7, 3, QStringLiteral("查房"), styledStream("心率齐", "黑体", 16)));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.show();
    frame.OpenRecord(6, false);
    QCOMPARE(frame.cmbFont->currentText(), QStringLiteral("宋体"));
    QCOMPARE(frame.cmbFontSize->currentText(), QStringLiteral("11"));
    frame.OpenRecord(7, false);
    QCOMPARE(frame.cmbFont->currentText(), QStringLiteral("黑体"));
    QCOMPARE(frame.cmbFontSize->currentText(), QStringLiteral("16"));
    // No record is loaded here, only the tab changes; the boxes must go back from 黑体 16 to 宋体 11.
    frame.AdvOfficePager1->setCurrentIndex(0);
    QCOMPARE(frame.cmbFont->currentText(), QStringLiteral("宋体"));
    QCOMPARE(frame.cmbFontSize->currentText(), QStringLiteral("11"));
}

// Supplies main with an application object, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRecordFrame)
#include "test_recordframe.moc"

/*
 * Checks what saving and opening do to stored nursing records: which table and row are written,
 * which name and number a record gets, which signals and messages follow, and when the editor is
 * read-only. A test usually prepares a NursingWorld, opens or starts a record in the editor,
 * changes it through typeSomething and saves by the toolbar slot or by SaveRecord. The outcome is
 * then read from the database, often by a second editor, so that the first window's text cannot
 * hide a failed save. Program profiles change the table and the rights, so several tests name the
 * program explicitly.
 */
#include "editor/nursing/Frm_edt_bl.h"
#include "editor/nursing/nursingrecordsql.h"
#include "editor/nursingprint/nursingprinting.h"

#include "tests/nursingeditor/nursingfixture.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/dialogs/Frm_Input.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// World and editor are locals, with the world declared first. Locals are destroyed in reverse
// order, so the editor is gone before the world it works on.
class TestNursingSave : public QObject {
    Q_OBJECT
private slots:
    void sortZeroSavesStyleOne_data() { TestDatabase::addBackendRows(); }
    void sortZeroSavesStyleOne();
    void numberOfTheInsertedRow_data() { TestDatabase::addBackendRows(); }
    void numberOfTheInsertedRow();
    void namePreset_data();
    void namePreset();
    void presetInNameDialog_data() { TestDatabase::addBackendRows(); }
    void presetInNameDialog();
    void replaceQuestion_data();
    void replaceQuestion();
    void cancelledNameStoresNothing_data() { TestDatabase::addBackendRows(); }
    void cancelledNameStoresNothing();
    void discharged_data();
    void discharged();
    void archivedOpensReadOnly_data();
    void archivedOpensReadOnly();
    void doctorRecordItems_data();
    void doctorRecordItems();
    void vanishedRowFails_data() { TestDatabase::addBackendRows(); }
    void vanishedRowFails();
    void styleZeroStaysZero_data() { TestDatabase::addBackendRows(); }
    void styleZeroStaysZero();
    void nurseStationCountsTheStay_data() { TestDatabase::addBackendRows(); }
    void nurseStationCountsTheStay();
    void recordViewFrontPage_data() { TestDatabase::addBackendRows(); }
    void recordViewFrontPage();
    void nurseStationRights_data();
    void nurseStationRights();
    void qualityMessage_data() { TestDatabase::addBackendRows(); }
    void qualityMessage();
};

namespace {

// Template number shared by addTemplate, which takes it as a number, and NewRecord, which takes it
// as text.
constexpr int kTemplate = 70;

// Puts the text at the very start of the body, which is why the tests look for it with
// startsWith() whatever the record held before. It also leaves the editor modified, the state that
// the save paths are tested in.
void typeSomething(Tfm_Edt_Bl &editor)
{
    editor.Editor()->setCaret(0, 0);
    editor.Editor()->insertText(QStringLiteral("体温正常"));
    QVERIFY(editor.IsModified());
}

// The body of a stored record as a second editor opens it.
QString bodyOf(const QString &table, int bh)
{
    // The number alone does not name a record, as both tables may hold the same one. The kind text
    // derived from the table tells the reader which of them to open.
    Tfm_Edt_Bl reader(nullptr, TDMod::DocumentContextOf(DMod));
    reader.OpenRecord(QString::number(bh), QString::number(NursingWorld::Item),
                      table == QLatin1String("EMR_BGBLB") ? Tfm_Edt_Bl::DoctorKindText : Tfm_Edt_Bl::NursingKindText);
    return NursingWorld::shown(*reader.Editor());
}

} // namespace

// A template added with 0 as its last argument has to give a record with page number style 1, both
// in the open editor and in the stored row.
void TestNursingSave::sortZeroSavesStyleOne()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // The third argument decides whether saving asks for a name. With false, as here, the record
    // takes the name of its item; with true the dialog fm_Input comes up.
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item, false, 0));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    SignalLog log(editor);
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    QVERIFY(editor.N44->isChecked());
    QVERIFY(editor.Printing->PageNumbersOn());
    QCOMPARE(editor.Printing->PageNumberStyle(), 1);
    // Starting a record from a template does not store it; Saved turns true with the first
    // successful save.
    QVERIFY(!editor.Saved);
    typeSomething(editor);
    editor.RzToolButton1Click();
    QVERIFY(editor.Saved);
    // Compares the whole list, so a second signal from the same save would fail as well.
    QCOMPARE(log.signalNames, QStringList{QStringLiteral("recordsChanged")});
    QCOMPARE(w.fixture().messages().texts(), QStringList{QStringLiteral("保存成功！")});
    const SqlParams key{{QStringLiteral(":bh"), editor.RecordNo.toInt()}};
    // count() hands back the number that the query selects, so here it reads the column GKBZ
    // itself and not a number of rows. GKBZ carries the page number style, while showPageNo in the
    // next check says whether numbers are shown.
    QCOMPARE(w.count(QStringLiteral("select GKBZ from EMR_NURSEHULI where BH = :bh"), key), 1);
    QCOMPARE(w.count(QStringLiteral("select showPageNo from EMR_NURSEHULI where BH = :bh"), key), 1);
    QCOMPARE(w.value(QStringLiteral("select BLMC from EMR_NURSEHULI where BH = :bh"), key).toString(),
             NursingWorld::ItemName);
    // Under the default profile a nursing record must not end up in the doctors' table.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB")), 0);
    QVERIFY(!editor.IsModified());
    // Opens the row afresh, so the typed text must really have been stored.
    QVERIFY(bodyOf(QStringLiteral("EMR_NURSEHULI"), editor.RecordNo.toInt()).startsWith(QStringLiteral("体温正常")));
}

// Guards against taking the newest row's number for our own. The foreign record gets in while our
// save is still running, so looking up the highest number after the signal would give the wrong
// one.
void TestNursingSave::numberOfTheInsertedRow()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    // Set by the connected lambda during the first save. If it were still 0 afterwards, the signal
    // would not have come and the test would prove nothing.
    int other = 0;
    // Another nurse's seat appends a record of the same item and admission right after ours.
    QObject::connect(&editor, &Tfm_Edt_Bl::recordsChanged, &editor,
                     [&] { other = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item,
                                               QStringLiteral("别人的记录")); },
                     Qt::DirectConnection);
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    typeSomething(editor);
    editor.RzToolButton1Click();
    QVERIFY(other != 0);
    // The name tells the two rows apart: ours carries the item's name, while addRecord uses its
    // text both as the name and as the body of the other one.
    const int ours = w.count(QStringLiteral("select BH from EMR_NURSEHULI where BLMC = :name"),
                             {{QStringLiteral(":name"), NursingWorld::ItemName}});
    QVERIFY(ours != 0);
    QVERIFY(other > ours);
    QCOMPARE(editor.RecordNo, QString::number(ours));
    editor.Editor()->setCaret(0, 0);
    // A second change and save show the use of the number. With a wrong RecordNo this text would
    // overwrite the other nurse's record, whose body is compared last.
    editor.Editor()->insertText(QStringLiteral("再记"));
    editor.RzToolButton1Click();
    QVERIFY(bodyOf(QStringLiteral("EMR_NURSEHULI"), ours).startsWith(QStringLiteral("再记")));
    QCOMPARE(bodyOf(QStringLiteral("EMR_NURSEHULI"), other), QStringLiteral("别人的记录"));
}

// Gaps are not filled: after 1 and 3, or 2 and 3, the next name is 4. Counting the records and
// adding one would give 3 there, which is taken. The renamed records carry no number at all, and
// for those two records the expected name is 3.
void TestNursingSave::namePreset_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    for (const QString &backend : TestDatabase::backendNames()) {
        auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend);
        };
        *row("none") << QStringList{} << "护理记录1";
        *row("three") << QStringList{"护理记录1", "护理记录2", "护理记录3"} << "护理记录4";
        *row("second deleted") << QStringList{"护理记录1", "护理记录3"} << "护理记录4";
        *row("first deleted") << QStringList{"护理记录2", "护理记录3"} << "护理记录4";
        *row("renamed") << QStringList{"护理记录", "夜班"} << "护理记录3";
    }
}

void TestNursingSave::namePreset()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    for (const QString &name : names)
        QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, name));
    // Records of another item or another stay do not count.
    QVERIFY(w.addItem(602, QStringLiteral("护理计划")));
    // If this record of item 602 were counted, its 9 would push the proposed number to 10.
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), 602, QStringLiteral("护理记录9")));
    // Stay 2 already has a record with exactly the expected name. Were it counted, that name would
    // be taken and the proposal would differ.
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, expected, 0, NursingWorld::Patient, 2));
    // Limits the search to stay 1 of the patient, the stay that the records in the loop belong to.
    const NursingRecordSql::Admission admission{NursingWorld::Patient, QStringLiteral("1"), true};
    QCOMPARE(NursingRecordSql::NamePreset(DMod->DataBase.get(), TDoc::RecordKind::Nursing, NursingWorld::ItemName,
                                          QString::number(NursingWorld::Item), admission),
             expected);
}

// Takes the naming rule of namePreset through a real save: the proposal has to appear in the
// dialog and, once accepted, in the stored row.
void TestNursingSave::presetInNameDialog()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item, true));
    for (const char *name : {"护理记录1", "护理记录2", "护理记录3"})
        QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QString::fromUtf8(name)));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    typeSomething(editor);
    QString preset;
    // Registered before the save, because the dialog is answered while the save is running. The
    // cast relies on the object name fm_Input belonging to a Tfm_Input.
    auto watch = whenShown(QStringLiteral("fm_Input"), [&](QWidget *box) {
        auto *input = static_cast<Tfm_Input *>(box);
        preset = input->Edit1->text();
        // Accepts the proposal unchanged, so the stored name can be compared with the one shown.
        input->Button1->click();
    });
    editor.RzToolButton1Click();
    QCOMPARE(preset, QStringLiteral("护理记录4"));
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI where BLMC = '护理记录4'")), 1);
    QCOMPARE(editor.RecordNo, w.value(QStringLiteral("select BH from EMR_NURSEHULI where BLMC = '护理记录4'")).toString());
}

// Yes and no end in different states of editor, row and signals, so each backend gets both
// answers.
void TestNursingSave::replaceQuestion_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("replace");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + QStringLiteral(" yes"))) << backend << true;
        QTest::newRow(qPrintable(backend + QStringLiteral(" no"))) << backend << false;
    }
}

void TestNursingSave::replaceQuestion()
{
    QFETCH(QString, backend);
    QFETCH(bool, replace);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item, false));
    // Stored under the item's name, the same name that a template without a name dialog gives the
    // new record. This clash is what brings up the question.
    const int stored = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, NursingWorld::ItemName);
    QVERIFY(stored);
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    SignalLog log(editor);
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    typeSomething(editor);
    w.fixture().messages().clear();
    // Gives the chosen answer to questions from here on and keeps their texts. It is created after
    // the setup, so texts().value(0) is the first message of the save itself.
    MessageRecorder answers(replace ? MessageButton::Yes : MessageButton::No);
    editor.RzToolButton1Click();
    QCOMPARE(answers.texts().value(0), QStringLiteral("已存在护理记录的病历,确定替换?"));
    // Holds for both answers: replacing writes into the row already there, and refusing adds no
    // second one.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI")), 1);
    if (replace) {
        // After a yes the new record takes over the number of the row it replaced, so later saves
        // go to that row.
        QCOMPARE(editor.RecordNo, QString::number(stored));
        QVERIFY(editor.Saved);
        QCOMPARE(log.signalNames, QStringList{QStringLiteral("recordsChanged")});
        QVERIFY(bodyOf(QStringLiteral("EMR_NURSEHULI"), stored).startsWith(QStringLiteral("体温正常")));
    } else {
        QVERIFY(!editor.Saved);
        // After a no the text is still unsaved work, so the editor must go on reporting it as
        // modified.
        QVERIFY(editor.IsModified());
        QVERIFY(log.signalNames.isEmpty());
        // The question was the sole message: a refusal is followed by neither a success nor a
        // failure text.
        QCOMPARE(answers.count(), 1);
        // addRecord made the body from the name, so an untouched row still reads as the item's
        // name.
        QCOMPARE(bodyOf(QStringLiteral("EMR_NURSEHULI"), stored), NursingWorld::ItemName);
    }
}

// Cancelling the name has to leave everything as before the save: no row, no signal, no message,
// and the editor still modified so that the user can try again.
void TestNursingSave::cancelledNameStoresNothing()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item, true, 2));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    SignalLog log(editor);
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    typeSomething(editor);
    // Button2 is the cancel button of the name dialog; presetInNameDialog presses Button1 to
    // accept.
    auto watch = whenShown(QStringLiteral("fm_Input"), [](QWidget *box) { static_cast<Tfm_Input *>(box)->Button2->click(); });
    editor.RzToolButton1Click();
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI")), 0);
    QVERIFY(log.signalNames.isEmpty());
    QVERIFY(w.fixture().messages().texts().isEmpty());
    QVERIFY(!editor.Saved);
    QVERIFY(editor.IsModified());
}

// Covers the two ways to save for a discharged patient. The toolbar slot emits no signal whichever
// answer is given, while SaveRecord ends with showPatientList even after a no or without any
// change. The text is stored only when there is a change and the answer is yes.
void TestNursingSave::discharged_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("withQuestions");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("signalNames");
    const QStringList none;
    const QStringList list{QStringLiteral("showPatientList")};
    for (const QString &backend : TestDatabase::backendNames()) {
        auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend);
        };
        *row("save, yes") << true << true << true << true << none;
        *row("save, no") << true << false << true << false << none;
        *row("quiet, yes") << false << true << true << true << list;
        *row("quiet, no") << false << false << true << false << list;
        *row("quiet, unchanged") << false << true << false << false << list;
    }
}

void TestNursingSave::discharged()
{
    QFETCH(bool, withQuestions);
    QFETCH(bool, answerYes);
    QFETCH(bool, modified);
    QFETCH(bool, stored);
    QFETCH(QStringList, signalNames);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // Must come before OpenRecord, so that the record is opened for a patient who is already
    // discharged.
    QVERIFY(w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set PeopleEmrState = '出院'")));
    const int bh = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("旧"));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    editor.OpenRecord(QString::number(bh), QString::number(NursingWorld::Item));
    if (modified)
        typeSomething(editor);
    // Created after opening and typing, so signals from those steps do not enter the comparison.
    SignalLog log(editor);
    MessageRecorder answers(answerYes ? MessageButton::Yes : MessageButton::No);
    if (withQuestions)
        editor.RzToolButton1Click();
    else
        editor.SaveRecord();
    // Without changes no question may come up. value(0) of an empty list is an empty string, which
    // makes one comparison serve both cases.
    QCOMPARE(answers.texts().value(0),
             modified ? QStringLiteral("病人已出院，是否保存修改?") : QString());
    QCOMPARE(bodyOf(QStringLiteral("EMR_NURSEHULI"), bh).startsWith(QStringLiteral("体温正常")), stored);
    QCOMPARE(log.signalNames, signalNames);
}

// Runs the three programs on each backend, since an archived record has to be locked whatever the
// profile allows otherwise.
void TestNursingSave::archivedOpensReadOnly_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    for (const QString &backend : TestDatabase::backendNames())
        for (const char *program : {"warddesk", "nursedesk", "recorddesk"})
            QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(program)))
                << backend << QString::fromLatin1(program);
}

void TestNursingSave::archivedOpensReadOnly()
{
    QFETCH(QString, program);
    NursingWorld w(program);
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    const ProgramProfile profile = ProgramProfile::forProgram(program);
    // The profile says where the program keeps nursing records. The test row has to go into that
    // table, or OpenRecord would not find it.
    const QString table = profile.nursingEditor.recordsInDoctorTable ? QStringLiteral("EMR_BGBLB")
                                                                     : QStringLiteral("EMR_NURSEHULI");
    const int bh = w.addRecord(table, NursingWorld::Item, QStringLiteral("旧"));
    // The last argument marks the stay as archived. It is set before OpenRecord, which then has to
    // lock the editor.
    w.choose(NursingWorld::Patient, 1, true);
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod), profile);
    editor.OpenRecord(QString::number(bh), QString::number(NursingWorld::Item));
    QVERIFY(editor.Editor()->isReadOnly());
    QVERIFY(!editor.RzToolButton1->isEnabled());
    QVERIFY(!editor.btn_trace->isEnabled());
    // Reading functions stay usable: an archived record can still be printed and previewed.
    QVERIFY(editor.btn_print->isEnabled());
    QVERIFY(editor.btn_preview->isEnabled());
    QVERIFY(editor.RzToolButton10->isEnabled());
    // Sets the modified flag by hand, as a read-only editor takes no typing. Without it both saves
    // could skip writing merely because nothing had changed.
    editor.Editor()->setModified(true);
    editor.RzToolButton1Click();
    editor.SaveRecord();
    // Takes iszip = 1 as the sign of a row written by a save. The row from addRecord does not
    // carry it, so the count has to stay 0.
    QCOMPARE(w.count(QStringLiteral("select count(*) from %1 where iszip = 1").arg(table)), 0);
    w.choose(NursingWorld::Patient, 1, false);
    // The record is opened again because the lock is settled on opening. With the archive mark
    // gone, the profile's readOnlyView alone decides.
    editor.OpenRecord(QString::number(bh), QString::number(NursingWorld::Item));
    QCOMPARE(editor.Editor()->isReadOnly(), profile.nursingEditor.readOnlyView);
}

// Of the doctors' items tried here, 24 and 25 may be edited by a nurse, while 26 can only be read.
void TestNursingSave::doctorRecordItems_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("editable");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + QStringLiteral(" 24"))) << backend << 24 << true;
        QTest::newRow(qPrintable(backend + QStringLiteral(" 25"))) << backend << 25 << true;
        QTest::newRow(qPrintable(backend + QStringLiteral(" 26"))) << backend << 26 << false;
    }
}

void TestNursingSave::doctorRecordItems()
{
    QFETCH(int, item);
    QFETCH(bool, editable);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // Both tables get a record number 7 with different texts, so a mix-up of tables shows at once
    // in the opened body.
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), item, QStringLiteral("医生"), 7));
    QVERIFY(w.addRecord(QStringLiteral("EMR_NURSEHULI"), item, QStringLiteral("护士"), 7));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    editor.OpenRecord(QStringLiteral("7"), QString::number(item), Tfm_Edt_Bl::DoctorKindText);
    QCOMPARE(NursingWorld::shown(*editor.Editor()), QStringLiteral("医生"));
    QCOMPARE(editor.Table(), QStringLiteral("EMR_BGBLB"));
    QCOMPARE(editor.Editor()->isReadOnly(), !editable);
    // The rest of the test is about saving, which applies to the editable items alone.
    if (!editable)
        return;
    typeSomething(editor);
    editor.RzToolButton1Click();
    QCOMPARE(w.fixture().messages().texts(), QStringList{QStringLiteral("保存成功！")});
    QVERIFY(bodyOf(QStringLiteral("EMR_BGBLB"), 7).startsWith(QStringLiteral("体温正常")));
    // The nursing record with the same number must be untouched: its text is the old one and, in
    // the next check, no row of its table bears the mark of a save.
    QCOMPARE(bodyOf(QStringLiteral("EMR_NURSEHULI"), 7), QStringLiteral("护士"));
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI where iszip = 1")), 0);
}

// The row disappears between opening and saving, as when somebody else deletes it. The save must
// report this and must not put the record back.
void TestNursingSave::vanishedRowFails()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    const int bh = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("旧"));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    editor.OpenRecord(QString::number(bh), QString::number(NursingWorld::Item));
    typeSomething(editor);
    // Deletes behind the editor's back, so RecordNo now names a row that is gone.
    QVERIFY(w.exec(QStringLiteral("delete from EMR_NURSEHULI")));
    editor.RzToolButton1Click();
    // The save says why it wrote nothing.
    QCOMPARE(w.fixture().messages().texts(),
             QStringList{QStringLiteral("保存失败：该病历已不存在（可能已被他人删除），修改的内容仍在窗口中")});
    // The message promises that the changes are still in the window, so the modified flag must
    // survive the failed save.
    QVERIFY(editor.IsModified());
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI")), 0);
}

// A record stored with style 0 keeps that 0 through a save, unlike a new record, where
// sortZeroSavesStyleOne expects 1.
void TestNursingSave::styleZeroStaysZero()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    const int bh = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("旧"), 0,
                               NursingWorld::Patient, 1, 0);
    // The last argument is the stored page number style, 2 here and 0 in the record above.
    const int two = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("二"), 0,
                                NursingWorld::Patient, 1, 2);
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    editor.OpenRecord(QString::number(two), QString::number(NursingWorld::Item));
    QVERIFY(editor.N11->isChecked());
    QCOMPARE(editor.Printing->PageNumberStyle(), 2);
    // Opened in the same editor right after the record with style 2, so a style or a checked menu
    // entry left over from that one would be noticed.
    editor.OpenRecord(QString::number(bh), QString::number(NursingWorld::Item));
    QVERIFY(!editor.N11->isChecked());
    QVERIFY(!editor.N12->isChecked());
    QVERIFY(!editor.Printing->PageNumbersOn());
    typeSomething(editor);
    // Turns on the showing of page numbers. After the save showPageNo has to be 1 while GKBZ is
    // still 0, so the two settings must be written independently.
    editor.N44->trigger();
    editor.RzToolButton1Click();
    const SqlParams key{{QStringLiteral(":bh"), bh}};
    QCOMPARE(w.count(QStringLiteral("select GKBZ from EMR_NURSEHULI where BH = :bh"), key), 0);
    QCOMPARE(w.count(QStringLiteral("select showPageNo from EMR_NURSEHULI where BH = :bh"), key), 1);
}

// Uses the nursedesk profile, where nursing records are kept in EMR_BGBLB, and checks that
// discharge state and record names follow the chosen stay.
void TestNursingSave::nurseStationCountsTheStay()
{
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(NursingWorld::Patient, 2, QStringLiteral("出院")));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item, true));
    for (const char *name : {"护理记录1", "护理记录2", "护理记录3"})
        QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QString::fromUtf8(name)));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod), ProgramProfile::forProgram(QStringLiteral("nursedesk")));
    // Switches between a discharged and a current stay of the same patient. The answer has to
    // change with the choice, without a record being opened in between. Stay 1 is left chosen for
    // the save below.
    w.choose(NursingWorld::Patient, 2);
    QVERIFY(editor.IsDischarged());
    w.choose(NursingWorld::Patient, 1);
    QVERIFY(!editor.IsDischarged());
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    typeSomething(editor);
    // The template asks for a name, yet no watcher is set here: SaveRecord has to use the proposed
    // name by itself. Three records exist, so that name is "护理记录4".
    editor.SaveRecord();
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_BGBLB where BLMC = '护理记录4' and RuYuanCount = 1")), 1);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI")), 0);
}

// With an empty record number OpenRecord has to look for the patient's front page by its item. The
// test tries this first without such a record and then with one.
void TestNursingSave::recordViewFrontPage()
{
    NursingWorld w(QStringLiteral("recorddesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addItem(5, QStringLiteral("病案首页")));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod), ProgramProfile::forProgram(QStringLiteral("recorddesk")));
    SignalLog log(editor);
    // Nothing is stored for item 5 yet, so the editor has to say so and send the user back to the
    // patient list.
    editor.OpenRecord(QString(), QStringLiteral("5"));
    QCOMPARE(log.signalNames, QStringList{QStringLiteral("showPatientList")});
    QCOMPARE(w.fixture().messages().texts(), QStringList{QStringLiteral("该病人没有病案首页！")});
    const int bh = w.addRecord(QStringLiteral("EMR_BGBLB"), 5, QStringLiteral("首页"));
    editor.OpenRecord(QString(), QStringLiteral("5"));
    // No number was passed in, so RecordNo shows which row the lookup found.
    QCOMPARE(editor.RecordNo, QString::number(bh));
    QCOMPARE(NursingWorld::shown(*editor.Editor()), QStringLiteral("首页"));
    QVERIFY(editor.Editor()->isReadOnly());
    // The record view keeps "是否显示页数" alone.
    QVERIFY(editor.N44->isVisible());
    QVERIFY(!editor.N11->isVisible());
    QVERIFY(!editor.N12->isVisible());
}

// For one's own patient no right is needed. For another user's patient either right is enough, the
// right to delete included.
void TestNursingSave::nurseStationRights_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("otherUsers");
    QTest::addColumn<bool>("editRight");
    QTest::addColumn<bool>("deleteRight");
    QTest::addColumn<bool>("editable");
    for (const QString &backend : TestDatabase::backendNames()) {
        auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend);
        };
        *row("own patient") << false << false << false << true;
        *row("other's, no right") << true << false << false << false;
        *row("other's, edit right") << true << true << false << true;
        *row("other's, delete right") << true << false << true << true;
    }
}

void TestNursingSave::nurseStationRights()
{
    QFETCH(bool, otherUsers);
    QFETCH(bool, editRight);
    QFETCH(bool, deleteRight);
    QFETCH(bool, editable);
    NursingWorld w(QStringLiteral("nursedesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    const int bh = w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("旧"));
    // The rights live in the shared DMod, so they are set before the editor is created and opens
    // the record.
    DMod->OtherUsersPatient = otherUsers;
    DMod->Person->EditRight = editRight;
    DMod->Person->DeleteRight = deleteRight;
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod), ProgramProfile::forProgram(QStringLiteral("nursedesk")));
    editor.OpenRecord(QString::number(bh), QString::number(NursingWorld::Item));
    QCOMPARE(editor.Editor()->isReadOnly(), !editable);
    QCOMPARE(editor.btn_trace->isEnabled(), editable);
    // DMod outlives the editor, so the flag is put back for the rows and tests that follow.
    DMod->OtherUsersPatient = false;
}

// The menu entry has to pass on the record number, the number of the stay and the patient number,
// in this order.
void TestNursingSave::qualityMessage()
{
    NursingWorld w(QStringLiteral("recorddesk"));
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(NursingWorld::Patient, 2));
    // The record belongs to stay 2, so the message must carry "2"; a fixed 1 would be caught.
    const int bh = w.addRecord(QStringLiteral("EMR_BGBLB"), NursingWorld::Item, QStringLiteral("病程"), 0,
                               NursingWorld::Patient, 2);
    QStringList sent;
    // The hook is static and shared by the editors, and its lambda keeps a reference to the local
    // list sent.
    Tfm_Edt_Bl::SetQualityMessageHook([&](QWidget *, const QString &record, const QString &count, const QString &zyh) {
        sent << record << count << zyh;
    });
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod), ProgramProfile::forProgram(QStringLiteral("recorddesk")));
    editor.OpenRecord(QString::number(bh), QString::number(NursingWorld::Item));
    QAction *item = editor.findChild<QAction *>(QStringLiteral("N12_zk"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("质控消息发送"));
    item->trigger();
    // Cleared before the test function ends, because the lambda would otherwise refer to a list
    // that no longer exists.
    Tfm_Edt_Bl::SetQualityMessageHook({});
    QCOMPARE(sent, (QStringList{QString::number(bh), QStringLiteral("2"), NursingWorld::Patient}));
    // The counterpart: an editor with the warddesk profile must not have the entry at all.
    Tfm_Edt_Bl ward(nullptr, TDMod::DocumentContextOf(DMod), ProgramProfile::forProgram(QStringLiteral("warddesk")));
    QVERIFY(!ward.findChild<QAction *>(QStringLiteral("N12_zk")));
}

QTEST_MAIN(TestNursingSave)
#include "test_nursingsave.moc"

/*
 * Checks which admission a nursing record is saved under when the program's current patient
 * changes while the record is open. NursingWorld makes admission 1 of Z200 current, the editor
 * starts or opens a record there, and choose then moves the program to admission 2 of Z300 before
 * the save. The rows in EMR_NURSEHULI show where the record went. The last test closes an edited
 * record and checks that the editor and the shared DMod are back in their empty state.
 */
#include "tests/nursingeditor/nursingfixture.h"

#include "editor/nursing/Frm_edt_bl.h"

#include "core/datamodule/tdmod.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/testdatabase.h"

#include <QTextCursor>
#include <QToolButton>
#include <QtTest>

// The admission a record belongs to: the editor keeps the one of the record it opened or started and
// saves there whichever patient the program has made current since; closing leaves it empty.
class TestNursingAdmission : public QObject {
    Q_OBJECT

private slots:
    void newRecordKeepsItsAdmission_data() { TestDatabase::addBackendRows(); }
    void newRecordKeepsItsAdmission();
    void openedRecordKeepsItsAdmission_data() { TestDatabase::addBackendRows(); }
    void openedRecordKeepsItsAdmission();
    void closeRecord_data() { TestDatabase::addBackendRows(); }
    void closeRecord();
};

namespace {

constexpr int kTemplate = 70;
const QString kOther = QStringLiteral("Z300");

void typeSomething(Tfm_Edt_Bl &editor)
{
    // Inserts through the editor at the start of the text, and the check below makes sure that
    // this counts as a change. A QVERIFY that fails in a helper returns from the helper only, so
    // the calling test still goes on, already marked as failed.
    editor.Editor()->setCaret(0, 0);
    editor.Editor()->insertText(QStringLiteral("体温正常"));
    QVERIFY(editor.IsModified());
}

} // namespace

void TestNursingAdmission::newRecordKeepsItsAdmission()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item));
    // Only adds the second admission; Z200 stays the current patient until choose is called.
    QVERIFY(w.addPatient(kOther, 2));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    QVERIFY(!editor.HasRecord());
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    // The admission is taken when the record is started, before anything is saved.
    QCOMPARE(editor.RecordAdmission().zyh, NursingWorld::Patient);
    QCOMPARE(editor.RecordAdmission().ruyuancount, QStringLiteral("1"));
    typeSomething(editor);
    // The switch falls between typing and saving, the moment at which reading the current patient
    // again would file the record under Z300.
    w.choose(kOther, 2);
    editor.SaveRecord();
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI where zyh = :zyh and ruyuancount = 1"),
                     {{QStringLiteral(":zyh"), NursingWorld::Patient}}),
             1);
    // Both counts are needed: the first finds a missing or doubled row, this one a row written for
    // the wrong patient.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI where zyh = :zyh"),
                     {{QStringLiteral(":zyh"), kOther}}),
             0);
    QCOMPARE(editor.RecordAdmission().zyh, NursingWorld::Patient);
}

void TestNursingAdmission::openedRecordKeepsItsAdmission()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(kOther, 2));
    // The defaults of addRecord place the row at admission 1 of Z200, the patient who is current
    // when it is opened.
    const int bh = w.addRecord(QStringLiteral("EMR_NURSEHULI"), NursingWorld::Item, QStringLiteral("旧记录"));
    QVERIFY(bh != 0);
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    editor.OpenRecord(QString::number(bh), QString::number(NursingWorld::Item));
    QCOMPARE(editor.RecordAdmission().zyh, NursingWorld::Patient);
    w.choose(kOther, 2);
    QCOMPARE(editor.RecordAdmission().zyh, NursingWorld::Patient);
    QCOMPARE(editor.RecordAdmission().ruyuancount, QStringLiteral("1"));
    // Makes the record modified, so the cleared flag after SaveRecord shows that the save went
    // through.
    typeSomething(editor);
    editor.SaveRecord();
    QVERIFY(!editor.IsModified());
    // Still one row: the opened record was written back and not stored a second time.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI where zyh = :zyh and ruyuancount = 1"),
                     {{QStringLiteral(":zyh"), NursingWorld::Patient}}),
             1);
}

void TestNursingAdmission::closeRecord()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    typeSomething(editor);
    PageDocument *doc = editor.Editor()->document();
    // typeSomething fills only the body, so header and footer get text of their own; otherwise
    // finding them empty after the close would prove nothing.
    for (EditorArea area : {EditorArea::Header, EditorArea::Footer}) {
        QTextCursor c(doc->area(area));
        doc->insertText(c, QStringLiteral("页边"), 0);
    }
    // Set by hand so that the false found below can only come from CloseRecord.
    DMod->RecordOpen = true;

    editor.CloseRecord();
    // The document is fetched again because closing may give the editor another one, and the old
    // pointer must not be relied on.
    doc = editor.Editor()->document();
    for (EditorArea area : {EditorArea::Header, EditorArea::Body, EditorArea::Footer})
        QVERIFY(doc->area(area)->toPlainText().isEmpty());
    QVERIFY(!editor.IsModified());
    QVERIFY(!editor.HasRecord());
    QVERIFY(editor.RecordNo.isEmpty());
    QVERIFY(!editor.Saved);
    QVERIFY(!DMod->RecordOpen);
    QVERIFY(editor.Editor()->isReadOnly());
    // A disabled button ignores click(), so its handler is called directly below to show that it
    // writes nothing by itself either.
    QVERIFY(!editor.RzToolButton1->isEnabled());
    // Nothing is left to save.
    editor.RzToolButton1Click();
    editor.SaveRecord();
    // The typed text was never saved, so no row may exist, and the empty message list shows that
    // closing and both attempts to save passed without a word.
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_NURSEHULI")), 0);
    QVERIFY(w.fixture().messages().texts().isEmpty());
}

QTEST_MAIN(TestNursingAdmission)
#include "test_nursingadmission.moc"

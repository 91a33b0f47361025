/*
 * Drives the nursing record editor through mouse presses, dialogs and its own slots, then checks
 * the page text together with what reached the database. Tests that need stored data build a
 * NursingWorld first, add a template to it and let the editor start a record from that template.
 * The option panel tests go on to choose values for an element, and the trace tests replace a
 * selection through an input dialog that a watcher answers. The other tests cover trace styles and
 * their painting, time texts, menu captions and the zoom limit, and open no stored record.
 */
#include "editor/nursing/Frm_edt_bl.h"
#include "editor/record/oldtracepainter.h"
#include "editor/record/Frm_Edit.h"
#include "editor/record/optionpanel.h"
#include "editor/record/recordsql.h"

#include "tests/nursingeditor/nursingfixture.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextTable>
#include <QTimer>
#include <QtTest>

// Qt Test calls a slot ending in _data before the test of the same name and then runs that test
// once per row. The tests with stored data therefore build world and editor inside the body, so
// one backend's rows cannot lean on what an earlier row left behind.
class TestNursingInput : public QObject {
    Q_OBJECT
private slots:
    void panelWritesChoice_data();
    void panelWritesChoice();
    void headerNeverOpensPanel_data() { TestDatabase::addBackendRows(); }
    void headerNeverOpensPanel();
    void traceRow_data();
    void traceRow();
    void traceCancelled_data() { TestDatabase::addBackendRows(); }
    void traceCancelled();
    void traceInTableCell_data() { TestDatabase::addBackendRows(); }
    void traceInTableCell();
    void traceStyleComparesNames();
    void struckOutByNameOrFont_data();
    void struckOutByNameOrFont();
    void timeTexts_data();
    void timeTexts();
    void timeCaptions_data();
    void timeCaptions();
    void zoomCapped();
};

namespace {

const QString kFixed = QStringLiteral("固定选项");
const QString kOptional = QStringLiteral("有备选项");
// Number under which a test stores its template. NewRecord takes the same number as text, so both
// uses must stay in step.
constexpr int kTemplate = 80;

// A new record from a template of "前" followed by the element E1, the caret inside it.
bool newWithElement(NursingWorld &w, Tfm_Edt_Bl &editor, const QString &kind, bool multi, const QString &split)
{
    // A failed insert is handed back as false, so that the caller's QVERIFY ends the test. A
    // QVERIFY in this helper would leave only the helper.
    if (!w.addTemplate(kTemplate, NursingWorld::Item, false, 0, NursingWorld::stream(QStringLiteral("前"), {"E1"}),
                       NursingWorld::elementXml({QStringLiteral("E1")}, kind, {"A", "B", "C"}, multi, split)))
        return false;
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    // Item 0 is "前" and item 1 the element, so the caret stands in the element at offset 2.
    editor.Editor()->setCaret(1, 2);
    return true;
}

// Relies on the layout made by newWithElement: one plain item before the element, which puts the
// element at index 1.
QString elementText(const PageEditor &editor)
{
    return editor.document()->items(EditorArea::Body).at(1).text();
}

} // namespace

// A fixed choice keeps the whole list and ticks the chosen option, so index 1 of A, B, C gives
// "A、√B、C". An optional choice writes the chosen options alone: 0 and 2 joined by "，" give "A，C".
// With nothing chosen the element has to read "默认".
void TestNursingInput::panelWritesChoice_data()
{
    // Has to come before the other columns, because a row takes its values in column order and the
    // lambda below streams the backend first.
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("split");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QString>("expected");
    for (const QString &backend : TestDatabase::backendNames()) {
        // Returns a pointer because a lambda with a deduced return type would copy the QTestData,
        // which cannot be copied. The callers dereference it and stream the remaining columns.
        auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend);
        };
        *row("fixed single") << kFixed << false << "、" << QList<int>{1} << "A、√B、C";
        *row("optional multi") << kOptional << true << "，" << QList<int>{0, 2} << "A，C";
        *row("optional multi, none") << kOptional << true << "，" << QList<int>{} << "默认";
    }
}

void TestNursingInput::panelWritesChoice()
{
    QFETCH(QString, kind);
    QFETCH(bool, multi);
    QFETCH(QString, split);
    QFETCH(QList<int>, chosen);
    QFETCH(QString, expected);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    // Gives the panel room: further down its geometry must lie wholly within the editor's
    // rectangle.
    editor.resize(900, 700);
    QVERIFY(newWithElement(w, editor, kind, multi, split));
    // A left press on the element opens the panel beside it, inside the editor.
    const QPoint at = editor.Editor()->pointOfPosition(EditorArea::Body, editor.Editor()->textCursor().position());
    // The point comes from the text cursor, which newWithElement left inside the element, so the
    // press hits the element. It goes to the viewport, the widget that receives mouse events in a
    // scroll area.
    QTest::mousePress(editor.Editor()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(editor.Editor()->viewport(), Qt::LeftButton, {}, at);
    // Polls, since the panel may open after the release has been handled. isHidden() asks for the
    // panel's own flag, whereas isVisible() would also need a visible editor, and nothing here
    // calls show().
    QTRY_VERIFY(!editor.ShowSelTab->isHidden());
    QVERIFY(editor.rect().contains(editor.ShowSelTab->geometry()));
    // Page 0 holds the checkable list Mut for several choices, page 1 the list Sing for one
    // choice.
    QCOMPARE(editor.ShowSelTab->Notebook1->currentIndex(), multi ? 0 : 1);
    QListWidget *list = multi ? editor.ShowSelTab->Mut : editor.ShowSelTab->Sing;
    QCOMPARE(list->count(), 3);
    // Several choices are ticked first and take effect with the submit button. With an empty list
    // nothing is ticked and submit is still pressed.
    if (multi) {
        for (int i : chosen)
            list->item(i)->setCheckState(Qt::Checked);
        editor.ShowSelTab->submit->click();
    } else {
        list->setCurrentRow(chosen.first());
        // setCurrentRow() does not emit itemClicked, so the signal is sent by hand. A single
        // choice is complete with that click and needs no submit.
        emit list->itemClicked(list->item(chosen.first()));
    }
    QVERIFY(editor.ShowSelTab->isHidden());
    QCOMPARE(elementText(*editor.Editor()), expected);
    // The choice has to arrive in two places, the text on the page and the result text of the
    // element's entry in Doc(). Updating one without the other would pass the check above but fail
    // here.
    QCOMPARE(editor.Doc().GetKey(QStringLiteral("E1"))->resulttext, expected);
}

// Calls ShowOptionPanel directly, so the outcome depends on the active area and the caret and not
// on where a mouse press lands.
void TestNursingInput::headerNeverOpensPanel()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    QVERIFY(newWithElement(w, editor, kFixed, false, QStringLiteral("、")));
    editor.Editor()->setActiveArea(EditorArea::Header);
    editor.ShowSelTab->ShowOptionPanel();
    QVERIFY(editor.ShowSelTab->isHidden());
    editor.Editor()->setActiveArea(EditorArea::Body);
    // Places the caret in the element again after the change of area, so that the opening below
    // does not depend on what switching areas does to the caret. This positive case also shows
    // that the header was what kept the panel shut.
    editor.Editor()->setCaret(1, 2);
    editor.ShowSelTab->ShowOptionPanel();
    QVERIFY(!editor.ShowSelTab->isHidden());
    // A press on plain text closes it again.
    editor.Editor()->setCaret(0, 0);
    editor.ShowSelTab->ShowOptionPanel();
    QVERIFY(editor.ShowSelTab->isHidden());
}

// Whether the record has a number at the time of the trace decides what the trace row can hold in
// blNo, hence one row for each case.
void TestNursingInput::traceRow_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("savedFirst");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + QStringLiteral(" saved record"))) << backend << true;
        QTest::newRow(qPrintable(backend + QStringLiteral(" new record"))) << backend << false;
    }
}

// Follows one replacement through the page, the style table and the EMR_Trace row, which are tied
// together by the id kept in the new item's hint.
void TestNursingInput::traceRow()
{
    QFETCH(bool, savedFirst);
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item, false, 0, NursingWorld::stream(QStringLiteral("体温三十八度"))));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    if (savedFirst)
        editor.RzToolButton1Click();
    // Offsets count characters and the end is exclusive: in "体温三十八度" the range 2 to 5 covers
    // "三十八".
    editor.Editor()->selectItems(0, 2, 0, 5);
    QCOMPARE(editor.Editor()->selectedText(), QStringLiteral("三十八"));
    // Filled inside the watcher and compared after TraceEdit: the dialog has to start with the
    // selected text.
    QString preset;
    auto watch = whenShown(QStringLiteral("suiInputDialog1"), [&](QWidget *box) {
        auto *dialog = static_cast<QInputDialog *>(box);
        preset = dialog->textValue();
        dialog->setTextValue(QStringLiteral("三十七"));
        dialog->accept();
    });
    // The watcher must be in place before this call, because the dialog opens and is answered
    // while the call runs.
    editor.TraceEdit();
    QCOMPARE(preset, QStringLiteral("三十八"));
    const QVector<DocumentItem> items = editor.Editor()->document()->items(EditorArea::Body);
    // The old words stay and the new ones follow them: "体温", "三十八", "三十七", "度". The change of
    // style splits the single item, so the old text is now item 1 and the new text item 2.
    QCOMPARE(NursingWorld::shown(*editor.Editor()), QStringLiteral("体温三十八三十七度"));
    const StyleTable *styles = editor.Editor()->document()->styles();
    const TextStyle &old = styles->textStyle(items.at(1).styleNo());
    QCOMPARE(items.at(1).text(), QStringLiteral("三十八"));
    QCOMPARE(old.name, QStringLiteral("OLDTRACE"));
    QCOMPARE(old.color, QColor(Qt::red));
    QCOMPARE(items.at(2).text(), QStringLiteral("三十七"));
    // The 32-character hint of the new item is the key of its trace row, stored there as gdui.
    const QString id = items.at(2).hint();
    QCOMPARE(id.size(), 32);
    TQuery row;
    QVERIFY(w.fixture().db().ExecSql(row, QStringLiteral("select * from EMR_Trace where gdui = :id"), {{":id", id}})
            == 1);
    QCOMPARE(row.AsString(QStringLiteral("docname")), NursingWorld::NurseName);
    QCOMPARE(row.AsString(QStringLiteral("docno")), NursingWorld::Nurse);
    QCOMPARE(row.AsString(QStringLiteral("brzyh")), NursingWorld::Patient);
    QCOMPARE(row.AsString(QStringLiteral("brname")), QStringLiteral("张三"));
    QCOMPARE(row.AsString(QStringLiteral("brbianno")), QStringLiteral("BZ200"));
    QCOMPARE(row.AsInteger(QStringLiteral("blKind")), 1);
    // An unsaved record has no number yet, so blNo is expected to be empty until the save further
    // down.
    QCOMPARE(row.AsString(QStringLiteral("blNo")), savedFirst ? editor.RecordNo : QString());
    const QString time = row.AsString(QStringLiteral("operatertime"));
    // The time is read back from the row and not taken from the clock, so the expected hint cannot
    // differ by a second.
    QCOMPARE(RecordSql::TraceHint(DMod->DataBase.get(), id), NursingWorld::NurseName + QLatin1Char(' ') + time);
    // Saving later has to fill in the record number in the row already written, found by the same
    // id.
    if (!savedFirst) {
        editor.RzToolButton1Click();
        QVERIFY(editor.Saved);
        QCOMPARE(w.value(QStringLiteral("select blNo from EMR_Trace where gdui = :id"), {{":id", id}}).toString(),
                 editor.RecordNo);
    }
}

void TestNursingInput::traceCancelled()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item, false, 0, NursingWorld::stream(QStringLiteral("体温三十八度"))));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    // Nothing is selected yet and no watcher is ready to answer a dialog, so this call has to
    // return without asking.
    editor.TraceEdit();
    editor.Editor()->selectItems(0, 2, 0, 5);
    auto watch = whenShown(QStringLiteral("suiInputDialog1"), [](QWidget *box) { static_cast<QDialog *>(box)->reject(); });
    editor.TraceEdit();
    QCOMPARE(NursingWorld::shown(*editor.Editor()), QStringLiteral("体温三十八度"));
    // One item means that the selection was not restyled before the dialog was rejected; a new
    // style would have split the text as in traceRow.
    QCOMPARE(editor.Editor()->document()->items(EditorArea::Body).size(), 1);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_Trace")), 0);
}

// Repeats the replacement inside a table, where inserting at a position outside the cell would
// show up in the cell texts compared at the end.
void TestNursingInput::traceInTableCell()
{
    NursingWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    doc.insertText(c, QStringLiteral("表前"), 0);
    doc.insertParagraph(c, 0);
    QTextTable *table = doc.insertTable(c, 1, 2);
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    doc.insertText(cell, QStringLiteral("脉搏八十"), 0);
    QVERIFY(w.addTemplate(kTemplate, NursingWorld::Item, false, 0, DocumentStream::save(doc)));
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
    editor.NewRecord(QString::number(kTemplate), QString::number(NursingWorld::Item));
    PageEditor *e = editor.Editor();
    // The table built above belongs to the local document. The editor loads its own copy from the
    // template, so the table has to be looked up again there.
    QTextTable *shownTable = nullptr;
    for (const DocumentItem &item : e->document()->items(EditorArea::Body))
        if (item.isTable())
            shownTable = item.table();
    QVERIFY(shownTable);
    QTextCursor select = shownTable->cellAt(0, 1).firstCursorPosition();
    // Steps over "脉搏" without selecting, then extends the selection by two characters to "八十".
    select.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
    select.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 2);
    e->setTextCursor(select);
    QCOMPARE(e->selectedText(), QStringLiteral("八十"));
    auto watch = whenShown(QStringLiteral("suiInputDialog1"), [](QWidget *box) {
        auto *dialog = static_cast<QInputDialog *>(box);
        dialog->setTextValue(QStringLiteral("九十"));
        dialog->accept();
    });
    editor.TraceEdit();
    QTextCursor whole = shownTable->cellAt(0, 1).firstCursorPosition();
    whole.setPosition(shownTable->cellAt(0, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QCOMPARE(whole.selectedText(), QStringLiteral("脉搏八十九十"));
    // The left cell was empty from the start and has to stay so, which shows that the new text did
    // not slip into the neighbouring cell.
    QCOMPARE(shownTable->cellAt(0, 0).firstCursorPosition().block().text(), QString());
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_Trace")), 1);
}

void TestNursingInput::traceStyleComparesNames()
{
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod), ProgramProfile::forProgram(QStringLiteral("warddesk")));
    PageEditor *e = editor.Editor();
    // No record is opened in this test, so editing is switched on by hand before the conversions.
    editor.SetEditState(true);
    StyleTable *styles = e->document()->styles();
    // A style that looks like the traced one but bears no name is not taken for it.
    TextStyle lookalike = styles->textStyle(0);
    lookalike.color = Qt::red;
    const int unnamed = styles->appendTextStyle(lookalike);
    QTextCursor c(e->document()->area(EditorArea::Body));
    e->document()->insertText(c, QStringLiteral("甲乙丙丁"), 0);
    e->selectItems(0, 0, 0, 1);
    e->applyStyleConversion(119);
    const int first = e->document()->items(EditorArea::Body).at(0).styleNo();
    QVERIFY(first != unnamed);
    QCOMPARE(styles->textStyle(first).name, QStringLiteral("OLDTRACE"));
    // Taken after the first conversion, which may add the named style. The second conversion has
    // to find that style by its name and leave the count alone.
    const int count = styles->textStyleCount();
    // The first conversion split off "甲" as item 0, so item 1 is "乙丙丁" and the range 1 to 2 picks
    // "丙".
    e->selectItems(1, 1, 1, 2);
    e->applyStyleConversion(119);
    QCOMPARE(styles->textStyleCount(), count);
}

// Either mark is enough by itself: the style's name or its font name being OLDTRACE.
void TestNursingInput::struckOutByNameOrFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("struck");
    QTest::newRow("style name") << "OLDTRACE" << "宋体" << true;
    QTest::newRow("font name") << "" << "OLDTRACE" << true;
    QTest::newRow("neither") << "Normal text" << "宋体" << false;
}

void TestNursingInput::struckOutByNameOrFont()
{
    QFETCH(QString, name);
    QFETCH(QString, font);
    QFETCH(bool, struck);
    PageEditor editor;
    TextStyle style;
    style.name = name;
    style.fontName = font;
    // The painter gets just this number and the rectangle, so the style must be in the table of
    // the same editor that is passed to OldTracePainter.
    const int no = editor.document()->styles()->appendTextStyle(style);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    OldTracePainter(&editor)(&painter, QRectF(0, 0, 40, 20), no);
    // Ends the painting before the pixels are read, so that the image is complete.
    painter.end();
    // Lines at 10 - 2 and 10 + 2.
    QCOMPARE(image.pixelColor(20, 8) == QColor(Qt::black), struck);
    QCOMPARE(image.pixelColor(20, 12) == QColor(Qt::black), struck);
    // Stays white in the struck rows too: the mark is two lines around the middle and not one
    // through it.
    QCOMPARE(image.pixelColor(20, 10), QColor(Qt::white));
}

// Day, month and time all have one-digit parts, which shows the padding with zeros. Format 0 keeps
// a space at its end, and the comparison is exact.
void TestNursingInput::timeTexts_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << 0 << "2012年03月05日 ";
    QTest::newRow("date minutes") << 1 << "2012年03月05日 07:08";
    QTest::newRow("date seconds") << 2 << "2012年03月05日 07:08:09";
    QTest::newRow("iso date") << 3 << "2012-03-05";
    QTest::newRow("iso minutes") << 4 << "2012-03-05 07:08";
    QTest::newRow("iso seconds") << 5 << "2012-03-05 07:08:09";
}

void TestNursingInput::timeTexts()
{
    QFETCH(int, format);
    QFETCH(QString, expected);
    QCOMPARE(Tfm_Edit::TimeText(format, QDateTime(QDate(2012, 3, 5), QTime(7, 8, 9))), expected);
}

// The two programs differ in how the captions write the minutes, NN in one and MM in the other.
// The order counts too, as the test compares whole lists.
void TestNursingInput::timeCaptions_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("warddesk") << "warddesk"
                              << QStringList{"YYYY年MM月DD日", "YYYY年MM月DD日 HH:NN", "YYYY年MM月DD日 HH:NN:SS",
                                             "YYYY-MM-DD", "YYYY-MM-DD HH:NN", "YYYY-MM-DD HH:NN:SS"};
    QTest::newRow("nursedesk") << "nursedesk"
                               << QStringList{"YYYY年MM月DD日", "YYYY年MM月DD日 HH:MM", "YYYY年MM月DD日 HH:MM:SS",
                                              "YYYY-MM-DD", "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS"};
}

void TestNursingInput::timeCaptions()
{
    QFETCH(QString, program);
    QFETCH(QStringList, captions);
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod), ProgramProfile::forProgram(program));
    // The menu is found by its object name, so renaming N46 breaks this lookup and not the build.
    QMenu *times = editor.findChild<QMenu *>(QStringLiteral("N46"));
    QVERIFY(times);
    QStringList shown;
    for (QAction *a : times->actions())
        shown << a->text();
    QCOMPARE(shown, captions);
}

// Under the warddesk profile a zoom above 100 is cut down to 100, so 150 gives 100, while 75 is
// kept as it is.
void TestNursingInput::zoomCapped()
{
    Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod), ProgramProfile::forProgram(QStringLiteral("warddesk")));
    editor.Editor()->setZoomPercent(150);
    QCOMPARE(editor.Editor()->zoomPercent(), 100);
    editor.Editor()->setZoomPercent(75);
    QCOMPARE(editor.Editor()->zoomPercent(), 75);
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included in the same
// source, after the class.
QTEST_MAIN(TestNursingInput)
#include "test_nursinginput.moc"

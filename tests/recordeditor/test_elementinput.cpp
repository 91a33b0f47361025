/*
 * Drives the editing of elements inside a record, mostly through a whole editor window on a fresh
 * database: choosing options in the panel, typing next to an element, correcting text with a trace
 * and filling a diagnosis code. The records are stored first and then opened, so these tests work
 * on a document that has been loaded from the database. They then compare the items of the body,
 * and where it matters also the element data, the style table or the trace rows. Style conversions
 * are tested on a page of their own without any record.
 */
#include "editor/record/Frm_Edit.h"
#include "editor/record/Frm_EditSub.h"
#include "editor/record/optionpanel.h"
#include "editor/record/recordsql.h"

#include "tests/recordeditor/answers.h"
#include "tests/recordeditor/recordfixture.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextTable>
#include <QToolTip>
#include <QtTest>

class TestElementInput : public QObject {
    Q_OBJECT
private slots:
    void submit_data();
    void submit();
    void panelByClick_data() { TestDatabase::addBackendRows(); }
    void panelByClick();
    void otherKindsHidePanel_data() { TestDatabase::addBackendRows(); }
    void otherKindsHidePanel();
    void conversions_data();
    void conversions();
    void typingAfterElementIsPlain_data() { TestDatabase::addBackendRows(); }
    void typingAfterElementIsPlain();
    void traceEdit_data();
    void traceEdit();
    void icdCodeCell_data() { TestDatabase::addBackendRows(); }
    void icdCodeCell();
};

namespace {

// Kinds of elements: the fixed one keeps the whole option list in the text and marks the chosen
// ones, the optional one puts just the chosen options there.
const QString kFixed = QStringLiteral("固定选项");
const QString kOptional = QStringLiteral("有备选项");

// Opens record 5 of "前" followed by the element E1 (of the kind given) and puts the caret inside it.
Tfm_EditSub *openElement(Tfm_Edit &frame, RecordWorld &w, const QString &kind, bool multi, const QString &split)
{
    const bool ok = w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程"),
                                RecordWorld::stream(QStringLiteral("前"), {QStringLiteral("E1")}),
                                RecordWorld::elementXml({QStringLiteral("E1")}, kind, {"A", "B", "C"}, multi, split));
    if (!ok)
        return nullptr;
    frame.OpenRecord(5, false);
    Tfm_EditSub *page = frame.TabList().first()->Page;
    // Item 0 is 前 and item 1 the element; offset 2 lies inside its text, which makes it the
    // element the panel works on.
    page->Editor()->setCaret(1, 2);
    return page;
}

QString elementText(const PageEditor &editor)
{
    return editor.document()->items(EditorArea::Body).at(1).text();
}

// A paragraph followed by a table of one row and two columns, with the text in the first cell, as
// a saved stream.
QByteArray tableBody(const QString &cellText)
{
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    doc.insertText(c, QStringLiteral("表前"), 0);
    doc.insertParagraph(c, 0);
    QTextTable *table = doc.insertTable(c, 1, 2);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    doc.insertText(cell, cellText, 0);
    return DocumentStream::save(doc);
}

} // namespace

void TestElementInput::submit_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("split");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QString>("expected");
    for (const QString &backend : TestDatabase::backendNames()) {
        // newRow gives a reference to an object that cannot be copied, so the lambda returns its
        // address and the rows write on through it; the backend is already in place as the first
        // column.
        auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend);
        };
        *row("fixed single") << kFixed << false << "，" << QList<int>{1} << "A，√B，C";
        *row("fixed single, none chosen") << kFixed << false << "，" << QList<int>{} << "A，B，C";
        *row("fixed multi") << kFixed << true << "," << QList<int>{0, 2} << "√A,B,√C";
        *row("optional single") << kOptional << false << "、" << QList<int>{2} << "C";
        *row("optional single, none chosen") << kOptional << false << "、" << QList<int>{} << "默认";
        *row("optional multi") << kOptional << true << "、" << QList<int>{0, 2} << "A、C";
        *row("optional multi, none checked") << kOptional << true << "、" << QList<int>{} << "默认";
    }
}

// Chooses options in the panel and checks the text left behind. With A, B, C and B chosen, a fixed
// element reads A，√B，C; an optional one with A and C chosen reads A、C and falls back to 默认 when
// nothing is chosen. The separator comes from the element.
void TestElementInput::submit()
{
    QFETCH(QString, kind);
    QFETCH(bool, multi);
    QFETCH(QString, split);
    QFETCH(QList<int>, chosen);
    QFETCH(QString, expected);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    Tfm_EditSub *page = openElement(frame, w, kind, multi, split);
    QVERIFY(page);
    page->ShowSelTab->ShowOptionPanel();
    QVERIFY(!page->ShowSelTab->isHidden());
    // Page 0 of the notebook holds the list with check boxes, page 1 the single choice.
    QCOMPARE(page->ShowSelTab->Notebook1->currentIndex(), multi ? 0 : 1);
    QListWidget *list = multi ? page->ShowSelTab->Mut : page->ShowSelTab->Sing;
    QCOMPARE(list->count(), 3);
    if (multi) {
        for (int i : chosen)
            list->item(i)->setCheckState(Qt::Checked);
        page->ShowSelTab->submit->click();
    } else if (!chosen.isEmpty()) {
        // setCurrentRow does not emit itemClicked, so the signal is sent by hand.
        list->setCurrentRow(chosen.first());
        // A click on an entry submits.
        emit list->itemClicked(list->item(chosen.first()));
    } else {
        page->ShowSelTab->submit->click();
    }
    QVERIFY(page->ShowSelTab->isHidden());
    QCOMPARE(elementText(*page->Editor()), expected);
    // The element data must carry the same text as the document.
    QCOMPARE(page->Doc().GetKey(QStringLiteral("E1"))->resulttext, expected);
}

void TestElementInput::panelByClick()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    // Mouse positions are worked out from the layout, so the window gets a size and is shown
    // first.
    frame.resize(900, 700);
    frame.show();
    Tfm_EditSub *page = openElement(frame, w, kFixed, true, QStringLiteral(","));
    QVERIFY(page);
    PageEditor *editor = page->Editor();
    // One character into the element, so that the click does not land on its edge.
    const int inside = editor->document()->items(EditorArea::Body).at(1).position() + 1;
    const QPoint at = editor->pointOfPosition(EditorArea::Body, inside);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, at);
    // QTRY_VERIFY keeps the event loop going, so the panel may also open a little after the click.
    QTRY_VERIFY(!page->ShowSelTab->isHidden());
    // The panel opens 20 pixels below the click, in the page's coordinates.
    QCOMPARE(page->ShowSelTab->pos(), editor->viewport()->mapTo(page, at) + QPoint(0, 20));
    page->ShowSelTab->SelAll->click();
    for (int i = 0; i < page->ShowSelTab->Mut->count(); ++i)
        QCOMPARE(page->ShowSelTab->Mut->item(i)->checkState(), Qt::Checked);
    page->ShowSelTab->SelNone->click();
    QCOMPARE(page->ShowSelTab->Mut->item(0)->checkState(), Qt::Unchecked);
    // Another button hides it; so does a click on plain text.
    QTest::mouseClick(editor->viewport(), Qt::RightButton, {}, at);
    QTRY_VERIFY(page->ShowSelTab->isHidden());
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!page->ShowSelTab->isHidden());
    const QPoint plain = editor->pointOfPosition(EditorArea::Body, 0);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, plain);
    QTRY_VERIFY(page->ShowSelTab->isHidden());
    // A read-only page opens no panel.
    page->SetReadOnly(true);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, at);
    // A panel that stays closed cannot be waited for, so the loop gets 50 ms in which a wrong one
    // would show up.
    QTest::qWait(50);
    QVERIFY(page->ShowSelTab->isHidden());
}

void TestElementInput::otherKindsHidePanel()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    Tfm_EditSub *page = openElement(frame, w, QStringLiteral("数据字段"), false, QString());
    QVERIFY(page);
    // Shown beforehand, so that the call is seen to hide it and not just to leave it closed.
    page->ShowSelTab->show();
    page->ShowSelTab->ShowOptionPanel();
    QVERIFY(page->ShowSelTab->isHidden());
}

// Expected change by conversion code, on the screen editor and on the print copy. They part at 8,
// where the copy turns the background white instead of removing it, and at 12, which leaves the
// copy as it is.
void TestElementInput::conversions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("printCopy");
    QTest::addColumn<QString>("change");
    QTest::newRow("8 screen") << 8 << false << "back none";
    QTest::newRow("8 print") << 8 << true << "back white";
    QTest::newRow("11 screen") << 11 << false << "unprotected";
    QTest::newRow("11 print") << 11 << true << "unprotected";
    QTest::newRow("12 screen") << 12 << false << "hover none";
    QTest::newRow("12 print") << 12 << true << "same";
    QTest::newRow("14 screen") << 14 << false << "spacing";
    QTest::newRow("14 print") << 14 << true << "spacing";
    QTest::newRow("119 screen") << 119 << false << "trace";
    QTest::newRow("119 print") << 119 << true << "trace";
    QTest::newRow("other code") << 7 << false << "same";
}

void TestElementInput::conversions()
{
    QFETCH(int, code);
    QFETCH(bool, printCopy);
    QFETCH(QString, change);
    Tfm_EditSub page(nullptr, TDMod::DocumentContextOf(DMod), QString(), QStringLiteral("3"), 1, nullptr, nullptr, nullptr);
    PageEditor *editor = printCopy ? page.SRichViewEdit2 : page.SRichViewEdit1;
    StyleTable *styles = editor->document()->styles();
    // Style 1 is made protected so that code 11 has something to clear; the other codes have to
    // carry the protection over.
    TextStyle keywords = styles->textStyle(1);
    keywords.protectModify = true;
    keywords.protectDelete = true;
    styles->setTextStyle(1, keywords);
    editor->setCurrentTextStyle(1);
    editor->applyStyleConversion(code);
    const int no = editor->currentTextStyle();
    const TextStyle &result = styles->textStyle(no);
    if (change == QLatin1String("same")) {
        QCOMPARE(no, 1);
        return;
    }
    // The conversion has to switch to another, non-standard style and not change style 1 in place,
    // because other text may use style 1 too.
    QVERIFY(no != 1);
    QVERIFY(!result.standard);
    // Starts as a copy of the source style, so a look changed beyond the conversion's own field
    // shows up in the comparison.
    TextStyle expected = keywords;
    if (change == QLatin1String("back none"))
        expected.backColor = QColor();
    else if (change == QLatin1String("back white"))
        expected.backColor = Qt::white;
    else if (change == QLatin1String("unprotected"))
        expected.protectModify = expected.protectDelete = false;
    else if (change == QLatin1String("hover none"))
        expected.hoverBackColor = QColor();
    else if (change == QLatin1String("spacing"))
        expected.charSpacing = 1;
    else if (change == QLatin1String("trace")) {
        expected.color = Qt::red;
        expected.fontName = QStringLiteral("OLDTRACE");
    }
    QVERIFY(result.sameLook(expected));
    QCOMPARE(result.protectModify, expected.protectModify);
    // The same conversion again finds the style it made.
    editor->setCurrentTextStyle(1);
    editor->applyStyleConversion(code);
    // Equal numbers mean that repeating a conversion does not add another style to the table.
    QCOMPARE(editor->currentTextStyle(), no);
}

void TestElementInput::typingAfterElementIsPlain()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    Tfm_EditSub *page = openElement(frame, w, kFixed, false, QStringLiteral(","));
    QVERIFY(page);
    PageEditor *editor = page->Editor();
    const DocumentItem element = editor->document()->items(EditorArea::Body).at(1);
    // Right behind the last character, still at the element, where typed text could pick up its
    // style and tag.
    editor->setCaret(1, element.length());
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("xy"));
    const QVector<DocumentItem> items = editor->document()->items(EditorArea::Body);
    // The element's text stays as it was; the typed characters form an item of their own at the
    // end, without tag or background.
    QCOMPARE(items.at(1).text(), QStringLiteral("E1-text"));
    const DocumentItem typed = items.last();
    QCOMPARE(typed.text(), QStringLiteral("xy"));
    QVERIFY(typed.tag().isEmpty());
    const TextStyle &style = editor->document()->styles()->textStyle(typed.styleNo());
    QVERIFY(!style.backColor.isValid());
    QVERIFY(!style.hoverBackColor.isValid());
}

void TestElementInput::traceEdit_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("inCell");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + " body text")) << backend << false;
        QTest::newRow(qPrintable(backend + " table cell")) << backend << true;
    }
}

void TestElementInput::traceEdit()
{
    QFETCH(bool, inCell);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程"),
                        inCell ? tableBody(QStringLiteral("原文字")) : RecordWorld::stream(QStringLiteral("原文字"))));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(5, false);
    Tfm_EditSub *page = frame.TabList().first()->Page;
    PageEditor *editor = page->Editor();
    QTextDocument *body = editor->document()->area(EditorArea::Body);
    // toPlainText has one character per document position, also across the table, so the index
    // serves as a cursor position.
    const int start = body->toPlainText().indexOf(QStringLiteral("原文"));
    QTextCursor select(body);
    select.setPosition(start);
    select.setPosition(start + 2, QTextCursor::KeepAnchor);
    editor->setTextCursor(select);
    QCOMPARE(editor->selectedText(), QStringLiteral("原文"));
    // Set up before the click, because the dialog is modal and the click does not return until it
    // is closed.
    auto watch = whenShown(QStringLiteral("suiInputDialog1"), [](QWidget *dialog) {
        auto *input = static_cast<QInputDialog *>(dialog);
        QCOMPARE(input->windowTitle(), QStringLiteral("修改病历"));
        QCOMPARE(input->labelText(), QStringLiteral("修改内容:"));
        QCOMPARE(input->textValue(), QStringLiteral("原文"));
        input->setTextValue(QStringLiteral("新文"));
        input->accept();
    });
    frame.AdvGlowButton5->click();
    // Nothing is deleted: the old 原文 stays, the new text follows it and the rest, 字, comes last.
    QVERIFY(body->toPlainText().contains(QStringLiteral("原文新文字")));
    // The old text is struck red, the new one carries the trace's id as its hint.
    const DocumentItem old = editor->document()->itemAt(body, start);
    const TextStyle &oldStyle = editor->document()->styles()->textStyle(old.styleNo());
    QCOMPARE(oldStyle.fontName, QStringLiteral("OLDTRACE"));
    QCOMPARE(oldStyle.color, QColor(Qt::red));
    // The old text covers start to start + 2 and the new one start + 2 to start + 4, so start + 3
    // lies in the middle of the new.
    const DocumentItem fresh = editor->document()->itemAt(body, start + 3);
    QCOMPARE(fresh.text(), QStringLiteral("新文"));
    const QString id = fresh.hint();
    // The id is the key of the trace row, which is how hint and database are tied together.
    QCOMPARE(id.size(), 32);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_Trace")), 1);
    TQuery row;
    w.fixture().db().ExecSql(row, QStringLiteral("select * from EMR_Trace where gdui = :id"), {{":id", id}});
    QCOMPARE(row.RecordCount(), 1);
    QCOMPARE(row.AsString(QStringLiteral("docname")), RecordWorld::DoctorName);
    QCOMPARE(row.AsString(QStringLiteral("docno")), RecordWorld::Doctor);
    QCOMPARE(row.AsString(QStringLiteral("brzyh")), RecordWorld::Patient);
    QCOMPARE(row.AsString(QStringLiteral("brname")), QStringLiteral("张三"));
    QCOMPARE(row.AsString(QStringLiteral("brbianno")), QStringLiteral("BZ100"));
    QCOMPARE(row.AsString(QStringLiteral("blNo")), QStringLiteral("5"));
    QCOMPARE(row.AsInteger(QStringLiteral("blKind")), 0);
    const QDateTime at =
        QDateTime::fromString(row.AsString(QStringLiteral("operatertime")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(at.isValid());
    // Hovering shows the doctor and the time; any other hint shows nothing.
    QCOMPARE(RecordSql::TraceHint(DMod->DataBase.get(), id),
             RecordWorld::DoctorName + QLatin1Char(' ') + row.AsString(QStringLiteral("operatertime")));
    QCOMPARE(RecordSql::TraceHint(DMod->DataBase.get(), QStringLiteral("nothing")), QString());
    frame.resize(900, 700);
    frame.show();
    const QPoint over = editor->pointOfPosition(EditorArea::Body, start + 3) + QPoint(4, 0);
    // A hand-made tooltip event stands in for the waiting time of a real hover.
    QHelpEvent hover(QEvent::ToolTip, over, editor->viewport()->mapToGlobal(over));
    QApplication::sendEvent(editor->viewport(), &hover);
    QCOMPARE(QToolTip::text(), RecordWorld::DoctorName + QLatin1Char(' ') + row.AsString(QStringLiteral("operatertime")));
    // Without a selection nothing is asked.
    editor->setCaret(0, 0);
    // A dialog that opens by mistake is counted and rejected, so it cannot hang the test.
    int asked = 0;
    auto none = whenShown(QStringLiteral("suiInputDialog1"), [&](QWidget *dialog) {
        ++asked;
        static_cast<QDialog *>(dialog)->reject();
    });
    frame.AdvGlowButton5->click();
    QTest::qWait(30);
    QCOMPARE(asked, 0);
}

// Fills the code into column 6 of the caret's row, which has to work when the table is item 14, 15
// or 16 of the body and do nothing at 13 and 17.
void TestElementInput::icdCodeCell()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    // One record per place of the diagnosis table among the body's items.
    for (int place = 13; place <= 17; ++place) {
        PageDocument doc;
        QTextCursor c(doc.area(EditorArea::Body));
        // Writes place - 1 paragraphs of text; an empty one and the table follow. For place = 14
        // the texts are items 0 to 12, the empty paragraph is item 13 and the table item 14.
        for (int i = 0; i < place - 1; ++i) {
            if (i > 0)
                doc.insertParagraph(c, 0);
            doc.insertText(c, QStringLiteral("段%1").arg(i), 0);
        }
        doc.insertParagraph(c, 0);
        QTextTable *table = doc.insertTable(c, 2, 8);
        QTextCursor cell = table->cellAt(1, 0).firstCursorPosition();
        doc.insertText(cell, QStringLiteral("诊断"), 0);
        // The place also serves as the record number, so each round opens a record of its own.
        QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), place, 3, QStringLiteral("病程%1").arg(place),
                            DocumentStream::save(doc)));
        frame.OpenRecord(place, false);
        Tfm_EditSub *page = frame.CurrentPage;
        PageEditor *editor = page->Editor();
        const QVector<DocumentItem> items = editor->document()->items(EditorArea::Body);
        QVERIFY(items.at(place).isTable());
        editor->setTextCursor(items.at(place).table()->cellAt(1, 0).lastCursorPosition());
        QCOMPARE(editor->caretItemNo(), place);
        page->FillIcdCodeCell(QStringLiteral("I10"));
        // Read again, because the list taken before belongs to the state before the fill.
        const DocumentItem filled = editor->document()->items(EditorArea::Body).at(place);
        const QVector<DocumentItem> code = filled.cellItems(1, 6);
        QCOMPARE(code.isEmpty() ? QString() : code.first().text(),
                 place >= 14 && place <= 16 ? QStringLiteral("I10") : QString());
        // The row above the caret's must stay untouched.
        QVERIFY(filled.cellItems(0, 6).isEmpty() || filled.cellItems(0, 6).first().text().isEmpty());
    }
}

QTEST_MAIN(TestElementInput)
#include "test_elementinput.moc"

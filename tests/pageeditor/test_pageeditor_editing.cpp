/*
 * Drives a PageEditor through typing, caret moves, clipboard, search, undo and style changes, then
 * checks the items of the body: runs of text with a style number and a tag, tables and pictures.
 * Each test builds its own editor. Many start from writeElement, which leaves the plain label as
 * item 0 and the tagged element as item 1, and read the result back through bodyItems. The
 * clipboard is shared by the whole process, so the tests that paste fill it first. Two tests also
 * send the document through DocumentStream and look at the loaded copy.
 */
#include "pageeditor/model/documentstream.h"
#include "tests/pageeditor/fixturedocument.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/model/styletable.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

namespace {
// An editor with "姓名：" followed by the tagged element "张三" in the element style.
void writeElement(PageEditor &editor)
{
    editor.insertText(QStringLiteral("姓名："));
    editor.setCurrentTextStyle(1);
    editor.insertTextWithTag(QStringLiteral("张三"), QStringLiteral("guid-1"));
    // Back to style 0, so that text a test inserts next becomes an item of its own behind the
    // element and does not take the element style.
    editor.setCurrentTextStyle(0);
}

// Asks the document afresh on each call, so a test can hold an older list next to the state after
// an edit.
QVector<DocumentItem> bodyItems(PageEditor &editor)
{
    return editor.document()->items(EditorArea::Body);
}
}

class TestPageEditorEditing : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs this once before the first test, so the substitutions are in place before an
    // editor lays out text.
    void initTestCase() { installFontSubstitutions(); }
    void typingNextToATaggedItemCarriesNoTag_data();
    void typingNextToATaggedItemCarriesNoTag();
    void settingItemTextKeepsStyleAndTag();
    void caretItemAndOffset();
    void styleConversionGoesThroughTheHostHandler();
    void protectedTextRefusesTypingAndDeletion();
    void readOnlyEditorRefusesInput();
    void undoRedoAndModifiedFlag();
    void clipboardKeepsTagsInOwnFormat();
    void findAndReplaceAll();
    void ctrlClickOnHypertextReachesTheHost();
    void changedStyleRestylesItsItemsWithoutModifying();
    void pastedHtmlKeepsEmbeddedAndLocalPictures();
};

void TestPageEditorEditing::typingNextToATaggedItemCarriesNoTag_data()
{
    QTest::addColumn<bool>("moveToStartOfElement");
    QTest::newRow("after the element") << false;
    QTest::newRow("before the element") << true;
}

void TestPageEditorEditing::typingNextToATaggedItemCarriesNoTag()
{
    QFETCH(bool, moveToStartOfElement);
    PageEditor editor;
    writeElement(editor);
    // Item 1 has two characters, so offset 0 is its start and offset 2 its end: the two edges
    // where typed text could slip into the tagged item.
    if (moveToStartOfElement)
        editor.setCaret(1, 0);
    else
        editor.setCaret(1, 2);
    // The caret's neighbour gives the style, as the element style; the host converts it if it wants.
    QTest::keyClicks(&editor, QStringLiteral("abc"));
    QVector<DocumentItem> items = bodyItems(editor);
    // Counting the tagged items makes the test fail when the element is lost or split in two,
    // which the checks inside the loop alone would let pass.
    int tagged = 0;
    for (const DocumentItem &item : items) {
        if (item.text().contains(QLatin1String("abc")))
            QVERIFY2(item.tag().isEmpty(), qPrintable(item.tag()));
        if (item.tag() == QLatin1String("guid-1")) {
            QCOMPARE(item.text(), QStringLiteral("张三"));
            ++tagged;
        }
    }
    QCOMPARE(tagged, 1);

    // Saved and loaded, the typed text still carries no tag.
    PageDocument loaded;
    QVERIFY(DocumentStream::load(loaded, DocumentStream::save(*editor.document())));
    for (const DocumentItem &item : loaded.items(EditorArea::Body))
        if (item.text().contains(QLatin1String("abc")))
            QVERIFY(item.tag().isEmpty());
}

void TestPageEditorEditing::settingItemTextKeepsStyleAndTag()
{
    PageEditor editor;
    writeElement(editor);
    editor.insertText(QStringLiteral(" 后文"));
    QVector<DocumentItem> items = bodyItems(editor);
    QCOMPARE(items.size(), 3);
    // The list was taken before this change. The new text is one character longer, so the text of
    // items[2] moves from position 5 to 6, and the old entry must still read it correctly.
    items[1].setText(QStringLiteral("李四光"));
    QCOMPARE(items[1].text(), QStringLiteral("李四光"));
    QCOMPARE(items[2].text(), QStringLiteral(" 后文"));
    items = bodyItems(editor);
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[1].text(), QStringLiteral("李四光"));
    QCOMPARE(items[1].tag(), QStringLiteral("guid-1"));
    QCOMPARE(items[1].styleNo(), 1);
    // Emptied, the element stays in its place with its tag and draws nothing.
    items[1].setText(QString());
    QVERIFY(items[1].isValid());
    QVERIFY(items[1].isEmptyItem());
    // An object replacement character may hold the place of the emptied element in the plain text,
    // so it is taken out before the visible text is compared.
    QCOMPARE(editor.document()->area(EditorArea::Body)->toPlainText().remove(QChar::ObjectReplacementCharacter),
             QStringLiteral("姓名： 后文"));
    items = bodyItems(editor);
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[1].text(), QString());
    QCOMPARE(items[1].tag(), QStringLiteral("guid-1"));
}

void TestPageEditorEditing::caretItemAndOffset()
{
    PageEditor editor;
    writeElement(editor);
    // Offset 1 lies between the two characters of the element, so item and tag are unambiguous
    // here.
    editor.setCaret(1, 1);
    QCOMPARE(editor.caretItemNo(), 1);
    QCOMPARE(editor.caretOffset(), 1);
    QCOMPARE(editor.caretItem().tag(), QStringLiteral("guid-1"));
    editor.insertTable(2, 3);
    // Starting from -1 shows that caretCell really wrote both values, since the expected cell is
    // 0, 0. After the insertion the caret stands in the first cell, and caretItem gives the table
    // around it.
    int row = -1, column = -1;
    QVERIFY(editor.caretCell(&row, &column));
    QCOMPARE(row, 0);
    QCOMPARE(column, 0);
    QVERIFY(editor.caretItem().isTable());
}

void TestPageEditorEditing::styleConversionGoesThroughTheHostHandler()
{
    PageEditor editor;
    editor.insertText(QStringLiteral("两端对齐的文字"));
    StyleTable *styles = editor.document()->styles();
    // The handler receives a style number and a code and returns the style number to use instead.
    // Because findOrAppendTextStyle reuses an equal style, converting a second piece of text the
    // same way adds nothing to the table. The captured pointer comes from the editor's document,
    // so the handler is only good while that document lives.
    editor.setStyleConversionHandler([styles](int styleNo, int code) {
        TextStyle s = styles->textStyle(styleNo);
        if (code == 14)
            s.charSpacing = 1;
        return styles->findOrAppendTextStyle(s);
    });
    const int before = styles->textStyleCount();
    // Offsets 2 to 4 of item 0 cover the third and fourth of seven characters. Converting them
    // cuts the one item into three, of two, two and three characters.
    editor.selectItems(0, 2, 0, 4);
    editor.applyStyleConversion(14);
    QCOMPARE(styles->textStyleCount(), before + 1);
    const QVector<DocumentItem> items = bodyItems(editor);
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[1].text(), QStringLiteral("对齐"));
    QCOMPARE(styles->textStyle(items[1].styleNo()).charSpacing, 1);
    // Style numbers count from 0, so the old count is the number of the style just appended.
    QVERIFY(!styles->textStyle(before).standard);
    // This converts the first character only. It needs the same spaced style as before, which is
    // now found, so the count stays at before + 1.
    editor.selectItems(0, 0, 0, 1);
    editor.applyStyleConversion(14);
    QCOMPARE(styles->textStyleCount(), before + 1);
}

void TestPageEditorEditing::protectedTextRefusesTypingAndDeletion()
{
    PageEditor editor;
    StyleTable *styles = editor.document()->styles();
    // The protection goes on a copy that is appended under its own number, which leaves style 1 as
    // it was.
    TextStyle locked = styles->textStyle(1);
    locked.protectModify = true;
    locked.protectDelete = true;
    const int lockedNo = styles->appendTextStyle(locked);
    editor.setCurrentTextStyle(lockedNo);
    editor.insertText(QStringLiteral("固定内容"));
    // With the caret in the middle, Backspace and Delete both have a protected character next to
    // them, so neither key passes merely for lack of something to delete.
    editor.setCaret(0, 2);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Delete);
    QCOMPARE(editor.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("固定内容"));
}

void TestPageEditorEditing::readOnlyEditorRefusesInput()
{
    PageEditor editor;
    editor.insertText(QStringLiteral("内容"));
    editor.setReadOnly(true);
    QTest::keyClicks(&editor, QStringLiteral("abc"));
    QTest::keyClick(&editor, Qt::Key_Backspace);
    // Read-only mode holds for this direct call as well as for key presses.
    editor.insertText(QStringLiteral("more"));
    QCOMPARE(editor.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("内容"));
}

void TestPageEditorEditing::undoRedoAndModifiedFlag()
{
    PageEditor editor;
    QSignalSpy modified(&editor, &PageEditor::modificationChanged);
    QVERIFY(!editor.isModified());
    QTest::keyClicks(&editor, QStringLiteral("ab"));
    QVERIFY(editor.isModified());
    // Two keys were typed but one signal is expected: it reports a change of the flag, not each
    // edit.
    QCOMPARE(modified.count(), 1);
    // Clearing the flag must leave the undo history alone, as undo is called right after it.
    editor.setModified(false);
    QVERIFY(!editor.isModified());
    editor.undo();
    // Both letters may have been merged into one undo step or kept as two, so either an empty text
    // or "a" is accepted. In both cases a single redo has to give "ab" again.
    QVERIFY(editor.document()->area(EditorArea::Body)->toPlainText().size() < 2);
    editor.redo();
    QCOMPARE(editor.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("ab"));
    // Keys go to the active area, so this letter lands in the footer's own text document.
    editor.setActiveArea(EditorArea::Footer);
    QTest::keyClicks(&editor, QStringLiteral("f"));
    QCOMPARE(editor.document()->area(EditorArea::Footer)->toPlainText(), QStringLiteral("f"));
    QVERIFY(editor.isModified());
}

void TestPageEditorEditing::clipboardKeepsTagsInOwnFormat()
{
    PageEditor editor;
    writeElement(editor);
    editor.selectAll();
    editor.copy();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime->hasFormat(QStringLiteral("application/x-emr-pageeditor")));
    // Plain text has no room for a tag, so the tag checked in the second editor below must have
    // come by way of a richer format.
    QCOMPARE(mime->text(), QStringLiteral("姓名：张三"));
    QVERIFY(mime->hasHtml());
    PageEditor other;
    other.paste();
    QCOMPARE(other.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("姓名：张三"));
    const QVector<DocumentItem> items = bodyItems(other);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[1].tag(), QStringLiteral("guid-1"));
    // The end of the last item, so the second copy is appended behind the first.
    other.setCaret(1, 2);
    other.pasteAsText();
    QCOMPARE(other.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("姓名：张三姓名：张三"));
}

void TestPageEditorEditing::findAndReplaceAll()
{
    PageEditor editor;
    writeElement(editor);
    // The name now stands twice, once as the tagged element and once in plain text, which is why
    // replaceAll has to report 2.
    editor.insertText(QStringLiteral("，张三入院"));
    // The insertions left the caret at the end; moving it to the start puts the whole text ahead
    // of the search.
    editor.setCaret(0, 0);
    QVERIFY(editor.find(QStringLiteral("入院")));
    QCOMPARE(editor.selectedText(), QStringLiteral("入院"));
    QVERIFY(!editor.find(QStringLiteral("出院")));
    QCOMPARE(editor.replaceAll(QStringLiteral("张三"), QStringLiteral("王五")), 2);
    QCOMPARE(editor.document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("姓名：王五，王五入院"));
    // The replaced element keeps its tag.
    QCOMPARE(bodyItems(editor)[1].tag(), QStringLiteral("guid-1"));
}

void TestPageEditorEditing::ctrlClickOnHypertextReachesTheHost()
{
    PageEditor editor;
    editor.resize(900, 700);
    editor.show();
    // The window has to be on screen before a text position is turned into a point and clicked.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    writeElement(editor);
    QSignalSpy clicked(&editor, &PageEditor::hypertextClicked);
    const DocumentItem element = bodyItems(editor)[1];
    // One past the start is between the element's two characters, well away from its neighbours.
    // The point is used in viewport coordinates, so the clicks are sent to the viewport.
    const QPoint at = editor.pointOfPosition(EditorArea::Body, element.position() + 1);
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QCOMPARE(clicked.count(), 1);
    // Argument 1 of the signal is the item number and argument 2 the tag.
    QCOMPARE(clicked.first().at(1).toInt(), 1);
    QCOMPARE(clicked.first().at(2).toString(), QStringLiteral("guid-1"));
}

void TestPageEditorEditing::changedStyleRestylesItsItemsWithoutModifying()
{
    PageEditor editor;
    writeElement(editor);
    // writeElement set the modified flag; it is cleared so that the later checks show whether
    // restyling alone sets it.
    editor.setModified(false);
    StyleTable *styles = editor.document()->styles();
    const TextStyle shown = styles->textStyle(1);
    TextStyle hidden = shown;
    // An invalid QColor stands for no background, which must reach the text as Qt::NoBrush.
    hidden.backColor = QColor();
    hidden.hoverBackColor = QColor();
    styles->setTextStyle(1, hidden);
    QTextCursor c(editor.document()->area(EditorArea::Body));
    // charFormat() describes the character before the cursor. At the item's start it would report
    // the label in front, so the cursor goes one further, behind the element's first character.
    c.setPosition(bodyItems(editor)[1].position() + 1);
    QCOMPARE(c.charFormat().background().style(), Qt::NoBrush);
    QVERIFY(!editor.isModified());
    styles->setTextStyle(1, shown);
    c.setPosition(bodyItems(editor)[1].position() + 1);
    QCOMPARE(c.charFormat().background().color(), QColor(227, 253, 208));
    QCOMPARE(bodyItems(editor)[1].tag(), QStringLiteral("guid-1"));
    QVERIFY(!editor.isModified());
}

void TestPageEditorEditing::pastedHtmlKeepsEmbeddedAndLocalPictures()
{
    QImage red(4, 3, QImage::Format_RGB32);
    // One flat colour in a lossless format lets the pasted pixels be compared exactly, and the
    // uneven 4 by 3 size shows that width and height are kept in order.
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("红.png"));
    QVERIFY(red.save(path, "PNG"));
    // The suffix says picture but the content is text, so going by the file name alone would count
    // one picture too many.
    QFile notAPicture(dir.filePath(QStringLiteral("notes.png")));
    QVERIFY(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("not a picture");
    notAPicture.close();
    // Of the six sources, the embedded PNG, the file URL and the bare path give pictures; the
    // network address, the text file and the embedded text give none. The arg() call with several
    // values replaces all places in one pass, so a percent sign inside a path or URL is not taken
    // for another place.
    const QString html =
        QStringLiteral("<p>甲<img src=\"data:image/png;base64,%1\">乙<img src=\"%2\">丙<img src=\"%3\">"
                       "丁<img src=\"http://127.0.0.1:9/x.png\"><img src=\"%4\"><img src=\"data:text/plain,abc\"></p>")
            .arg(QString::fromLatin1(png.toBase64()), QUrl::fromLocalFile(path).toString(), path,
                 notAPicture.fileName());
    // The clipboard takes ownership in setMimeData, so this object lives on the heap and is not
    // deleted here.
    auto *mime = new QMimeData;
    mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime);
    PageEditor editor;
    editor.paste();
    int pictures = 0;
    for (const DocumentItem &item : bodyItems(editor)) {
        if (!item.isPicture())
            continue;
        ++pictures;
        QCOMPARE(item.picture().size(), QSize(4, 3));
        QCOMPARE(item.picture().pixelColor(1, 1), QColor(Qt::red));
    }
    QCOMPARE(pictures, 3);
    QString text = editor.document()->area(EditorArea::Body)->toPlainText();
    // Each picture occupies one replacement character in the plain text. Without them the four
    // letters must remain in order, including those beside sources that gave no picture.
    text.remove(QChar::ObjectReplacementCharacter);
    QCOMPARE(text, QStringLiteral("甲乙丙丁"));
    // The pictures travel with the document: a saved stream loads with the same three.
    PageDocument reloaded;
    QVERIFY(DocumentStream::load(reloaded, DocumentStream::save(*editor.document())));
    int reloadedPictures = 0;
    for (const DocumentItem &item : reloaded.items(EditorArea::Body))
        reloadedPictures += item.isPicture();
    QCOMPARE(reloadedPictures, 3);
}

QTEST_MAIN(TestPageEditorEditing)
#include "test_pageeditor_editing.moc"

/*
 * Types inside, over and beside a tagged item, empties and refills it, and compares the resulting
 * items with the expected text and tag. The tests share the three items made by writeRecord, send
 * text through type and read the outcome with describe or bodyItems. The element is item 1 and
 * starts at character 3, and the cursor positions and indexes used below depend on that.
 */
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QInputMethodEvent>
#include <QTest>
#include <QTextDocument>

// Elements (tagged items) stay whole: what is typed inside one, over it or into an empty one
// changes that item's text, and its tag goes on.
namespace {
QVector<DocumentItem> bodyItems(PageEditor &editor)
{
    return editor.document()->items(EditorArea::Body);
}

// "姓名：" then the element "张三" (style 1, tag "guid-1") then " 后文".
void writeRecord(PageEditor &editor)
{
    editor.insertText(QStringLiteral("姓名："));
    editor.setCurrentTextStyle(1);
    editor.insertTextWithTag(QStringLiteral("张三"), QStringLiteral("guid-1"));
    editor.setCurrentTextStyle(0);
    editor.insertText(QStringLiteral(" 后文"));
}

// Delivers the text as an input method commit, so several characters arrive in one piece.
// sendEvent returns after the editor has handled it, and the result can be checked at once.
void type(PageEditor &editor, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&editor, &commit);
}

// Gives one "text|tag" string for each item, so a single comparison covers number, order, text and
// tags. An untagged item ends with the bar.
QStringList describe(PageEditor &editor)
{
    QStringList out;
    for (const DocumentItem &item : bodyItems(editor))
        out << item.text() + QLatin1Char('|') + item.tag();
    return out;
}
}

class TestPageEditorElements : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void typingKeepsTheElementWhole_data();
    void typingKeepsTheElementWhole();
    void filledElementHoldsTheValueOnce();
    void emptiedElementSurvivesSaveAndLoad();
    void typingIntoAnEmptyElementFillsIt();
};

void TestPageEditorElements::typingKeepsTheElementWhole_data()
{
    QTest::addColumn<int>("from");  // offsets in the element "张三" (starts at 3)
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QStringList>("items");
    // The rule travels as an int, so the enum needs no metatype declaration for the data table.
    const int plain = int(PageEditor::EdgeTyping::Plain);
    const int join = int(PageEditor::EdgeTyping::JoinItem);
    QTest::newRow("inside") << 1 << 1 << plain
                            << QStringList{"姓名：|", "张小三|guid-1", " 后文|"};
    QTest::newRow("over part of it") << 1 << 2 << plain << QStringList{"姓名：|", "张小|guid-1", " 后文|"};
    // Even with all the old text replaced, the new character takes over the element's tag.
    QTest::newRow("over all of it") << 0 << 2 << plain << QStringList{"姓名：|", "小|guid-1", " 后文|"};
    // At the end the typed character becomes a fourth item, while in the row for the start it goes
    // into the label before the element, leaving three.
    QTest::newRow("at its end, plain") << 2 << 2 << plain
                                       << QStringList{"姓名：|", "张三|guid-1", "小|", " 后文|"};
    QTest::newRow("at its start, plain") << 0 << 0 << plain
                                         << QStringList{"姓名：小|", "张三|guid-1", " 后文|"};
    QTest::newRow("at its end, joined") << 2 << 2 << join << QStringList{"姓名：|", "张三小|guid-1", " 后文|"};
    QTest::newRow("at its start, joined") << 0 << 0 << join
                                          << QStringList{"姓名：|", "小张三|guid-1", " 后文|"};
}

void TestPageEditorElements::typingKeepsTheElementWhole()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, rule);
    QFETCH(QStringList, items);
    PageEditor editor;
    writeRecord(editor);
    editor.setEdgeTyping(PageEditor::EdgeTyping(rule));
    QTextCursor c(editor.activeDocument());
    // The first call sets the anchor and the second drags the position. From 1 to 2 selects
    // characters 4 to 5, the element's second one; equal offsets give a bare caret.
    c.setPosition(3 + from);
    c.setPosition(3 + to, QTextCursor::KeepAnchor);
    editor.setTextCursor(c);
    type(editor, QStringLiteral("小"));
    QCOMPARE(describe(editor), items);
}

void TestPageEditorElements::filledElementHoldsTheValueOnce()
{
    PageEditor editor;
    writeRecord(editor);
    // Typing in the middle comes first because that is where the element could break into two
    // tagged items, and the loop below would then write the value twice.
    editor.setCaret(1, 1);
    type(editor, QStringLiteral("小"));
    // The host fills the element by its tag: the one item takes the value.
    int tagged = 0;
    // Each item is a copy, yet setText through it changes the document, as the plain text at the
    // end shows.
    for (DocumentItem item : bodyItems(editor))
        if (item.tag() == QLatin1String("guid-1")) {
            item.setText(QStringLiteral("李四"));
            ++tagged;
        }
    QCOMPARE(tagged, 1);
    QCOMPARE(editor.activeDocument()->toPlainText(), QStringLiteral("姓名：李四 后文"));
}

void TestPageEditorElements::emptiedElementSurvivesSaveAndLoad()
{
    PageEditor editor;
    writeRecord(editor);
    DocumentItem element = bodyItems(editor).at(1);
    element.setText(QString());
    QVERIFY(element.isEmptyItem());
    QCOMPARE(element.tag(), QStringLiteral("guid-1"));
    QCOMPARE(element.styleNo(), 1);
    const QByteArray saved = DocumentStream::save(*editor.document());
    PageDocument loaded;
    QString error;
    QVERIFY2(DocumentStream::load(loaded, saved, &error), qPrintable(error));
    // Saving the loaded document must give the same bytes, so nothing about the empty element may
    // be lost or added on the way.
    QCOMPARE(DocumentStream::save(loaded), saved);
    QVector<DocumentItem> items = loaded.items(EditorArea::Body);
    QCOMPARE(items.size(), 3);
    QVERIFY(items.at(1).isEmptyItem());
    QCOMPARE(items.at(1).tag(), QStringLiteral("guid-1"));
    QCOMPARE(items.at(1).styleNo(), 1);
    QCOMPARE(items.at(1).text(), QString());
    // The element is filled after loading, which shows that the empty item still works as a place
    // for text and not just as a stored tag.
    items[1].setText(QStringLiteral("王五"));
    QVERIFY(!items.at(1).isEmptyItem());
    items = loaded.items(EditorArea::Body);
    QCOMPARE(items.at(1).text(), QStringLiteral("王五"));
    QCOMPARE(items.at(1).tag(), QStringLiteral("guid-1"));
    QCOMPARE(loaded.area(EditorArea::Body)->toPlainText(), QStringLiteral("姓名：王五 后文"));
}

void TestPageEditorElements::typingIntoAnEmptyElementFillsIt()
{
    PageEditor editor;
    writeRecord(editor);
    bodyItems(editor)[1].setText(QString());
    // An empty element has offset 0 as its only caret place, which is its start and its end at
    // once; the default edge rule must still put the text inside.
    editor.setCaret(1, 0);
    type(editor, QStringLiteral("赵六"));
    QCOMPARE(describe(editor), (QStringList{"姓名：|", "赵六|guid-1", " 后文|"}));
}

QTEST_MAIN(TestPageEditorElements)
#include "test_pageeditor_elements.moc"

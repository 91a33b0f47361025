#include "pageeditor/editoractions.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/model/styletable.h"

#include <QAction>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

namespace {
const TextStyle &styleOf(PageEditor &editor, int item)
{
    return editor.document()->styles()->textStyle(editor.document()->items(EditorArea::Body).at(item).styleNo());
}

const ParagraphStyle &paragraphOf(PageEditor &editor)
{
    return editor.document()->styles()->paragraphStyle(
        editor.textCursor().blockFormat().intProperty(ItemProperty::ParagraphNo));
}
}

class TestPageEditorActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void everyActionTheFormsBindExists_data();
    void everyActionTheFormsBindExists();
    void fontActionsChangeOnlyTheSelection();
    void paragraphActionsChangeTheParagraphStyle();
    void listActionsToggleLists();
    void tableActionsInsertMergeAndDelete();
    void readOnlyDisablesEditingActions();
};

void TestPageEditorActions::everyActionTheFormsBindExists_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"rvActionFontBold1", "rvActionFontItalic1", "rvActionFontUnderline1", "rvActionFontStrikeout1",
          "rvActionSuperscript1", "rvActionSubscript1", "rvActionRedo1", "rvActionUndo1", "rvActionAlignLeft1",
          "rvActionAlignCenter", "rvActionAlignRight1", "rvActionAlignJustify1", "rvActionParaBullets1",
          "rvActionParaNumbering1", "rvActionCut1", "rvActionCopy1", "rvActionPaste1", "rvActionPasteAsText1",
          "rvActionPasteSpecial1", "rvActionIndentDec1", "rvActionIndentInc1", "rvActionParagraph1",
          "rvActionParaBorder1", "rvActionParaList1", "rvActionLineSpacing1001", "rvActionLineSpacing1501",
          "rvActionLineSpacing2001", "rvActionParaColor1", "rvActionTableInsertColLeft1",
          "rvActionTableInsertColRight1", "rvActionTableInsertRowsAbove1", "rvActionTableInsertRowsBelow1",
          "rvActionTableDeleteRows1", "rvActionTableDeleteCols1", "rvActionTableDeleteTable1",
          "rvActionTableSelectTable1", "rvActionTableSelectCols1", "rvActionTableSelectRows1",
          "rvActionTableSelectCell1", "rvActionTableCellVAlignTop1", "rvActionTableCellVAlignMiddle1",
          "rvActionTableCellVAlignBottom1", "rvActionTableCellVAlignDefault1", "rvActionTableCellLeftBorder1",
          "rvActionTableCellTopBorder1", "rvActionTableCellRightBorder1", "rvActionTableCellBottomBorder1",
          "rvActionTableCellAllBorders1", "rvActionTableCellNoBorders1", "rvActionTableSplitCells1",
          "rvActionTableMergeCells1", "rvActionTableProperties1", "rvActionFonts1", "rvActionFontEx1",
          "rvActionFontShrink1", "rvActionFontGrow1", "rvActionFontShrinkOnePoint1", "rvActionFontGrowOnePoint1",
          "rvActionFontColor1", "rvActionFontBackColor1", "rvActionFind1", "rvActionFindNext1", "rvActionReplace1",
          "rvActionInsertSymbol1", "rvActionInsertTable1", "rvActionInsertHLine1", "srvActionPreview1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPageEditorActions::everyActionTheFormsBindExists()
{
    QFETCH(QString, name);
    EditorActions actions;
    QAction *a = actions.action(name);
    QVERIFY(a);
    QCOMPARE(a->objectName(), name);
    QVERIFY(!a->text().isEmpty());
    QVERIFY2(a->text().at(0).unicode() >= 0x80 || a->text().at(0).isDigit(), qPrintable(a->text()));
}

void TestPageEditorActions::fontActionsChangeOnlyTheSelection()
{
    PageEditor editor;
    EditorActions actions;
    actions.setEditor(&editor);
    editor.insertText(QStringLiteral("主诉：胸痛"));
    editor.selectItems(0, 3, 0, 5);
    actions.action(QStringLiteral("rvActionFontBold1"))->trigger();
    QVERIFY(actions.action(QStringLiteral("rvActionFontBold1"))->isChecked());
    QCOMPARE(editor.document()->items(EditorArea::Body).size(), 2);
    QVERIFY(!styleOf(editor, 0).bold);
    QVERIFY(styleOf(editor, 1).bold);
    actions.action(QStringLiteral("rvActionFontGrowOnePoint1"))->trigger();
    QCOMPARE(styleOf(editor, 1).sizePt, 12.0);
    actions.applyFontSize(14);
    actions.applyFontName(QStringLiteral("黑体"));
    QCOMPARE(styleOf(editor, 1).sizePt, 14.0);
    QCOMPARE(styleOf(editor, 1).fontName, QStringLiteral("黑体"));
    actions.action(QStringLiteral("rvActionFontBold1"))->trigger();
    QVERIFY(!styleOf(editor, 1).bold);
    QCOMPARE(styleOf(editor, 0).sizePt, 11.0);
}

void TestPageEditorActions::paragraphActionsChangeTheParagraphStyle()
{
    PageEditor editor;
    EditorActions actions;
    actions.setEditor(&editor);
    editor.insertText(QStringLiteral("段落"));
    actions.action(QStringLiteral("rvActionAlignCenter"))->trigger();
    QCOMPARE(paragraphOf(editor).alignment, ParagraphStyle::Alignment::Center);
    QVERIFY(actions.action(QStringLiteral("rvActionAlignCenter"))->isChecked());
    actions.action(QStringLiteral("rvActionIndentInc1"))->trigger();
    actions.action(QStringLiteral("rvActionIndentInc1"))->trigger();
    actions.action(QStringLiteral("rvActionIndentDec1"))->trigger();
    QCOMPARE(paragraphOf(editor).leftIndent, 24.0);
    actions.action(QStringLiteral("rvActionLineSpacing1501"))->trigger();
    QCOMPARE(paragraphOf(editor).lineSpacingPercent, 150);
    QCOMPARE(paragraphOf(editor).alignment, ParagraphStyle::Alignment::Center);
}

void TestPageEditorActions::listActionsToggleLists()
{
    PageEditor editor;
    EditorActions actions;
    actions.setEditor(&editor);
    editor.insertText(QStringLiteral("一项"));
    actions.action(QStringLiteral("rvActionParaNumbering1"))->trigger();
    QVERIFY(editor.textCursor().currentList());
    QCOMPARE(editor.textCursor().currentList()->format().style(), QTextListFormat::ListDecimal);
    actions.action(QStringLiteral("rvActionParaNumbering1"))->trigger();
    QVERIFY(!editor.textCursor().currentList());
    actions.action(QStringLiteral("rvActionParaBullets1"))->trigger();
    QCOMPARE(editor.textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
}

void TestPageEditorActions::tableActionsInsertMergeAndDelete()
{
    PageEditor editor;
    EditorActions actions;
    actions.setEditor(&editor);
    editor.insertTable(2, 2);
    QTextTable *table = editor.textCursor().currentTable();
    QVERIFY(table);
    actions.action(QStringLiteral("rvActionTableInsertRowsBelow1"))->trigger();
    actions.action(QStringLiteral("rvActionTableInsertColRight1"))->trigger();
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 3);
    actions.action(QStringLiteral("rvActionTableSelectRows1"))->trigger();
    actions.action(QStringLiteral("rvActionTableMergeCells1"))->trigger();
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 3);
    actions.action(QStringLiteral("rvActionTableCellNoBorders1"))->trigger();
    QCOMPARE(table->cellAt(0, 0).format().toTableCellFormat().leftBorder(), 0.0);
    QVERIFY(editor.caretItem().isTable());
    actions.action(QStringLiteral("rvActionTableDeleteTable1"))->trigger();
    for (const DocumentItem &item : editor.document()->items(EditorArea::Body))
        QVERIFY(!item.isTable());
}

void TestPageEditorActions::readOnlyDisablesEditingActions()
{
    PageEditor editor;
    EditorActions actions;
    actions.setEditor(&editor);
    editor.setReadOnly(true);
    QVERIFY(!actions.action(QStringLiteral("rvActionFontBold1"))->isEnabled());
    QVERIFY(!actions.action(QStringLiteral("rvActionPaste1"))->isEnabled());
    QVERIFY(actions.action(QStringLiteral("rvActionCopy1"))->isEnabled());
    QVERIFY(actions.action(QStringLiteral("srvActionPreview1"))->isEnabled());
    editor.setReadOnly(false);
    QVERIFY(actions.action(QStringLiteral("rvActionFontBold1"))->isEnabled());
}

QTEST_MAIN(TestPageEditorActions)
#include "test_pageeditor_actions.moc"

/*
 * Sends keys and mouse clicks to a page editor and checks what comes of them: shortcuts at their
 * actions, Alt combinations at the menu bar, typed text in a table, a click on a check box. The
 * tests of shortcuts and menus show the window, wait until it is active and give the editor focus
 * before they send a key. Two helpers turn text positions into coordinates, one from the table's
 * layout, one from the renderer's caret rectangle. Functions ending in _data supply the rows that
 * the test of the same name fetches.
 */
#include "pageeditor/editoractions.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/model/styletable.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>
#include <QVBoxLayout>

// Keys, mouse and tables as a user meets them in a host window.
namespace {
// Left edge of a cell's first block in layout coordinates. It asks the layout at each call, so
// values taken before and after typing can be compared.
double cellLeft(QTextTable *table, int row, int column)
{
    QTextDocument *doc = table->document();
    const QTextBlock block = doc->findBlock(table->cellAt(row, column).firstPosition());
    return doc->documentLayout()->blockBoundingRect(block).left();
}

// Where a position lies on the editor's viewport (its caret rectangle, mapped to the screen).
QRectF onViewport(PageEditor &editor, int position)
{
    const QRectF caret = editor.renderer().caretRect(EditorArea::Body, position);
    const int page = editor.renderer().pageOfBodyPosition(position);
    const QRectF page0 = editor.pageRectInViewport(page);
    // The renderer measures in unscaled page pixels, while the viewport may show the page larger
    // or smaller. A page 800 wide shown 1200 wide gives 1.5, so a caret at x 100 lands 150 from
    // the page's left edge.
    const double scale = page0.width() / editor.renderer().pageRect().width();
    return QRectF(page0.topLeft() + caret.topLeft() * scale, caret.size() * scale);
}
}

class TestPageEditorInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void actionShortcutsWorkInAHostWindow_data();
    void actionShortcutsWorkInAHostWindow();
    void altCombinationsReachTheMenus();
    void tableColumnsKeepTheirWidthsWhileTyping();
    void wholeCheckBoxIsTheHitArea_data();
    void wholeCheckBoxIsTheHitArea();
};

void TestPageEditorInput::actionShortcutsWorkInAHostWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("bold") << QStringLiteral("rvActionFontBold1") << QKeySequence(QKeySequence::Bold);
    QTest::newRow("italic") << QStringLiteral("rvActionFontItalic1") << QKeySequence(QKeySequence::Italic);
    QTest::newRow("underline") << QStringLiteral("rvActionFontUnderline1") << QKeySequence(QKeySequence::Underline);
    QTest::newRow("find") << QStringLiteral("rvActionFind1") << QKeySequence(QKeySequence::Find);
    QTest::newRow("replace") << QStringLiteral("rvActionReplace1") << QKeySequence(QKeySequence::Replace);
}

void TestPageEditorInput::actionShortcutsWorkInAHostWindow()
{
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    QMainWindow window;
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    auto *editor = new PageEditor(central);
    layout->addWidget(editor);
    window.setCentralWidget(central);
    EditorActions actions;
    actions.setEditor(editor);
    QAction *a = actions.action(action);
    QVERIFY(a);
    // The dialogs the find actions open are not wanted here: only that the key reaches the action.
    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    // Connected after the disconnect, which drops all receivers of the signal and would take this
    // counter with it.
    int triggered = 0;
    connect(a, &QAction::triggered, this, [&triggered] { ++triggered; });
    window.show();
    // Qt matches window shortcuts in the active window, so the key has to wait for activation and
    // then for focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keySequence(editor, keys);
    QCOMPARE(triggered, 1);
}

void TestPageEditorInput::altCombinationsReachTheMenus()
{
    QMainWindow window;
    auto *editor = new PageEditor(&window);
    window.setCentralWidget(editor);
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("病历(&J)"));
    QAction *item = menu->addAction(QStringLiteral("保存"));
    item->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    int saved = 0;
    connect(item, &QAction::triggered, this, [&saved] { ++saved; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(saved, 1);
    // No menu or action here claims Alt+Q, so it must leave the text empty. The plain Q after it
    // shows that the editor does take this key without Alt.
    QTest::keyClick(editor, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(editor->activeDocument()->toPlainText(), QString());
    QTest::keyClick(editor, Qt::Key_Q);
    QCOMPARE(editor->activeDocument()->toPlainText(), QStringLiteral("q"));
}

void TestPageEditorInput::tableColumnsKeepTheirWidthsWhileTyping()
{
    PageEditor editor;
    editor.insertTable(2, 3);
    QTextTable *table = editor.textCursor().currentTable();
    QVERIFY(table);
    const double bodyWidth = editor.document()->bodyRect().width();
    const double second = cellLeft(table, 0, 1);
    const double third = cellLeft(table, 0, 2);
    // The columns should start at about one and two thirds of the body: 200 and 400 on a body 600
    // wide. The 8 pixels leave room for borders and padding.
    QVERIFY(qAbs(second - bodyWidth / 3) < 8);
    QVERIFY(qAbs(third - 2 * bodyWidth / 3) < 8);
    // Sixty W without a space form one long word, which would widen a column that followed its
    // content.
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(&editor, Qt::Key_W);
    QTextCursor c = table->cellAt(1, 2).firstCursorPosition();
    editor.setTextCursor(c);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QCOMPARE(cellLeft(table, 0, 1), second);
    QCOMPARE(cellLeft(table, 0, 2), third);
    QVERIFY(editor.document()->area(EditorArea::Body)->documentLayout()->frameBoundingRect(table).width()
            <= bodyWidth + 1);
}

void TestPageEditorInput::wholeCheckBoxIsTheHitArea_data()
{
    QTest::addColumn<double>("across");
    for (double at : {0.15, 0.5, 0.85})
        QTest::newRow(qPrintable(QString::number(at))) << at;
}

void TestPageEditorInput::wholeCheckBoxIsTheHitArea()
{
    QFETCH(double, across);
    PageEditor editor;
    editor.resize(900, 700);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.insertText(QStringLiteral("是否过敏 "));
    // The box takes one position, so the carets at `at` and `at + 1` mark its left and right
    // edges.
    const int at = editor.textCursor().position();
    editor.insertCheckBox(false);
    editor.insertText(QStringLiteral(" 否"));
    const QRectF left = onViewport(editor, at);
    const QRectF right = onViewport(editor, at + 1);
    // With edges at 200 and 216 and `across` 0.85, x is 213.6, rounded to 214.
    const QPoint click(qRound(left.left() + (right.left() - left.left()) * across), qRound(left.center().y()));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, click);
    const DocumentItem box = editor.document()->itemAt(editor.activeDocument(), at + 1);
    QCOMPARE(box.kind(), DocumentItem::Kind::CheckBox);
    // The box was inserted unchecked, so a checked state means the click toggled it.
    QVERIFY(box.isChecked());
}

QTEST_MAIN(TestPageEditorInput)
#include "test_pageeditor_input.moc"

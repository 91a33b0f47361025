#include "tests/pageeditor/viewportshot.h"

#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/pageeditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>
#include <QVBoxLayout>

// A caret move or an edit repaints only the lines it changes: what the viewport then shows must be
// what a repaint of the whole view shows, with no caret, selection or old text left behind, in a
// paragraph, in a table, across a page boundary and while the view scrolls with the caret.
namespace {

// Paragraphs "P1" … "P<count>" of two or three lines each, a 2 × 3 table ("T01 项目" …) after P6
// and a 5 × 2 one ("U21 项目" …) after P40.
void fill(PageDocument &doc, int count)
{
    QTextCursor c(doc.area(EditorArea::Body));
    for (int n = 1; n <= count; ++n) {
        if (n > 1)
            doc.insertParagraph(c, 0);
        doc.insertText(c, QStringLiteral("P%1 体温36.5℃，脉搏78次/分，呼吸18次/分，血压120/80mmHg，神志清，精神可，"
                                         "饮食睡眠可，遵医嘱给予二级护理，继续观察病情变化。").arg(n), 0);
        if (n == 6 || n == 40) {
            doc.insertParagraph(c, 0);
            const int rows = n == 6 ? 2 : 5;
            const int columns = n == 6 ? 3 : 2;
            QTextTable *table = doc.insertTable(c, rows, columns);
            for (int r = 0; r < rows; ++r)
                for (int col = 0; col < columns; ++col) {
                    QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
                    doc.insertText(cell, QStringLiteral("%1%2%3 项目").arg(n == 6 ? 'T' : 'U').arg(r).arg(col), 0);
                }
            c.setPosition(table->lastPosition() + 1);
        }
    }
}

int positionOf(PageEditor &editor, const QString &marker, int offset)
{
    QTextDocument *body = editor.document()->area(EditorArea::Body);
    const QTextCursor found = body->find(marker + QLatin1Char(' '));
    return found.isNull() ? -1 : found.selectionStart() + offset;
}

// The last paragraph whose start lies on the first page.
int lastParagraphOfPage1(PageEditor &editor)
{
    QTextDocument *body = editor.document()->area(EditorArea::Body);
    int last = 0;
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next())
        if (!QTextCursor(b).currentTable() && editor.renderer().pageOfBodyPosition(b.position()) == 0)
            last = b.position();
    return last;
}

// One step of a case: keys ("Down", "S-Right" with Shift, "C-End" with Ctrl, "Return",
// "Backspace"), typed text ("type:字字") or a click at a paragraph's character ("click:P5:3",
// "shift-click:P3:2").
void act(PageEditor &editor, const QString &step)
{
    if (step.startsWith(QLatin1String("type:"))) {
        // Key events with the characters as their text, as an input method without pre-edit sends them.
        for (const QChar ch : step.mid(5)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&editor, &press);
        }
        return;
    }
    const QStringList parts = step.split(QLatin1Char(':'));
    if (parts.size() == 3) {
        const int position = positionOf(editor, parts.at(1), parts.at(2).toInt());
        QVERIFY2(position >= 0, qPrintable(step));
        const QPoint point = editor.pointOfPosition(EditorArea::Body, position);
        const Qt::KeyboardModifiers modifiers = parts.at(0) == QLatin1String("shift-click") ? Qt::ShiftModifier
                                                                                            : Qt::NoModifier;
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, modifiers, point);
        return;
    }
    Qt::KeyboardModifiers modifiers;
    QString name = step;
    if (name.startsWith(QLatin1String("S-")))
        modifiers = Qt::ShiftModifier;
    else if (name.startsWith(QLatin1String("C-")))
        modifiers = Qt::ControlModifier;
    if (modifiers != Qt::NoModifier)
        name = name.mid(2);
    static const QHash<QString, Qt::Key> keys{{QStringLiteral("Left"), Qt::Key_Left},
                                              {QStringLiteral("Right"), Qt::Key_Right},
                                              {QStringLiteral("Up"), Qt::Key_Up},
                                              {QStringLiteral("Down"), Qt::Key_Down},
                                              {QStringLiteral("Home"), Qt::Key_Home},
                                              {QStringLiteral("End"), Qt::Key_End},
                                              {QStringLiteral("Return"), Qt::Key_Return},
                                              {QStringLiteral("Backspace"), Qt::Key_Backspace},
                                              {QStringLiteral("Delete"), Qt::Key_Delete}};
    QVERIFY2(keys.contains(name), qPrintable(step));
    QTest::keyClick(&editor, keys.value(name), modifiers);
}

// Makes the steps from the start ("P2": in that paragraph, "T01 borderless": in that cell of the
// table without borders, "page end", "view bottom") and compares
// what the view shows after each with a repaint of the whole view.
void compareSteps(int zoom, const QString &start, const QStringList &steps)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *editor = new PageEditor(&host);
    layout->addWidget(editor);
    host.resize(900, 700);
    fill(*editor->document(), 100);
    editor->setZoomPercent(zoom);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    editor->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QTRY_VERIFY(editor->hasFocus());
    QVERIFY(editor->pageCount() >= 3);

    QTextCursor c(editor->document()->area(EditorArea::Body));
    if (start == QLatin1String("page end")) {
        c.setPosition(lastParagraphOfPage1(*editor));
        editor->setTextCursor(c);
        // The gap between the first two pages in the middle of the view.
        QScrollBar *bar = editor->verticalScrollBar();
        bar->setValue(bar->value() + int(editor->pageRectInViewport(1).top()) - editor->viewport()->height() / 2);
    } else if (start == QLatin1String("view bottom")) {
        editor->setTextCursor(c);
        while (editor->pointOfPosition(EditorArea::Body, editor->textCursor().position()).y()
               < editor->viewport()->height() - 40)
            QTest::keyClick(editor, Qt::Key_Down);
    } else {
        const QStringList words = start.split(QLatin1Char(' '));
        c.setPosition(positionOf(*editor, words.first(), 2));
        editor->setTextCursor(c);
        // "T01 borderless": the table shows the dotted grid of borderless cells.
        if (words.contains(QLatin1String("borderless")))
            editor->caretItem().setTableBorders(0, 0);
    }
    QImage previous = ViewportShot::repainted(*editor);
    for (const QString &step : steps) {
        const int scroll = editor->verticalScrollBar()->value();
        const QTextCursor before = editor->textCursor();
        const int revision = editor->document()->area(EditorArea::Body)->revision();
        for (const QString &move : step.split(QLatin1Char(' ')))
            act(*editor, move);
        // Every step moves the caret, the selection or the view, or edits, and the view shows it.
        const QTextCursor after = editor->textCursor();
        QVERIFY2(after.position() != before.position() || after.anchor() != before.anchor()
                     || editor->verticalScrollBar()->value() != scroll
                     || editor->document()->area(EditorArea::Body)->revision() != revision,
                 qPrintable(step));
        const QImage shown = ViewportShot::shown(*editor);
        QVERIFY2(shown != previous, qPrintable(step));
        previous = ViewportShot::repainted(*editor);
        const QString difference = ViewportShot::difference(shown, previous);
        QVERIFY2(difference.isEmpty(), qPrintable(step + QStringLiteral(": ") + difference));
    }
}
}

class TestPageEditorRepaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void caretMovesShowWhatAFullRepaintShows_data();
    void caretMovesShowWhatAFullRepaintShows();
    void editsShowWhatAFullRepaintShows_data();
    void editsShowWhatAFullRepaintShows();
    void keystrokeInALongTableRepaintsTheRowsAroundIt();
};

void TestPageEditorRepaint::initTestCase()
{
    installFontSubstitutions();
    // The caret stays drawn while the test compares.
    QGuiApplication::styleHints()->setCursorFlashTime(100000000);
}

void TestPageEditorRepaint::caretMovesShowWhatAFullRepaintShows_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("start");
    // Each entry is compared on its own; the moves of one entry (space-separated) are made
    // before the view is looked at.
    QTest::addColumn<QStringList>("steps");
    const QStringList arrows{"Right", "Right Right Right", "Down", "Down", "Up", "End", "Home", "C-Right", "Left"};
    QTest::newRow("arrows in a paragraph") << 100 << "P2" << arrows;
    QTest::newRow("selection grows and shrinks")
        << 100 << "P2" << QStringList{"S-Right", "S-Right S-Right", "S-Down", "S-Down", "S-Up", "Left", "S-End", "S-Left S-Left", "Right"};
    QTest::newRow("clicks")
        << 100 << "P2" << QStringList{"click:P5:3", "click:P1:2", "shift-click:P3:4", "click:P4:0", "shift-click:P2:6",
                               "shift-click:P6:1", "click:P3:3"};
    QTest::newRow("in a table without borders")
        << 100 << "T01 borderless" << QStringList{"Down", "Up", "S-Right", "Right", "Up"};
    QTest::newRow("into a table and out")
        << 100 << "P6" << QStringList{"Down", "Down", "Right", "S-Down", "S-Right", "Down", "Down", "Up", "S-Up S-Up", "Up"};
    QTest::newRow("selection across the cells of a table")
        << 100 << "U21" << QStringList{"S-Right", "S-Down", "S-Down", "S-Up", "Right", "S-Up S-Up", "Down"};
    const QStringList boundary{"Down", "Down", "Up", "Up", "S-Down", "S-Down S-Down", "S-Up", "Up", "Down Down"};
    QTest::newRow("across a page boundary") << 100 << "page end" << boundary;
    QTest::newRow("across a page boundary at 60 %") << 60 << "page end" << boundary;
    QTest::newRow("clicks at 150 %")
        << 150 << "P2" << QStringList{"click:P3:3", "shift-click:P2:6", "click:P1:2", "shift-click:P3:1"};
    QTest::newRow("the view scrolls with the caret")
        << 100 << "view bottom" << QStringList{"Down", "Down", "S-Down", "Down Down", "Up", "C-Home", "Down"};
}

void TestPageEditorRepaint::caretMovesShowWhatAFullRepaintShows()
{
    QFETCH(int, zoom);
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    compareSteps(zoom, start, steps);
}

void TestPageEditorRepaint::editsShowWhatAFullRepaintShows_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("steps");
    // A paragraph's lines fill up until one more line pushes everything below it down.
    const QString longer = QStringLiteral("type:体温三十六度五脉搏七十八次每分呼吸十八次每分");
    QTest::newRow("typing in a paragraph")
        << 100 << "P2" << QStringList{"type:字", "type:ab", "End type:x", longer, longer, "Backspace"};
    QTest::newRow("typing in a table cell")
        << 100 << "T01" << QStringList{"type:字", "type:ab", longer, longer, "Backspace", "Down type:字"};
    QTest::newRow("Enter adds a line")
        << 100 << "P3" << QStringList{"Return", "type:新", "Return Return", "Up Return"};
    QTest::newRow("a delete removes a line")
        << 100 << "P4" << QStringList{"Home Backspace", "S-Down Delete", "Backspace", "S-Down S-Down Backspace"};
    // A cell edit lays out its row and the rows beside it again: the rows around must show as a
    // repaint of the whole view shows them.
    QTest::newRow("typing in a middle row of a table")
        << 100 << "U21" << QStringList{"type:字", "type:ab", "Down type:x", "Up Up type:y", longer, "Backspace"};
    QTest::newRow("typing in a middle row of a table without borders")
        << 100 << "U21 borderless" << QStringList{"type:字", "Down type:x", "Up Up type:y", longer, "Backspace"};
    QTest::newRow("typing in a cell of a table without borders")
        << 100 << "T01 borderless" << QStringList{"type:字", longer, "Return", "Backspace Backspace", "Up type:x"};
    // Columns keep their widths whatever is typed: a word longer than its cell breaks in it.
    QTest::newRow("a word longer than its cell")
        << 100 << "U21" << QStringList{"type:" + QString(45, QLatin1Char('W')), "type:W", "Backspace", "type:WW"};
    QTest::newRow("Enter and delete in a table cell")
        << 100 << "T11" << QStringList{"Return", "type:行", "Backspace Backspace", "Home Backspace"};
    QTest::newRow("edits across a page boundary")
        << 100 << "page end" << QStringList{"Return", "Return Return", "Backspace", longer, "S-Up Delete"};
    QTest::newRow("edits at 150 %") << 150 << "P2" << QStringList{"type:字", "Return", longer, "Backspace"};
}

void TestPageEditorRepaint::editsShowWhatAFullRepaintShows()
{
    QFETCH(int, zoom);
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    compareSteps(zoom, start, steps);
}

namespace {
// Keeps the bounding rectangle of every region a widget paints.
class PaintRegions : public QObject
{
public:
    explicit PaintRegions(QWidget *widget) { widget->installEventFilter(this); }
    QRect painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted |= static_cast<QPaintEvent *>(event)->rect();
        return false;
    }
};
}

// Typing in a cell of a long table repaints the cell's row and the rows beside it, not the table.
void TestPageEditorRepaint::keystrokeInALongTableRepaintsTheRowsAroundIt()
{
    PageEditor editor;
    PageDocument &doc = *editor.document();
    QTextCursor c(doc.area(EditorArea::Body));
    QTextTable *table = doc.insertTable(c, 300, 4);
    for (int r = 0; r < 300; ++r)
        for (int col = 0; col < 4; ++col) {
            QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
            doc.insertText(cell, QStringLiteral("%1.%2").arg(r).arg(col), 0);
        }
    editor.resize(900, 700);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setTextCursor(table->cellAt(150, 2).lastCursorPosition());
    QApplication::processEvents();
    const double rowHeight = doc.area(EditorArea::Body)->documentLayout()
                                 ->blockBoundingRect(table->cellAt(150, 2).firstCursorPosition().block())
                                 .height();
    PaintRegions regions(editor.viewport());
    QTest::keyClicks(&editor, QStringLiteral("ab"));
    QApplication::processEvents();
    QTRY_VERIFY(!regions.painted.isEmpty());
    QVERIFY2(regions.painted.height() < 5 * rowHeight + 20,
             qPrintable(QStringLiteral("%1 pixels painted, rows of %2").arg(regions.painted.height()).arg(rowHeight)));
    QVERIFY(table->cellAt(150, 2).firstCursorPosition().block().text().endsWith(QStringLiteral("ab")));
}

QTEST_MAIN(TestPageEditorRepaint)
#include "test_pageeditor_repaint.moc"

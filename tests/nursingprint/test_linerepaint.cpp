#include "editor/nursingprint/nursingprinting.h"
#include "tests/nursingprint/nursinghost.h"
#include "tests/pageeditor/viewportshot.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QtTest>

// The continuation line repaints only the strip it moved over: what the view then shows must be
// what a repaint of the whole view shows, with no line or veil left behind, when clicks move the
// caret on one page or onto another and when the arrow keys move the line.
class TestLineRepaint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lineMovesShowWhatAFullRepaintShows_data();
    void lineMovesShowWhatAFullRepaintShows();
};

namespace {

// A click on paragraph "P<page>L<line>" ("click:P2L3") or an arrow key ("Down").
void act(PageEditor &editor, const QString &step)
{
    if (step.startsWith(QLatin1String("click:"))) {
        const QString text = step.mid(6);
        QTextDocument *body = editor.document()->area(EditorArea::Body);
        QTextBlock block = body->begin();
        while (block.isValid() && block.text() != text)
            block = block.next();
        QVERIFY2(block.isValid(), qPrintable(step));
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, {},
                          editor.pointOfPosition(EditorArea::Body, block.position() + 1));
        return;
    }
    QTest::keyClick(&editor, step == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down);
}

}

void TestLineRepaint::initTestCase()
{
    QGuiApplication::styleHints()->setCursorFlashTime(100000000);
}

void TestLineRepaint::lineMovesShowWhatAFullRepaintShows_data()
{
    QTest::addColumn<int>("zoom");
    // Each entry is compared on its own; the moves of one entry (space-separated) come first.
    QTest::addColumn<QStringList>("steps");
    const QStringList steps{"click:P2L3", "Down",        "Down Down",  "Up",         "click:P2L6", "click:P1L7",
                            "Down",       "click:P2L1",  "click:P1L2 click:P2L4", "Up"};
    QTest::newRow("40 %") << 40 << steps;
    QTest::newRow("75 %") << 75 << steps;
}

void TestLineRepaint::lineMovesShowWhatAFullRepaintShows()
{
    QFETCH(int, zoom);
    QFETCH(QStringList, steps);
    NursingHost host;
    host.fillPages(3);
    PageEditor &editor = host.editor();
    editor.setZoomPercent(zoom);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    editor.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    host.caretAt(2, 1);
    // The boundary between the first two pages in the middle of the view.
    QScrollBar *bar = editor.verticalScrollBar();
    bar->setValue(bar->value() + int(editor.pageRectInViewport(1).top()) - editor.viewport()->height() / 2);
    NursingPrinting &printing = host.printing();
    printing.N43->trigger();
    QVERIFY(printing.IsAdjusting());
    QImage previous = ViewportShot::repainted(editor);
    for (const QString &step : steps) {
        const double line = printing.LinePosition();
        const int page = editor.currentPage();
        for (const QString &move : step.split(QLatin1Char(' ')))
            act(editor, move);
        QVERIFY2(printing.LinePosition() != line || editor.currentPage() != page, qPrintable(step));
        const QImage shown = ViewportShot::shown(editor);
        QVERIFY2(shown != previous, qPrintable(step));
        previous = ViewportShot::repainted(editor);
        const QString difference = ViewportShot::difference(shown, previous);
        QVERIFY2(difference.isEmpty(), qPrintable(step + QStringLiteral(": ") + difference));
    }
}

QTEST_MAIN(TestLineRepaint)
#include "test_linerepaint.moc"

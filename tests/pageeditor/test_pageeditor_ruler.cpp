/*
 * Puts a live PageEditor and two PageRulers in a shown host widget and checks that the rulers'
 * numbers match the page the editor draws. A test changes the page set-up, zoom, scroll position,
 * caret or host size, then reads the rulers' positions back in pixels. Ruler positions count from
 * the ruler's own corner and page rectangles from the editor's viewport, so both are brought to
 * host coordinates before they are compared.
 */
#include "tests/pageeditor/fixturedocument.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageruler.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QTest>

namespace {
// Screen pixels per millimetre at 96 dots an inch: about 3.78 at 100 %, and so 5.67 at 150 %.
constexpr double pxPerMmAt100 = 96.0 / 25.4;

// An editor with its two rulers laid out as the editor forms do: the horizontal one above,
// the vertical one at the left, a corner box between them.
struct RuledEditor
{
    // Parent of the three widgets below, which it deletes with itself; the pointers own nothing.
    QWidget host;
    PageEditor *editor;
    PageRuler *horizontal;
    PageRuler *vertical;

    RuledEditor()
    {
        auto *grid = new QGridLayout(&host);
        // Unequal margins put the rulers at different offsets, so a test that forgot to add x() or
        // y() would not pass by luck.
        grid->setContentsMargins(5, 7, 0, 0);
        grid->setSpacing(0);
        editor = new PageEditor(&host);
        horizontal = new PageRuler(Qt::Horizontal, &host);
        vertical = new PageRuler(Qt::Vertical, &host);
        grid->addWidget(horizontal, 0, 1);
        grid->addWidget(vertical, 1, 0);
        grid->addWidget(editor, 1, 1);
        horizontal->setEditor(editor);
        vertical->setEditor(editor);
        host.resize(900, 700);
        // Showing the host activates the layout; before that the widgets have no final positions
        // to compare.
        host.show();
    }

    // Where the page's edge lies on the host, to check the rulers line up with the page drawn.
    QPointF pageTopLeftOnHost(int page) const
    {
        // The page rectangle counts from the viewport, so the viewport's own place on the host is
        // added.
        return editor->viewport()->mapTo(&host, QPoint(0, 0)) + editor->pageRectInViewport(page).topLeft();
    }
};
}

class TestPageEditorRuler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void marginMarksFollowPageSetupAndZoom_data();
    void marginMarksFollowPageSetupAndZoom();
    void ticksAndNumbersThinOutWhenZoomedOut_data();
    void ticksAndNumbersThinOutWhenZoomedOut();
    void rulersFollowScrolling();
    void verticalRulerMeasuresTheCaretsPage();
    void marginsAreShadedAndTheBodyIsWhite();
    void pageWidthZoomFollowsResizing();
};

// The second row gives the four sides four different margins (25, 10, 12.5 and 30 mm), so a mix-up
// of two sides fails.
void TestPageEditorRuler::marginMarksFollowPageSetupAndZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("bottom");
    QTest::newRow("default margins at 100%") << 100 << false << 15.0 << 20.0 << 15.0 << 20.0;
    QTest::newRow("uneven margins at 150%") << 150 << false << 25.0 << 10.0 << 12.5 << 30.0;
    QTest::newRow("landscape at 75%") << 75 << true << 20.0 << 15.0 << 20.0 << 15.0;
    QTest::newRow("no margins at 50%") << 50 << false << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestPageEditorRuler::marginMarksFollowPageSetupAndZoom()
{
    QFETCH(int, zoom);
    QFETCH(bool, landscape);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, right);
    QFETCH(double, bottom);
    RuledEditor r;
    // A working copy: nothing changes in the document until setPageSetup() is called with it.
    PageSetup setup = r.editor->document()->pageSetup();
    // Orientation is set before the margins, so the margins in force are the row's own whatever
    // turning the page does to them.
    if (landscape)
        setup.setOrientation(PageSetup::Orientation::Landscape);
    setup.leftMm = left;
    setup.topMm = top;
    setup.rightMm = right;
    setup.bottomMm = bottom;
    r.editor->document()->setPageSetup(setup);
    r.editor->setZoomPercent(zoom);

    // At 75 % this is 2.83 pixels a millimetre, which makes the 297 mm side of a landscape page
    // about 842 pixels long.
    const double ppm = pxPerMmAt100 * zoom / 100;
    const double width = landscape ? 297 : 210;
    const double height = landscape ? 210 : 297;
    for (PageRuler *ruler : {r.horizontal, r.vertical}) {
        // An error of 0.01 here could still add up to 3 pixels over 297 mm, so the page lengths
        // are checked on their own below.
        QVERIFY(qAbs(ruler->pixelsPerMm() - ppm) < 0.01);
    }
    const PageRuler &h = *r.horizontal;
    const PageRuler &v = *r.vertical;
    // Differences between two positions on one ruler, so where the ruler stands on the host does
    // not matter yet.
    QVERIFY(qAbs(h.pageEnd() - h.pageStart() - width * ppm) < 0.5);
    QVERIFY(qAbs(v.pageEnd() - v.pageStart() - height * ppm) < 0.5);
    QVERIFY(qAbs(h.marginStart() - h.pageStart() - left * ppm) < 0.5);
    QVERIFY(qAbs(h.pageEnd() - h.marginEnd() - right * ppm) < 0.5);
    QVERIFY(qAbs(v.marginStart() - v.pageStart() - top * ppm) < 0.5);
    QVERIFY(qAbs(v.pageEnd() - v.marginEnd() - bottom * ppm) < 0.5);
    // The rulers' zero lies on the page's edges as the editor draws them.
    const QPointF page = r.pageTopLeftOnHost(0);
    QVERIFY(qAbs(h.pageStart() + h.x() - page.x()) < 1);
    QVERIFY(qAbs(v.pageStart() + v.y() - page.y()) < 1);
}

// The number step is ten ticks in each row. The tick step grows as the scale shrinks: 1 mm at 100
// % and 10 mm at 10 % both come to 3.78 pixels, and no row goes below that.
void TestPageEditorRuler::ticksAndNumbersThinOutWhenZoomedOut_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("tick");
    QTest::addColumn<int>("label");
    QTest::newRow("200%") << 200 << 1 << 10;
    QTest::newRow("100%") << 100 << 1 << 10;
    QTest::newRow("50%") << 50 << 2 << 20;
    QTest::newRow("25%") << 25 << 5 << 50;
    QTest::newRow("10%") << 10 << 10 << 100;
}

void TestPageEditorRuler::ticksAndNumbersThinOutWhenZoomedOut()
{
    QFETCH(int, zoom);
    QFETCH(int, tick);
    QFETCH(int, label);
    RuledEditor r;
    r.editor->setZoomPercent(zoom);
    QCOMPARE(r.horizontal->tickStepMm(), tick);
    QCOMPARE(r.horizontal->labelStepMm(), label);
    QCOMPARE(r.vertical->tickStepMm(), tick);
    // Each number stands beside its tick, and no other tick runs through it.
    for (PageRuler *ruler : {r.horizontal, r.vertical}) {
        // Starts at the first number after zero and stops short of 200 mm, inside the shorter 210
        // mm side of the page.
        for (int mm = label; mm < 200; mm += label) {
            QVERIFY(ruler->numberStart(mm) > ruler->positionOfMm(mm));
            // Visits the ticks between the two neighbouring numbers. For 20 with steps 10 and 1
            // that is 11 to 29, the tick of 20 itself included.
            for (int other = mm - label + tick; other < mm + label; other += tick) {
                const double at = ruler->positionOfMm(other);
                // A tick counts as drawn if it carries a number or lies clear of the number before
                // it. For 23 mm, 23 - 23 % 10 gives 20, so it must lie more than a pixel past the
                // end of "20".
                const bool drawn = other % label == 0 || at > ruler->numberEnd(other - other % label) + 1;
                if (drawn)
                    QVERIFY2(at <= ruler->numberStart(mm) - 1 || at >= ruler->numberEnd(mm),
                             qPrintable(QStringLiteral("tick %1 mm through the number %2").arg(other).arg(mm)));
            }
        }
    }
}

void TestPageEditorRuler::rulersFollowScrolling()
{
    RuledEditor r;
    // At 200 % the page is about 1587 pixels wide, more than the 900 of the host, so there is
    // something to scroll sideways.
    r.editor->setZoomPercent(200);
    // A scroll bar cuts setValue() to its range, so without this room the step of 40 below would
    // come out shorter.
    QVERIFY(r.editor->horizontalScrollBar()->maximum() > 40);
    const double left = r.horizontal->marginStart();
    const double top = r.vertical->marginStart();
    r.editor->horizontalScrollBar()->setValue(r.editor->horizontalScrollBar()->value() + 40);
    r.editor->verticalScrollBar()->setValue(r.editor->verticalScrollBar()->value() + 100);
    // Scrolling forward moves the page back by as many pixels. The two distances differ, so a
    // ruler that followed the wrong bar would fail.
    QVERIFY(qAbs(r.horizontal->marginStart() - (left - 40)) < 0.5);
    QVERIFY(qAbs(r.vertical->marginStart() - (top - 100)) < 0.5);
    const QPointF page = r.pageTopLeftOnHost(0);
    QVERIFY(qAbs(r.horizontal->pageStart() + r.horizontal->x() - page.x()) < 1);
}

void TestPageEditorRuler::verticalRulerMeasuresTheCaretsPage()
{
    RuledEditor r;
    FixtureDocument::buildPages(*r.editor->document(), 3);
    r.editor->setZoomPercent(100);
    QCOMPARE(r.vertical->shownPage(), 0);
    QTextCursor c(r.editor->document()->area(EditorArea::Body));
    c.movePosition(QTextCursor::End);
    // With the caret at the end of the third page, the ruler must go over to page index 2 and line
    // up with that page.
    r.editor->setTextCursor(c);
    QCOMPARE(r.vertical->shownPage(), 2);
    QVERIFY(qAbs(r.vertical->pageStart() + r.vertical->y() - r.pageTopLeftOnHost(2).y()) < 1);
    // Scrolled away from the caret, the ruler measures the page in the middle of the view.
    r.editor->verticalScrollBar()->setValue(0);
    QCOMPARE(r.vertical->shownPage(), 0);
    // The reverse case: the caret goes back to the first page while the view is at the bottom, so
    // the caret's page must not win.
    c.movePosition(QTextCursor::Start);
    r.editor->setTextCursor(c);
    r.editor->verticalScrollBar()->setValue(r.editor->verticalScrollBar()->maximum());
    QCOMPARE(r.vertical->shownPage(), 2);
    // The page's top counts from the current view and is negative once scrolled past. Adding the
    // scroll value gives its place in the whole range: at value 1800 a top of -700 gives 1100.
    r.editor->verticalScrollBar()->setValue(int(r.editor->pageRectInViewport(1).top()) + r.editor->verticalScrollBar()->value());
    QCOMPARE(r.vertical->shownPage(), 1);
}

void TestPageEditorRuler::marginsAreShadedAndTheBodyIsWhite()
{
    RuledEditor r;
    PageSetup setup = r.editor->document()->pageSetup();
    setup.leftMm = 40;
    r.editor->document()->setPageSetup(setup);
    r.editor->setZoomPercent(100);
    const QImage image = r.horizontal->grab().toImage();
    const int y = 4;
    const int inMargin = int((r.horizontal->pageStart() + r.horizontal->marginStart()) / 2);
    // At 100 % the ticks are 1 mm apart, so 2.5 mm past the 40 mm margin falls halfway between two
    // of them and samples the ground, not a tick.
    const int inBody = int(r.horizontal->marginStart() + 2.5 * r.horizontal->pixelsPerMm());
    const int beforePage = int(r.horizontal->pageStart()) - 3;
    QCOMPARE(QColor(image.pixel(inBody, y)), QColor(Qt::white));
    QVERIFY(QColor(image.pixel(inMargin, y)) != QColor(Qt::white));
    // The margin has to stand out on both sides, from the white body and from the ground outside
    // the page.
    QVERIFY(QColor(image.pixel(inMargin, y)) != QColor(image.pixel(beforePage, y)));
}

void TestPageEditorRuler::pageWidthZoomFollowsResizing()
{
    RuledEditor r;
    r.editor->setZoomMode(PageEditor::ZoomMode::PageWidth);
    const double before = r.horizontal->pixelsPerMm();
    r.host.resize(600, 700);
    // Lets the resize and the layout requests it posts be handled before the new scale is read.
    QTest::qWait(0);
    QApplication::processEvents();
    QVERIFY(r.horizontal->pixelsPerMm() < before);
    const QPointF page = r.pageTopLeftOnHost(0);
    QVERIFY(qAbs(r.horizontal->pageStart() + r.horizontal->x() - page.x()) < 1);
}

QTEST_MAIN(TestPageEditorRuler)
#include "test_pageeditor_ruler.moc"

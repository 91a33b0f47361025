/*
 * Paints the first page of a PageEditor into an image and judges the drawing by its pixels, for
 * the screen and for printing. Paragraph borders are drawn in red so that redBox() can find their
 * extent and edge thickness, while the table grid is isolated by painting the same page with and
 * without it and counting the pixels that differ. The last test paints nothing and checks that the
 * grid action and the editor's setting follow each other.
 */
#include "pageeditor/editoractions.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextTable>

namespace {
QImage renderPage(PageEditor &editor, bool printing)
{
    const QSize size = editor.document()->pageSetup().pageSizePixels().toSize();
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined content, so it is filled before anything is measured or compared.
    image.fill(Qt::white);
    QPainter painter(&image);
    editor.paintPage(&painter, 0, printing);
    painter.end();
    return image;
}

bool isRed(QRgb c)
{
    // The limits allow for slight blending at an edge but not for much: pure red passes, while red
    // mixed half with white has green and blue near 127 and does not count.
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

// The red pixels of the image: their bounding box and the length of the red runs down its middle column.
QRect redBox(const QImage &image, QVector<int> *columnRuns)
{
    // Uniting with a null rectangle gives the other one, so the first red pixel starts the box. If
    // there is none, the box stays invalid and no runs are recorded.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isRed(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    if (box.isValid() && columnRuns) {
        const int x = box.center().x();
        int run = 0;
        // The loop goes one row past the box so that a run reaching the bottom edge is closed and
        // stored; the bounds test comes first to keep that extra row from being read. A border 3
        // thick gives the runs 3 and 3.
        for (int y = box.top(); y <= box.bottom() + 1; ++y) {
            if (y <= box.bottom() && isRed(image.pixel(x, y))) {
                ++run;
            } else if (run) {
                columnRuns->push_back(run);
                run = 0;
            }
        }
    }
    return box;
}

void makeBorderless(QTextTable *table)
{
    QTextTableFormat f = table->format();
    f.setBorder(0);
    table->setFormat(f);
}

int differingPixels(const QImage &a, const QImage &b)
{
    // Both images must have the same size, as the second is read with the bounds of the first.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}
}

class TestPageEditorDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void paragraphBorderHasItsWidthAndColour_data();
    void paragraphBorderHasItsWidthAndColour();
    void paragraphsOfOneBorderedStyleShareOneBorder();
    void tableGridShowsOnScreenOnlyForBorderlessCells_data();
    void tableGridShowsOnScreenOnlyForBorderlessCells();
    void gridActionTogglesTheGrid();
};

void TestPageEditorDrawing::paragraphBorderHasItsWidthAndColour_data()
{
    QTest::addColumn<bool>("printing");
    QTest::addColumn<double>("width");
    QTest::newRow("screen 3") << false << 3.0;
    QTest::newRow("printer 3") << true << 3.0;
    QTest::newRow("printer 1") << true << 1.0;
    QTest::newRow("screen 6") << false << 6.0;
    QTest::newRow("no border") << true << 0.0;
}

void TestPageEditorDrawing::paragraphBorderHasItsWidthAndColour()
{
    QFETCH(bool, printing);
    QFETCH(double, width);
    PageEditor editor;
    editor.insertText(QStringLiteral("有边框的段落"));
    editor.convertParagraphs([width](ParagraphStyle &p) {
        p.borderWidth = width;
        p.borderColor = Qt::red;
    });
    QVector<int> runs;
    const QRect box = redBox(renderPage(editor, printing), &runs);
    if (width == 0) {
        QVERIFY(!box.isValid());
        return;
    }
    QVERIFY(box.isValid());
    // Top and bottom edges, each as thick as the stored width, around at least one line of text.
    QCOMPARE(runs.size(), 2);
    for (int run : runs)
        QVERIFY2(qAbs(run - width) <= 1, qPrintable(QString::number(run)));
    // The box has to be taller than its two edges plus 12 pixels for text, 18 in all for a width
    // of 3. The minimum width below shows that the border spans the paragraph and does not hug its
    // six characters.
    QVERIFY(box.height() > 12 + 2 * width);
    QVERIFY(box.width() > 200);
}

void TestPageEditorDrawing::paragraphsOfOneBorderedStyleShareOneBorder()
{
    PageEditor editor;
    editor.insertText(QStringLiteral("第一段\n第二段"));
    editor.selectAll();
    editor.convertParagraphs([](ParagraphStyle &p) {
        p.borderWidth = 2;
        p.borderColor = Qt::red;
    });
    editor.clearSelection();
    editor.insertText(QStringLiteral("\n"));
    // The third paragraph has its border switched off, so the box should end below the second.
    editor.convertParagraphs([](ParagraphStyle &p) { p.borderWidth = 0; });
    editor.insertText(QStringLiteral("无边框"));
    QVector<int> runs;
    const QRect box = redBox(renderPage(editor, true), &runs);
    // Two runs mean one top and one bottom edge around both paragraphs; a border for each would
    // put more red between them.
    QCOMPARE(runs.size(), 2);
    QVERIFY(box.height() > 2 * 14);
}

void TestPageEditorDrawing::tableGridShowsOnScreenOnlyForBorderlessCells_data()
{
    QTest::addColumn<bool>("borderless");
    QTest::addColumn<bool>("printing");
    QTest::addColumn<bool>("gridShown");
    QTest::newRow("borderless on screen") << true << false << true;
    QTest::newRow("borderless on paper") << true << true << false;
    QTest::newRow("bordered on screen") << false << false << false;
}

void TestPageEditorDrawing::tableGridShowsOnScreenOnlyForBorderlessCells()
{
    QFETCH(bool, borderless);
    QFETCH(bool, printing);
    QFETCH(bool, gridShown);
    PageEditor editor;
    editor.insertText(QStringLiteral("表格前"));
    editor.insertTable(2, 3);
    QTextTable *table = editor.textCursor().currentTable();
    QVERIFY(table);
    if (borderless)
        makeBorderless(table);
    QVERIFY(editor.showTableGrid());
    const QImage withGrid = renderPage(editor, printing);
    editor.setShowTableGrid(false);
    const QImage without = renderPage(editor, printing);
    // The two paintings differ in the grid setting alone, so any changed pixel belongs to the
    // grid.
    const int changed = differingPixels(withGrid, without);
    if (!gridShown) {
        QCOMPARE(changed, 0);
        return;
    }
    // Dotted lines around six cells of a table as wide as the body: well over a few hundred pixels.
    QVERIFY2(changed > 400, qPrintable(QString::number(changed)));
    const QRectF tableRect = editor.document()->area(EditorArea::Body)->documentLayout()->frameBoundingRect(table);
    QVERIFY(tableRect.width() > 400);
}

void TestPageEditorDrawing::gridActionTogglesTheGrid()
{
    PageEditor editor;
    EditorActions actions;
    actions.setEditor(&editor);
    QAction *grid = actions.action(QStringLiteral("rvActionTableGrid1"));
    QVERIFY(grid);
    QCOMPARE(grid->text(), QStringLiteral("显示网格线"));
    QVERIFY(grid->isCheckable());
    QVERIFY(grid->isChecked());
    // Showing the grid is a matter of view, so the action must still work in a read-only editor,
    // and the document must not count as modified at the end.
    editor.setReadOnly(true);
    QVERIFY(grid->isEnabled());
    grid->trigger();
    QVERIFY(!editor.showTableGrid());
    QVERIFY(!grid->isChecked());
    editor.setShowTableGrid(true);
    QVERIFY(grid->isChecked());
    QVERIFY(!editor.isModified());
}

QTEST_MAIN(TestPageEditorDrawing)
#include "test_pageeditor_drawing.moc"

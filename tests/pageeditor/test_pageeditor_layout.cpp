/*
 * Checks how a document is cut into pages, how those pages reach a PDF, and how the caret and the
 * renderer's line pieces map onto them. The printing tests write to a temporary PDF and count the
 * page objects in its raw bytes; the tests of headers, footers and page numbers paint a page into
 * a recording device and search the text it collected. Painting takes a page index from 0, while
 * the printer's range, the paint signal and the current page count from 1.
 */
#include "pageeditor/model/documentstream.h"
#include "tests/pageeditor/fixturedocument.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageprinter.h"
#include "pageeditor/model/pagerenderer.h"
#include "tests/pageeditor/textrecorder.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {
// Page objects of a PDF ("/Type /Page", not the "/Type /Pages" tree node).
int pdfPageCount(const QString &path)
{
    QFile file(path);
    // No test expects -1, so a print that left no file fails the page count.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into one character, so the binary parts of the PDF pass through
    // unharmed. The count relies on page objects standing in plain view, outside compressed
    // streams.
    const QString pdf = QString::fromLatin1(file.readAll());
    // The lookahead turns down a following s or word character, so "/Type /Page" and "/Type/Page"
    // count and "/Type /Pages" does not.
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// Paints the page with the given index, from 0, and returns the text drawn on it, so that tests
// can look for words without reading pixels.
QString pageTexts(PageEditor &editor, int index)
{
    const QSizeF size = editor.document()->pageSetup().pageSizePixels();
    TextRecorder recorder(int(size.width()), int(size.height()));
    QPainter painter(&recorder);
    editor.paintPage(&painter, index, true);
    painter.end();
    return recorder.joined();
}
}

class TestPageEditorLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void pageCountFollowsPaperMarginsAndOrientation_data();
    void pageCountFollowsPaperMarginsAndOrientation();
    void printsAllPagesToPdf();
    void printsOnlyTheRange_data();
    void printsOnlyTheRange();
    void headerAndFooterOnEveryPrintedPage();
    void pageHooksNumberPagesFromTheFirstPageNumber();
    void caretPageFollowsTheCaret();
    void linePiecesCoverEveryLineOfAnItem();
};

void TestPageEditorLayout::pageCountFollowsPaperMarginsAndOrientation_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("topBottomMm");
    // Compared with the page count of the same text under the default setup. False means "not
    // more", so an equal count passes, as for the A4 portrait row.
    QTest::addColumn<bool>("moreThanA4");
    QTest::newRow("A4 portrait") << int(PageSetup::Paper::A4) << false << 20.0 << false;
    QTest::newRow("A5 portrait") << int(PageSetup::Paper::A5) << false << 20.0 << true;
    QTest::newRow("B5 portrait") << int(PageSetup::Paper::B5) << false << 20.0 << true;
    QTest::newRow("16开 portrait") << int(PageSetup::Paper::Kai16) << false << 20.0 << true;
    QTest::newRow("A4 landscape") << int(PageSetup::Paper::A4) << true << 20.0 << true;
    QTest::newRow("A4 wide margins") << int(PageSetup::Paper::A4) << false << 60.0 << true;
    QTest::newRow("A3 portrait") << int(PageSetup::Paper::A3) << false << 20.0 << false;
}

void TestPageEditorLayout::pageCountFollowsPaperMarginsAndOrientation()
{
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(double, topBottomMm);
    QFETCH(bool, moreThanA4);
    PageDocument doc;
    FixtureDocument::appendParagraphs(doc, 400);
    const int a4Pages = doc.pageCount();
    // With at least three pages to start from, a smaller body shows up as whole extra pages.
    QVERIFY(a4Pages >= 3);
    PageSetup setup = doc.pageSetup();
    // The orientation is set before the paper, so setPaper has to size a setup that is already
    // landscape. The width check at the end covers this order.
    if (landscape)
        setup.setOrientation(PageSetup::Orientation::Landscape);
    setup.setPaper(PageSetup::Paper(paper));
    setup.topMm = setup.bottomMm = topBottomMm;
    doc.setPageSetup(setup);
    const int pages = doc.pageCount();
    if (moreThanA4)
        QVERIFY2(pages > a4Pages, qPrintable(QStringLiteral("%1 vs %2").arg(pages).arg(a4Pages)));
    else
        QVERIFY2(pages <= a4Pages, qPrintable(QStringLiteral("%1 vs %2").arg(pages).arg(a4Pages)));
    if (paper == int(PageSetup::Paper::Kai16))
        QCOMPARE(doc.pageSetup().widthMm, 184.0);
    // A4 on its side is 297 mm wide instead of 210, so the paper's long side must have become the
    // width.
    if (landscape)
        QCOMPARE(doc.pageSetup().widthMm, 297.0);
}

void TestPageEditorLayout::printsAllPagesToPdf()
{
    PageEditor editor;
    FixtureDocument::buildPages(*editor.document(), 5);
    QCOMPARE(editor.pageCount(), 5);
    // Declared before the printer and so destroyed after it: the directory goes only when the
    // printer is done with its file.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("all.pdf"));
    QVERIFY(PagePrinter::printAll(editor, printer));
    QCOMPARE(pdfPageCount(dir.filePath("all.pdf")), 5);
}

void TestPageEditorLayout::printsOnlyTheRange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages");
    QTest::newRow("2 to 3") << 2 << 3 << 2;
    QTest::newRow("last only") << 5 << 5 << 1;
    // Of pages 4 to 99 only 4 and 5 exist in a document of five, so two are printed.
    QTest::newRow("beyond the end") << 4 << 99 << 2;
}

void TestPageEditorLayout::printsOnlyTheRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, pages);
    PageEditor editor;
    FixtureDocument::buildPages(*editor.document(), 5);
    QVector<int> printed;
    connect(&editor, &PageEditor::pagePaint, this,
            [&](QPainter *, int pageNo, const QRectF &, bool before, bool printing) {
                // The signal comes both before and after a page's content. Keeping one of the two
                // calls gives one entry for each printed page.
                if (before && printing)
                    printed << pageNo;
            });
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("range.pdf"));
    QVERIFY(PagePrinter::print(editor, printer, from, to));
    QCOMPARE(pdfPageCount(dir.filePath("range.pdf")), pages);
    // Checked before first() is called, which needs a vector that is not empty.
    QCOMPARE(printed.size(), pages);
    QCOMPARE(printed.first(), from);
}

void TestPageEditorLayout::headerAndFooterOnEveryPrintedPage()
{
    PageEditor editor;
    FixtureDocument::buildPages(*editor.document(), 5);
    for (int i = 0; i < 5; ++i) {
        const QString texts = pageTexts(editor, i);
        QVERIFY2(texts.contains(QStringLiteral("病历页眉")), qPrintable(QString::number(i)));
        QVERIFY2(texts.contains(QStringLiteral("病历页脚")), qPrintable(QString::number(i)));
        QVERIFY(texts.contains(QStringLiteral("病程记录内容")));
    }
    // The body continues across pages: the first line of page 2 is not on page 1.
    QVERIFY(!pageTexts(editor, 0).contains(QStringLiteral("第%1行").arg(editor.document()->area(EditorArea::Body)->blockCount())));
}

void TestPageEditorLayout::pageHooksNumberPagesFromTheFirstPageNumber()
{
    PageEditor editor;
    FixtureDocument::buildPages(*editor.document(), 3);
    PageSetup setup = editor.document()->pageSetup();
    // The first page now shows 4, so page 3 shows 4 + 2 = 6. The number handed to the paint signal
    // still counts from 1, and displayPageNumber converts it.
    setup.firstPageNumber = 4;
    editor.document()->setPageSetup(setup);
    connect(&editor, &PageEditor::pagePaint, this,
            [&](QPainter *p, int pageNo, const QRectF &rect, bool before, bool) {
                if (!before)
                    p->drawText(QPointF(rect.center().x(), rect.bottom() - 20),
                                QStringLiteral("第 %1 页").arg(editor.displayPageNumber(pageNo)));
            });
    QVERIFY(pageTexts(editor, 0).contains(QStringLiteral("第 4 页")));
    QVERIFY(pageTexts(editor, 2).contains(QStringLiteral("第 6 页")));
}

void TestPageEditorLayout::caretPageFollowsTheCaret()
{
    PageEditor editor;
    FixtureDocument::buildPages(*editor.document(), 3);
    // A new cursor stands at position 0, on page 1; moving it to the end reaches the third and
    // last page.
    QTextCursor c(editor.document()->area(EditorArea::Body));
    editor.setTextCursor(c);
    QCOMPARE(editor.currentPage(), 1);
    c.movePosition(QTextCursor::End);
    editor.setTextCursor(c);
    QCOMPARE(editor.currentPage(), 3);
    // The value must lie within one page's height even on page 3, so it is measured from the top
    // of the caret's page and not down the whole document.
    QVERIFY(editor.caretPageY() > 0);
    QVERIFY(editor.caretPageY() < editor.document()->pageSetup().pageSizePixels().height());
}

void TestPageEditorLayout::linePiecesCoverEveryLineOfAnItem()
{
    PageEditor editor;
    PageDocument &doc = *editor.document();
    QTextCursor c(doc.area(EditorArea::Body));
    // The three inserts are items 0, 1 and 2. Item 1 begins behind item 0 on the same line and is
    // too long for it, so its first piece does not start a line but its second does.
    doc.insertText(c, QStringLiteral("短行"), 0);
    doc.insertText(c, QString(120, QChar(0x75c5)), 1, QStringLiteral("tag"));
    c.insertBlock();
    doc.insertText(c, QStringLiteral("下一段"), 0);
    const QVector<PageRenderer::LinePiece> pieces = editor.renderer().linePieces(EditorArea::Body);
    QVector<PageRenderer::LinePiece> long_;
    for (const PageRenderer::LinePiece &p : pieces)
        if (p.itemNo == 1)
            long_ << p;
    QVERIFY(long_.size() >= 2);
    QVERIFY(!long_.first().startsLine);
    QVERIFY(long_.at(1).startsLine);
    int total = 0;
    for (const PageRenderer::LinePiece &p : long_) {
        // The pieces must join without gap or overlap. If 38 characters fit behind item 0, the
        // first piece has offset 0 and length 38, the second offset 38, and the lengths add up to
        // 120.
        QCOMPARE(p.offset, total);
        total += p.length;
    }
    QCOMPARE(total, 120);
    // The right edge of the text area in page pixels, which is the page width less the right
    // margin. One pixel is allowed for rounding.
    const double rightLimit = doc.pageSetup().pageSizePixels().width() - PageSetup::mmToPixels(doc.pageSetup().rightMm);
    QVERIFY(long_.first().left + long_.first().width <= rightLimit + 1);
    QVERIFY(pieces.first().startsLine);
    QCOMPARE(pieces.last().itemNo, 2);
    QVERIFY(pieces.last().startsLine);
}

QTEST_MAIN(TestPageEditorLayout)
#include "test_pageeditor_layout.moc"

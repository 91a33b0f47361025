/*
 * Prints documents to PDF, reads them back with pdftotext and checks that each page holds its own
 * text and no other; the last test paints pages into images and looks for table rules. The
 * expected text comes from the document's layout, by taking the lines whose tops lie between two
 * page tops. Both texts are compared as sorted characters, because pdftotext may return lines and
 * cells in another order and with other spacing. The PDFs share one temporary directory. If
 * pdftotext is not installed, initTestCase skips the whole class.
 */
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/linescanner.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/model/pagelayout.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/pageprinter.h"
#include "pageeditor/model/styletable.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>

namespace {
// Han characters the Song font has itself (a fallback font's glyphs may reach the PDF as
// outlines, which pdftotext cannot read back).
QString hanText(int characters, int seed)
{
    // Consecutive characters from a start set by the seed, within 1200 from U+4E00. Seed 1 starts
    // at U+4E83 and seed 2 at U+4F06, so neighbouring paragraphs differ and text from the wrong
    // page shows up.
    QString text;
    for (int i = 0; i < characters; ++i)
        text += QChar(0x4e00 + (seed * 131 + i) % 1200);
    return text;
}

QString sortedCharacters(QString text)
{
    // Drops what does not come back as a character: white space, the object placeholder U+FFFC and
    // the line and paragraph separators. After sorting, a lost or doubled character still shows,
    // but a changed order within the page does not.
    text.remove(QRegularExpression(QStringLiteral("[\\s\\x{fffc}\\x{2028}\\x{2029}]")));
    std::sort(text.begin(), text.end());
    return text;
}

// What one text has that the other lacks, to say why two pages differ.
QString difference(const QString &printed, const QString &expected)
{
    // Starts with all printed characters and strikes out one for each expected one. With AAB
    // printed and ABC expected, A is left over as extra and C is missing.
    QString extra = sortedCharacters(printed);
    QString missing;
    for (const QChar ch : sortedCharacters(expected)) {
        const int at = extra.indexOf(ch);
        if (at >= 0)
            extra.remove(at, 1);
        else
            missing += ch;
    }
    return QStringLiteral("printed but not on the page: %1; on the page but not printed: %2").arg(extra, missing);
}

// Text of one page of the file, counted from 1. Further options go in front of the file name, and
// the closing dash sends the result to standard output.
QString pdfPageText(const QString &pdf, int page, const QStringList &extra = {})
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            QStringList{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)}
                + extra + QStringList{pdf, QStringLiteral("-")});
    // Waits at most 30 seconds. If the program gave nothing, the result is an empty string, so a
    // caller has to check for some text that must be there.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What page `index` shows of the body: the lines whose tops lie on it.
QString bodyTextOfPage(const PageDocument &doc, int index)
{
    const QTextDocument *body = doc.area(EditorArea::Body);
    const double top = doc.pageLayout().pageTop(body, index);
    // The last page has no next top to end it, so a huge value takes in all lines that are left.
    const double end = index + 1 < doc.pageCount() ? doc.pageLayout().pageTop(body, index + 1) : 1e12;
    QString text;
    LineScanner scanner(body);
    scanner.startAt(0);
    LineBox line;
    while (scanner.next(&line)) {
        // Half a pixel of slack puts a line that rounding moved just above a page top on the right
        // page. For a page from 1000 to 1900, a line at 999.7 belongs to it and one at 1899.7 to
        // the next.
        if (line.top < top - 0.5 || line.top >= end - 0.5)
            continue;
        const QTextLine l = line.block.layout()->lineAt(line.lineIndex);
        // Start and length count within the block's text, so this cuts out just the characters of
        // this line.
        text += line.block.text().mid(l.textStart(), l.textLength());
    }
    return text;
}

void buildRecord(PageEditor &editor)
{
    PageDocument &doc = *editor.document();
    TextStyle normal = doc.styles()->textStyle(0);
    normal.fontName = QStringLiteral("宋体");
    normal.sizePt = 10.5;
    doc.styles()->setTextStyle(0, normal);
    QTextCursor header(doc.area(EditorArea::Header));
    doc.insertText(header, QStringLiteral("病历页眉"), 0);
    QTextCursor footer(doc.area(EditorArea::Footer));
    doc.insertText(footer, QStringLiteral("病历页脚"), 0);
    QTextCursor c(doc.area(EditorArea::Body));
    for (int n = 0; n < 40; ++n) {
        // Tables come before paragraphs 4, 13, 22 and 31.
        if (n % 9 == 4) {
            QTextTable *t = doc.insertTable(c, 6, 3);
            for (int r = 0; r < 6; ++r)
                for (int col = 0; col < 3; ++col) {
                    QTextCursor cell = t->cellAt(r, col).firstCursorPosition();
                    // Cells hold 20, 45 or 70 characters. The 18 cells add 0 to 17 to n * 20, so
                    // no two of them share a seed.
                    doc.insertText(cell, hanText(20 + 25 * ((r + col) % 3), n * 20 + r * 3 + col), 0);
                }
            c.setPosition(t->lastPosition() + 1);
        }
        // Lengths vary from 60 to 759 characters, so page ends fall at many different places
        // within paragraphs.
        doc.insertText(c, hanText(60 + (n * 97) % 700, n), 0);
        doc.insertParagraph(c, 0);
    }
}

void startPageAfterBreak(PageDocument &doc, QTextCursor &c)
{
    // Starts a new block that must begin a page and leaves the cursor in it, so text inserted next
    // opens that page. The block the cursor was in keeps its own format.
    QTextBlockFormat f = c.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(f, doc.runFormat(0));
}

// Six pages: a forced break after page 1, a paragraph flowing from page 2 onto page 3, a
// table whose second row runs from page 3 onto page 4, one-line paragraphs running on to page 5,
// and a forced break before page 6.
void buildBreaks(PageEditor &editor)
{
    PageDocument &doc = *editor.document();
    TextStyle normal = doc.styles()->textStyle(0);
    normal.fontName = QStringLiteral("宋体");
    normal.sizePt = 10.5;
    doc.styles()->setTextStyle(0, normal);
    QTextCursor header(doc.area(EditorArea::Header));
    doc.insertText(header, QStringLiteral("病历页眉"), 0);
    QTextCursor footer(doc.area(EditorArea::Footer));
    doc.insertText(footer, QStringLiteral("病历页脚"), 0);
    QTextCursor c(doc.area(EditorArea::Body));
    doc.insertText(c, hanText(150, 1), 0);
    startPageAfterBreak(doc, c);
    doc.insertText(c, hanText(120, 2), 0);
    doc.insertParagraph(c, 0);
    // The longest block in the document. The range test finds it by its length, so no other may
    // reach 2000 characters before it.
    doc.insertText(c, hanText(2800, 3), 0);
    doc.insertParagraph(c, 0);
    QTextTable *t = doc.insertTable(c, 2, 2);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 2; ++col) {
            QTextCursor cell = t->cellAt(r, col).firstCursorPosition();
            // The second row gets 1400 and 1100 characters, so its cells end at different heights
            // and the first one decides how far the row reaches.
            doc.insertText(cell, hanText(r == 0 ? 300 : 1400 - 300 * col, 10 + r * 2 + col), 0);
        }
    c.setPosition(t->lastPosition() + 1);
    doc.insertText(c, hanText(130, 5), 0);
    // One-line paragraphs past the end of page 4: that break falls between two paragraphs.
    for (int n = 0; doc.pageCount() < 5 || n % 10 != 0; ++n) {
        // Goes on until there are five pages and n is a multiple of 10. If the fifth page appears
        // with paragraph 23, paragraphs 24 to 29 are still added.
        doc.insertParagraph(c, 0);
        doc.insertText(c, hanText(20, 40 + n), 0);
    }
    startPageAfterBreak(doc, c);
    doc.insertText(c, hanText(90, 6), 0);
    doc.reformat();
}

int pdfPageCount(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), QStringList{pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // pdftotext ends each page with a form feed, so counting these counts pages, blank ones
    // included.
    return int(p.readAllStandardOutput().count('\f'));
}

// Takes the total first and the page number second. Drawing and expected text share this string,
// so a change to it keeps them in step.
const QString label = QStringLiteral("共 %1 页   第 %2 页");

void drawLabels(PageEditor &editor)
{
    // Draws the label on each page from the paint signal. The editor is also the context object,
    // so the connection ends with it.
    QObject::connect(&editor, &PageEditor::pagePaint, &editor,
                     [&editor](QPainter *p, int pageNo, const QRectF &rect, bool before, bool) {
                         // The signal comes twice for a page. Drawing in the later call alone puts
                         // the label there once; twice would double its characters in the
                         // comparison.
                         if (before)
                             return;
                         QFont font(QStringLiteral("DejaVu Sans"));
                         // The size test measures this 10.5 point type in the PDF, so the font is
                         // set here and not left to what the painter brings along.
                         font.setPointSizeF(10.5);
                         p->setFont(font);
                         p->drawText(QRectF(rect.left(), rect.bottom() - 30, rect.width(), 20), Qt::AlignCenter,
                                     label.arg(editor.pageCount()).arg(pageNo));
                     });
}
}

class TestPageEditorPrinting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void eachPrintedPageHoldsExactlyItsText();
    void eachRangePrintsOnlyItsPages_data();
    void eachRangePrintsOnlyItsPages();
    void pageLabelsKeepTheirSize_data();
    void pageLabelsKeepTheirSize();
    void printClipLeavesContentOut();
    void printClipBelowHeaderLeavesHeaderOut();
    void longLatinRunsWrapInsideTheBody_data();
    void longLatinRunsWrapInsideTheBody();
    void rowCutByAPageBreakIsClosedOnBothPages_data();
    void rowCutByAPageBreakIsClosedOnBothPages();

private:
    // Tests use different file names, except that the rows of the Latin test write to the same
    // file one after another and read it before the next row prints.
    QTemporaryDir m_dir;
};

void TestPageEditorPrinting::initTestCase()
{
    // Runs before any document is built, since a change of fonts would change line widths and page
    // breaks.
    installFontSubstitutions();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils, scripts/setup.sh) is not installed");
}

void TestPageEditorPrinting::eachPrintedPageHoldsExactlyItsText()
{
    PageEditor editor;
    buildRecord(editor);
    drawLabels(editor);
    const int pages = editor.pageCount();
    QVERIFY(pages >= 4);
    const QString pdf = m_dir.filePath(QStringLiteral("record.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(PagePrinter::printAll(editor, printer));
    for (int i = 0; i < pages; ++i) {
        // The layout counts pages from 0, the label and the PDF from 1. Leaving out the header,
        // footer or label here would make each of them look like stray text.
        const QString expected = QStringLiteral("病历页眉") + bodyTextOfPage(*editor.document(), i)
                                 + QStringLiteral("病历页脚") + label.arg(pages).arg(i + 1);
        const QString printed = pdfPageText(pdf, i + 1);
        QVERIFY2(sortedCharacters(printed) == sortedCharacters(expected),
                 qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(difference(printed, expected))));
    }
}

void TestPageEditorPrinting::eachRangePrintsOnlyItsPages_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // The ranges start and end at different kinds of break: page 3 begins inside a paragraph, page
    // 4 inside a table row, page 5 between paragraphs and page 6 after a forced break. Lines that
    // slip over a break show up in the single-page rows.
    QTest::newRow("first page") << 1 << 1;
    QTest::newRow("pages 2 to 3") << 2 << 3;
    QTest::newRow("page 3") << 3 << 3;
    QTest::newRow("page 4") << 4 << 4;
    QTest::newRow("page 5") << 5 << 5;
    QTest::newRow("last page") << 6 << 6;
    QTest::newRow("pages 3 to 6") << 3 << 6;
    QTest::newRow("all") << 1 << 6;
}

void TestPageEditorPrinting::eachRangePrintsOnlyItsPages()
{
    QFETCH(int, from);
    QFETCH(int, to);
    PageEditor editor;
    buildBreaks(editor);
    drawLabels(editor);
    // From here to the print, the test confirms that the breaks fall where buildBreaks means them
    // to. With other fonts or metrics they could move, and the ranges would no longer test those
    // cases.
    QCOMPARE(editor.pageCount(), 6);
    const PageDocument &doc = *editor.document();
    const QTextDocument *body = doc.area(EditorArea::Body);
    QTextBlock flowing = body->begin();
    // Looks for the paragraph of 2800 characters and counts on its being there.
    while (flowing.length() < 2000)
        flowing = flowing.next();
    // Page indexes start at 0, so 1 and 2 are pages 2 and 3. The block's length includes its
    // separator, hence the - 1 for its last position.
    QCOMPARE(editor.renderer().pageOfBodyPosition(flowing.position()), 1);
    QCOMPARE(editor.renderer().pageOfBodyPosition(flowing.position() + flowing.length() - 1), 2);
    // value(0) gives null for an empty list, which the check below reports, where direct access
    // would need a first element.
    const QTextTable *table = qobject_cast<QTextTable *>(body->rootFrame()->childFrames().value(0));
    QVERIFY(table);
    const QTextTableCell crossing = table->cellAt(1, 0);
    QCOMPARE(editor.renderer().pageOfBodyPosition(crossing.firstPosition()), 2);
    QCOMPARE(editor.renderer().pageOfBodyPosition(crossing.lastPosition()), 3);
    // The block at the top of page 5 has a single line and the one before it starts on page 4, so
    // this break falls between two paragraphs.
    const QTextBlock fifth = body->findBlock(doc.pageLayout().linesAtPageTop(body, 4).value(0).position);
    QCOMPARE(fifth.layout()->lineCount(), 1);
    QCOMPARE(editor.renderer().pageOfBodyPosition(fifth.previous().position()), 3);
    // The count includes the final separator, so one less is the document's last position.
    QCOMPARE(editor.renderer().pageOfBodyPosition(body->characterCount() - 1), 5);

    const QString pdf = m_dir.filePath(QStringLiteral("range-%1-%2.pdf").arg(from).arg(to));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(PagePrinter::print(editor, printer, from, to));
    QCOMPARE(pdfPageCount(pdf), to - from + 1);
    for (int page = from; page <= to; ++page) {
        // The label keeps the document's total of 6 and the page's own number even when only part
        // is printed.
        const QString expected = QStringLiteral("病历页眉") + bodyTextOfPage(doc, page - 1)
                                 + QStringLiteral("病历页脚") + label.arg(6).arg(page);
        // The file counts its pages from 1 whatever the range: for pages 3 to 6, document page 5
        // is the file's page 3.
        const QString printed = pdfPageText(pdf, page - from + 1);
        QVERIFY2(sortedCharacters(printed) == sortedCharacters(expected),
                 qPrintable(QStringLiteral("page %1: %2").arg(page).arg(difference(printed, expected))));
    }
}

void TestPageEditorPrinting::pageLabelsKeepTheirSize_data()
{
    // Passed as a plain int, which needs no type registration, and turned back into the printer
    // mode in the test.
    QTest::addColumn<int>("mode");
    QTest::newRow("high resolution") << int(QPrinter::HighResolution);
    QTest::newRow("printer resolution") << int(QPrinter::PrinterResolution);
    QTest::newRow("screen resolution") << int(QPrinter::ScreenResolution);
}

void TestPageEditorPrinting::pageLabelsKeepTheirSize()
{
    QFETCH(int, mode);
    PageEditor editor;
    QTextCursor c(editor.document()->area(EditorArea::Body));
    editor.document()->insertText(c, QStringLiteral("正文"), 0);
    drawLabels(editor);
    const QString pdf = m_dir.filePath(QStringLiteral("labels-%1.pdf").arg(mode));
    // With round brackets this line would declare a function taking a parameter `mode`; the braces
    // make it a printer.
    QPrinter printer{QPrinter::PrinterMode(mode)};
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Kept for comparison afterwards, since printing must leave the caller's resolution as it was.
    const int resolution = printer.resolution();
    QVERIFY(PagePrinter::printAll(editor, printer));
    QCOMPARE(printer.resolution(), resolution);
    // pdftotext -bbox gives each word's box in points; the label's words are 10.5 pt type.
    const QString boxes = pdfPageText(pdf, 1, {QStringLiteral("-bbox")});
    // The spaces in the label make this character a word of its own, so it has its own box.
    // Captures 2 and 4 are the box's top and bottom.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                                 "yMax=\"([\\d.]+)\">第</word>"));
    const QRegularExpressionMatch m = word.match(boxes);
    QVERIFY2(m.hasMatch(), qPrintable(boxes));
    const double height = m.captured(4).toDouble() - m.captured(2).toDouble();
    // A box around 10.5 point type is somewhat taller or shorter depending on the font, so a range
    // is accepted. A wrong scale between layout pixels and printer dots would land far outside it.
    QVERIFY2(height > 8 && height < 16, qPrintable(QString::number(height)));
    // 297 mm is about 842 points, the height of an A4 sheet, so the label must end on the paper.
    QVERIFY(m.captured(4).toDouble() < 297 / 25.4 * 72);
}

void TestPageEditorPrinting::printClipLeavesContentOut()
{
    PageEditor editor;
    buildRecord(editor);
    const PageDocument &doc = *editor.document();
    const QTextDocument *body = doc.area(EditorArea::Body);
    // Leave out the header strip and the body's first page down to a line about a third down.
    double cut = 0;
    {
        LineScanner lines(body);
        lines.startAt(0);
        LineBox line;
        // Ends with the top of the last line that starts in the upper third of the body, in page
        // coordinates. With the body at 80 and 900 high, a last line at 290 gives a cut of 370.
        // Cutting at a line's top keeps lines whole.
        while (lines.next(&line) && line.top < doc.bodyRect().height() / 3)
            cut = doc.bodyRect().top() + line.top;
    }
    // The clip gets the page number, from 1, and the page's rectangle. Page 1 keeps what lies
    // below the cut, other pages stay whole. `cut` is captured by value because the editor calls
    // the function later, when it prints.
    editor.setPrintClip([cut](int pageNo, const QRectF &page) {
        QPainterPath path;
        path.addRect(pageNo == 1 ? QRectF(0, cut, page.width(), page.height() - cut) : page);
        return path;
    });
    const QString pdf = m_dir.filePath(QStringLiteral("continued.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(PagePrinter::print(editor, printer, 1, 1));
    QString expected;
    LineScanner scanner(body);
    scanner.startAt(0);
    LineBox line;
    // Back from page to document coordinates by taking off the body's top. This works without a
    // page offset because page 1 starts at 0 in the document.
    const double top = cut - doc.bodyRect().top();
    const double end = doc.pageLayout().pageTop(body, 1);
    while (scanner.next(&line)) {
        if (line.top < top - 0.5 || line.top >= end - 0.5)
            continue;
        const QTextLine l = line.block.layout()->lineAt(line.lineIndex);
        expected += line.block.text().mid(l.textStart(), l.textLength());
    }
    // The footer lies below the cut and is still printed. The header is above it and must be
    // missing, so it is not added.
    expected += QStringLiteral("病历页脚");
    const QString printed = pdfPageText(pdf, 1);
    QVERIFY2(sortedCharacters(printed) == sortedCharacters(expected),
             qPrintable(difference(printed, expected)));
}

void TestPageEditorPrinting::printClipBelowHeaderLeavesHeaderOut()
{
    PageEditor editor;
    buildRecord(editor);
    const PageDocument &doc = *editor.document();
    // A clip that starts just below the header's text, near the top of the body: the header's
    // text is left out of the file, not only out of sight.
    const double cut = PageSetup::mmToPixels(doc.pageSetup().headerMm) + doc.area(EditorArea::Header)->size().height() + 1;
    // Keeps this case apart from the one above: the clip's edge must stay close to the header,
    // less than 100 pixels into the body.
    QVERIFY(cut < doc.bodyRect().top() + 100);
    editor.setPrintClip([cut](int, const QRectF &page) {
        QPainterPath path;
        path.addRect(QRectF(0, cut, page.width(), page.height() - cut));
        return path;
    });
    const QString pdf = m_dir.filePath(QStringLiteral("belowheader.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(PagePrinter::print(editor, printer, 1, 1));
    const QString printed = pdfPageText(pdf, 1);
    QVERIFY2(!printed.contains(QStringLiteral("病历页眉")), qPrintable(printed));
    // Also shows that pdftotext returned text at all, as an empty result would pass the check
    // before it.
    QVERIFY2(printed.contains(QStringLiteral("病历页脚")), qPrintable(printed));
}

void TestPageEditorPrinting::longLatinRunsWrapInsideTheBody_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("text");
    const QString url = QStringLiteral("https://www.example.org/records/2026/12/19/admission-report.html"
                                       "?patient=Z200&count=1&page=12&view=full-history#section-three");
    // One unbroken run of narrow letters and one of wide ones: neither has a space or sign where a
    // word could end, so a line can only break between letters. The address has such signs.
    const QString letters(400, QLatin1Char('a'));
    const QString wide(160, QLatin1Char('W'));
    for (const char *font : {"宋体", "Times New Roman", "Arial"}) {
        for (const double size : {9.0, 10.5, 16.0, 26.0}) {
            const QByteArray name = QByteArray(font) + ' ' + QByteArray::number(size);
            QTest::newRow(name + " a…") << QString::fromUtf8(font) << size << letters;
            QTest::newRow(name + " W…") << QString::fromUtf8(font) << size << wide;
            // A Han character and a space come first, so the long run starts behind an ordinary
            // place to wrap.
            QTest::newRow(name + " URL") << QString::fromUtf8(font) << size << QStringLiteral("见 ") + url + url;
        }
    }
}

// A run of Latin letters longer than the line breaks at the body's right edge: no line is wider than
// the body, and every letter is printed inside it.
void TestPageEditorPrinting::longLatinRunsWrapInsideTheBody()
{
    QFETCH(QString, font);
    QFETCH(double, size);
    QFETCH(QString, text);
    PageEditor editor;
    PageDocument &doc = *editor.document();
    TextStyle normal = doc.styles()->textStyle(0);
    normal.fontName = font;
    normal.sizePt = size;
    doc.styles()->setTextStyle(0, normal);
    editor.setCaret(0, 0);
    editor.insertText(text);
    doc.reformat();
    const QRectF body = doc.bodyRect();
    const QTextDocument *area = doc.area(EditorArea::Body);
    int lines = 0;
    for (QTextBlock b = area->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        // `i` counts the lines of one block and `lines` those of the whole body.
        for (int i = 0; i < layout->lineCount(); ++i, ++lines) {
            const QTextLine line = layout->lineAt(i);
            // The natural width is what the letters really take up, while the line's set width
            // would fit even if they ran over. x adds any indent, and half a pixel allows for
            // rounding.
            QVERIFY2(line.x() + line.naturalTextWidth() <= body.width() + 0.5,
                     qPrintable(QStringLiteral("line %1: %2 of %3").arg(i).arg(line.naturalTextWidth()).arg(body.width())));
        }
    }
    // Text that fits on one line would show nothing about wrapping.
    QVERIFY(lines > 1);

    const QString pdf = m_dir.filePath(QStringLiteral("latin.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(PagePrinter::printAll(editor, printer));
    // pdftotext -bbox gives each word with its box in points (and keeps a hyphen that ends a line,
    // which its plain text drops); layout pixels are 96 to the inch.
    const double right = body.right() * 72.0 / 96.0;
    // Capture 1 is the word's right edge, capture 2 its text.
    const QRegularExpression word(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" "
                                                 "yMax=\"[\\d.]+\">([^<]*)</word>"));
    QString printed;
    for (int page = 1; page <= editor.pageCount(); ++page) {
        const QString boxes = pdfPageText(pdf, page, {QStringLiteral("-bbox")});
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            printed += m.captured(2);
            // The words' edges are compared in points with the body's right edge. One point allows
            // for the rounding of glyph positions in the file.
            QVERIFY2(m.captured(1).toDouble() <= right + 1.0,
                     qPrintable(QStringLiteral("page %1: \"%2\" ends at %3 pt, the body at %4 pt")
                                    .arg(page).arg(m.captured(2), m.captured(1)).arg(right)));
        }
    }
    // The box output is markup, so each ampersand in the address comes back escaped. The test
    // texts hold no angle brackets, so this is the only sign to turn back.
    printed.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // Wrapping must neither lose a letter nor add one, such as a hyphen at a line's end.
    QCOMPARE(sortedCharacters(printed), sortedCharacters(text));
}

void TestPageEditorPrinting::rowCutByAPageBreakIsClosedOnBothPages_data()
{
    QTest::addColumn<bool>("printing");
    QTest::newRow("screen") << false;
    QTest::newRow("paper") << true;
}

// A table row that runs from one page onto the next has its cells closed by a rule at the bottom of
// the first page and opened by one at the top of the next, as a row that ends on the page is.
void TestPageEditorPrinting::rowCutByAPageBreakIsClosedOnBothPages()
{
    QFETCH(bool, printing);
    PageEditor editor;
    PageDocument &doc = *editor.document();
    QTextCursor c(doc.area(EditorArea::Body));
    // Forty short paragraphs push the table down to near the end of the first page.
    for (int n = 0; n < 40; ++n) {
        doc.insertText(c, hanText(10, n), 0);
        doc.insertParagraph(c, 0);
    }
    QTextTable *table = doc.insertTable(c, 2, 2);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    // Line separators keep all thirty lines in one block, which makes the first row tall enough to
    // run over the page end.
    for (int n = 0; n < 30; ++n)
        doc.insertText(cell, hanText(8, 100 + n) + QChar::LineSeparator, 0);
    doc.reformat();
    QCOMPARE(doc.pageCount(), 2);
    const QRectF body = doc.bodyRect();
    // The first page starts at 0, so the height of its content is also the place in the document
    // where it is cut.
    const double cut = doc.pageLayout().pageContentHeight(doc.area(EditorArea::Body), 0);
    // The rectangle covers the whole table, both rows of it.
    const QRectF firstRow = doc.area(EditorArea::Body)->documentLayout()->frameBoundingRect(table);
    QVERIFY2(firstRow.top() < cut && firstRow.bottom() > cut, "the table does not reach across the page break");

    PageRenderer renderer(doc);
    PageRenderer::Options options;
    options.printing = printing;
    // Whether a row of pixels near `y` is dark across the first column.
    auto ruled = [&](int page, double y) {
        // The image is as large as the page, one pixel for each layout pixel, so positions from
        // the layout can be used as pixel positions.
        QImage image(renderer.pageRect().size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.paintPage(&painter, page, options);
        painter.end();
        // Samples the first of the two columns, 10 pixels in from each side, to stay clear of its
        // vertical rules.
        const int left = int(body.left()) + 10;
        const int right = int(body.left() + body.width() / 2) - 10;
        // Looks at five rows, from two above `y` to two below, because rounding and line width can
        // shift a rule slightly.
        for (int row = int(y) - 2; row <= int(y) + 2; ++row) {
            int dark = 0;
            for (int x = left; x < right; ++x)
                dark += qGray(image.pixel(x, row)) < 128;
            // Each pixel between the two limits must be dark. Text leaves gaps in a row of pixels,
            // so only an unbroken rule passes.
            if (dark == right - left)
                return true;
        }
        return false;
    };
    // With the body at 76 and a cut of 950, y is 1025, the last pixel row of the first page's
    // content. On the second page the content starts at the body's top, so the opening rule is
    // looked for there.
    QVERIFY(ruled(0, body.top() + cut - 1));
    QVERIFY(ruled(1, body.top()));
}

QTEST_MAIN(TestPageEditorPrinting)
#include "test_pageeditor_printing.moc"

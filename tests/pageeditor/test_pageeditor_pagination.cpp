/*
 * Checks that the body is cut into well filled pages and that the breaks a document keeps during
 * editing equal those of a layout made from scratch. For each kind of edit, the document's own
 * page layout is compared with a new PageLayout of the same body height over the same text. The
 * text is generated from character codes, so equal arguments give equal text on each run. Two
 * further tests cover headers and footers that push into the body, and margins that leave no room
 * for it.
 */
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagelayout.h"
#include "pageeditor/model/styletable.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {
// Steps by 7 through 900 characters from U+4E00, with the seed shifting the start. Seed 0 begins
// U+4E00, U+4E07, U+4E0E. As 7 and 900 share no factor, a text repeats only after 900 characters.
QString hanText(int characters, int seed = 0)
{
    QString text;
    text.reserve(characters);
    for (int i = 0; i < characters; ++i)
        text += QChar(0x4e00 + (i * 7 + seed) % 900);
    return text;
}

void setNormalFont(PageDocument &doc, const QString &family, double sizePt)
{
    // Reads style 0, changes family and size and writes it back, so its other settings stay. The
    // tests do this before they insert text.
    TextStyle normal = doc.styles()->textStyle(0);
    normal.fontName = family;
    normal.sizePt = sizePt;
    doc.styles()->setTextStyle(0, normal);
}

// Estimates one line's height as the font's height plus 2 pixels. The fill test uses it as the
// most that a page may leave empty at its end.
double lineAdvance(const PageDocument &doc)
{
    QFont font(doc.styles()->textStyle(0).fontName);
    font.setPointSizeF(doc.styles()->textStyle(0).sizePt);
    return QFontMetricsF(font).height() + 2;
}

// The breaks a full re-layout of the body finds now.
QVector<double> freshBreaks(const PageDocument &doc)
{
    // A new layout holds no breaks from before the edit. It gets its body height from the
    // document, since a different height would cut the same text at different places.
    PageLayout fresh;
    fresh.setBodyHeight(doc.pageLayout().bodyHeight());
    const QTextDocument *body = doc.area(EditorArea::Body);
    QVector<double> tops;
    for (int i = 0; i < fresh.pageCount(body); ++i)
        tops << fresh.pageTop(body, i);
    return tops;
}

// Page tops as the document itself holds them, in the same form as freshBreaks returns, so that
// the two vectors can be compared directly.
QVector<double> currentBreaks(const PageDocument &doc)
{
    const QTextDocument *body = doc.area(EditorArea::Body);
    QVector<double> tops;
    for (int i = 0; i < doc.pageCount(); ++i)
        tops << doc.pageLayout().pageTop(body, i);
    return tops;
}

// Paragraphs of 1 to 12 lines, a table every 15 paragraphs, about 12 pages.
void buildMixed(PageDocument &doc)
{
    QTextCursor c(doc.area(EditorArea::Body));
    for (int n = 0; n < 160; ++n) {
        // Tables come at n = 7, 22, 37 and so on up to 157, eleven in all.
        if (n % 15 == 7) {
            QTextTable *t = doc.insertTable(c, 4, 3);
            for (int r = 0; r < 4; ++r)
                for (int col = 0; col < 3; ++col) {
                    QTextCursor cell = t->cellAt(r, col).firstCursorPosition();
                    // Cells get 10, 40 or 70 characters. The three cells of a row differ in
                    // length, so the longest sets the row's height.
                    doc.insertText(cell, hanText(10 + 30 * ((r + col + n) % 3), n + r), 0);
                }
            // One past the table's last position is the first position behind it, so the next
            // paragraph goes below the table and not into a cell.
            c.setPosition(t->lastPosition() + 1);
        }
        // Lengths run from 30 to 529 characters: n = 13 gives 511, and n = 14 wraps round to 48.
        doc.insertText(c, hanText(30 + (n * 37) % 500, n), 0);
        doc.insertParagraph(c, 0);
    }
}
}

class TestPageEditorPagination : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void pagesAreFilled_data();
    void pagesAreFilled();
    void incrementalBreaksEqualFullRelayout_data();
    void incrementalBreaksEqualFullRelayout();
    void tallHeaderAndFooterKeepOffTheBody();
    void marginsLeavingNoBodyAreRefused();
};

void TestPageEditorPagination::pagesAreFilled_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("sizePt");
    QTest::addColumn<bool>("oneParagraph");
    // Three families in five sizes give different line heights, and so different remainders at the
    // page end. Each is tried with one long paragraph, where pages can break only between lines,
    // and with many short ones.
    for (const char *family : {"宋体", "DejaVu Sans", "DejaVu Serif"})
        for (double size : {9.0, 10.5, 12.0, 14.0, 16.0}) {
            const QByteArray name = QByteArray(family) + " " + QByteArray::number(size);
            QTest::newRow(name + " one paragraph") << QString::fromUtf8(family) << size << true;
            QTest::newRow(name + " paragraphs") << QString::fromUtf8(family) << size << false;
        }
}

void TestPageEditorPagination::pagesAreFilled()
{
    QFETCH(QString, family);
    QFETCH(double, sizePt);
    QFETCH(bool, oneParagraph);
    PageDocument doc;
    setNormalFont(doc, family, sizePt);
    QTextCursor c(doc.area(EditorArea::Body));
    if (oneParagraph) {
        doc.insertText(c, hanText(8000), 0);
    } else {
        for (int n = 0; n < 120; ++n) {
            doc.insertText(c, hanText(20 + (n * 53) % 160, n), 0);
            doc.insertParagraph(c, 0);
        }
    }
    const QTextDocument *body = doc.area(EditorArea::Body);
    const double bodyHeight = doc.bodyRect().height();
    const double advance = lineAdvance(doc);
    const int pages = doc.pageCount();
    // The last page is not checked for its fill, so with a single page the loop below would test
    // nothing.
    QVERIFY(pages >= 2);
    // As many pages as the text's height needs, give or take the lines cut at page ends.
    const double total = body->size().height();
    // Each page is taken to hold at least the body less one line. With a body of 900, a line of 20
    // and 4500 of text, 4500 / 880 gives 5, so up to 6 pages pass.
    QVERIFY2(pages <= int(total / (bodyHeight - advance)) + 1,
             qPrintable(QStringLiteral("%1 pages for %2 px").arg(pages).arg(total)));
    // Stops before the last page, which may end anywhere.
    for (int i = 0; i + 1 < pages; ++i) {
        const double filled = doc.pageLayout().pageContentHeight(body, i);
        QVERIFY2(filled > bodyHeight - advance,
                 qPrintable(QStringLiteral("page %1 filled %2 of %3").arg(i + 1).arg(filled).arg(bodyHeight)));
    }
}

void TestPageEditorPagination::incrementalBreaksEqualFullRelayout_data()
{
    QTest::addColumn<QString>("edit");
    // The test picks its edit by comparing these names as strings. A new name needs a branch
    // there, or its row would pass without an edit.
    for (const char *edit : {"insert on page 1", "insert in the middle", "type at the end", "delete across a break",
                             "table row grows past a page end", "table row shrinks", "page break added",
                             "page break removed", "paragraph joined", "header grows", "page size changed",
                             "undo and redo"})
        QTest::newRow(edit) << QString::fromUtf8(edit);
}

void TestPageEditorPagination::incrementalBreaksEqualFullRelayout()
{
    QFETCH(QString, edit);
    PageDocument doc;
    setNormalFont(doc, QStringLiteral("宋体"), 10.5);
    buildMixed(doc);
    QTextDocument *body = doc.area(EditorArea::Body);
    // Both must agree before the first edit, so that a later difference comes from the edit.
    QCOMPARE(currentBreaks(doc), freshBreaks(doc));
    const int pages = doc.pageCount();
    // The edits go as far as page index 6, which is 4 + step at the last step. Eight pages leave
    // one to spare.
    QVERIFY(pages >= 8);
    QTextCursor c(body);
    // Finds a text position 30 pixels below the top of a page, counted from 0. The page top is
    // read at each call, so it follows earlier edits, and the fuzzy hit takes the nearest position
    // when the point lies beside the text.
    auto positionOnPage = [&](int page) {
        const double y = doc.pageLayout().pageTop(body, page) + 30;
        return body->documentLayout()->hitTest(QPointF(100, y), Qt::FuzzyHit);
    };
    // The same document is edited three times, so the second and third edits start from breaks
    // that were already updated.
    for (int step = 0; step < 3; ++step) {
        if (edit == "insert on page 1") {
            c.setPosition(5);
            doc.insertText(c, hanText(300, step), 0);
        } else if (edit == "insert in the middle") {
            c.setPosition(positionOnPage(pages / 2));
            doc.insertText(c, hanText(90 + step, step), 0);
        } else if (edit == "type at the end") {
            c.movePosition(QTextCursor::End);
            // Single characters make 200 separate changes to the document, as typing does.
            for (int i = 0; i < 200; ++i)
                doc.insertText(c, hanText(1, i), 0);
        } else if (edit == "delete across a break") {
            // Selects from 40 pixels above the page's top to 40 below it, so the removed text
            // spans the break.
            const double top = doc.pageLayout().pageTop(body, 3 + step);
            c.setPosition(body->documentLayout()->hitTest(QPointF(100, top - 40), Qt::FuzzyHit));
            c.setPosition(body->documentLayout()->hitTest(QPointF(100, top + 40), Qt::FuzzyHit),
                          QTextCursor::KeepAnchor);
            c.removeSelectedText();
        } else if (edit == "table row grows past a page end" || edit == "table row shrinks") {
            QTextCursor find(body);
            int seen = 0;
            QTextTable *table = nullptr;
            for (QTextBlock b = body->begin(); b.isValid() && !table; b = b.next()) {
                QTextCursor at(b);
                // A table counts only at the first block of its first cell, so it is counted once
                // however many blocks it has. The increment comes last in the condition and runs
                // for those blocks only; steps 0, 1 and 2 pick the third, fourth and fifth table.
                if (at.currentTable() && at.currentTable()->cellAt(0, 0).firstPosition() == b.position()
                    && seen++ == 2 + step)
                    table = at.currentTable();
            }
            QVERIFY(table);
            QTextCursor cell = table->cellAt(2, 1).firstCursorPosition();
            if (edit == "table row grows past a page end") {
                doc.insertText(cell, hanText(2500, step), 0);
            } else {
                // The cell was filled with a single paragraph, so selecting to the end of the
                // block takes all its text.
                cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                cell.removeSelectedText();
            }
        } else if (edit == "page break added" || edit == "page break removed") {
            c.setPosition(positionOnPage(2 + step));
            QTextBlockFormat f = c.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.setBlockFormat(f);
            if (edit == "page break removed") {
                // Compares with the forced break in place first, so the removal starts from breaks
                // known to include it.
                QCOMPARE(currentBreaks(doc), freshBreaks(doc));
                f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
                c.setBlockFormat(f);
            }
        } else if (edit == "paragraph joined") {
            c.setPosition(positionOnPage(4 + step));
            c.movePosition(QTextCursor::StartOfBlock);
            // At the start of a block this deletes the paragraph separator before it, which joins
            // the two paragraphs.
            c.deletePreviousChar();
        } else if (edit == "header grows") {
            // The edit is outside the body, but a taller header can leave the body less height and
            // so move all its breaks.
            QTextCursor header(doc.area(EditorArea::Header));
            header.movePosition(QTextCursor::End);
            doc.insertParagraph(header, 0);
            doc.insertText(header, hanText(20, step), 0);
        } else if (edit == "page size changed") {
            PageSetup setup = doc.pageSetup();
            // Each step takes another 20 mm from the current height, 60 in all.
            setup.heightMm -= 20;
            QVERIFY(doc.setPageSetup(setup));
        } else if (edit == "undo and redo") {
            c.setPosition(positionOnPage(3));
            doc.insertText(c, hanText(400, step), 0);
            QCOMPARE(currentBreaks(doc), freshBreaks(doc));
            // Undo and redo act on the text document directly, so the breaks must follow without a
            // call to PageDocument. The state after redo is compared at the end of the step.
            body->undo();
            QCOMPARE(currentBreaks(doc), freshBreaks(doc));
            body->redo();
        }
        const QVector<double> incremental = currentBreaks(doc);
        const QVector<double> full = freshBreaks(doc);
        // Equal sizes are needed before the loop reads both vectors by one index. The loop then
        // allows a tiny difference for rounding in sums.
        QCOMPARE(incremental.size(), full.size());
        for (int i = 0; i < full.size(); ++i)
            QVERIFY2(qAbs(incremental.at(i) - full.at(i)) < 1e-6,
                     qPrintable(QStringLiteral("page %1: %2 vs %3").arg(i + 1).arg(incremental.at(i)).arg(full.at(i))));
    }
}

void TestPageEditorPagination::tallHeaderAndFooterKeepOffTheBody()
{
    PageDocument doc;
    QTextCursor header(doc.area(EditorArea::Header));
    QTextCursor footer(doc.area(EditorArea::Footer));
    for (int i = 0; i < 8; ++i) {
        doc.insertText(header, hanText(10, i), 0);
        doc.insertParagraph(header, 0);
        doc.insertText(footer, hanText(10, i), 0);
        doc.insertParagraph(footer, 0);
    }
    const PageSetup &s = doc.pageSetup();
    // The header hangs from its distance to the paper's top edge and grows downwards; the footer
    // stands on its distance to the bottom edge and grows upwards.
    const double headerBottom = PageSetup::mmToPixels(s.headerMm) + doc.area(EditorArea::Header)->size().height();
    const double footerTop = s.pageSizePixels().height() - PageSetup::mmToPixels(s.footerMm)
                             - doc.area(EditorArea::Footer)->size().height();
    // Makes sure the header really reaches past the top margin. Otherwise the margin alone would
    // keep the body clear.
    QVERIFY(headerBottom > PageSetup::mmToPixels(s.topMm));
    QVERIFY(doc.bodyRect().top() >= headerBottom - 1e-6);
    QVERIFY(doc.bodyRect().bottom() <= footerTop + 1e-6);
    QTextCursor c(doc.area(EditorArea::Body));
    doc.insertText(c, hanText(3000), 0);
    // The body is shorter than usual here, and each page before the last must still fit into it.
    for (int i = 0; i + 1 < doc.pageCount(); ++i)
        QVERIFY(doc.pageLayout().pageContentHeight(doc.area(EditorArea::Body), i) <= doc.bodyRect().height());
}

void TestPageEditorPagination::marginsLeavingNoBodyAreRefused()
{
    PageDocument doc;
    const PageSetup before = doc.pageSetup();
    PageSetup huge = before;
    huge.topMm = 5000;
    QString error;
    QVERIFY(!doc.setPageSetup(huge, &error));
    QVERIFY(!error.isEmpty());
    // A refused setup must leave the old one in force as a whole, besides filling in the error
    // text.
    QVERIFY(doc.pageSetup() == before);
    PageSetup wide = before;
    // Together 250 mm, more than the 210 of an A4 sheet. This call passes no error string, so the
    // return value alone tells of the refusal.
    wide.leftMm = 150;
    wide.rightMm = 100;
    QVERIFY(!doc.setPageSetup(wide));
    PageSetup fine = before;
    // Large margins are accepted as long as some body is left: on A4, 297 - 200 leaves 97 mm.
    fine.topMm = fine.bottomMm = 100;
    QVERIFY(doc.setPageSetup(fine));
}

QTEST_MAIN(TestPageEditorPagination)
#include "test_pageeditor_pagination.moc"

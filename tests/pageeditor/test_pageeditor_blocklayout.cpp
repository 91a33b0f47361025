/*
 * Fills or edits two text documents alike, one laid out by BlockLayout and one by Qt's own layout,
 * and checks that both give the same geometry. Data rows carry functions that act on a
 * QTextDocument, so a row runs unchanged on either document; area() sets both up identically and
 * compareGeometry() compares blocks, lines, frames, sizes and hit tests. The edit rows start from
 * the content compareAfterEdit() builds, and their block numbers and offsets depend on it. Two
 * tests leave this pattern: one compares painted images of two BlockLayout areas, the other
 * watches a PageDocument change layouts.
 */
#include "pageeditor/model/blocklayout.h"
#include "pageeditor/model/checkboxobject.h"
#include "pageeditor/model/emptyitemobject.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/layoutdevice.h"
#include "pageeditor/model/pagedocument.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <functional>
#include <memory>

namespace {
using Fill = std::function<void(QTextDocument *)>;
using Edit = Fill;

// An area set up as the page document sets its areas up, laid out by BlockLayout or by Qt.
std::unique_ptr<QTextDocument> area(bool own)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    // The layout has to be installed before the first documentLayout() call, because that call
    // creates Qt's default layout when none is set. That is also how the other kind of area gets
    // its layout. The document owns the layout it is given.
    if (own)
        doc->setDocumentLayout(new BlockLayout(doc.get()));
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // Both layouts measure fonts against the same device; with different resolutions the line
    // widths and heights could not be compared for equality.
    layout->setPaintDevice(layoutDevice());
    // Object handlers belong to the layout, not to the document, so they are registered after the
    // layout is in place. Without a handler an inline object of that type gets no size.
    layout->registerHandler(ItemProperty::CheckBoxObject, CheckBoxObject::instance());
    layout->registerHandler(ItemProperty::EmptyItemObject, EmptyItemObject::instance());
    QTextOption option = doc->defaultTextOption();
    // Text without a usable word boundary may break between any two characters, so a long run
    // still fits the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    doc->setDefaultTextOption(option);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    doc->setDefaultFont(font);
    doc->setTextWidth(600);
    // The picture is 80 by 700 pixels, but an image format that sets its own width and height is
    // laid out at those sizes. Registering it as a resource lets the name "pic:1" resolve without
    // a file.
    QImage picture(80, 700, QImage::Format_RGB32);
    picture.fill(Qt::red);
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic:1")), picture);
    return doc;
}

QString text(int n)
{
    // One sentence is 28 characters and mixes Chinese with Latin letters and digits; the edit rows
    // count offsets within it. text(0) is empty, which is how loops using i % 4 or i % 5 produce
    // empty paragraphs.
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("患者今日胸闷症状较前减轻 BP 138/86 mmHg，");
    return s;
}

QTextBlockFormat spaced(double percent, double before, double after)
{
    // percent scales the natural line height, so 150 gives one and a half lines; before and after
    // are the margins above and below the paragraph.
    QTextBlockFormat f;
    f.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    f.setTopMargin(before);
    f.setBottomMargin(after);
    return f;
}

// A table as the page document inserts one: collapsed one-pixel borders, columns sharing the
// width, or the fixed widths a stream carries.
QTextTable *table(QTextCursor &c, int rows, int columns, bool fixedWidths = false)
{
    QTextTableFormat f;
    f.setBorder(1);
    f.setBorderCollapse(true);
    f.setBorderBrush(Qt::black);
    f.setCellPadding(2);
    f.setCellSpacing(0);
    QList<QTextLength> widths;
    // Three columns get a third of the width apiece, or 60, 85 and 110 when fixed. The fixed ones
    // add up to less than the 600 of the area, so such a table does not fill it.
    for (int i = 0; i < columns; ++i)
        widths << (fixedWidths ? QTextLength(QTextLength::FixedLength, 60 + 25 * i)
                               : QTextLength(QTextLength::PercentageLength, 100.0 / columns));
    f.setColumnWidthConstraints(widths);
    QTextTable *t = c.insertTable(rows, columns, f);
    // Cells vary in length by their place: (0,0) takes text(0) and stays empty, (0,1) gets 20
    // characters, (0,2) gets 37 and (1,2) gets 3. Rows therefore hold cells of different heights,
    // and rows added to the loop keep the pattern.
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col)
            t->cellAt(r, col).firstCursorPosition().insertText(text((r * 3 + col) % 4).left(3 + 17 * ((r + col) % 3)));
    // One past the last position inside the table is the paragraph that follows it. The cursor is
    // passed by reference, so the caller goes on inserting there and not in a cell.
    c.setPosition(t->lastPosition() + 1);
    return t;
}

void compareGeometry(QTextDocument *own, QTextDocument *qt)
{
    // Equal block counts come first because the loop below tests only the first iterator for its
    // end. A failed check returns from this helper alone, with the test already marked as failed,
    // so callers should do nothing after it that relies on success.
    QCOMPARE(own->blockCount(), qt->blockCount());
    for (QTextBlock a = own->begin(), b = qt->begin(); a.isValid(); a = a.next(), b = b.next()) {
        QCOMPARE(own->documentLayout()->blockBoundingRect(a), qt->documentLayout()->blockBoundingRect(b));
        // Line counts must agree before the lines are read by index from both layouts.
        QCOMPARE(a.layout()->lineCount(), b.layout()->lineCount());
        for (int i = 0; i < a.layout()->lineCount(); ++i) {
            const QTextLine la = a.layout()->lineAt(i);
            const QTextLine lb = b.layout()->lineAt(i);
            QCOMPARE(la.position(), lb.position());
            QCOMPARE(la.textStart(), lb.textStart());
            QCOMPARE(la.width(), lb.width());
            QCOMPARE(la.naturalTextWidth(), lb.naturalTextWidth());
            QCOMPARE(la.height(), lb.height());
        }
    }
    QCOMPARE(own->documentLayout()->documentSize(), qt->documentLayout()->documentSize());
    // These are the direct children of the root frame; a table inside a cell would not be among
    // them.
    const QList<QTextFrame *> frames = qt->rootFrame()->childFrames();
    const QList<QTextFrame *> ownFrames = own->rootFrame()->childFrames();
    QCOMPARE(ownFrames.size(), frames.size());
    for (int i = 0; i < frames.size(); ++i)
        QCOMPARE(own->documentLayout()->frameBoundingRect(ownFrames.at(i)), qt->documentLayout()->frameBoundingRect(frames.at(i)));
    // Probe points run from above the area to below it and from left of its edge to beyond its 600
    // width. The step of 3.7 is no whole number, so the points fall at changing heights within the
    // lines, near their edges as well as in their middles.
    const QSizeF size = qt->documentLayout()->documentSize();
    for (double y = -5; y < size.height() + 20; y += 3.7)
        for (double x : {-3.0, 0.0, 17.0, 290.5, 599.0, 640.0}) {
            const QPointF p(x, y);
            // A fuzzy hit settles on the nearest position, while an exact one gives -1 where the
            // point meets no content, so both answers are compared.
            for (Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit}) {
                const int a = own->documentLayout()->hitTest(p, accuracy);
                const int b = qt->documentLayout()->hitTest(p, accuracy);
                QVERIFY2(a == b, qPrintable(QStringLiteral("at %1,%2: %3 instead of %4").arg(x).arg(y).arg(a).arg(b)));
            }
        }
}

// 150 paragraphs of several fonts and spacings with a few tables, in one edit or edit by edit.
void longArea(QTextDocument *d, bool oneEdit)
{
    // The edit block decides how the layout hears of the content: with it, one change covering the
    // whole area when the block ends; without it, a change after each insertion. The resulting
    // document is the same either way.
    QTextCursor c(d);
    if (oneEdit)
        c.beginEditBlock();
    QTextCharFormat big;
    big.setFontPointSize(16);
    for (int i = 0; i < 150; ++i) {
        if (i > 0)
            c.insertBlock(spaced(100 + 20 * (i % 3), i % 4, i % 2 * 3));
        c.insertText(text(i % 5));
        if (i % 7 == 0)
            c.insertText(QStringLiteral("大字"), big);
        // Five tables come from this, after paragraphs 10, 40, 70, 100 and 130. In the middle row
        // the first two of the three cells become one.
        if (i % 30 == 10)
            table(c, 3, 3)->mergeCells(1, 0, 1, 2);
    }
    if (oneEdit)
        c.endEditBlock();
}

QImage painted(QTextDocument *d)
{
    // At 640 pixels the image is wider than the 600 of the area, so drawing past the right edge
    // would show. Content below 4000 pixels is cut off and takes no part in a comparison.
    QImage image(640, 4000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(image.rect());
    d->documentLayout()->draw(&p, context);
    return image;
}

// Paragraphs of several heights, empty ones and a table, laid out by both layouts, edited alike.
void compareAfterEdit(const Edit &edit)
{
    // No edit block is opened while filling, so the layouts have taken in the content step by step
    // before the edit arrives. Blocks 0 to 5 are the first paragraphs, with 0 and 4 empty; block 6
    // is the empty one before the table, 7 to 18 are its twelve cells, and 19 to 23 the paragraphs
    // after it. The edit rows rely on these numbers.
    auto own = area(true);
    auto qt = area(false);
    for (QTextDocument *d : {own.get(), qt.get()}) {
        QTextCursor c(d);
        for (int i = 0; i < 10; ++i) {
            if (i > 0)
                c.insertBlock(spaced(100 + 10 * i, i % 3, i % 2 * 5));
            c.insertText(text(i % 4));
            if (i == 5) {
                c.insertBlock();
                table(c, 4, 3);
                c.insertText(text(1));
            }
        }
        edit(d);
    }
    compareGeometry(own.get(), qt.get());
}
}

// QTest columns need the function type known to the meta-type system. Edit is an alias of Fill, so
// this one declaration serves both.
Q_DECLARE_METATYPE(Fill)

class TestPageEditorBlockLayout : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this once before the first test, so the substitutions are installed before any
    // text is measured.
    void initTestCase() { installFontSubstitutions(); }

    void sameGeometryAsQt_data()
    {
        QTest::addColumn<Fill>("fill");
        // A new document already has one paragraph, hence no insertBlock() for the first.
        // Paragraphs 0, 4 and 8 are empty.
        QTest::newRow("plain paragraphs") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            for (int i = 0; i < 12; ++i) {
                if (i > 0)
                    c.insertBlock();
                c.insertText(text(i % 4));
            }
        });
        // Even paragraphs have a text indent of -4 and odd ones 21. Paragraph 0 has neither left
        // margin nor block indent, so its first line starts 4 to the left of the area's edge.
        QTest::newRow("spacing, margins and indents") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            for (int i = 0; i < 10; ++i) {
                QTextBlockFormat f = spaced(100 + 25 * (i % 5), 3 * (i % 3), 7 * (i % 2));
                f.setLeftMargin(i * 4);
                f.setRightMargin(i * 2.5);
                f.setTextIndent(i % 2 ? 21 : -4);
                f.setIndent(i % 3);
                if (i == 0)
                    c.setBlockFormat(f);
                else
                    c.insertBlock(f);
                c.insertText(text(1 + i % 3));
            }
        });
        // Each alignment is paired with one line height type, first with heights 15, 19, 23 and
        // 27, then with 0. The paragraph the document starts with stays empty, as every pass
        // inserts a new one.
        QTest::newRow("alignments and line heights") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
            const int types[] = {QTextBlockFormat::FixedHeight, QTextBlockFormat::MinimumHeight,
                                 QTextBlockFormat::LineDistanceHeight, QTextBlockFormat::SingleHeight};
            for (int i = 0; i < 8; ++i) {
                QTextBlockFormat f;
                f.setAlignment(aligns[i % 4]);
                f.setLineHeight(i < 4 ? 15 + i * 4 : 0, types[i % 4]);
                c.insertBlock(f);
                c.insertText(text(2));
            }
        });
        QTest::newRow("lists, rules and empty paragraphs") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            c.insertText(QStringLiteral("标题"));
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            bullets.setIndent(1);
            c.insertList(bullets);
            c.insertText(text(1));
            // insertBlock() without a format copies the current one, so this paragraph becomes the
            // second item of the list.
            c.insertBlock();
            c.insertText(text(2));
            QTextBlockFormat rule;
            rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
            c.insertBlock(rule);
            // An explicit empty format is needed after the rule, since a copied one would draw the
            // rule again. The first of the two paragraphs stays empty.
            c.insertBlock(QTextBlockFormat());
            c.insertBlock(QTextBlockFormat());
            c.insertText(text(1));
        });
        QTest::newRow("pictures, check boxes and empty items") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            c.insertText(text(1));
            QTextImageFormat tall;
            tall.setName(QStringLiteral("pic:1"));
            tall.setWidth(80);
            tall.setHeight(70);
            c.insertImage(tall);
            tall.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            c.insertImage(tall);
            c.insertText(text(1));
            // At 700 the copy is wider than the whole area, so no line can hold it; the text
            // around it shows how each layout breaks before and after such an object.
            QTextImageFormat wide = tall;
            wide.setVerticalAlignment(QTextCharFormat::AlignBaseline);
            wide.setWidth(700);
            c.insertBlock();
            c.insertText(QStringLiteral("宽图"));
            c.insertImage(wide);
            c.insertText(text(1));
            // An inline object is one replacement character whose format names the object type;
            // its size comes from the handler that area() registered for that type.
            QTextCharFormat box;
            box.setObjectType(ItemProperty::CheckBoxObject);
            c.insertBlock();
            c.insertText(QString(QChar::ObjectReplacementCharacter), box);
            QTextCharFormat empty;
            empty.setObjectType(ItemProperty::EmptyItemObject);
            c.insertText(QString(QChar::ObjectReplacementCharacter), empty);
            c.insertText(text(1));
        });
        // One edit: the paragraphs and cells of the area are laid out on several threads.
        QTest::newRow("a long area in one edit") << Fill([](QTextDocument *d) { longArea(d, true); });
        QTest::newRow("tables") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            table(c, 3, 4);
            c.insertText(text(2));
            c.insertBlock();
            // One merge joins two rows of the first column, the other makes the last row a single
            // cell. This covers a cell that spans rows as well as one that spans columns.
            QTextTable *merged = table(c, 4, 3);
            merged->mergeCells(1, 0, 2, 1);
            merged->mergeCells(3, 0, 1, 3);
            c.insertText(text(1));
            table(c, 2, 3, true);
        });
        QTest::newRow("cell formats and table alignment") << Fill([](QTextDocument *d) {
            QTextCursor c(d);
            c.insertText(text(1));
            c.insertBlock();
            // Fixed widths keep the table narrower than the area; at full width, centring it would
            // move nothing.
            QTextTable *t = table(c, 3, 3, true);
            QTextTableFormat f = t->format();
            f.setAlignment(Qt::AlignHCenter);
            f.setBorder(2);
            t->setFormat(f);
            QTextTableCellFormat middle;
            middle.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            middle.setBackground(Qt::yellow);
            t->cellAt(1, 1).setFormat(middle);
            QTextTableCellFormat bottom;
            bottom.setVerticalAlignment(QTextCharFormat::AlignBottom);
            bottom.setLeftBorder(0);
            bottom.setTopBorder(0);
            t->cellAt(1, 2).setFormat(bottom);
            // Another 84 characters in a column 60 wide make row 1 tall. The empty middle cell and
            // the three characters of the bottom-aligned cell then have spare height in which
            // their vertical alignment shows.
            t->cellAt(1, 0).firstCursorPosition().insertText(text(3));
            QTextCursor inCell = t->cellAt(2, 2).firstCursorPosition();
            inCell.insertBlock(spaced(150, 4, 2));
            inCell.insertText(text(1));
            c.insertBlock();
            c.insertText(text(1));
        });
    }

    // Every paragraph and line where Qt's layout puts it, and the same position under any
    // point: page breaking and printing read the same geometry from either layout.
    void sameGeometryAsQt()
    {
        QFETCH(Fill, fill);
        auto own = area(true);
        auto qt = area(false);
        fill(own.get());
        fill(qt.get());
        compareGeometry(own.get(), qt.get());
    }

    void editsKeepTheGeometry_data()
    {
        QTest::addColumn<Edit>("edit");
        // The offset is not limited to the block: one beyond its end reaches into the blocks that
        // follow, counting each separator as a position.
        auto at = [](QTextDocument *d, int block, int offset) {
            QTextCursor c(d);
            c.setPosition(d->findBlockByNumber(block).position() + offset);
            return c;
        };
        QTest::newRow("typing a line longer") << Edit([at](QTextDocument *d) { at(d, 3, 5).insertText(text(1)); });
        // Block 4 is empty, so offset 2 passes its separator and lands after the first character
        // of block 5, which is split there.
        QTest::newRow("a new paragraph") << Edit([at](QTextDocument *d) { at(d, 4, 2).insertBlock(spaced(150, 8, 4)); });
        QTest::newRow("deleting across paragraphs") << Edit([at](QTextDocument *d) {
            QTextCursor c = at(d, 2, 3);
            // Four positions after the empty block 6 lies within the first row of the table, so
            // the selection starts in a paragraph and ends in a cell.
            c.setPosition(d->findBlockByNumber(6).position() + 4, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        });
        QTest::newRow("joining two paragraphs") << Edit([at](QTextDocument *d) {
            QTextCursor c = at(d, 5, 0);
            c.deletePreviousChar();
        });
        QTest::newRow("a paragraph format") << Edit([at](QTextDocument *d) {
            // Block 7 is the paragraph of the table's first cell, so the new spacing changes the
            // height of a row.
            at(d, 7, 0).setBlockFormat(spaced(200, 12, 0));
        });
        QTest::newRow("a run format") << Edit([at](QTextDocument *d) {
            QTextCursor c = at(d, 1, 0);
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat big;
            big.setFontPointSize(22);
            c.mergeCharFormat(big);
        });
        QTest::newRow("pasted paragraphs at the start") << Edit([at](QTextDocument *d) {
            at(d, 0, 0).insertText(QStringLiteral("一\n二\n") + text(2));
        });
        QTest::newRow("emptying the area") << Edit([](QTextDocument *d) {
            QTextCursor c(d);
            c.select(QTextCursor::Document);
            c.removeSelectedText();
        });
        // Nothing in the content changes here, yet every line has to be broken again for the new
        // width.
        QTest::newRow("a narrower width") << Edit([](QTextDocument *d) { d->setTextWidth(377); });
        auto firstTable = [](QTextDocument *d) { return qobject_cast<QTextTable *>(d->rootFrame()->childFrames().first()); };
        QTest::newRow("typing in a cell") << Edit([firstTable](QTextDocument *d) {
            // This cell holds three characters; 56 more wrap it over several lines and push down
            // the rows and paragraphs below.
            firstTable(d)->cellAt(1, 2).lastCursorPosition().insertText(text(2));
        });
        QTest::newRow("a paragraph in a cell") << Edit([firstTable](QTextDocument *d) {
            QTextCursor c = firstTable(d)->cellAt(2, 0).firstCursorPosition();
            c.insertBlock();
            c.insertText(QStringLiteral("次行"));
        });
        QTest::newRow("emptying a cell") << Edit([firstTable](QTextDocument *d) {
            QTextTableCell cell = firstTable(d)->cellAt(0, 1);
            QTextCursor c = cell.firstCursorPosition();
            c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
            c.removeSelectedText();
        });
        QTest::newRow("a row added") << Edit([firstTable](QTextDocument *d) { firstTable(d)->insertRows(1, 2); });
        QTest::newRow("cells merged") << Edit([firstTable](QTextDocument *d) { firstTable(d)->mergeCells(0, 0, 2, 2); });
        QTest::newRow("typing before a table") << Edit([firstTable](QTextDocument *d) {
            QTextCursor c(d);
            c.setPosition(firstTable(d)->firstPosition() - 1);
            c.insertText(QStringLiteral("表前"));
        });
        QTest::newRow("typing after a table") << Edit([firstTable](QTextDocument *d) {
            QTextCursor c(d);
            c.setPosition(firstTable(d)->lastPosition() + 1);
            c.insertText(text(1));
        });
        QTest::newRow("a table inserted") << Edit([at](QTextDocument *d) {
            // The cursor stands after four characters of block 2, so the table splits that
            // paragraph in two.
            QTextCursor c = at(d, 2, 4);
            table(c, 2, 2);
        });
        QTest::newRow("a table removed") << Edit([firstTable](QTextDocument *d) {
            QTextTable *t = firstTable(d);
            QTextCursor c(d);
            // Both ends lie outside the table, so the removal takes the table itself; a selection
            // within it would just empty its cells.
            c.setPosition(t->firstPosition() - 1);
            c.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        });
    }

    // Edits inside one edit block reach the layout as one changed range: the paragraphs of the
    // range whose text, formats and width stay keep their lines, every other one is laid out again.
    void editBlocksKeepTheGeometry_data()
    {
        QTest::addColumn<Edit>("edit");
        auto at = [](QTextDocument *d, int block, int offset) {
            QTextCursor c(d);
            c.setPosition(d->findBlockByNumber(block).position() + offset);
            return c;
        };
        auto firstTable = [](QTextDocument *d) { return qobject_cast<QTextTable *>(d->rootFrame()->childFrames().first()); };
        // Values of other lengths in some paragraphs, one in the last paragraph after the table.
        auto fill = [at](QTextDocument *d) {
            // This cursor merely opens and closes the edit block. The block belongs to the
            // document, so changes made through other cursors in between are gathered into it.
            QTextCursor block(d);
            block.beginEditBlock();
            for (int b : {1, 3, 5}) {
                QTextCursor c = at(d, b, 4);
                // Six characters give way to the five of the value, so blocks 1 and 5 shrink by
                // one. Block 3 also gets a sentence of 28 and grows by 27. Positions move by
                // different amounts along the range.
                c.setPosition(c.position() + 6, QTextCursor::KeepAnchor);
                c.insertText(QStringLiteral("已填写的值") + text(b == 3 ? 1 : 0));
            }
            QTextCursor last(d->lastBlock());
            last.movePosition(QTextCursor::EndOfBlock);
            last.insertText(text(1));
            block.endEditBlock();
        };
        QTest::newRow("values filled") << Edit(fill);
        QTest::newRow("the same length in wider characters") << Edit([at](QTextDocument *d) {
            QTextCursor block(d);
            block.beginEditBlock();
            for (int b : {2, 3}) {
                // Offset 13 is where "BP 138/86" begins, nine characters, and the replacement has
                // nine as well. The length of the paragraph stays the same while its widths
                // change, so equal length is no proof that old lines still fit.
                QTextCursor c = at(d, b, 13);
                c.setPosition(c.position() + 9, QTextCursor::KeepAnchor);
                c.insertText(QStringLiteral("血压为一百三十八度"));
            }
            QTextCursor last(d->lastBlock());
            last.setPosition(last.position() + 13);
            last.setPosition(last.position() + 9, QTextCursor::KeepAnchor);
            last.insertText(QStringLiteral("血压为一百三十八度"));
            block.endEditBlock();
        });
        QTest::newRow("run formats only") << Edit([at](QTextDocument *d) {
            QTextCharFormat big;
            big.setFontPointSize(22);
            QTextCursor block(d);
            block.beginEditBlock();
            for (int b : {1, 5}) {
                QTextCursor c = at(d, b, 2);
                c.setPosition(c.position() + 5, QTextCursor::KeepAnchor);
                c.mergeCharFormat(big);
            }
            block.endEditBlock();
        });
        QTest::newRow("paragraph formats only") << Edit([at](QTextDocument *d) {
            QTextCursor block(d);
            block.beginEditBlock();
            at(d, 2, 0).setBlockFormat(spaced(200, 12, 0));
            QTextBlockFormat indented;
            indented.setIndent(2);
            QTextCursor(d->lastBlock()).mergeBlockFormat(indented);
            block.endEditBlock();
        });
        QTest::newRow("the character format of an empty paragraph") << Edit([at](QTextDocument *d) {
            QTextCharFormat big;
            big.setFontPointSize(30);
            QTextCursor block(d);
            block.beginEditBlock();
            at(d, 1, 3).insertText(QStringLiteral("补"));
            // Block 4 has no text, so its height comes from the block's character format alone.
            // The insertion into block 1 puts this block inside a wider changed range.
            at(d, 4, 0).setBlockCharFormat(big);
            block.endEditBlock();
        });
        QTest::newRow("a list's indent") << Edit([at](QTextDocument *d) {
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            // The list starts with block 2 and takes in block 3. Raising the indent from the
            // default 1 to 3 alters the list's format, while the paragraphs keep their text and
            // their own formats.
            QTextList *list = at(d, 2, 0).createList(bullets);
            list->add(d->findBlockByNumber(3));
            bullets.setIndent(3);
            list->setFormat(bullets);
        });
        QTest::newRow("cells and paragraphs filled") << Edit([at, firstTable](QTextDocument *d) {
            QTextCursor block(d);
            block.beginEditBlock();
            at(d, 1, 2).insertText(QStringLiteral("值"));
            firstTable(d)->cellAt(0, 0).lastCursorPosition().insertText(text(1));
            firstTable(d)->cellAt(3, 2).firstCursorPosition().insertText(QStringLiteral("值"));
            block.endEditBlock();
        });
        QTest::newRow("many paragraphs pasted") << Edit([at](QTextDocument *d) {
            QString pasted;
            for (int i = 0; i < 120; ++i)
                pasted += text(i % 4 + 1) + QLatin1Char('\n');
            // A single insertText() call is one edit, even though it adds 120 paragraphs.
            at(d, 2, 5).insertText(pasted);
        });
        QTest::newRow("a fill undone") << Edit([fill](QTextDocument *d) {
            fill(d);
            d->undo();
        });
        QTest::newRow("a fill undone and done again") << Edit([fill](QTextDocument *d) {
            fill(d);
            d->undo();
            d->redo();
        });
        // The default font is an input to the lines that no paragraph stores: text and formats
        // stay the same, but runs without a size of their own grow from 10.5 to 14 points.
        QTest::newRow("a larger default font") << Edit([](QTextDocument *d) {
            QFont font = d->defaultFont();
            font.setPointSizeF(14);
            d->setDefaultFont(font);
        });
    }

    void editBlocksKeepTheGeometry()
    {
        QFETCH(Edit, edit);
        compareAfterEdit(edit);
    }

    // An edit lays out only the paragraphs it touched and moves the rest: the result is the
    // layout of the whole area done again.
    void editsKeepTheGeometry()
    {
        QFETCH(Edit, edit);
        compareAfterEdit(edit);
    }

    // Lines made on other threads are drawn as those made edit by edit on this one.
    void linesFromThreadsDrawAlike()
    {
        auto threaded = area(true);
        auto serial = area(true);
        longArea(threaded.get(), true);
        longArea(serial.get(), false);
        const QImage image = painted(threaded.get());
        QImage blank(image.size(), image.format());
        blank.fill(Qt::white);
        // Two images with nothing drawn on them would be equal too, so this makes sure that
        // something was painted.
        QVERIFY(image != blank);
        QCOMPARE(image, painted(serial.get()));
    }

    // A nested table is laid out by Qt's layout: the page document hands the area over right
    // after the edit, set up as before, and takes it back when the area is cleared.
    void nestedTableHandsTheAreaToQt()
    {
        PageDocument doc;
        QTextDocument *body = doc.area(EditorArea::Body);
        QTextCursor c(body);
        QTextTable *outer = doc.insertTable(c, 2, 2);
        QVERIFY(qobject_cast<BlockLayout *>(body->documentLayout()));
        // Taken by value while the flat table is still laid out by BlockLayout. Layout pointers
        // are fetched anew after each step, because a document deletes its old layout when it gets
        // another.
        const QSizeF before = body->documentLayout()->documentSize();
        QTextCursor inCell = outer->cellAt(1, 1).firstCursorPosition();
        doc.insertTable(inCell, 3, 2);
        QVERIFY(!qobject_cast<BlockLayout *>(body->documentLayout()));
        QCOMPARE(body->documentLayout()->paintDevice(), layoutDevice());
        // Three nested rows in place of one line of a cell must add clearly more than 30 to the
        // height, which shows that the new layout has laid out the existing content.
        QVERIFY(body->documentLayout()->documentSize().height() > before.height() + 30);
        QCOMPARE(doc.pageCount(), 1);
        doc.clear();
        QVERIFY(qobject_cast<BlockLayout *>(body->documentLayout()));
        QCOMPARE(doc.pageCount(), 1);
    }
};

QTEST_MAIN(TestPageEditorBlockLayout)
#include "test_pageeditor_blocklayout.moc"

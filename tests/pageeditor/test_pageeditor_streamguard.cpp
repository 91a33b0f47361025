/*
 * Sends awkward text, oversized tables and pictures, and out-of-range styles into documents, and
 * checks that what is accepted can be saved and loaded again while what goes over a bound is
 * refused. Some tests go through the editor, whose input has to be cleaned or clamped on the way
 * in. Others build a stream by hand: the helpers save a small document, overwrite numbers in its
 * bytes and renew the digest, so that the loader judges the numbers themselves.
 */
#include "pageeditor/model/documentstream.h"
#include "tests/pageeditor/fixturedocument.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/htmlimport.h"
#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/model/styletable.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

// What comes into a document must load again once saved, and what a stream asks the
// editor to build stays within bounds.
namespace {
// Characters beyond U+FFFF take two QChars each, here D842 DFB7 and D83D DE00, so code that
// filters one QChar at a time could break them. They are spelled as UTF-8 bytes, which do not
// depend on the source file's encoding.
const QString outsideBmp = QString::fromUtf8("\xF0\xA0\xAE\xB7");  // U+20BB7
const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");       // U+1F600

QString bodyText(const PageDocument &doc)
{
    return doc.area(EditorArea::Body)->toPlainText();
}

// Overwrites four bytes in place, low byte first: 1000 becomes e8 03 00 00. The array must already
// reach to at + 3.
void putInt(QByteArray &bytes, int at, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(quint32(v) >> (8 * i));
}

// Packs the values as putInt() writes them, four bytes each, to serve as a search pattern.
QByteArray ints(std::initializer_list<qint32> values)
{
    QByteArray out;
    for (qint32 v : values) {
        QByteArray four(4, 0);
        putInt(four, 0, v);
        out += four;
    }
    return out;
}

// The stream with its closing digest made to fit its changed bytes, as a hostile writer would.
QByteArray resealed(QByteArray stream)
{
    // The old digest goes first, so that the new one covers just the bytes before it. With a stale
    // digest a changed stream could be refused for that alone, and the bound under test would not
    // be reached.
    stream.chop(32);
    return stream + QCryptographicHash::hash(stream, QCryptographicHash::Sha256);
}

// A document holding `tables` one-cell tables, saved, with each table re-declared as
// `rows` × `cols` (the single cell then claims only the top-left corner).
QByteArray streamWithTables(int tables, int rows, int cols, quint32 cellCount = 1)
{
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    for (int i = 0; i < tables; ++i) {
        // Without column widths, so that the table can be re-declared at any size.
        QTextTable *table = doc.insertTable(c, 1, 1);
        QTextTableFormat f = table->format();
        f.clearColumnWidthConstraints();
        table->setFormat(f);
        // Puts the next table after this one in the body, wherever insertTable() left the cursor,
        // so that tables do not nest.
        c.movePosition(QTextCursor::End);
    }
    QByteArray stream = DocumentStream::save(doc);
    // A saved one-cell table begins with rows 1, columns 1 and cell count 1. The loop overwrites
    // these three numbers and leaves the other four, which place the single cell.
    const QByteArray pattern = ints({1, 1, 1, 0, 0, 1, 1});
    int at = 0;
    int found = 0;
    while ((at = stream.indexOf(pattern, at)) >= 0) {
        putInt(stream, at, rows);
        putInt(stream, at + 4, cols);
        putInt(stream, at + 8, qint32(cellCount));
        // Steps over all 28 bytes, so the search moves on even when the new numbers equal the old
        // ones.
        at += pattern.size();
        ++found;
    }
    // A pattern that turned up elsewhere, or a table that did not match it, would give a wrong
    // count here.
    Q_ASSERT(found == tables);
    return resealed(stream);
}

// A picture whose header declares `width` × `height` (a bitmap header without its pixels).
QByteArray declaredPicture(int width, int height)
{
    // "P4" opens a binary portable bitmap, which stores one bit a pixel. The header alone can
    // therefore declare 20000 × 20000 in a few bytes, where the pixels would take 50 MB.
    return QByteArrayLiteral("P4\n") + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n\0";
}
}

class TestPageEditorStreamGuard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void textComingInLoadsAgain_data();
    void textComingInLoadsAgain();
    void streamTextSurrogatesAndNul_data();
    void streamTextSurrogatesAndNul();
    void tableCellsShareOneBudget_data();
    void tableCellsShareOneBudget();
    void picturePixelsShareOneBudget_data();
    void picturePixelsShareOneBudget();
    void largePictureIsShownFromAScaledCopy();
    void refusedStreamKeepsTheDocument();
    void fontSizesAndPageSetupStayLoadable_data();
    void fontSizesAndPageSetupStayLoadable();
};

// Each row names a way for text to get in. The test picks its branch by this name and its last
// branch takes whatever is left, so a new row without a branch of its own would run as "paste".
void TestPageEditorStreamGuard::textComingInLoadsAgain_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : {"insertText", "insertTextWithTag", "typed", "setText", "replaceAll", "html", "paste"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestPageEditorStreamGuard::textComingInLoadsAgain()
{
    QFETCH(QString, path);
    // A pasted NUL, the engine's own noncharacters, a stray object mark and a lone surrogate are dropped.
    const QString dirty = QStringLiteral("甲") + outsideBmp + QChar(0) + QChar(0xFDD0) + QChar(0xFDD1)
                          + QChar(QChar::ObjectReplacementCharacter) + QChar(0xDC00) + emoji + QStringLiteral("乙");
    const QString clean = QStringLiteral("甲") + outsideBmp + emoji + QStringLiteral("乙");
    PageEditor editor;
    if (path == QLatin1String("insertText")) {
        editor.insertText(dirty);
    } else if (path == QLatin1String("insertTextWithTag")) {
        editor.insertTextWithTag(dirty, QStringLiteral("guid-7"));
    } else if (path == QLatin1String("typed")) {
        // A commit string is how an input method delivers finished text. sendEvent() handles it
        // before returning, so the text is there when the checks run.
        QInputMethodEvent commit;
        commit.setCommitString(dirty);
        QApplication::sendEvent(&editor, &commit);
    } else if (path == QLatin1String("setText")) {
        // setText() needs an item to work on, so one is made first and its text replaced.
        editor.insertText(QStringLiteral("旧"));
        editor.document()->items(EditorArea::Body).first().setText(dirty);
    } else if (path == QLatin1String("replaceAll")) {
        editor.insertText(QStringLiteral("XX"));
        QCOMPARE(editor.replaceAll(QStringLiteral("XX"), dirty), 1);
    } else if (path == QLatin1String("html")) {
        // Markup carries the NUL and U+FDD0 as character references. It is read into a separate
        // document, whose content the editor's document then takes over.
        PageDocument fresh;
        HtmlImport::toDocument(QStringLiteral("<p>甲") + outsideBmp + QStringLiteral("&#0;&#xFDD0;") + emoji
                                   + QStringLiteral("乙</p>"),
                               fresh);
        editor.document()->takeContent(fresh);
    } else {
        QApplication::clipboard()->setText(dirty);
        editor.pasteAsText();
    }
    // The text must be clean in the editor already, not just after a load, since the loader also
    // drops characters.
    QCOMPARE(bodyText(*editor.document()), clean);
    const QByteArray saved = DocumentStream::save(*editor.document());
    PageDocument loaded;
    QString error;
    QVERIFY2(DocumentStream::load(loaded, saved, &error), qPrintable(error));
    QCOMPARE(bodyText(loaded), clean);
    QCOMPARE(DocumentStream::save(loaded), saved);
}

// Both rows are expected to load. A NUL is left out on reading and does not get the stream
// refused: "a", NUL, "b" comes back as "ab".
void TestPageEditorStreamGuard::streamTextSurrogatesAndNul_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("read");
    QTest::newRow("pair outside the BMP") << QString(outsideBmp + emoji) << true << QString(outsideBmp + emoji);
    QTest::newRow("NUL of an older record") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << true
                                            << QStringLiteral("ab");
}

void TestPageEditorStreamGuard::streamTextSurrogatesAndNul()
{
    QFETCH(QString, written);
    QFETCH(bool, loads);
    QFETCH(QString, read);
    // Written past the editor's own checks, as a record from elsewhere would hold it.
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    // A plain QTextCursor writes straight into the text document, so the characters reach the
    // stream without the editor's filtering.
    c.insertText(written, doc.runFormat(0));
    const QByteArray stream = DocumentStream::save(doc);
    PageDocument loaded;
    QCOMPARE(DocumentStream::load(loaded, stream), loads);
    if (loads)
        QCOMPARE(bodyText(loaded), read);
}

// The grid size counts, not the cells written: 1000 × 15 is 15000 places and passes, 1000 × 16 is
// 16000 and fails, though both hold a single cell. The last two rows break the cell count instead,
// with none for a grid of 100000 and with three for a grid of two.
void TestPageEditorStreamGuard::tableCellsShareOneBudget_data()
{
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("cellCount");
    QTest::addColumn<bool>("loads");
    QTest::newRow("small tables") << 3 << 10 << 10 << 1 << true;
    QTest::newRow("two of 51000 cells") << 2 << 1000 << 51 << 1 << false;
    QTest::newRow("one of 1000 x 15 (the budget)") << 1 << 1000 << 15 << 1 << true;
    QTest::newRow("one of 1000 x 16") << 1 << 1000 << 16 << 1 << false;
    QTest::newRow("no cell at all") << 1 << 1000 << 100 << 0 << false;
    QTest::newRow("more cells than the grid") << 1 << 1 << 2 << 3 << false;
}

void TestPageEditorStreamGuard::tableCellsShareOneBudget()
{
    QFETCH(int, tables);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, cellCount);
    QFETCH(bool, loads);
    const QByteArray stream = streamWithTables(tables, rows, cols, quint32(cellCount));
    PageDocument loaded;
    QString error;
    QCOMPARE(DocumentStream::load(loaded, stream, &error), loads);
    // A message must be there exactly when the load fails.
    QCOMPARE(error.isEmpty(), loads);
    // The check without a target document must agree with the load.
    QCOMPARE(DocumentStream::check(stream), loads);
}

// One picture of 5000 × 4000, or 20 million pixels, passes but two of them fail, so the bound
// holds for the sum over the stream and not for a single picture.
void TestPageEditorStreamGuard::picturePixelsShareOneBudget_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<bool>("loads");
    QTest::newRow("two small") << QList<QSize>{{40, 30}, {20, 20}} << true;
    QTest::newRow("one of 20 megapixels") << QList<QSize>{{5000, 4000}} << true;
    QTest::newRow("two of 20 megapixels") << QList<QSize>{{5000, 4000}, {5000, 4000}} << false;
    QTest::newRow("one of 400 megapixels") << QList<QSize>{{20000, 20000}} << false;
}

void TestPageEditorStreamGuard::picturePixelsShareOneBudget()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(bool, loads);
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    for (const QSize &size : sizes) {
        QByteArray data = declaredPicture(size.width(), size.height());
        // Small pictures get real pixels. Rows are padded to whole bytes: 40 wide gives (40 + 7) /
        // 8 = 5 bytes, times 30 rows is 150. The large ones keep the bare header. The product fits
        // an int even for 20000 × 20000, which is 400 million.
        if (size.width() * size.height() < 10000)
            data = QByteArrayLiteral("P4\n") + QByteArray::number(size.width()) + ' '
                   + QByteArray::number(size.height()) + '\n'
                   + QByteArray((size.width() + 7) / 8 * size.height(), char(0x55));
        // addPicture() stores the data and returns what insertPicture() needs to refer to it.
        doc.insertPicture(c, doc.addPicture(data, QStringLiteral("PBM")), QString(), PictureAlign::Baseline);
    }
    const QByteArray stream = DocumentStream::save(doc);
    PageDocument loaded;
    QCOMPARE(DocumentStream::load(loaded, stream), loads);
    QCOMPARE(DocumentStream::check(stream), loads);
}

// The picture is kept in two forms: a reduced image for showing and the original bytes. The size
// reported must be that of the original, or the picture would shrink on the page.
void TestPageEditorStreamGuard::largePictureIsShownFromAScaledCopy()
{
    QImage photo(5600, 4200, QImage::Format_RGB32);
    photo.fill(QColor(180, 200, 220));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 70);
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    doc.insertPicture(c, doc.addPicture(jpeg, QStringLiteral("JPEG")), QStringLiteral("照片"), PictureAlign::Baseline);
    PageDocument loaded;
    QString error;
    QVERIFY2(DocumentStream::load(loaded, DocumentStream::save(doc), &error), qPrintable(error));
    const DocumentItem item = loaded.items(EditorArea::Body).first();
    QVERIFY(item.isPicture());
    // The document holds one picture, so the first key is the one inserted; the pointer is into
    // the loaded document.
    const PageDocument::Picture *shown = loaded.picture(loaded.pictureKeys().first());
    QVERIFY(qMax(shown->image.width(), shown->image.height()) <= PageDocument::MaxShownSide);
    QCOMPARE(shown->size, QSize(5600, 4200));
    QString format;
    // The bytes must come back unchanged, which shows that the JPEG was not encoded anew from the
    // scaled copy.
    QCOMPARE(item.pictureData(&format), jpeg);
    QCOMPARE(format, QStringLiteral("JPEG"));
    // Asked through the item, the picture has its full size again although the shown image is
    // smaller.
    QCOMPARE(item.picture().size(), QSize(5600, 4200));
}

void TestPageEditorStreamGuard::refusedStreamKeepsTheDocument()
{
    PageEditor editor;
    editor.insertText(QStringLiteral("原有内容"));
    const QByteArray before = DocumentStream::save(*editor.document());
    QString error;
    // A grid of 1000 × 100 that declares no cell is refused. It is tried both as an insertion and
    // as a full load.
    QVERIFY(!editor.insertStream(streamWithTables(1, 1000, 100, 0), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!DocumentStream::load(*editor.document(), streamWithTables(1, 1000, 100, 0)));
    // Covers both attempts, as nothing between them would restore the text if the first had
    // changed it.
    QCOMPARE(DocumentStream::save(*editor.document()), before);
}

// Sizes below 1 point are raised to 1, sizes above 1638 are cut to 1638, and 12 lies between and
// stays.
void TestPageEditorStreamGuard::fontSizesAndPageSetupStayLoadable_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<double>("sizePt");
    QTest::newRow("half a point") << QStringLiteral("<span style='font-size:0.5pt'>小</span>") << 1.0;
    QTest::newRow("2000 points") << QStringLiteral("<span style='font-size:2000pt'>大</span>") << 1638.0;
    QTest::newRow("12 points") << QStringLiteral("<span style='font-size:12pt'>中</span>") << 12.0;
}

void TestPageEditorStreamGuard::fontSizesAndPageSetupStayLoadable()
{
    QFETCH(QString, html);
    QFETCH(double, sizePt);
    PageEditor editor;
    auto *mime = new QMimeData;
    mime->setHtml(html);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    editor.paste();
    const QTextBlock block = editor.document()->area(EditorArea::Body)->begin();
    // The pasted run does not have its size checked directly: its format holds the number of a
    // style, and the size is looked up in the style table.
    const int styleNo = block.begin().fragment().charFormat().intProperty(ItemProperty::StyleNo);
    QCOMPARE(editor.document()->styles()->textStyle(styleNo).sizePt, sizePt);

    // Copies of style 0 are pushed out of range and appended. They are read back by the returned
    // number, since it is the stored style that must be clamped and not the local copy.
    TextStyle huge = editor.document()->styles()->textStyle(0);
    huge.sizePt = 5000;
    huge.charSpacing = 99999;
    const int hugeNo = editor.document()->styles()->appendTextStyle(huge);
    QCOMPARE(editor.document()->styles()->textStyle(hugeNo).sizePt, TextStyle::MaxSizePt);
    QCOMPARE(editor.document()->styles()->textStyle(hugeNo).charSpacing, TextStyle::MaxCharSpacing);
    ParagraphStyle wide = editor.document()->styles()->paragraphStyle(0);
    wide.lineSpacingPercent = 5000;
    wide.leftIndent = 1e9;
    const int wideNo = editor.document()->styles()->appendParagraphStyle(wide);
    QCOMPARE(editor.document()->styles()->paragraphStyle(wideNo).lineSpacingPercent, ParagraphStyle::MaxLineSpacing);
    QCOMPARE(editor.document()->styles()->paragraphStyle(wideNo).leftIndent, ParagraphStyle::MaxLength);
    PageSetup setup = editor.document()->pageSetup();
    // One value too large, one negative, and a very high first page number. The first two are
    // compared after loading; for the last it is enough that the saved document loads.
    setup.widthMm = 9000;
    setup.leftMm = -4;
    setup.firstPageNumber = 2000000000;
    editor.document()->setPageSetup(setup);

    const QByteArray saved = DocumentStream::save(*editor.document());
    PageDocument loaded;
    QString error;
    QVERIFY2(DocumentStream::load(loaded, saved, &error), qPrintable(error));
    QCOMPARE(loaded.pageSetup().widthMm, PageSetup::MaxMm);
    QCOMPARE(loaded.pageSetup().leftMm, 0.0);
    // Equal bytes show that the values were already within bounds when first saved; had the loader
    // been the one to cut them, the second save would differ.
    QCOMPARE(DocumentStream::save(loaded), saved);
}

QTEST_MAIN(TestPageEditorStreamGuard)
#include "test_pageeditor_streamguard.moc"

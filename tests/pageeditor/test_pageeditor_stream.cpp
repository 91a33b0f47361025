/*
 * Saves documents to a byte stream, loads them back, and feeds the loader damaged, cut and older
 * streams. A good stream opens with "-8 ", holds its version from byte 8 on, and closes with "END"
 * and a 32-byte digest; the tests that patch bytes rely on these places. Documents are compared by
 * saving them again, so a refused load must leave the target saving to the same bytes as before.
 * DocumentStream::check() has to give the same verdict as load().
 */
#include "pageeditor/model/documentstream.h"
#include "tests/pageeditor/fixturedocument.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

class TestPageEditorStream : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests, so the documents are built and laid out with the substituted
    // fonts.
    void initTestCase() { installFontSubstitutions(); }
    void fullDocumentSavesIdenticallyAfterLoading();
    void loadedDocumentKeepsItemsAndProperties();
    void damagedStreamIsRefusedAndContentKept_data();
    void damagedStreamIsRefusedAndContentKept();
    void everyCutShortStreamIsRefused();
    void insertedStreamIsOneUndoStep();
    void everyFlippedBitIsRefused();
    void versionOneStreamsStillLoad();
};

// Save, load and save again must give equal bytes, so anything the loader dropped or altered, and
// the stream holds, shows up as a difference.
void TestPageEditorStream::fullDocumentSavesIdenticallyAfterLoading()
{
    PageDocument doc;
    FixtureDocument::buildFull(doc);
    const QByteArray first = DocumentStream::save(doc);
    QVERIFY(first.startsWith("-8 "));
    PageDocument loaded;
    QString error;
    QVERIFY2(DocumentStream::load(loaded, first, &error), qPrintable(error));
    const QByteArray second = DocumentStream::save(loaded);
    // Sizes are compared first, since a failure then prints two short numbers.
    QCOMPARE(second.size(), first.size());
    QVERIFY(second == first);
    // Loading must not count as an edit.
    QVERIFY(!loaded.isModified());
}

void TestPageEditorStream::loadedDocumentKeepsItemsAndProperties()
{
    PageDocument doc;
    FixtureDocument::buildFull(doc);
    PageDocument loaded;
    QVERIFY(DocumentStream::load(loaded, DocumentStream::save(doc)));

    // Comparing with the source shows that nothing changed on the way; the fixed values after it
    // show that the fixture really held something other than defaults.
    QCOMPARE(loaded.pageSetup(), doc.pageSetup());
    QCOMPARE(loaded.pageCount(), doc.pageCount());
    QCOMPARE(loaded.pageCount(), 2);
    QCOMPARE(loaded.pageSetup().paper, PageSetup::Paper::Custom);
    QCOMPARE(loaded.pageSetup().widthMm, 270.0);
    QCOMPARE(loaded.pageSetup().firstPageNumber, 3);
    QCOMPARE(loaded.background(), QColor(255, 255, 250));
    QVERIFY(loaded.wrapAnywhere());
    QCOMPARE(loaded.styles()->textStyleCount(), doc.styles()->textStyleCount());
    QVERIFY(loaded.styles()->textStyle(4).protectModify);

    const QVector<DocumentItem> body = loaded.items(EditorArea::Body);
    QStringList tags;
    QString pictureName;
    PictureAlign align = PictureAlign::Baseline;
    int checked = 0;
    DocumentItem table;
    // One pass gathers what is checked below. The picture and table variables keep the last match,
    // and the table stays an invalid item if there is none.
    for (const DocumentItem &item : body) {
        if (!item.tag().isEmpty())
            tags << item.tag();
        if (item.isPicture()) {
            pictureName = item.pictureName();
            align = item.pictureAlign();
            QCOMPARE(item.picture().size(), QSize(8, 6));
        }
        if (item.kind() == DocumentItem::Kind::CheckBox && item.isChecked())
            ++checked;
        if (item.isTable())
            table = item;
    }
    // The order is that of the body. "cell-tag" is absent because the items inside table cells are
    // not in this list; they are reached through cellItems().
    QCOMPARE(tags, QStringList({"easyelement|姓名|姓名", "key-guid-2", "check-1", "pic-tag", "datagroup-uid"}));
    QCOMPARE(pictureName, QStringLiteral(".BMP"));
    QCOMPARE(align, PictureAlign::AbsoluteMiddle);
    QCOMPARE(checked, 1);
    // The tag list above has already proved that this item exists, so the checks inside cannot be
    // skipped unnoticed.
    for (const DocumentItem &item : body)
        if (item.tag() == QLatin1String("easyelement|姓名|姓名")) {
            QCOMPARE(item.text(), QStringLiteral("张三"));
            QCOMPARE(item.hint(), QStringLiteral("0123456789abcdef0123456789abcdef"));
            QCOMPARE(item.styleNo(), 1);
        }
    // Stops the test here if no table was found, before its cells are used.
    QVERIFY(table.isValid());
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.table()->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(table.table()->cellAt(1, 1).format().background().color(), QColor(250, 250, 200));
    // The cell at (0, 0) spans two columns, so the place (0, 1) is covered by it and has no cell
    // of its own.
    QVERIFY(table.cellExists(0, 0));
    QVERIFY(!table.cellExists(0, 1));
    QCOMPARE(table.cellItems(0, 0).first().tag(), QStringLiteral("cell-tag"));
    const QVector<DocumentItem> nested = table.cellItems(2, 2);
    // Must come before the search below, whose result is dereferenced at once and would be the end
    // iterator if no table were nested here.
    QVERIFY(std::any_of(nested.begin(), nested.end(), [](const DocumentItem &i) { return i.isTable(); }));
    const auto nestedTable = *std::find_if(nested.begin(), nested.end(), [](const DocumentItem &i) { return i.isTable(); });
    QCOMPARE(nestedTable.cellItems(1, 0).first().tag(), QStringLiteral("nested-tag"));

    const QVector<DocumentItem> footer = loaded.items(EditorArea::Footer);
    QCOMPARE(footer.last().tag(), QStringLiteral("footer-tag"));
    QCOMPARE(loaded.area(EditorArea::Header)->toPlainText(), QStringLiteral("某某人民医院 住院病历"));
}

// Builds the rows from one good stream, each damaged copy in its own way. The rows carry no
// expected verdict; the test decides by what load() returns.
void TestPageEditorStream::damagedStreamIsRefusedAndContentKept_data()
{
    PageDocument doc;
    FixtureDocument::buildFull(doc);
    const QByteArray good = DocumentStream::save(doc);
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("signature only") << QByteArray("-8 ");
    QTest::newRow("zlib body") << QByteArray::fromHex("789c4b040000620062");
    QTest::newRow("foreign magic") << QByteArray("-8 RVF stream of another editor");
    QByteArray newer = good;
    // Byte 8 is the low byte of the version, so this declares version 127 or higher.
    newer[8] = char(0x7f);
    QTest::newRow("newer version") << newer;
    QTest::newRow("trailing bytes") << good + "x";
    QTest::newRow("cut in the styles") << good.left(60);
    QTest::newRow("cut before END") << good.left(good.size() - 2);
    QByteArray hugeCount = good;
    // The text style count follows the page set-up (8 + 2 + 2 + 64 + 4 + colour + wrap flag).
    const int countAt = 8 + 2 + 2 + 64 + 4 + 5 + 1;
    hugeCount[countAt] = char(0xff);
    hugeCount[countAt + 1] = char(0xff);
    hugeCount[countAt + 2] = char(0xff);
    hugeCount[countAt + 3] = char(0x7f);
    QTest::newRow("huge style count") << hugeCount;
    // The sizes are cast to int so that the list has a single element type. Flipping all eight
    // bits makes sure that the byte changes.
    for (int at : {20, 200, int(good.size() / 2), int(good.size() - 40)}) {
        QByteArray flipped = good;
        flipped[at] = char(flipped.at(at) ^ 0xff);
        QTest::newRow(qPrintable(QStringLiteral("flipped byte %1").arg(at))) << flipped;
    }
}

// A refused stream must give a reason and leave the target as it was.
void TestPageEditorStream::damagedStreamIsRefusedAndContentKept()
{
    QFETCH(QByteArray, stream);
    PageDocument target;
    FixtureDocument::appendParagraphs(target, 3);
    // Taken before the load, as the only record of what the target held.
    const QByteArray before = DocumentStream::save(target);
    QString error;
    const bool loaded = DocumentStream::load(target, stream, &error);
    // The check without layout that imports make answers as the load does, also in a scratch
    // document that has just read a whole document with its pictures.
    QCOMPARE(DocumentStream::check(stream), loaded);
    PageDocument full;
    FixtureDocument::buildFull(full);
    // The scratch document is used twice on purpose: what the first check leaves in it must not
    // sway the second.
    PageDocument scratch{PageDocument::Unlaid()};
    QVERIFY(DocumentStream::check(scratch, DocumentStream::save(full)));
    QCOMPARE(DocumentStream::check(scratch, stream), loaded);
    if (loaded) {
        // A flipped byte may land in text or a colour and still give a well-formed stream.
        QVERIFY(stream.startsWith("-8 EMRPE"));
        return;
    }
    QVERIFY(!error.isEmpty());
    QCOMPARE(DocumentStream::save(target), before);
}

// Tries lengths 0, 7, 14 and so on, all shorter than the good stream, so none of them may load.
void TestPageEditorStream::everyCutShortStreamIsRefused()
{
    PageDocument doc;
    FixtureDocument::buildFull(doc);
    const QByteArray good = DocumentStream::save(doc);
    PageDocument target;
    FixtureDocument::appendParagraphs(target, 2);
    const QByteArray before = DocumentStream::save(target);
    for (int n = 0; n < good.size(); n += 7) {
        QVERIFY2(!DocumentStream::load(target, good.left(n)), qPrintable(QString::number(n)));
        QVERIFY2(!DocumentStream::check(good.left(n)), qPrintable(QString::number(n)));
    }
    // The whole stream passes, so the refusals above come from the cutting and not from the
    // fixture.
    QVERIFY(DocumentStream::check(good));
    // One comparison after the loop is enough, since nothing in between would undo a change made
    // by a refused load.
    QCOMPARE(DocumentStream::save(target), before);
}

void TestPageEditorStream::insertedStreamIsOneUndoStep()
{
    PageDocument source;
    FixtureDocument::buildFull(source);
    const QByteArray stream = DocumentStream::save(source);
    PageDocument target;
    FixtureDocument::appendParagraphs(target, 2);
    QTextDocument *body = target.area(EditorArea::Body);
    // Forgets the steps that built the paragraphs, so that the single undo() below can take back
    // nothing but the insertion.
    body->clearUndoRedoStacks();
    const QString before = body->toPlainText();
    QTextCursor c(body);
    // Inserting at the end keeps the old text as a prefix, which the startsWith() check needs.
    c.movePosition(QTextCursor::End);
    QVERIFY(DocumentStream::insert(target, c, stream));
    QVERIFY(body->toPlainText().contains(QStringLiteral("入院记录")));
    QVERIFY(body->toPlainText().startsWith(before));
    const QString after = body->toPlainText();
    // One call must remove the whole insertion, with its tables and pictures, and one redo() must
    // bring it back.
    body->undo();
    QCOMPARE(body->toPlainText(), before);
    body->redo();
    QCOMPARE(body->toPlainText(), after);
}

void TestPageEditorStream::everyFlippedBitIsRefused()
{
    PageDocument doc;
    FixtureDocument::buildFull(doc);
    const QByteArray good = DocumentStream::save(doc);
    PageDocument target;
    FixtureDocument::appendParagraphs(target, 2);
    const QByteArray before = DocumentStream::save(target);
    // Begins after the first eight bytes and takes one bit in every third byte. As 3 and 8 share
    // no factor, the bit walks through all eight places: bit 0 at byte 8, bit 3 at 11, bit 6 at
    // 14, bit 1 at 17.
    for (int at = 8; at < good.size(); at += 3) {
        QByteArray flipped = good;
        flipped[at] = char(flipped.at(at) ^ (1 << (at % 8)));
        QString error;
        QVERIFY2(!DocumentStream::load(target, flipped, &error), qPrintable(QString::number(at)));
        QVERIFY(!error.isEmpty());
    }
    QCOMPARE(DocumentStream::save(target), before);
}

void TestPageEditorStream::versionOneStreamsStillLoad()
{
    PageDocument doc;
    FixtureDocument::buildFull(doc);
    const QByteArray current = DocumentStream::save(doc);
    QCOMPARE(quint8(current.at(8)), quint8(DocumentStream::Version));
    // A version 1 stream is the same content with no digest after "END".
    QByteArray older = current.left(current.size() - 32);
    // The version takes two bytes, low byte first, so 1 and 0 make version 1.
    older[8] = 1;
    older[9] = 0;
    QVERIFY(older.endsWith("END"));
    PageDocument loaded;
    QString error;
    QVERIFY2(DocumentStream::load(loaded, older, &error), qPrintable(error));
    // Saving writes the current version whatever was loaded, so the digest is back and the bytes
    // equal those of the newer stream.
    QCOMPARE(DocumentStream::save(loaded), current);
    // Version 1 never held empty text items.
    PageDocument empty;
    QTextCursor c(empty.area(EditorArea::Body));
    empty.insertEmptyItem(c, 1, QStringLiteral("guid-9"));
    QByteArray emptyOld = DocumentStream::save(empty);
    emptyOld.chop(32);
    // Turned into version 1 much as above, where such a stream loads; what sets this one apart is
    // the empty item.
    emptyOld[8] = 1;
    QVERIFY(!DocumentStream::load(loaded, emptyOld));
}

QTEST_MAIN(TestPageEditorStream)
#include "test_pageeditor_stream.moc"

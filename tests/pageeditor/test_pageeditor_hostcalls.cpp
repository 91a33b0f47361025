/*
 * Checks what a program embedding the editor relies on: Tab inside a form, pictures that keep
 * their encoded bytes, borders removed from a table, and a callback for painted text runs. The
 * picture and table tests look at the edited document and at a copy saved and loaded through
 * DocumentStream, finding their item with firstOfKind. The painting test writes straight into the
 * document, lays it out again and compares the recorded rectangles with the renderer's line
 * pieces.
 */
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/model/styletable.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTextTable>
#include <QVBoxLayout>

namespace {
// Returns the first match in document order, or a default item when there is none, which is the
// case the isValid() checks look for.
DocumentItem firstOfKind(const PageDocument &doc, DocumentItem::Kind kind)
{
    for (const DocumentItem &item : doc.items(EditorArea::Body))
        if (item.kind() == kind)
            return item;
    return {};
}

QByteArray encodedImage(const char *format)
{
    QImage image(9, 7, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

struct RecordedRun
{
    QRectF rect;
    int styleNo;
};
}

class TestPageEditorHostCalls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void tabIsTypedUnlessReadOnly();
    void pictureKeepsItsOwnBytes_data();
    void pictureKeepsItsOwnBytes();
    void tableBordersRemovedInOneStep();
    void textRunPainterSeesEveryRunOnScreenAndPaper();
};

void TestPageEditorHostCalls::tabIsTypedUnlessReadOnly()
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *other = new QLineEdit(&form);
    auto *editor = new PageEditor(&form);
    layout->addWidget(other);
    layout->addWidget(editor);
    form.show();
    QApplication::setActiveWindow(&form);
    // Keyboard focus needs an active window; without the wait, setFocus and the hasFocus checks
    // could run too early.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("a"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClicks(editor, QStringLiteral("b"));
    QCOMPARE(editor->document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("a\tb"));
    QVERIFY(editor->hasFocus());

    // A read-only editor has no use for a typed tab, so the key moves the focus on. The line edit
    // is the form's other field and must receive it.
    editor->setReadOnly(true);
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(editor->document()->area(EditorArea::Body)->toPlainText(), QStringLiteral("a\tb"));
    QVERIFY(other->hasFocus());
}

void TestPageEditorHostCalls::pictureKeepsItsOwnBytes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("jpeg") << QStringLiteral("JPEG") << QStringLiteral(".JPEG");
    QTest::newRow("bitmap") << QStringLiteral("BMP") << QStringLiteral(".BMP");
    QTest::newRow("png") << QStringLiteral("PNG") << QString();
}

void TestPageEditorHostCalls::pictureKeepsItsOwnBytes()
{
    QFETCH(QString, format);
    QFETCH(QString, name);
    const QByteArray bytes = encodedImage(format.toLatin1().constData());
    // Saving writes nothing when Qt has no writer for the format. Two empty arrays would then
    // compare equal further down and prove nothing.
    QVERIFY(!bytes.isEmpty());
    PageEditor editor;
    editor.insertText(QStringLiteral("图:"));
    editor.insertPictureData(bytes, format, name, PictureAlign::Baseline);

    PageDocument loaded;
    QVERIFY(DocumentStream::load(loaded, DocumentStream::save(*editor.document())));
    // The same checks run on the edited document and on the loaded one; the casts give both
    // entries of the list one type.
    for (const PageDocument *doc : {static_cast<const PageDocument *>(editor.document()), static_cast<const PageDocument *>(&loaded)}) {
        const DocumentItem picture = firstOfKind(*doc, DocumentItem::Kind::Picture);
        QVERIFY(picture.isValid());
        QString kind;
        // Encoded bytes are compared rather than pixels, so a picture that was decoded and encoded
        // again on the way could not pass merely by looking alike.
        QCOMPARE(picture.pictureData(&kind), bytes);
        QCOMPARE(kind, format);
        QCOMPARE(picture.pictureName(), name);
        // Filled beforehand, so the check after the call shows that pictureData cleared it for an
        // item that is not a picture.
        QString none = QStringLiteral("x");
        QVERIFY(firstOfKind(*doc, DocumentItem::Kind::Text).pictureData(&none).isEmpty());
        QVERIFY(none.isEmpty());
    }
}

void TestPageEditorHostCalls::tableBordersRemovedInOneStep()
{
    PageEditor editor;
    editor.insertTable(2, 3);
    DocumentItem table = firstOfKind(*editor.document(), DocumentItem::Kind::Table);
    QVERIFY(table.isValid());
    const double before = table.table()->format().border();
    QVERIFY(before > 0);
    table.setTableBorders(0, 0);

    // True only if the table format and all four sides of each cell have the given width, since a
    // cell format carries border widths of its own.
    auto bordersAre = [](const DocumentItem &t, double width) {
        if (t.table()->format().border() != width)
            return false;
        for (int r = 0; r < t.rowCount(); ++r)
            for (int c = 0; c < t.columnCount(); ++c) {
                const QTextTableCellFormat f = t.table()->cellAt(r, c).format().toTableCellFormat();
                if (f.leftBorder() != width || f.topBorder() != width || f.rightBorder() != width
                    || f.bottomBorder() != width)
                    return false;
            }
        return true;
    };
    QVERIFY(bordersAre(table, 0));
    PageDocument loaded;
    QVERIFY(DocumentStream::load(loaded, DocumentStream::save(*editor.document())));
    QVERIFY(bordersAre(firstOfKind(loaded, DocumentItem::Kind::Table), 0));

    // One undo has to restore the old width, so setTableBorders must record its work as a single
    // step. The table is then looked up again instead of using the item from before the undo.
    editor.undo();
    table = firstOfKind(*editor.document(), DocumentItem::Kind::Table);
    QVERIFY(table.isValid());
    QCOMPARE(table.table()->format().border(), before);
}

void TestPageEditorHostCalls::textRunPainterSeesEveryRunOnScreenAndPaper()
{
    PageEditor editor;
    PageDocument &doc = *editor.document();
    QTextCursor c(doc.area(EditorArea::Body));
    doc.insertText(c, QStringLiteral("诊断："), 0);
    // Style 2 marks the runs to look for: this one, which becomes item 1, and the text in the
    // second table cell.
    doc.insertText(c, QStringLiteral("原文"), 2);
    doc.insertText(c, QStringLiteral("新文"), 0);
    c.insertBlock();
    QTextTable *table = doc.insertTable(c, 1, 2);
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    doc.insertText(cell, QStringLiteral("表内原文"), 2);
    // The text went into the document directly, so the layout is renewed before positions are read
    // from the renderer.
    editor.reformat();

    QVector<RecordedRun> runs;
    // The callback draws nothing and only notes each rectangle and style. It holds runs by
    // reference, so runs must outlive the painting.
    editor.setTextRunPainter([&runs](QPainter *, const QRectF &rect, int styleNo) { runs.push_back({rect, styleNo}); });
    const PageRenderer::LinePiece *piece = nullptr;
    // The list is kept in a variable because piece points into it; a temporary would be gone after
    // the loop.
    const QVector<PageRenderer::LinePiece> pieces = editor.renderer().linePieces(EditorArea::Body);
    for (const PageRenderer::LinePiece &p : pieces)
        if (p.itemNo == 1)
            piece = &p;
    QVERIFY(piece);
    const double bodyLeft = editor.renderer().bodyRect().left();

    // The screen pass and the print pass must report the same runs, so each starts with an empty
    // record.
    for (bool printing : {false, true}) {
        runs.clear();
        QImage page(editor.renderer().pageRect().size().toSize(), QImage::Format_RGB32);
        QPainter painter(&page);
        editor.paintPage(&painter, 0, printing);
        painter.end();
        QVector<RecordedRun> marked;
        for (const RecordedRun &r : runs)
            if (r.styleNo == 2)
                marked << r;
        QCOMPARE(marked.size(), 2);
        // The recorded rectangle is measured from the left edge of the body and the line piece
        // from further out, so bodyLeft is subtracted. Half a unit is allowed for rounding.
        QVERIFY(qAbs(marked.at(0).rect.left() - (piece->left - bodyLeft)) < 0.5);
        QVERIFY(qAbs(marked.at(0).rect.width() - piece->width) < 0.5);
        QVERIFY(marked.at(0).rect.height() > 0);
        // The second marked run sits in the table under the first line, so it must begin below the
        // first one's bottom edge.
        QVERIFY(marked.at(1).rect.top() > marked.at(0).rect.bottom());
    }
}

QTEST_MAIN(TestPageEditorHostCalls)
#include "test_pageeditor_hostcalls.moc"

/*
 * Drives a PageEditor through typing, pasting, dialogs, table actions and printing, and checks
 * what each leaves behind. Where an edit must be refused, the document is saved to a stream before
 * and after and the bytes are compared, which catches changes that plain text would not show.
 * Other tests look at undo steps, at the page count of a printed PDF, and at items or hover
 * positions that were obtained before an edit and used after it.
 */
#include "pageeditor/model/documentstream.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/finddialog.h"
#include "tests/pageeditor/fixturedocument.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageprinter.h"
#include "pageeditor/model/styletable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

namespace {
QString bodyText(PageEditor &editor)
{
    return editor.document()->area(EditorArea::Body)->toPlainText();
}

int lockedStyle(PageEditor &editor)
{
    StyleTable *styles = editor.document()->styles();
    // A copy of style 1 is changed and appended, so style 1 itself stays unprotected. The returned
    // number is what setCurrentTextStyle() takes.
    TextStyle locked = styles->textStyle(1);
    locked.protectModify = true;
    locked.protectDelete = true;
    return styles->appendTextStyle(locked);
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The line break in the pattern keeps the "/Type /Pages" tree node out of the count. This
    // works as long as the page dictionaries stand uncompressed in the file. A file that cannot be
    // opened gives -1, distinct from one without pages.
    return int(file.readAll().count("/Type /Page\n") + 0);
}
}

class TestPageEditorEditGuard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void newParagraphsTakeNoPageBreakNorRule_data();
    void newParagraphsTakeNoPageBreakNorRule();
    void pasteOverSelectionIsOneUndoStep();
    void refusedClipboardStreamKeepsTheSelection();
    void protectedTextRefusesEveryInsertPath_data();
    void protectedTextRefusesEveryInsertPath();
    void protectedCellsRefuseTableDeletion_data();
    void protectedCellsRefuseTableDeletion();
    void printingAPageRangeAndCopies_data();
    void printingAPageRangeAndCopies();
    void heldItemFollowsEditsInside();
    void hoverForgetsPositionsAfterEdits();
};

void TestPageEditorEditGuard::newParagraphsTakeNoPageBreakNorRule_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter after a page break") << QStringLiteral("enter");
    QTest::newRow("multi-line text after a page break") << QStringLiteral("lines");
    QTest::newRow("Enter on a horizontal line") << QStringLiteral("rule");
}

void TestPageEditorEditGuard::newParagraphsTakeNoPageBreakNorRule()
{
    QFETCH(QString, how);
    PageEditor editor;
    editor.insertText(QStringLiteral("第一页"));
    QTextDocument *body = editor.document()->area(EditorArea::Body);
    if (how == QLatin1String("rule")) {
        QTextCursor c = editor.textCursor();
        editor.document()->insertHorizontalLine(c);
        // The cursor is below the rule after the insertion, so it steps back onto it; the check
        // that follows makes sure Enter is really pressed on the rule.
        c.movePosition(QTextCursor::PreviousBlock);
        QVERIFY(c.blockFormat().hasProperty(ItemProperty::Ruler));
        editor.setTextCursor(c);
        QTest::keyClick(&editor, Qt::Key_Return);
        // The caret is in the new paragraph by now. It must carry neither the editor's own ruler
        // property nor Qt's, since either one would mark it as a rule.
        QCOMPARE(body->findBlock(editor.textCursor().position()).blockFormat().hasProperty(ItemProperty::Ruler),
                 false);
        QVERIFY(!editor.textCursor().blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
        return;
    }
    editor.insertPageBreak();
    editor.insertText(QStringLiteral("第二页"));
    if (how == QLatin1String("enter")) {
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&editor, Qt::Key_Return);
            QTest::keyClicks(&editor, QStringLiteral("x"));
        }
    } else {
        editor.insertText(QStringLiteral("\nx\nx\nx"));
    }
    // One break and two pages are expected. If the three new paragraphs copied the format of the
    // one after the break, there would be four breaks and five pages.
    int breaks = 0;
    for (QTextBlock b = body->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            ++breaks;
    QCOMPARE(breaks, 1);
    QCOMPARE(editor.pageCount(), 2);
}

void TestPageEditorEditGuard::pasteOverSelectionIsOneUndoStep()
{
    PageEditor source;
    source.insertText(QStringLiteral("新内容"));
    source.selectAll();
    source.copy();
    PageEditor editor;
    editor.insertText(QStringLiteral("旧内容"));
    // With the stacks cleared, the paste is the one thing left to undo. A single undo must bring
    // the old text back and leave nothing more, so removing the selection and inserting the new
    // text have to form one step.
    editor.document()->area(EditorArea::Body)->clearUndoRedoStacks();
    editor.selectAll();
    editor.paste();
    QCOMPARE(bodyText(editor), QStringLiteral("新内容"));
    editor.undo();
    QCOMPARE(bodyText(editor), QStringLiteral("旧内容"));
    QVERIFY(!editor.canUndo());
}

void TestPageEditorEditGuard::refusedClipboardStreamKeepsTheSelection()
{
    PageEditor editor;
    editor.insertText(QStringLiteral("保留的文字"));
    editor.selectAll();
    auto *mime = new QMimeData;
    // The data carries the editor's own clipboard type but cannot be read as a stream. Paste has
    // to find that out before it removes the selection, or the text would be lost with nothing to
    // replace it. The clipboard takes ownership of the mime object.
    mime->setData(QStringLiteral("application/x-emr-pageeditor"), QByteArrayLiteral("-8 EMRPE damaged"));
    QApplication::clipboard()->setMimeData(mime);
    editor.paste();
    QCOMPARE(bodyText(editor), QStringLiteral("保留的文字"));
    QVERIFY(editor.hasSelection());
    QCOMPARE(editor.selectedText(), QStringLiteral("保留的文字"));
}

void TestPageEditorEditGuard::protectedTextRefusesEveryInsertPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("overSelection");
    for (const char *path : {"insertText", "insertTextWithTag", "insertPicture", "insertCheckBox", "insertStream",
                             "insertTable", "paste", "replaceButton"})
        QTest::newRow(qPrintable(QStringLiteral("%1 over a selection").arg(QLatin1String(path))))
            << QString::fromLatin1(path) << true;
    // Without a selection there is nothing to replace, so these rows test insertion between two
    // protected characters.
    for (const char *path : {"enter", "insertText", "insertPicture", "insertCheckBox", "insertStream"})
        QTest::newRow(qPrintable(QStringLiteral("%1 inside the run").arg(QLatin1String(path))))
            << QString::fromLatin1(path) << false;
}

void TestPageEditorEditGuard::protectedTextRefusesEveryInsertPath()
{
    QFETCH(QString, path);
    QFETCH(bool, overSelection);
    PageEditor editor;
    editor.insertText(QStringLiteral("前"));
    editor.setCurrentTextStyle(lockedStyle(editor));
    editor.insertText(QStringLiteral("固定内容"));
    editor.setCurrentTextStyle(0);
    // Saved once the protected style and text are in place, so a later difference can come only
    // from the attempted insertion.
    const QByteArray before = DocumentStream::save(*editor.document());
    if (overSelection)
        editor.selectItems(0, 0, 1, 2);
    else
        editor.setCaret(1, 2);
    PageEditor other;
    other.insertText(QStringLiteral("别处"));
    if (path == QLatin1String("insertText")) {
        editor.insertText(QStringLiteral("改"));
    } else if (path == QLatin1String("insertTextWithTag")) {
        editor.insertTextWithTag(QStringLiteral("改"), QStringLiteral("g"));
    } else if (path == QLatin1String("insertPicture")) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        editor.insertPicture(image, QStringLiteral("p"), PictureAlign::Baseline);
    } else if (path == QLatin1String("insertCheckBox")) {
        editor.insertCheckBox(true);
    } else if (path == QLatin1String("insertStream")) {
        QString error;
        // This path reports its refusal to the caller as well, through the return value and a
        // message.
        QVERIFY(!editor.insertStream(DocumentStream::save(*other.document()), &error));
        QVERIFY(!error.isEmpty());
    } else if (path == QLatin1String("insertTable")) {
        editor.insertTable(2, 2);
    } else if (path == QLatin1String("paste")) {
        other.selectAll();
        other.copy();
        editor.paste();
    } else if (path == QLatin1String("enter")) {
        QTest::keyClick(&editor, Qt::Key_Return);
    } else {
        // The remaining path, "replaceButton", works through the dialog. Searching for the
        // selected text itself makes the current selection the match that the button would
        // replace.
        FindDialog dialog(&editor, true);
        dialog.findChild<QLineEdit *>(QStringLiteral("edt_find"))->setText(editor.selectedText());
        dialog.findChild<QLineEdit *>(QStringLiteral("edt_replace"))->setText(QStringLiteral("改"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_replace")), Qt::LeftButton);
    }
    QCOMPARE(DocumentStream::save(*editor.document()), before);
}

void TestPageEditorEditGuard::protectedCellsRefuseTableDeletion_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("locked");
    for (const char *action : {"rvActionTableDeleteRows1", "rvActionTableDeleteCols1", "rvActionTableDeleteTable1"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 protected").arg(QLatin1String(action))))
            << QString::fromLatin1(action) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 plain").arg(QLatin1String(action))))
            << QString::fromLatin1(action) << false;
    }
}

void TestPageEditorEditGuard::protectedCellsRefuseTableDeletion()
{
    QFETCH(QString, action);
    QFETCH(bool, locked);
    PageEditor editor;
    EditorActions actions;
    actions.setEditor(&editor);
    editor.insertTable(2, 2);
    QTextTable *table = editor.textCursor().currentTable();
    // The protected text sits in the last cell; the caret stays in the first, so every
    // deletion (row 0, column 0, whole table) must still see it when it spans it.
    QTextCursor last = table->cellAt(1, 1).firstCursorPosition();
    editor.setTextCursor(last);
    // Unprotected rows use the same table and text with style 0, so protection is the sole
    // difference between the two kinds of row.
    editor.setCurrentTextStyle(locked ? lockedStyle(editor) : 0);
    editor.insertText(QStringLiteral("签名"));
    editor.setCurrentTextStyle(0);
    QTextCursor first = table->cellAt(0, 0).firstCursorPosition();
    // The selection runs from the first cell to the last, so it covers both rows and both columns
    // and each of the three actions reaches the cell with the text.
    first.setPosition(table->cellAt(1, 1).firstPosition(), QTextCursor::KeepAnchor);
    editor.setTextCursor(first);
    const QByteArray before = DocumentStream::save(*editor.document());
    actions.action(action)->trigger();
    // Works in both directions: a protected table must stay the same, and a plain one must change,
    // which shows that the action does something when it is allowed to.
    QCOMPARE(DocumentStream::save(*editor.document()) == before, locked);
}

void TestPageEditorEditGuard::printingAPageRangeAndCopies_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<int>("pages");
    QTest::newRow("all pages") << 1 << 3 << 1 << true << 3;
    QTest::newRow("range past the end") << 5 << 9 << 1 << false << 0;
    QTest::newRow("range ends before it starts") << 3 << 2 << 1 << false << 0;
    // The document has three pages, so a range of 2 to 9 prints pages 2 and 3. A range that starts
    // beyond the last page is refused instead of clamped.
    QTest::newRow("tail clamped") << 2 << 9 << 1 << true << 2;
    QTest::newRow("two copies of one page") << 2 << 2 << 2 << true << 2;
}

void TestPageEditorEditGuard::printingAPageRangeAndCopies()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, printed);
    QFETCH(int, pages);
    PageEditor editor;
    FixtureDocument::buildPages(*editor.document(), 3);
    QCOMPARE(editor.pageCount(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCopyCount(copies);
    QCOMPARE(PagePrinter::print(editor, printer, from, to, copies), printed);
    if (printed) {
        // Copies are written out as pages, page 2 twice giving two pages in the file. The
        // printer's own count must be back at 1, or a device that makes copies itself would
        // multiply them again.
        QCOMPARE(printer.copyCount(), 1);
        QCOMPARE(pdfPages(path), pages);
    } else {
        // A refused job may leave no file at all or one without pages; pdfPages() gives -1 or 0
        // for these.
        QVERIFY(!QFile::exists(path) || pdfPages(path) <= 0);
    }
}

void TestPageEditorEditGuard::heldItemFollowsEditsInside()
{
    PageEditor editor;
    editor.insertText(QStringLiteral("姓名："));
    editor.setCurrentTextStyle(1);
    editor.insertTextWithTag(QStringLiteral("张三"), QStringLiteral("guid-1"));
    editor.setCurrentTextStyle(0);
    editor.insertText(QStringLiteral("，男"));
    // The items are "姓名：", "张三" and "，男", so index 1 is the tagged one, starting at position 3. It
    // is held by value through the edits below, which go through separate cursors and do not use
    // the item.
    const DocumentItem name = editor.document()->items(EditorArea::Body).at(1);
    QCOMPARE(name.text(), QStringLiteral("张三"));
    // Typed inside the run with its own format, the run grows; the held item sees it.
    QTextCursor inside(editor.document()->area(EditorArea::Body));
    inside.setPosition(name.position() + 1);
    inside.insertText(QStringLiteral("小"), inside.charFormat());
    QCOMPARE(name.length(), 3);
    QCOMPARE(name.text(), QStringLiteral("张小三"));
    // Shortened from inside, the item never reaches into the next run.
    inside.setPosition(name.position() + 1);
    inside.setPosition(name.position() + 3, QTextCursor::KeepAnchor);
    inside.removeSelectedText();
    QCOMPARE(name.text(), QStringLiteral("张"));
    // setText() is called on a copy because the held item is const; the copy stands for the same
    // run in the document. Its two new characters replace the single one left.
    DocumentItem copy = name;
    copy.setText(QStringLiteral("李四"));
    QCOMPARE(bodyText(editor), QStringLiteral("姓名：李四，男"));
    // Once the run at its start takes another format, the held item no longer stands for it.
    QTextCursor restyle(editor.document()->area(EditorArea::Body));
    restyle.setPosition(copy.position());
    restyle.setPosition(copy.position() + 2, QTextCursor::KeepAnchor);
    editor.document()->applyTextStyle(restyle, 0);
    QVERIFY(!copy.isValid());
    // On an item that is no longer valid the call must do nothing; writing to the old position
    // would overwrite text that now belongs to another run.
    copy.setText(QStringLiteral("王五"));
    QCOMPARE(bodyText(editor), QStringLiteral("姓名：李四，男"));
}

void TestPageEditorEditGuard::hoverForgetsPositionsAfterEdits()
{
    PageEditor editor;
    editor.resize(900, 700);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.insertText(QStringLiteral("姓名："));
    editor.setCurrentTextStyle(1);
    editor.insertTextWithTag(QStringLiteral("张三李四王五赵六"), QStringLiteral("guid-1"));
    editor.setCurrentTextStyle(0);
    // The tagged run covers positions 3 to 11, so position 8 is well inside it. The small offset
    // moves the point from the edge of the character into its body. The window has to be exposed
    // first for the mouse moves to arrive.
    const QPoint over = editor.pointOfPosition(EditorArea::Body, 8) + QPoint(2, 6);
    QTest::mouseMove(editor.viewport(), over);
    QTest::mouseMove(editor.viewport(), over + QPoint(1, 0));
    // The replacement goes straight to the document and leaves a single character, so anything
    // remembered from the hover around position 8 now lies beyond the end.
    QTextCursor all(editor.document()->area(EditorArea::Body));
    all.select(QTextCursor::Document);
    all.insertText(QStringLiteral("短"));
    // Painting reports a bad position just as a warning, so this turns a matching one into a
    // failure. It affects messages from here on and must come before paintPage(). The image is
    // never read and needs no fill.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("out of range")));
    QImage page(900, 1200, QImage::Format_ARGB32);
    QPainter painter(&page);
    editor.paintPage(&painter, 0, false);
}

QTEST_MAIN(TestPageEditorEditGuard)
#include "test_pageeditor_editguard.moc"

/*
 * Checks paragraph justification by measuring laid-out lines before and after
 * CEmr::JustifyParagraph. Each test inserts text, reformats, takes a snapshot with lines(), places
 * the caret, justifies and takes a second snapshot. Widening shows up as a character spacing of 1
 * in the text style, and each widened character moves the end of its line one pixel to the right.
 * The styles come from the conversion handler that init() installs on the editor, so the editor
 * and the CEmr object have to work as a pair.
 */
#include "document/services/cemr.h"

#include "core/datamodule/tdmod.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QtTest>

// Distributed alignment with a fixed-pitch test font: every treated line ends at the right margin,
// exactly its shortfall of characters widened; the document's last line is left alone.
class TestAlignment : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function, so each starts with a new editor and
    // unchanged styles.
    void init();
    void paragraphFollowedByAnother();
    void lastParagraph();
    void twiceLeavesReachedLines();
    void shortLineWidensWholeLineOnly();

private:
    std::unique_ptr<PageEditor> m_editor;
    // Unlike the editor, this object lives as long as the test class and is shared by all the
    // tests.
    CEmr m_emr{TDMod::DocumentContextOf(DMod)};
};

namespace {

// One laid-out line, summed over its pieces: end is the right edge in pixels, widened and
// characters count characters and not pieces, and items holds the item number of each piece.
struct Line {
    double end = 0;
    int widened = 0;
    int characters = 0;
    QList<int> items;
};

// The right margin's position in pixels, cut to a whole number; the shortfall of a line is
// measured against it.
int rightLimit(const PageEditor &editor)
{
    const PageSetup &page = editor.document()->pageSetup();
    return int(PageSetup::mmToPixels(page.widthMm) - PageSetup::mmToPixels(page.rightMm));
}

// The lines of the body as the layout gives them.
QVector<Line> lines(const PageEditor &editor)
{
    const QVector<DocumentItem> items = editor.document()->items(EditorArea::Body);
    const StyleTable &styles = *editor.document()->styles();
    QVector<Line> out;
    for (const PageRenderer::LinePiece &piece : editor.renderer().linePieces(EditorArea::Body)) {
        // A piece that starts a line opens a new entry, and later pieces of that line add to it.
        // The test for an empty list keeps last() valid if the first piece carries no such mark.
        if (piece.startsLine || out.isEmpty())
            out.append(Line());
        Line &line = out.last();
        // Overwritten by each piece, so the right edge of the last piece remains.
        line.end = piece.left + piece.width;
        line.characters += piece.length;
        line.items << piece.itemNo;
        if (styles.textStyle(items.at(piece.itemNo).styleNo()).charSpacing == 1)
            line.widened += piece.length;
    }
    return out;
}

// Word lengths run 3, 4, 5, 6 and start again, so five words make 21 letters and 4 spaces, 25
// characters in all. The uneven lengths let wrapped lines end at different distances from the
// margin.
QString words(int count, QChar letter)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString(3 + i % 4, letter);
    return out.join(QLatin1Char(' '));
}

}

void TestAlignment::init()
{
    m_editor = std::make_unique<PageEditor>();
    TextStyle fixed = m_editor->document()->styles()->textStyle(0);
    fixed.fontName = QStringLiteral("DejaVu Sans Mono");
    fixed.sizePt = 9;
    m_editor->document()->styles()->setTextStyle(0, fixed);
    // Only the justify code swaps a style for its widened counterpart; any other code keeps the
    // style number. The handler reads m_editor when it runs, so it works on the editor of the
    // current test.
    m_editor->setStyleConversionHandler([this](int styleNo, int code) {
        return code == CEmr::JustifyConversion ? CEmr::WidenedStyle(*m_editor->document()->styles(), styleNo) : styleNo;
    });
}

void TestAlignment::paragraphFollowedByAnother()
{
    PageEditor &editor = *m_editor;
    editor.insertText(words(60, 'a') + "\n" + words(5, 'b') + "\n" + words(60, 'c'));
    editor.reformat();
    const QVector<Line> before = lines(editor);
    QVERIFY(before.size() >= 6);
    const int limit = rightLimit(editor);
    editor.setCaret(0, 4);
    m_emr.JustifyParagraph(editor);
    const QVector<Line> after = lines(editor);
    QCOMPARE(after.size(), before.size());
    // The first paragraph's lines and the second paragraph's one line reach the limit.
    int treated = 0;
    // Item numbers come from the first snapshot, where each paragraph is still one item: 0, 1 and
    // 2. Widening part of a line splits items, so the numbers in the second snapshot no longer
    // name paragraphs.
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after[i].widened > 0, before[i].items.first() <= 1);
    for (int i = 0; i < before.size(); ++i) {
        if (after[i].widened == 0)
            continue;
        ++treated;
        // A line with fewer characters than its shortfall is widened whole and no further.
        const int shortfall = int(std::floor(limit - before[i].end));
        QCOMPARE(after[i].widened, qMin(shortfall, before[i].characters));
        if (before[i].characters >= shortfall)
            QVERIFY2(after[i].end <= limit + 0.01 && after[i].end > limit - 1,
                     qPrintable(QStringLiteral("line %1 ends at %2, limit %3").arg(i).arg(after[i].end).arg(limit)));
        else
            QCOMPARE(after[i].end, before[i].end + before[i].characters);
    }
    // Lines of the third paragraph are untouched.
    QCOMPARE(treated, 5);
    QCOMPARE(after.last().widened, 0);
    QCOMPARE(after.last().end, before.last().end);
    // The caret comes back to where it stood, although the text around it has been restyled.
    QCOMPARE(editor.caretItemNo(), 0);
    QCOMPARE(editor.caretOffset(), 4);
}

void TestAlignment::lastParagraph()
{
    PageEditor &editor = *m_editor;
    editor.insertText(words(5, 'x') + "\n" + words(45, 'y'));
    editor.reformat();
    const QVector<Line> before = lines(editor);
    QCOMPARE(before.size(), 4);
    const int limit = rightLimit(editor);
    const int lastItem = editor.document()->items(EditorArea::Body).size() - 1;
    editor.setCaret(lastItem, 2);
    m_emr.JustifyParagraph(editor);
    const QVector<Line> after = lines(editor);
    QCOMPARE(after.size(), 4);
    QCOMPARE(after[0].widened, 0);  // the paragraph before is not this one
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(after[i].widened, int(std::floor(limit - before[i].end)));
        QVERIFY(after[i].end <= limit + 0.01 && after[i].end > limit - 1);
    }
    QCOMPARE(after[3].widened, 0);
    QCOMPARE(after[3].end, before[3].end);
}

void TestAlignment::twiceLeavesReachedLines()
{
    PageEditor &editor = *m_editor;
    // The closing "end" paragraph keeps the long one from being last in the document, so its final
    // line is treated too.
    editor.insertText(words(60, 'a') + "\nend");
    editor.reformat();
    editor.setCaret(0, 0);
    m_emr.JustifyParagraph(editor);
    const QVector<Line> once = lines(editor);
    editor.setCaret(0, 0);
    // A line that reached the margin is less than one pixel short, which rounds down to 0
    // characters, so the second run finds nothing to widen there.
    m_emr.JustifyParagraph(editor);
    const QVector<Line> twice = lines(editor);
    QCOMPARE(twice.size(), once.size());
    for (int i = 0; i < once.size(); ++i) {
        QCOMPARE(twice[i].widened, once[i].widened);
        QCOMPARE(twice[i].end, once[i].end);
    }
}

void TestAlignment::shortLineWidensWholeLineOnly()
{
    PageEditor &editor = *m_editor;
    editor.insertText("ab\ncd\nef");
    editor.reformat();
    const QVector<Line> before = lines(editor);
    QCOMPARE(before.size(), 3);
    editor.setCaret(0, 1);
    m_emr.JustifyParagraph(editor);
    const QVector<Line> after = lines(editor);
    // A line with fewer characters than its shortfall is widened whole, and nothing past it.
    QCOMPARE(after.size(), 3);
    QCOMPARE(after[0].widened, 2);
    QCOMPARE(after[2].widened, 0);
    // The last item still holds its whole text, so the text was neither split nor joined.
    QCOMPARE(editor.document()->items(EditorArea::Body).last().text(), QStringLiteral("ef"));
}

QTEST_MAIN(TestAlignment)
#include "test_alignment.moc"

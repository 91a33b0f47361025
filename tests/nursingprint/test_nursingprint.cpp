/*
 * Drives the print component through its menu actions and public calls, then checks what reaches
 * the screen, a recording paint device or a PDF. Most cases build a new host, fill it with
 * numbered lines, set a page label style and trigger an action. Printed output is read back with
 * the pdftotext and pdfinfo tools, so the printers have to be pointed at files before the print
 * action is triggered. A watcher set up beforehand answers the print dialog and notes what it
 * offered. Painted pages are counted from 0, printed labels and PDF pages from 1.
 */
#include "editor/nursingprint/nursingprinting.h"
#include "tests/nursingprint/nursinghost.h"
#include "tests/pageeditor/textrecorder.h"
#include "tests/support/programfixture.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Page labels in their two styles, the continuation line and the two prints of a nursing record,
// on a bare page editor hosted by a small form.
class TestNursingPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void styleClicks_data();
    void styleClicks();
    void templateStyle_data();
    void templateStyle();
    void recordStyle_data();
    void recordStyle();
    void labelPlacement();
    void withoutStyles_data();
    void withoutStyles();
    void saveFollowsModified();
    void printLabelsEveryPage();
    void printHidesBackColours();
    void printAsksWhenDischarged_data();
    void printAsksWhenDischarged();
    void lineFollowsCaretAndKeys_data();
    void lineFollowsCaretAndKeys();
    void adjustingIsReadOnly_data();
    void adjustingIsReadOnly();
    void veilAboveLine();
    void openingEndsAdjusting();
    void continuationNeedsLine();
    void continuationPrint_data();
    void continuationPrint();

private:
    // Holds the PDFs of the whole run; QTemporaryDir removes the directory when the test object
    // goes.
    QTemporaryDir m_dir;
};

namespace {

// Uses the same number as first and last page to get a single page, and "-" to get it on standard
// output. simplified() turns line ends and runs of blanks into single blanks. If the tool gives no
// output, the result is empty.
QString pdfText(const QString &pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Picks the number out of the "Pages:" line of pdfinfo. Without such a line the result is -1,
// which makes pdfPageTexts return an empty list, so a size check fails instead of a page being
// read.
int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList pdfPageTexts(const QString &pdf)
{
    QStringList texts;
    for (int page = 1; page <= pdfPages(pdf); ++page)
        texts << pdfText(pdf, page);
    return texts;
}

// What the print dialog offered. `shown` stays false if the dialog did not come up, which is how
// tests tell that nothing was asked.
struct Seen {
    bool shown = false;
    bool pages = false;
    int from = 0;
    int to = 0;
};

// Answers the print dialog with all pages (or the preset range) and keeps what it offered; `during`
// runs while the dialog shows, that is while the print's state is set.
std::unique_ptr<QTimer> answerPrint(Seen *seen, bool allPages, std::function<void()> during = {})
{
    // The caller has to hold the returned timer until the print action has been triggered, since a
    // deleted QTimer no longer fires. The lambda copies `allPages` and `during` but keeps `seen`
    // as a pointer, so that struct has to outlive the timer too.
    return whenShown(QStringLiteral("PrintDialog1"), [seen, allPages, during](QWidget *w) {
        auto *dialog = static_cast<QPrintDialog *>(w);
        auto *all = dialog->findChild<QRadioButton *>("printAll");
        auto *range = dialog->findChild<QRadioButton *>("printRange");
        auto *from = dialog->findChild<QSpinBox *>("from");
        auto *to = dialog->findChild<QSpinBox *>("to");
        QVERIFY(all && range && from && to);
        // The offer is read before any button is set: choosing "all" clears the range button, and
        // `pages` would then be false whatever was preset.
        seen->shown = true;
        seen->pages = range->isChecked();
        seen->from = from->value();
        seen->to = to->value();
        if (allPages)
            all->setChecked(true);
        // Runs before accept(), while the component is still in its printing state; after the
        // action returns that state can no longer be observed.
        if (during)
            during();
        dialog->accept();
    });
}

// The texts page `index` (from 0) puts on a device, printed or on screen.
QVector<TextRecorder::Text> pageTexts(PageEditor &editor, int index, bool printing)
{
    const QSizeF size = editor.document()->pageSetup().pageSizePixels();
    // The size in pixels may have a fraction, which int() cuts off; the extra pixel keeps the
    // device at least as large as the page, as 793.7 gives 794.
    TextRecorder recorder(int(size.width()) + 1, int(size.height()) + 1);
    QPainter painter(&recorder);
    editor.paintPage(&painter, index, printing);
    // Painting has to be finished before the recorded texts are read.
    painter.end();
    return recorder.texts();
}

QStringList textsOf(const QVector<TextRecorder::Text> &texts)
{
    QStringList list;
    for (const TextRecorder::Text &t : texts)
        list << t.text;
    return list;
}

// The baseline of the page label: 15 pixels below the top of the bottom margin, in the font of
// text style 0.
int labelBaseline(const PageDocument &doc)
{
    const QFontMetrics metrics(doc.styles()->charFormat(0).font());
    // Height and margin are each cut to whole pixels before they are combined. A height of 1122.5
    // and a margin of 75.6 give 1122 - 75 + 15 = 1062, to which the ascent is added because texts
    // are recorded by baseline.
    return int(doc.pageSetup().pageSizePixels().height()) - int(PageSetup::mmToPixels(doc.pageSetup().bottomMm)) + 15
           + metrics.ascent();
}

// The label as drawn (the device may get it in pieces, one per font), and where it begins.
QString labelOf(const QVector<TextRecorder::Text> &texts, const PageDocument &doc, QPointF *at = nullptr)
{
    QString label;
    for (const TextRecorder::Text &t : texts) {
        // Pieces of the label are recognised only by their rounded baseline, so header, body and
        // footer text at other heights drops out.
        if (qRound(t.position.y()) != labelBaseline(doc))
            continue;
        // Only the first piece sets `at`, as the label is still empty then. Without a label `at`
        // keeps its old value.
        if (label.isEmpty() && at)
            *at = t.position;
        label += t.text;
    }
    return label;
}

// The spacing pdftotext puts between pieces of text is not fixed, so PDF texts are compared with
// all white space taken out: "共 5 页   第 1 页" becomes "共5页第1页".
QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Lets a data row name a menu action by its object name. Another name gives null, and the caller
// triggers the result directly, so rows must keep to the actions in this list.
QAction *action(NursingPrinting &p, const QString &name)
{
    for (QAction *a : {p.N11, p.N12, p.N44, p.N43, p.N42, p.N28})
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Sends a printer's output to a file, so that accepting the dialog leaves a PDF to read.
void toPdf(QPrinter &printer, const QString &file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

}

void TestNursingPrint::initTestCase()
{
    // A skip in initTestCase skips the whole class, including the cases that print nothing.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        QSKIP("poppler-utils missing");
    QVERIFY(m_dir.isValid());
}

// Both actions can be checked at once, and the one switched on last decides the style. Switching
// one off falls back to the other if that is still on, else to 0. Stored 2 with clicks N12, N11,
// N12 goes to 1 with both checked, stays 1 with only N12 checked, and ends at 0.
void TestNursingPrint::styleClicks_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("n11");
    QTest::addColumn<bool>("n12");
    QTest::addColumn<QString>("label");

    QTest::newRow("none, count and page") << 0 << QStringList{"N11"} << 2 << true << false << "共 3 页   第 2 页";
    QTest::newRow("none, page") << 0 << QStringList{"N12"} << 1 << false << true << "第 2 页";
    QTest::newRow("count, then page too") << 2 << QStringList{"N12"} << 1 << true << true << "第 2 页";
    QTest::newRow("both, page off again") << 2 << QStringList{"N12", "N12"} << 2 << true << false
                                          << "共 3 页   第 2 页";
    QTest::newRow("both, count off") << 2 << QStringList{"N12", "N11"} << 1 << false << true << "第 2 页";
    QTest::newRow("page, then count too") << 1 << QStringList{"N11"} << 2 << true << true << "共 3 页   第 2 页";
    QTest::newRow("both, both off") << 2 << QStringList{"N12", "N11", "N12"} << 0 << false << false << "";
    QTest::newRow("count off") << 2 << QStringList{"N11"} << 0 << false << false << "";
    QTest::newRow("page off") << 1 << QStringList{"N12"} << 0 << false << false << "";
    QTest::newRow("show page numbers only repaints") << 1 << QStringList{"N44"} << 1 << false << true << "第 2 页";
}

void TestNursingPrint::styleClicks()
{
    QFETCH(int, stored);
    QFETCH(QStringList, clicks);
    QFETCH(int, style);
    QFETCH(bool, n11);
    QFETCH(bool, n12);
    QFETCH(QString, label);
    NursingHost host;
    host.fillPages(3);
    QCOMPARE(host.editor().pageCount(), 3);
    NursingPrinting &p = host.printing();
    // Page numbers are passed as not shown, so a label on the page comes from the style alone.
    p.ShowRecordStyle(stored, false);
    for (const QString &click : clicks)
        action(p, click)->trigger();
    QCOMPARE(p.PageNumberStyle(), style);
    QCOMPARE(p.PageNumbersOn(), style != 0);
    QCOMPARE(p.N11->isChecked(), n11);
    QCOMPARE(p.N12->isChecked(), n12);
    // Index 1 is the second page, hence "第 2 页" in the expected labels.
    QCOMPARE(labelOf(pageTexts(host.editor(), 1, false), *host.editor().document()), label);
}

// Sorts 1 and 2 check one action and turn the show-page-numbers flag off. Sort 0 and an unknown
// sort both give style 1 with neither action checked and the flag on.
void TestNursingPrint::templateStyle_data()
{
    QTest::addColumn<int>("sort");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("n11");
    QTest::addColumn<bool>("n12");
    QTest::addColumn<bool>("showPageNo");
    QTest::newRow("none") << 0 << 1 << false << false << true;
    QTest::newRow("page") << 1 << 1 << false << true << false;
    QTest::newRow("count and page") << 2 << 2 << true << false << false;
    QTest::newRow("unknown") << 5 << 1 << false << false << true;
}

void TestNursingPrint::templateStyle()
{
    QFETCH(int, sort);
    QFETCH(int, style);
    QFETCH(bool, n11);
    QFETCH(bool, n12);
    QFETCH(bool, showPageNo);
    NursingHost host;
    NursingPrinting &p = host.printing();
    // What the previous record left is no part of the new one.
    p.ShowRecordStyle(sort == 2 ? 1 : 2, false);
    // The style set just before differs from the expected one in each row: sort 2 starts from 1,
    // the others from 2. A call that changed nothing would therefore fail.
    p.ShowTemplateStyle(sort);
    QCOMPARE(p.PageNumberStyle(), style);
    QVERIFY(p.PageNumbersOn());
    QCOMPARE(p.N11->isChecked(), n11);
    QCOMPARE(p.N12->isChecked(), n12);
    QCOMPARE(p.ShowPageNo(), showPageNo);
}

// Unlike a template, a record with 0 or an unknown value gets style 0, so its page numbers are
// off. The show flag is taken over as given, independent of the style.
void TestNursingPrint::recordStyle_data()
{
    QTest::addColumn<int>("gkbz");
    QTest::addColumn<bool>("showPageNo");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("n11");
    QTest::addColumn<bool>("n12");
    QTest::newRow("0") << 0 << true << 0 << false << false;
    QTest::newRow("1") << 1 << false << 1 << false << true;
    QTest::newRow("2") << 2 << true << 2 << true << false;
    QTest::newRow("other") << 3 << false << 0 << false << false;
}

void TestNursingPrint::recordStyle()
{
    QFETCH(int, gkbz);
    QFETCH(bool, showPageNo);
    QFETCH(int, style);
    QFETCH(bool, n11);
    QFETCH(bool, n12);
    NursingHost host;
    NursingPrinting &p = host.printing();
    // Starts from another style and the opposite flag, so that both values have to be replaced by
    // the second call.
    p.ShowRecordStyle(gkbz == 2 ? 1 : 2, !showPageNo);
    p.ShowRecordStyle(gkbz, showPageNo);
    QCOMPARE(p.PageNumberStyle(), style);
    QCOMPARE(p.PageNumbersOn(), style != 0);
    QCOMPARE(p.N11->isChecked(), n11);
    QCOMPARE(p.N12->isChecked(), n12);
    QCOMPARE(p.ShowPageNo(), showPageNo);
}

void TestNursingPrint::labelPlacement()
{
    NursingHost host;
    host.fillPages(5);
    PageEditor &editor = host.editor();
    QCOMPARE(editor.pageCount(), 5);
    TextStyle normal = editor.document()->styles()->textStyle(0);
    // A size set on text style 0 after the text was filled in shows that the label takes its font
    // from the style at painting time; width and baseline both depend on it.
    normal.sizePt = 16;
    editor.document()->styles()->setTextStyle(0, normal);
    host.printing().ShowRecordStyle(2, false);
    const QString label = QStringLiteral("共 5 页   第 3 页");
    const PageDocument &doc = *editor.document();
    QPointF at;
    QCOMPARE(labelOf(pageTexts(editor, 2, false), doc, &at), label);
    const QFontMetrics metrics(doc.styles()->charFormat(0).font());
    // Centred on the full page width, not between the margins, in whole pixels: a width of 794 and
    // a label of 150 give (794 - 150) / 2 = 322.
    const int x = (0 + int(doc.pageSetup().pageSizePixels().width()) - metrics.horizontalAdvance(label)) / 2;
    QCOMPARE(qRound(at.x()), x);
    QCOMPARE(qRound(at.y()), labelBaseline(doc));
}

void TestNursingPrint::withoutStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("showPageNo");
    QTest::addColumn<QString>("label");
    // The style changes nothing in this mode: with the flag on even the count style gives the
    // plain page label, and with it off the page style gives none.
    QTest::newRow("shown, no style") << 0 << true << "第 2 页";
    QTest::newRow("shown, count style") << 2 << true << "第 2 页";
    QTest::newRow("not shown, page style") << 1 << false << "";
}

// The record view and the older nurse station: "是否显示页数" alone decides, on screen and on paper,
// and "打    印" prints the visible editor.
void TestNursingPrint::withoutStyles()
{
    QFETCH(int, style);
    QFETCH(bool, showPageNo);
    QFETCH(QString, label);
    ProgramFixture f("sqlite", "recorddesk", ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    NursingHost host;
    host.fillPages(3);
    NursingPrinting &p = host.printing();
    // Switches to the mode without styles, which also takes the two style actions out of the menu.
    p.SetPageNumberStyles(false);
    QVERIFY(!p.N11->isVisible() && !p.N12->isVisible());
    p.ShowRecordStyle(style, showPageNo);
    QCOMPARE(labelOf(pageTexts(host.editor(), 1, false), *host.editor().document()), label);
    QCOMPARE(labelOf(pageTexts(host.editor(), 1, true), *host.editor().document()), label);
    const QString pdf = m_dir.filePath(QStringLiteral("view-%1.pdf").arg(QTest::currentDataTag()));
    toPdf(p.Printer(), pdf);
    // The second printer gets a file of its own, so output sent to it by mistake could not pass
    // for the PDF read below.
    toPdf(p.CopyPrinter(), m_dir.filePath(QStringLiteral("unused.pdf")));
    Seen seen;
    auto answer = answerPrint(&seen, true);
    p.N28->trigger();
    QVERIFY(seen.shown);
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), 3);
    QCOMPARE(withoutBlanks(pages.at(1)).endsWith(QStringLiteral("第2页")), showPageNo);
    // Matters for the row with the count style, whose total must not reach the paper either.
    QVERIFY(!withoutBlanks(pages.at(1)).contains(QStringLiteral("共")));
    // The print copy still has one page against the editor's three, which shows that the document
    // was not loaded into it.
    QCOMPARE(p.PrintCopy().pageCount(), 1);
}

void TestNursingPrint::saveFollowsModified()
{
    NursingHost host;
    host.fillPages(1);
    // Painted for its side effect, so the texts are dropped: the component passes the modified
    // state to the host's callback while a page is drawn. Each check below needs a fresh painting
    // after the state has changed.
    pageTexts(host.editor(), 0, false);
    // saveEnabled starts out false, so only the count proves that the callback ran at all.
    QVERIFY(host.saveEnablings > 0);
    QVERIFY(!host.saveEnabled);
    host.editor().insertText(QStringLiteral("x"));
    pageTexts(host.editor(), 0, false);
    QVERIFY(host.saveEnabled);
    host.editor().setModified(false);
    pageTexts(host.editor(), 0, false);
    QVERIFY(!host.saveEnabled);
}

void TestNursingPrint::printLabelsEveryPage()
{
    ProgramFixture f("sqlite", "warddesk", ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    NursingHost host;
    host.fillPages(5);
    host.printing().ShowRecordStyle(2, false);
    const QString pdf = m_dir.filePath(QStringLiteral("labels.pdf"));
    // With styles in use the print goes through the copy and its own printer, not through
    // Printer() as in withoutStyles.
    toPdf(host.printing().CopyPrinter(), pdf);
    Seen seen;
    auto answer = answerPrint(&seen, true);
    host.printing().N28->trigger();
    QVERIFY(seen.shown);
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), 5);
    for (int page = 1; page <= 5; ++page) {
        const QString label = QStringLiteral("共5页第%1页").arg(page);
        QVERIFY2(withoutBlanks(pages.at(page - 1)).endsWith(label), qPrintable(pages.at(page - 1)));
        // The body text is checked too, so that a page with the right label but the wrong content
        // fails.
        QVERIFY(pages.at(page - 1).contains(QStringLiteral("P%1L1").arg(page)));
    }
    QCOMPARE(f.messages().count(), 0);
}

void TestNursingPrint::printHidesBackColours()
{
    ProgramFixture f("sqlite", "warddesk", ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    NursingHost host;
    host.fillPages(2);
    StyleTable &styles = *host.editor().document()->styles();
    TextStyle keyword = styles.textStyle(0);
    keyword.backColor = QColor(200, 230, 255);
    keyword.hoverBackColor = QColor(255, 230, 200);
    styles.setTextStyle(0, keyword);
    PageSetup landscape = host.editor().document()->pageSetup();
    // Landscape differs from the usual portrait layout, so the printer's page is wider than high
    // only if the orientation was carried over from the document.
    landscape.setOrientation(PageSetup::Orientation::Landscape);
    QVERIFY(host.editor().document()->setPageSetup(landscape));
    host.editor().reformat();
    const QString pdf = m_dir.filePath(QStringLiteral("copy.pdf"));
    toPdf(host.printing().CopyPrinter(), pdf);
    Seen seen;
    // Starts as a valid colour: if the dialog callback did not run, the isValid() check below
    // would fail rather than pass unnoticed.
    QColor copyBack = Qt::red;
    // The colour is read from the copy while the dialog shows, after the copy has been prepared
    // for printing.
    auto answer = answerPrint(&seen, true, [&] {
        copyBack = host.printing().PrintCopy().document()->styles()->textStyle(0).backColor;
    });
    host.printing().N28->trigger();
    QVERIFY(seen.shown);
    QVERIFY(!copyBack.isValid());
    // Clearing the colours must touch the copy's styles only, not those of the record on screen.
    QCOMPARE(styles.textStyle(0).backColor, QColor(200, 230, 255));
    QVERIFY(host.printing().PrintCopy().isHidden());
    QCOMPARE(host.printing().CopyPrinter().pageLayout().fullRectPoints().width() >
                 host.printing().CopyPrinter().pageLayout().fullRectPoints().height(),
             true);
    QCOMPARE(pdfPages(pdf), host.editor().pageCount());
}

void TestNursingPrint::printAsksWhenDischarged_data()
{
    QTest::addColumn<bool>("discharged");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("printed");
    // The prepared answer is No on purpose: if the question were asked for a patient still in
    // hospital, the print would stop and the row would fail.
    QTest::newRow("in hospital") << false << int(MessageButton::No) << true;
    QTest::newRow("discharged, yes") << true << int(MessageButton::Yes) << true;
    QTest::newRow("discharged, no") << true << int(MessageButton::No) << false;
}

void TestNursingPrint::printAsksWhenDischarged()
{
    QFETCH(bool, discharged);
    QFETCH(int, answer);
    QFETCH(bool, printed);
    ProgramFixture f("sqlite", "warddesk", ProgramFixture::NoSkin, MessageButton(answer));
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    NursingHost host;
    host.fillPages(1);
    host.printing().setDischargeTest([discharged] { return discharged; });
    toPdf(host.printing().CopyPrinter(), m_dir.filePath(QStringLiteral("discharged.pdf")));
    Seen seen;
    auto watch = answerPrint(&seen, true);
    host.printing().N28->trigger();
    // The dialog appears only after the question is passed, so its showing stands for the print
    // going ahead.
    QCOMPARE(seen.shown, printed);
    QCOMPARE(f.messages().texts(),
             discharged ? QStringList{QStringLiteral("病人已归档，是否打印?")} : QStringList());
    if (discharged)
        QCOMPARE(f.messages().captions(), QStringList{QStringLiteral("提示：")});
}

void TestNursingPrint::lineFollowsCaretAndKeys_data()
{
    QTest::addColumn<QString>("from");  // "caret", "top" (the line moved up as far as it goes), "bottom"
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<double>("moved");  // from the caret's position; at the top and bottom: none
    // One press moves the line by 1, with Left acting as Up and Right as Down; three times Up
    // gives -3.0.
    QTest::newRow("up") << "caret" << int(Qt::Key_Up) << 3 << -3.0;
    QTest::newRow("left") << "caret" << int(Qt::Key_Left) << 2 << -2.0;
    QTest::newRow("down") << "caret" << int(Qt::Key_Down) << 4 << 4.0;
    QTest::newRow("right") << "caret" << int(Qt::Key_Right) << 1 << 1.0;
    QTest::newRow("other keys leave it") << "caret" << int(Qt::Key_A) << 2 << 0.0;
    QTest::newRow("never above the page top") << "top" << int(Qt::Key_Up) << 3 << 0.0;
    QTest::newRow("never below the document height") << "bottom" << int(Qt::Key_Right) << 3 << 0.0;
}

void TestNursingPrint::lineFollowsCaretAndKeys()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(double, moved);
    NursingHost host;
    host.fillPages(3);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    PageEditor &editor = host.editor();
    NursingPrinting &p = host.printing();
    // Adjusting has to be on before the caret is placed, because the line follows the caret only
    // in that state.
    p.N43->trigger();
    QVERIFY(p.IsAdjusting());
    host.caretAt(2, 5);
    const double caret = editor.caretPageY();
    QVERIFY(caret > 0);
    QCOMPARE(p.LinePosition(), caret);
    const double height = editor.documentHeight();
    double start = caret;
    if (from == QLatin1String("top")) {
        // One press more than the whole units of the distance reaches the limit and pushes against
        // it: from 340.5, 341 presses would end at -0.5, so exactly 0.0 shows the line being held.
        for (int i = 0; i < int(caret) + 1; ++i)
            QTest::keyClick(&editor, Qt::Key_Up);
        QCOMPARE(p.LinePosition(), 0.0);
        start = 0;
    } else if (from == QLatin1String("bottom")) {
        // The same towards the other end, where the document height is the limit.
        for (int i = 0; i < int(height - caret) + 1; ++i)
            QTest::keyClick(&editor, Qt::Key_Down);
        QCOMPARE(p.LinePosition(), height);
        start = height;
    }
    const QString before = editor.document()->area(EditorArea::Body)->toPlainText();
    // Together with the text, the caret's item shows whether a key got through to the editor.
    const int itemBefore = editor.caretItemNo();
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(&editor, Qt::Key(key));
    QCOMPARE(p.LinePosition(), start + moved);
    // The keys went to the line, not to the text or the caret.
    QCOMPARE(editor.document()->area(EditorArea::Body)->toPlainText(), before);
    QCOMPARE(editor.caretItemNo(), itemBefore);
    QVERIFY(!editor.isModified());
}

void TestNursingPrint::adjustingIsReadOnly_data()
{
    QTest::addColumn<bool>("editable");
    QTest::newRow("editable record") << true;
    QTest::newRow("read-only record") << false;
}

void TestNursingPrint::adjustingIsReadOnly()
{
    QFETCH(bool, editable);
    NursingHost host;
    host.fillPages(2);
    host.editable = editable;
    // The editor's state and the host's flag are set alike, as the component's restorer later sets
    // the state from the flag.
    host.editor().setReadOnly(!editable);
    NursingPrinting &p = host.printing();
    QCOMPARE(p.N43->text(), QStringLiteral("调整续打线"));
    p.N43->trigger();
    QVERIFY(p.IsAdjusting());
    QVERIFY(host.editor().isReadOnly());
    QCOMPARE(p.N43->text(), QStringLiteral("返回编辑"));
    p.N43->trigger();
    QVERIFY(!p.IsAdjusting());
    // One full turn into adjusting and back calls the restorer once. It has to bring back the
    // record's own state, so a read-only record must not become editable here.
    QCOMPARE(host.restores, 1);
    QCOMPARE(host.editor().isReadOnly(), !editable);
    QCOMPARE(p.N43->text(), QStringLiteral("调整续打线"));
}

void TestNursingPrint::veilAboveLine()
{
    NursingHost host;
    host.fillPages(3);
    PageEditor &editor = host.editor();
    NursingPrinting &p = host.printing();
    p.N43->trigger();
    host.caretAt(2, 3);
    // The pixel row where the line is looked for. The samples are taken 6 pixels above and below
    // it, clear of the line itself.
    const int y = int(p.LinePosition() + 1);
    const QSizeF size = editor.document()->pageSetup().pageSizePixels();
    auto page = [&](int index, bool printing) {
        QImage image(size.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        editor.paintPage(&painter, index, printing);
        return image;
    };
    // A point of the right margin, clear of any text: veiled above the line, white below it.
    const int x = int(size.width()) - 20;
    const QImage shown = page(1, false);
    // White has a lightness of 255, so a value below 240 means something was painted over the
    // paper.
    QVERIFY(QColor(shown.pixel(x, y - 6)).lightness() < 240);
    QCOMPARE(QColor(shown.pixel(x, y + 6)), QColor(Qt::white));
    // Equal colour near the top edge and just above the line shows that the veil covers the page
    // evenly from its top.
    QCOMPARE(QColor(shown.pixel(x, 5)), QColor(shown.pixel(x, y - 6)));
    bool red = false;
    // Looks at 8 pixels side by side, from x - 4 to x + 3, and needs only one clearly red one.
    for (int dx = 0; dx < 8 && !red; ++dx) {
        const QColor c = shown.pixel(x + dx - 4, y);
        red = c.red() > 200 && c.green() < 120 && c.blue() < 120;
    }
    QVERIFY(red);
    // Other pages and paper show no veil.
    QCOMPARE(QColor(page(0, false).pixel(x, y - 6)), QColor(Qt::white));
    QCOMPARE(QColor(page(1, true).pixel(x, y - 6)), QColor(Qt::white));
    // Ending the adjusting must take the veil off the very page that had it.
    p.N43->trigger();
    QCOMPARE(QColor(page(1, false).pixel(x, y - 6)), QColor(Qt::white));
}

void TestNursingPrint::openingEndsAdjusting()
{
    NursingHost host;
    host.fillPages(2);
    NursingPrinting &p = host.printing();
    p.N43->trigger();
    host.caretAt(2, 4);
    const double line = p.LinePosition();
    QVERIFY(line > 0);
    // Opening a record ends adjusting either way. The argument decides about the line: false keeps
    // its position, true sets it back to 0.
    p.RecordOpened(false);
    QVERIFY(!p.IsAdjusting());
    QCOMPARE(p.N43->text(), QStringLiteral("调整续打线"));
    QCOMPARE(p.LinePosition(), line);
    QVERIFY(!host.editor().isReadOnly());
    // Adjusting is switched on again so that the second opening has something to end.
    p.N43->trigger();
    p.RecordOpened(true);
    QVERIFY(!p.IsAdjusting());
    QCOMPARE(p.LinePosition(), 0.0);
    // Out of adjusting the caret no longer moves the line.
    host.caretAt(1, 6);
    QCOMPARE(p.LinePosition(), 0.0);
}

void TestNursingPrint::continuationNeedsLine()
{
    ProgramFixture f("sqlite", "warddesk", ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    NursingHost host;
    host.fillPages(2);
    // A line set for the record before is gone once a record opens.
    host.printing().N43->trigger();
    host.caretAt(2, 3);
    host.printing().RecordOpened(false);
    toPdf(host.printing().Printer(), m_dir.filePath(QStringLiteral("noline.pdf")));
    Seen seen;
    // No dialog is expected, but the watcher is there all the same: one that did appear would be
    // answered and noted in `seen` instead of waiting for a user.
    auto watch = answerPrint(&seen, false);
    // Opening with false keeps the line's position, as openingEndsAdjusting shows, so a position
    // left over is not enough to print from; without adjusting only the message comes.
    host.printing().N42->trigger();
    QVERIFY(!seen.shown);
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("请调整续打线！")});
    QCOMPARE(f.messages().captions(), QStringList{QStringLiteral("提示：")});
    QVERIFY(!host.printing().IsContinuationPrinting());
}

void TestNursingPrint::continuationPrint_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("showPageNo");
    QTest::addColumn<QString>("label4");
    // A continuation print labels pages by the show flag alone. The count style still gives "第 4
    // 页" without a total, and the page style gives nothing when the flag is off.
    QTest::newRow("no style, show page numbers") << 0 << true << "第 4 页";
    QTest::newRow("count style, show page numbers") << 2 << true << "第 4 页";
    QTest::newRow("page style, no page numbers") << 1 << false << "";
}

void TestNursingPrint::continuationPrint()
{
    QFETCH(int, style);
    QFETCH(bool, showPageNo);
    QFETCH(QString, label4);
    ProgramFixture f("sqlite", "warddesk", ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    NursingHost host;
    host.fillPages(6);
    PageEditor &editor = host.editor();
    QCOMPARE(editor.pageCount(), 6);
    NursingPrinting &p = host.printing();
    p.ShowRecordStyle(style, showPageNo);
    p.N43->trigger();
    host.caretAt(4, 5);
    QCOMPARE(editor.currentPage(), 4);
    const double line = p.LinePosition();
    QCOMPARE(line, editor.caretPageY());

    const QString pdf = m_dir.filePath(QStringLiteral("continued-%1.pdf").arg(QTest::currentDataTag()));
    toPdf(p.Printer(), pdf);
    Seen seen;
    QVector<TextRecorder::Text> printed4;
    bool printingWhileAsked = false;
    // The range is left as preset. The page is recorded inside the callback because the part above
    // the line is held back only while this print is under way.
    auto watch = answerPrint(&seen, false, [&] {
        printingWhileAsked = p.IsContinuationPrinting();
        // Index 3 is page 4, the page with the line.
        printed4 = pageTexts(editor, 3, true);
    });
    p.N42->trigger();
    QVERIFY(seen.shown);
    QVERIFY(seen.pages);
    // The preset range runs from the caret's page to the last one.
    QCOMPARE(seen.from, 4);
    QCOMPARE(seen.to, 6);
    QVERIFY(printingWhileAsked);
    QVERIFY(!p.IsContinuationPrinting());

    // Page 4 as printed: nothing above the line, nothing in the margin strips but the label.
    const PageDocument &doc = *editor.document();
    QStringList below;
    for (const TextRecorder::Text &t : printed4) {
        // The label sits in the bottom margin and is compared separately; a footer text at another
        // height would still end up in `below` and fail.
        if (qRound(t.position.y()) == labelBaseline(doc))
            continue;
        QVERIFY2(t.position.y() > line, qPrintable(t.text));
        below << t.text;
    }
    QCOMPARE(below, (QStringList{"P4L5", "P4L6", "P4L7", "P4L8"}));
    QCOMPARE(labelOf(printed4, doc), label4);

    const QStringList pages = pdfPageTexts(pdf);
    // Three PDF pages stand for document pages 4 to 6, so document page n is found at index n - 4.
    QCOMPARE(pages.size(), 3);
    const QString tail = showPageNo ? QStringLiteral("第%1页") : QString();
    // The first page has neither header nor footer text, since its paper already carries them from
    // the earlier print; the label is still expected if page numbers are shown.
    QCOMPARE(withoutBlanks(pages.at(0)), QStringLiteral("P4L5P4L6P4L7P4L8") + tail.arg(4));
    // The pages after the line's page are printed whole, with header, all eight lines and footer.
    for (int page = 5; page <= 6; ++page) {
        QString expected = QStringLiteral("HEADERTEXT");
        for (int l = 1; l <= 8; ++l)
            expected += QStringLiteral("P%1L%2").arg(page).arg(l);
        expected += QStringLiteral("FOOTERTEXT") + tail.arg(page);
        QCOMPARE(withoutBlanks(pages.at(page - 4)), expected);
    }

    // The print ended adjusting; the menu and the read-only state wait for "返回编辑".
    QVERIFY(!p.IsAdjusting());
    QCOMPARE(p.N43->text(), QStringLiteral("返回编辑"));
    QVERIFY(editor.isReadOnly());
    // This second trigger only returns to editing: it restores the caption and the read-only state
    // and does not start adjusting again.
    p.N43->trigger();
    QCOMPARE(p.N43->text(), QStringLiteral("调整续打线"));
    QVERIFY(!editor.isReadOnly());
    // The screen shows the page whole again.
    QVERIFY(textsOf(pageTexts(editor, 3, false)).contains(QStringLiteral("P4L1")));
}

// Supplies main() for the test. The moc output is included after it because the Q_OBJECT class is
// declared in a source file, not a header.
QTEST_MAIN(TestNursingPrint)
#include "test_nursingprint.moc"

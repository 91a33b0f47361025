/*
 * Drives CEmr's Print and PrintFrom on a five-page document, writes PDFs to a temporary directory
 * and reads them back with the poppler command-line tools. fivePages builds the document,
 * answerDialog arms a handler that notes in a Seen how the dialog opened and then fills it in from
 * a Choice, and pdfPageTexts gives one string per printed page to compare. The handler has to be
 * armed before the print call, because the dialog opens and closes inside that call. The colour
 * test reads no PDF: it samples the text style from the pagePaint signal while printing.
 */
#include "document/services/cemr.h"
#include "core/datamodule/tdmod.h"
#include "tests/support/programfixture.h"

#include "core/profile/programprofile.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Printing a five-page document to PDF through the print dialog: every range choice, copies,
// continued printing, and the back colours each program hides while printing.
class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void print_data();
    void print();
    void printFrom();
    void rangeChoiceKept();
    void backColoursWhilePrinting_data();
    void backColoursWhilePrinting();

private:
    // Shared by the whole class and removed with it. Different tests and data rows write different
    // file names, so a comparison can't read another test's output.
    QTemporaryDir m_dir;
};

namespace {

// Five pages, each saying which it is.
void fivePages(PageEditor &editor)
{
    // Four breaks make five pages; the last page gets none, since print() counts on exactly five.
    for (int page = 1; page <= 5; ++page) {
        editor.insertText(QStringLiteral("PAGE%1").arg(page));
        if (page < 5)
            editor.insertPageBreak();
    }
    editor.reformat();
}

QString pdfText(const QString &pdf, int page)
{
    // The same number for -f and -l limits the output to one page, and "-" sends it to stdout.
    // simplified() drops the line ends and the form feed that pdftotext adds, so a page compares
    // equal to plain "PAGE4".
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

int pdfPages(const QString &pdf)
{
    // Takes the number from pdfinfo's "Pages:" line. Without such a line, as for a file that was
    // never written, the result is -1, which no expected page count equals.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The whole text of each printed page.
QStringList pdfPageTexts(const QString &pdf)
{
    QStringList texts;
    // Pages count from 1, as pdftotext does. With a count of -1 the loop never runs and the list
    // stays empty, so the caller's comparison fails on it.
    for (int page = 1; page <= pdfPages(pdf); ++page)
        texts << pdfText(pdf, page);
    return texts;
}

// from and to are used just for "pages"; with the other ranges the dialog keeps the values it
// opened with.
struct Choice {
    QString range;  // "all", "selection", "pages"
    int from = 0;
    int to = 0;
    int copies = 1;
};

// The dialog's state as it opened, before the handler changes anything. shown tells a dialog that
// never appeared from one that happened to match these defaults.
struct Seen {
    QString range;
    int from = 0;
    int to = 0;
    int minPage = 0;
    int maxPage = 0;
    bool copiesEnabled = true;
    bool shown = false;
};

// The caller must keep the returned timer in a local until the print call is over, because
// destroying it ends the watch for the dialog. choice is captured by value since callers pass a
// temporary; seen is a bare pointer and must outlive the dialog.
std::unique_ptr<QTimer> answerDialog(const Choice &choice, Seen *seen)
{
    return whenShown(QStringLiteral("PrintDialog1"), [choice, seen](QWidget *w) {
        auto *dialog = static_cast<QPrintDialog *>(w);
        auto *all = dialog->findChild<QRadioButton *>("printAll");
        auto *selection = dialog->findChild<QRadioButton *>("printSelection");
        auto *pages = dialog->findChild<QRadioButton *>("printRange");
        auto *from = dialog->findChild<QSpinBox *>("from");
        auto *to = dialog->findChild<QSpinBox *>("to");
        auto *copies = dialog->findChild<QSpinBox *>("copies");
        QVERIFY(all && selection && pages && from && to && copies);
        seen->shown = true;
        // Reading comes before setting, or Seen would hold the test's own choice. "all" is what is
        // left when neither of the other two buttons is checked.
        seen->range = pages->isChecked() ? "pages" : selection->isChecked() ? "selection" : "all";
        seen->from = from->value();
        seen->to = to->value();
        seen->minPage = from->minimum();
        seen->maxPage = to->maximum();
        seen->copiesEnabled = copies->isEnabled();
        (choice.range == "all" ? all : choice.range == "selection" ? selection : pages)->setChecked(true);
        if (choice.range == "pages") {
            from->setValue(choice.from);
            to->setValue(choice.to);
        }
        // setValue works on a disabled spin box too, which lets printFrom() ask for two copies
        // where the user could not.
        copies->setValue(choice.copies);
        dialog->accept();
    });
}

}

void TestPrinting::initTestCase()
{
    // QSKIP in initTestCase skips the whole class, so no test runs without both tools.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        QSKIP("poppler-utils missing");
    QVERIFY(m_dir.isValid());
}

void TestPrinting::print_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("all") << "all" << 0 << 0 << 1 << QStringList{"PAGE1", "PAGE2", "PAGE3", "PAGE4", "PAGE5"};
    // Copies repeat the whole run, 1 to 5 and again 1 to 5, not each page twice in a row.
    QTest::newRow("all twice") << "all" << 0 << 0 << 2
                               << QStringList{"PAGE1", "PAGE2", "PAGE3", "PAGE4", "PAGE5",
                                              "PAGE1", "PAGE2", "PAGE3", "PAGE4", "PAGE5"};
    // "selection" means the page with the caret. print() puts it on page 4, so three copies give
    // PAGE4 three times.
    QTest::newRow("selection x 3") << "selection" << 0 << 0 << 3 << QStringList{"PAGE4", "PAGE4", "PAGE4"};
    QTest::newRow("selection x 1") << "selection" << 0 << 0 << 1 << QStringList{"PAGE4"};
    QTest::newRow("range 2 to 3") << "pages" << 2 << 3 << 1 << QStringList{"PAGE2", "PAGE3"};
}

void TestPrinting::print()
{
    QFETCH(QString, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(QStringList, printed);
    ProgramFixture f("sqlite", "warddesk", ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    PageEditor editor;
    editor.resize(800, 600);
    fivePages(editor);
    QCOMPARE(editor.pageCount(), 5);
    const QVector<DocumentItem> items = editor.document()->items(EditorArea::Body);
    // Looks the item up by its text, so the test doesn't depend on how many items the page breaks
    // take up.
    for (int no = 0; no < items.size(); ++no)
        if (items[no].text() == QLatin1String("PAGE4"))
            editor.setCaret(no, 1);
    QCOMPARE(editor.currentPage(), 4);

    // The row tag keeps the files apart. Tags such as "range 2 to 3" contain spaces, which is fine
    // because QProcess hands the path over as one argument.
    const QString pdf = m_dir.filePath(QStringLiteral("print-%1.pdf").arg(QTest::currentDataTag()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    Seen seen;
    auto answer = answerDialog({range, from, to, copies}, &seen);
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.Print(editor, printer, true);
    QVERIFY(seen.shown);
    // These hold for every row: the handler noted them before it applied the row's range, so even
    // "range 2 to 3" opens at 1 to 5.
    QCOMPARE(seen.from, 1);
    QCOMPARE(seen.to, 5);
    QCOMPARE(seen.minPage, 1);
    QCOMPARE(seen.maxPage, 5);
    QVERIFY(seen.copiesEnabled);
    QCOMPARE(pdfPageTexts(pdf), printed);
    QCOMPARE(f.messages().count(), 0);
}

void TestPrinting::printFrom()
{
    ProgramFixture f("sqlite", "warddesk", ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    PageEditor editor;
    fivePages(editor);
    const QString pdf = m_dir.filePath(QStringLiteral("from.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    Seen seen;
    // The dialog's range is taken as it opens; two copies asked for still print one.
    auto answer = answerDialog({"pages", 3, 5, 2}, &seen);
    CEmr emr(TDMod::DocumentContextOf(DMod));
    // Starting at page 3 presets the range to 3 to 5 but leaves the lower limit at 1, so earlier
    // pages can still be picked.
    emr.PrintFrom(editor, printer, true, 3);
    QVERIFY(seen.shown);
    QCOMPARE(seen.range, QStringLiteral("pages"));
    QCOMPARE(seen.from, 3);
    QCOMPARE(seen.to, 5);
    QCOMPARE(seen.minPage, 1);
    QVERIFY(!seen.copiesEnabled);
    QCOMPARE(pdfPageTexts(pdf), (QStringList{"PAGE3", "PAGE4", "PAGE5"}));

    // Without the dialog everything prints once.
    const QString all = m_dir.filePath(QStringLiteral("from-all.pdf"));
    printer.setOutputFileName(all);
    // The same printer has just run with pages 3 to 5 chosen. Five pages here show that neither
    // that choice nor the argument 3 narrows a run without the dialog.
    emr.PrintFrom(editor, printer, false, 3);
    QCOMPARE(pdfPages(all), 5);
}

void TestPrinting::rangeChoiceKept()
{
    ProgramFixture f("sqlite", "recorddesk", ProgramFixture::NoSkin, MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    PageEditor editor;
    fivePages(editor);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("kept.pdf")));
    CEmr emr(TDMod::DocumentContextOf(DMod));
    Seen seen;
    {
        // The block destroys this timer before the next one is armed, so each dialog is answered
        // by its own handler.
        auto answer = answerDialog({"pages", 4, 5, 1}, &seen);
        emr.PrintFrom(editor, printer, true, 4);
    }
    // Another printer: the choice is the data module's, not the printer's.
    QPrinter other(QPrinter::HighResolution);
    other.setOutputFormat(QPrinter::PdfFormat);
    other.setOutputFileName(m_dir.filePath(QStringLiteral("kept2.pdf")));
    Seen next;
    {
        auto answer = answerDialog({"all", 0, 0, 1}, &next);
        emr.Print(editor, other, true);
    }
    // Each dialog opens with the choice made in the one before: the first chose "pages", so the
    // second opens on it and picks "all", which the third then shows.
    QCOMPARE(next.range, QStringLiteral("pages"));
    Seen third;
    {
        auto answer = answerDialog({"all", 0, 0, 1}, &third);
        emr.Print(editor, other, true);
    }
    QCOMPARE(third.range, QStringLiteral("all"));
}

void TestPrinting::backColoursWhilePrinting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("admindesk") << "admindesk" << true;
    QTest::newRow("recorddesk") << "recorddesk" << true;
    QTest::newRow("nursedesk") << "nursedesk" << true;
    QTest::newRow("warddesk") << "warddesk" << false;
    QTest::newRow("doctordesk") << "doctordesk" << false;
}

void TestPrinting::backColoursWhilePrinting()
{
    QFETCH(QString, program);
    QFETCH(bool, hidden);
    // No ProgramFixture here; the profile alone is switched, and it has to be in place before
    // printing.
    ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
    PageEditor editor;
    editor.setCurrentTextStyle(1);
    editor.insertText(QStringLiteral("KEY"));
    const QColor keyBack = editor.document()->styles()->textStyle(1).backColor;
    // The starting colour must be valid, because an invalid one is how the test recognises a
    // hidden colour.
    QVERIFY(keyBack.isValid());
    QColor whilePrinting;
    // Samples the style before a page is painted, and for printing only, so painting on screen
    // can't overwrite the value.
    connect(&editor, &PageEditor::pagePaint, this, [&](QPainter *, int, const QRectF &, bool before, bool printing) {
        if (before && printing)
            whilePrinting = editor.document()->styles()->textStyle(1).backColor;
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("colours-%1.pdf").arg(program)));
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.Print(editor, printer, false);
    QCOMPARE(whilePrinting.isValid(), !hidden);
    // Hiding is temporary: after printing the style has its old colour again and no saved colours
    // are left over.
    QCOMPARE(editor.document()->styles()->textStyle(1).backColor, keyBack);
    QVERIFY(emr.SavedColours().isEmpty());

    // The page keeps its colours while the print dialog is open.
    QColor whileAsking;
    // Reset, or the rows that keep their colours would pass on the value from the first run.
    whilePrinting = QColor();
    auto answer = whenShown(QStringLiteral("PrintDialog1"), [&](QWidget *dialog) {
        whileAsking = editor.document()->styles()->textStyle(1).backColor;
        static_cast<QDialog *>(dialog)->accept();
    });
    emr.Print(editor, printer, true);
    QCOMPARE(whileAsking, keyBack);
    QCOMPARE(whilePrinting.isValid(), !hidden);
    QCOMPARE(editor.document()->styles()->textStyle(1).backColor, keyBack);
}

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"

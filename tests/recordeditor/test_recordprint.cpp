/*
 * Tests printing, preview and print history of records by running real print jobs into a PDF and
 * reading the pages back as text. PdfPrints stands in for the user at the print dialog and calls
 * the tools pdfinfo and pdftotext, which have to be installed. Each test fills a RecordWorld,
 * opens records in a Tfm_Edit, triggers menu actions and then looks at the PDF, the page's state
 * and the rows of EMR_PrintHistory. The preview is judged by counting coloured pixels, and the
 * history form is tested on rows inserted directly.
 */
#include "editor/record/Frm_Edit.h"
#include "editor/record/Frm_EditSub.h"
#include "editor/record/Frm_PrintHistory.h"
#include "editor/record/recordprintdialog.h"

#include "tests/recordeditor/answers.h"
#include "tests/recordeditor/recordfixture.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/model/textstyle.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>
#include <QTabWidget>
#include <QtTest>

class TestRecordPrint : public QObject {
    Q_OBJECT
private slots:
    void printRights_data();
    void printRights();
    void pageNumbers_data();
    void pageNumbers();
    void continuedPrint_data() { TestDatabase::addBackendRows(); }
    void continuedPrint();
    void continuedFromOtherPage_data() { TestDatabase::addBackendRows(); }
    void continuedFromOtherPage();
    void continuedNeedsLine_data() { TestDatabase::addBackendRows(); }
    void continuedNeedsLine();
    void previewAsPrinted_data() { TestDatabase::addBackendRows(); }
    void previewAsPrinted();
    void history_data() { TestDatabase::addBackendRows(); }
    void history();
    void historyQuery_data() { TestDatabase::addBackendRows(); }
    void historyQuery();
};

namespace {

const QString kWorkstation = QStringLiteral("医生工作站");

// Every print dialog is answered as given, into a PDF file.
class PdfPrints {
public:
    // A from or to of 0 takes over what the dialog offers: the proposed first page and the last
    // page. The arguments 2 and 2 therefore print page 2 alone.
    PdfPrints(bool accept = true, RecordPrintDialog::Range range = RecordPrintDialog::Range::AllPages, int from = 0,
              int to = 0)
    {
        m_file = m_dir.filePath(QStringLiteral("print.pdf"));
        const QString file = m_file;
        // The responder gets copies of the file name and of this pointer, not the object itself.
        // The pointer leads into the object, so the responder may not outlive it.
        int *asked = &m_asked;
        // The responder is set for the class, not for one dialog, so a second PdfPrints replaces
        // the first one's answers.
        RecordPrintDialog::setResponder([=](QPrinter &printer, int, int maxPage, int proposedFrom, int) {
            ++*asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            RecordPrintDialog::Choice choice;
            choice.accepted = accept;
            choice.range = range;
            choice.from = from > 0 ? from : proposedFrom;
            choice.to = to > 0 ? to : maxPage;
            return choice;
        });
    }
    // Takes the responder away before the counter it points to is gone. This also clears a
    // responder set by a later object, so the lifetimes of two PdfPrints should not overlap.
    ~PdfPrints() { RecordPrintDialog::setResponder({}); }
    int asked() const { return m_asked; }
    int pages() const
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {m_file});
        info.waitForFinished();
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // The count is what follows the six characters of "Pages:" up to the line end, so "Pages:
        // 3" gives 3. Without that line, as when no PDF was written, the result is 0.
        const int at = out.indexOf(QStringLiteral("Pages:"));
        return at < 0 ? 0 : out.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    }
    // The page's text with runs of blanks made one.
    QString page(int no) const
    {
        QProcess text;
        // The same number as first and last page limits the output to one page, and "-" sends it
        // to standard output instead of a file.
        text.start(QStringLiteral("pdftotext"), {"-f", QString::number(no), "-l", QString::number(no), m_file, "-"});
        text.waitForFinished();
        return QString::fromUtf8(text.readAllStandardOutput()).simplified();
    }
    bool exists() const { return QFile::exists(m_file); }

private:
    // The directory is deleted with this object, so the PDF must be read while the PdfPrints is
    // alive.
    QTemporaryDir m_dir;
    QString m_file;
    int m_asked = 0;
};

// A record of the given number of lines "行N", each its own paragraph; with a leading table.
QByteArray linesBody(int lines, bool leadingTable = false)
{
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    if (leadingTable) {
        QTextTable *table = doc.insertTable(c, 1, 2);
        // The cell gets a cursor of its own, so c keeps its place in the body. Moving c to the end
        // afterwards makes the lines follow the table.
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        doc.insertText(cell, QStringLiteral("表头"), 0);
        c.movePosition(QTextCursor::End);
    }
    for (int i = 1; i <= lines; ++i) {
        // The first line uses the paragraph that an empty document already has; a break before it
        // would leave a blank line on top. After a table it does start a new paragraph.
        if (i > 1 || leadingTable)
            doc.insertParagraph(c, 0);
        doc.insertText(c, QStringLiteral("行%1").arg(i), 0);
    }
    return DocumentStream::save(doc);
}

// Compares the whole text of an item, so "行2" does not find "行20". The first match counts, and -1
// means that there is none.
int itemOf(const PageEditor &editor, const QString &text)
{
    const QVector<DocumentItem> items = editor.document()->items(EditorArea::Body);
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).text() == text)
            return i;
    return -1;
}

// Without blanks: the PDF's text has none between CJK glyphs.
QString bare(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

// Refuses every authorising dialog for as long as it lives.
std::unique_ptr<QTimer> refuseGrants(int *asked)
{
    // The timer goes on polling, so any number of dialogs is refused, one after another. It keeps
    // firing while a modal dialog runs its own event loop, which is what lets it click inside a
    // call that blocks. The counter must outlive the returned timer.
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [asked] {
        QWidget *modal = QApplication::activeModalWidget();
        // Other modal windows are left alone and not counted, so the counter stands for questions
        // about rights only.
        if (modal && modal->objectName() == QLatin1String("fm_checkpower")) {
            ++*asked;
            modal->findChild<QPushButton *>(QStringLiteral("bu_exit"))->click();
        }
    });
    timer->start(10);
    return timer;
}

} // namespace

// Covers who may print. The attending doctor needs no right, the department right works only in
// the user's own department, and the hospital right works in either.
void TestRecordPrint::printRights_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("attending");
    QTest::addColumn<bool>("sameDept");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("printed");
    for (const QString &backend : TestDatabase::backendNames()) {
        auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend);
        };
        *row("attending doctor") << true << true << "" << true;
        *row("own department, department right") << false << true << "病历打印管理权限" << true;
        *row("own department, hospital right") << false << true << "全院病历打印管理权限" << true;
        *row("own department, no right") << false << true << "" << false;
        *row("other department, department right") << false << false << "病历打印管理权限" << false;
        *row("other department, hospital right") << false << false << "全院病历打印管理权限" << true;
    }
}

void TestRecordPrint::printRights()
{
    QFETCH(bool, attending);
    QFETCH(bool, sameDept);
    QFETCH(QString, right);
    QFETCH(bool, printed);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.fixture().addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("pw"))));
    // An empty right means that nothing is granted, which leaves the user to the authorising
    // dialog.
    if (!right.isEmpty())
        QVERIFY(w.fixture().grant(QStringLiteral("2001"), right, kWorkstation));
    // The department codes decide the case: the rows treat 01 as the department of the patient and
    // 02 as another one.
    if (!attending)
        w.signIn(QStringLiteral("2001"), QStringLiteral("李医生"),
                 sameDept ? QStringLiteral("01") : QStringLiteral("02"));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程"), linesBody(3)));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    int grants = 0;
    auto refuse = refuseGrants(&grants);
    frame.OpenRecord(5, false);
    // Opening may already have asked for the right to edit, so the count starts again and covers
    // the printing alone.
    grants = 0;
    PdfPrints prints;
    frame.MenuItem12->trigger();
    // A refused user must not even reach the print dialog. The missing file and the empty history
    // table confirm that nothing was printed or recorded.
    QCOMPARE(prints.asked() == 1, printed);
    QCOMPARE(prints.exists(), printed);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_PrintHistory")), printed ? 1 : 0);
    if (attending)
        QCOMPARE(grants, 0);
}

// The start number shifts the page number but not the count: with start 3 the three pages read 3,
// 4 and 5 of 3. With start 0 the first page would be page 0 and carries no label, and the second
// is page 1.
void TestRecordPrint::pageNumbers_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("start"); // the start-page dialog's text, "" for not asked
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("labels"); // per page, "" for none
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::newRow(qPrintable(backend + " count and number"))
            << backend << "" << 2 << QStringList{"共3页第1页", "共3页第2页", "共3页第3页"};
        QTest::newRow(qPrintable(backend + " start 3"))
            << backend << "3" << 2 << QStringList{"共3页第3页", "共3页第4页", "共3页第5页"};
        QTest::newRow(qPrintable(backend + " start 0")) << backend << "0" << 1 << QStringList{"", "第1页", "第2页"};
        QTest::newRow(qPrintable(backend + " number alone"))
            << backend << "" << 1 << QStringList{"第1页", "第2页", "第3页"};
    }
}

void TestRecordPrint::pageNumbers()
{
    QFETCH(QString, start);
    QFETCH(int, style);
    QFETCH(QStringList, labels);
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // The labels are written for exactly three pages. 95 lines are meant to fill that many, and
    // the page count checked below fails early if they do not.
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程"), linesBody(95)));
    // Set before the record is opened, so that the page starts out with the row's label style: 2
    // for count and number, 1 for the number alone.
    QVERIFY(w.exec(QStringLiteral("update EMR_BGBLB set GKBZ = :s where BH = 5"), {{":s", style}}));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(5, false);
    Tfm_EditSub *page = frame.TabList().first()->Page;
    QCOMPARE(page->Editor()->pageCount(), 3);
    if (!start.isEmpty()) {
        auto watch = whenShown(QStringLiteral("FRM_bijiyemian"), [&](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("edt1"))->setText(start);
            dialog->findChild<QPushButton *>(QStringLiteral("btn1"))->click();
        });
        // A start of 0 must leave the choice of label as it was, so the earlier state is kept for
        // comparison; from 1 on the number alone becomes checked.
        const bool before = frame.N48->isChecked();
        frame.findChild<QAction *>(QStringLiteral("mniN1"))->trigger();
        QCOMPARE(page->Editor()->document()->pageSetup().firstPageNumber, start.toInt());
        QCOMPARE(frame.N48->isChecked(), start.toInt() >= 1 || before);
        if (start.toInt() >= 1 && style == 2) {
            // "编辑页码" chose the number alone; the test asks for the count again.
            frame.N47->trigger();
        }
    }
    // Switches on the mark (续页), which is expected on every page after the first.
    frame.N40->trigger();
    QVERIFY(page->ShowContinuedMark);
    PdfPrints prints;
    frame.PrintCurrent();
    QCOMPARE(prints.pages(), 3);
    for (int p = 1; p <= 3; ++p) {
        const QString text = bare(prints.page(p));
        QVERIFY2(text.contains(QStringLiteral("行")), qPrintable(text));
        const QString label = labels.at(p - 1);
        // Searching for 页 alone is strict enough here, because the only page without a label is
        // the first, and the first page has no (续页) either.
        if (label.isEmpty())
            QVERIFY2(!text.contains(QStringLiteral("页")), qPrintable(text));
        else
            QVERIFY2(text.contains(label), qPrintable(QString::number(p) + QStringLiteral(": ") + text));
        QCOMPARE(text.contains(QStringLiteral("(续页)")), p > 1);
    }
}

// A continued print leaves blank what lies above a chosen line, so that new text can go onto a
// sheet that was already printed. The body starts with a table and runs over two pages or more,
// which covers the blanked table, the line's page and a normal page after it.
void TestRecordPrint::continuedPrint()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程"), linesBody(60, true)));
    QVERIFY(w.exec(QStringLiteral("update EMR_BGBLB set GKBZ = 2 where BH = 5")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(5, false);
    Tfm_EditSub *page = frame.TabList().first()->Page;
    QVERIFY(page->Editor()->pageCount() >= 2);
    // The same action enters and leaves the mode. Its text changes to name the way back, and the
    // page is read-only meanwhile.
    frame.N43->trigger();
    QCOMPARE(frame.N43->text(), QStringLiteral("返回编辑"));
    QVERIFY(page->IsReadOnly());
    // The line is placed at the line "行20": what is above it was printed before.
    page->Editor()->setCaret(itemOf(*page->Editor(), QStringLiteral("行20")), 0);
    QVERIFY(page->ContinueLineY > 0);
    const double y = page->ContinueLineY;
    // In this mode the arrow keys shift the line by one unit for fine adjustment; down and up
    // again must give the exact starting value.
    QTest::keyClick(page->Editor(), Qt::Key_Down);
    QCOMPARE(page->ContinueLineY, y + 1);
    QTest::keyClick(page->Editor(), Qt::Key_Up);
    QCOMPARE(page->ContinueLineY, y);
    // No numbers are given, so the print uses the first page that the frame proposes and runs to
    // the last.
    PdfPrints prints(true, RecordPrintDialog::Range::PageNumbers);
    frame.N42->trigger();
    QVERIFY(prints.asked() == 1);
    QCOMPARE(prints.pages(), page->Editor()->pageCount());
    // The blanks are kept in this text, since they separate the lines: "行1 " must not be found,
    // while a search without the blank would also hit 行10 or 行20.
    const QString first = prints.page(1);
    QVERIFY2(!first.contains(QStringLiteral("行19 ")) && !first.contains(QStringLiteral("行1 "))
                 && !first.contains(QStringLiteral("表头")),
             qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("行20")) && first.contains(QStringLiteral("行21")), qPrintable(first));
    // The line's page gets no page number although the style asks for one, while page 2 is
    // labelled as usual.
    QVERIFY2(!first.contains(QStringLiteral("页")), qPrintable(first));
    QVERIFY2(bare(prints.page(2)).contains(QStringLiteral("第2页")), qPrintable(prints.page(2)));
    // The printed copy's leading table has no borders.
    DocumentItem table;
    // SRichViewEdit3 holds the copy that went to the printer; the editor's own document is not the
    // one examined here. The first table found is the leading one.
    for (const DocumentItem &item : page->SRichViewEdit3->document()->items(EditorArea::Body))
        if (item.isTable()) {
            table = item;
            break;
        }
    // Without this check an item that is no table would be used in the next line when the loop
    // finds none.
    QVERIFY(table.isTable());
    QCOMPARE(table.table()->format().border(), 0.0);
    // Printing the line's page ended the mode.
    QVERIFY(!page->ContinueLineMode);
    QCOMPARE(frame.N43->text(), QStringLiteral("调整续打线"));
    QVERIFY(!page->IsReadOnly());
    QCOMPARE(w.value(QStringLiteral("select PrintCount from EMR_PrintHistory")).toString(), QStringLiteral("1"));
}

void TestRecordPrint::continuedFromOtherPage()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程"), linesBody(95)));
    QVERIFY(w.exec(QStringLiteral("update EMR_BGBLB set GKBZ = 1 where BH = 5")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(5, false);
    Tfm_EditSub *page = frame.TabList().first()->Page;
    frame.N43->trigger();
    // 行10 lies on page 1, while the next lines print only page 2. The page printed is then not the
    // one with the line.
    page->Editor()->setCaret(itemOf(*page->Editor(), QStringLiteral("行10")), 0);
    PdfPrints prints(true, RecordPrintDialog::Range::PageNumbers, 2, 2);
    frame.N42->trigger();
    QCOMPARE(prints.pages(), 1);
    const QString text = bare(prints.page(1));
    // Page 2 prints in full, with its number and its text, because the line has no effect outside
    // its own page.
    QVERIFY2(text.contains(QStringLiteral("第2页")) && text.contains(QStringLiteral("行50")), qPrintable(text));
    // The line's page was not printed: the mode stays.
    QVERIFY(page->ContinueLineMode);
    QCOMPARE(frame.N43->text(), QStringLiteral("返回编辑"));
    // The mode is still on, so the action has to end it by hand and make the page editable again.
    frame.N43->trigger();
    QVERIFY(!page->IsReadOnly());
}

// Asking for a continued print without having placed a line gives a message and stops there: no
// print dialog and no history row.
void TestRecordPrint::continuedNeedsLine()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程"), linesBody(3)));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(5, false);
    PdfPrints prints;
    Answers answers;
    frame.N42->trigger();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("请调整续打线！")});
    QCOMPARE(prints.asked(), 0);
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_PrintHistory")), 0);
}

// The preview shows the page as it prints: the element marking that the print leaves out is left
// out of the preview too, while the page on screen keeps it.
void TestRecordPrint::previewAsPrinted()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // The text is dark, so pixels near this green can come only from the marking behind it.
    const QColor mark(0, 200, 0);
    PageDocument doc;
    TextStyle marked = doc.styles()->textStyle(0);
    marked.backColor = mark;
    const int style = doc.styles()->appendTextStyle(marked);
    QTextCursor c(doc.area(EditorArea::Body));
    // Thirty characters in the marked style give an area large enough to survive the scaling in
    // the preview.
    doc.insertText(c, QString(30, QChar(0x6807)), style);
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 8, 3, QStringLiteral("首程"), DocumentStream::save(doc)));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(8, false);
    // Pixels of the marking's colour, and of ink (the text itself).
    const auto count = [](const QImage &image, const std::function<bool(const QColor &)> &of) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += of(image.pixelColor(x, y));
        return n;
    };
    // Each channel may differ by less than 30, so a green of 171 to 229 with red and blue below 30
    // counts. That allows for small changes of colour when the page is drawn or scaled.
    const auto marking = [&](const QImage &image) {
        return count(image, [&mark](const QColor &p) {
            return qAbs(p.red() - mark.red()) < 30 && qAbs(p.green() - mark.green()) < 30 && qAbs(p.blue() - mark.blue()) < 30;
        });
    };
    // All three channels have to be below 90, which keeps the marking with its green of 200 from
    // being counted as text.
    const auto ink = [&](const QImage &image) {
        return count(image, [](const QColor &p) { return p.red() < 90 && p.green() < 90 && p.blue() < 90; });
    };
    PageEditor *editor = frame.TabList().first()->Page->Editor();
    QImage screen(editor->document()->pageSetup().pageSizePixels().toSize(), QImage::Format_RGB32);
    // A new QImage has undefined contents, so it is filled before painting; leftover pixels could
    // otherwise be counted as marking.
    screen.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&screen);
        editor->paintPage(&painter, 0, false);
    }
    // Proves that the marking is drawn on screen and that the counter finds it. Without this, the
    // 0 expected from the preview could mean that there was no marking at all.
    QVERIFY(marking(screen) > 0);
    // Starts at -1 so that a preview which never opens fails the comparison with 0.
    int previewed = -1;
    int inked = 0;
    auto watch = whenShown(QStringLiteral("dlgPrintPreview"), [&](QWidget *dialog) {
        auto *view = dialog->findChild<QPrintPreviewWidget *>();
        QVERIFY(view);
        // The whole page has to be visible and painted before the widget is grabbed, hence the
        // pass through the event loop.
        view->fitInView();
        QApplication::processEvents();
        const QImage shown = view->grab().toImage();
        previewed = marking(shown);
        inked = ink(shown);
        // Closes the modal preview, so that the trigger call below can return.
        qobject_cast<QDialog *>(dialog)->reject();
    });
    frame.findChild<QAction *>(QStringLiteral("MenuItem11"))->trigger();
    QCOMPARE(previewed, 0);
    // A blank preview would also show no marking; the ink makes sure that the text was really
    // drawn.
    QVERIFY(inked > 0);
}

// The history holds one row per record, and printing again raises its PrintCount. Three prints of
// two records therefore leave two rows, with counts 2 and 1.
void TestRecordPrint::history()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    QVERIFY(w.addPatient(QStringLiteral("Z200"), 1, RecordWorld::Doctor));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 5, 3, QStringLiteral("病程"), linesBody(3)));
    QVERIFY(w.addRecord(QStringLiteral("EMR_BGBLB"), 6, 3, QStringLiteral("病程"), linesBody(3), QByteArray(),
                        QStringLiteral("Z200")));
    Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
    frame.OpenRecord(5, false);
    {
        // Kept in its own block, because its destructor clears the responder and would take away
        // the one that the next PdfPrints sets.
        PdfPrints cancelled(false);
        frame.PrintCurrent();
        QCOMPARE(cancelled.asked(), 1);
        QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_PrintHistory")), 0);
    }
    PdfPrints prints;
    frame.PrintCurrent();
    frame.PrintCurrent();
    w.choose(QStringLiteral("Z200"), 1);
    frame.OpenRecord(6, false);
    frame.PrintCurrent();
    QCOMPARE(w.count(QStringLiteral("select count(*) from EMR_PrintHistory")), 2);
    QCOMPARE(w.value(QStringLiteral("select PrintCount from EMR_PrintHistory where PrintBlNo = 5")).toString(),
             QStringLiteral("2"));
    QCOMPARE(w.value(QStringLiteral("select PrintCount from EMR_PrintHistory where PrintBlNo = 6")).toString(),
             QStringLiteral("1"));
    // PrintID numbers the rows in six digits and not the prints: record 6 is the third print but
    // gets 000002.
    QCOMPARE(w.value(QStringLiteral("select PrintID from EMR_PrintHistory where PrintBlNo = 5")).toString(),
             QStringLiteral("000001"));
    QCOMPARE(w.value(QStringLiteral("select PrintID from EMR_PrintHistory where PrintBlNo = 6")).toString(),
             QStringLiteral("000002"));
    QCOMPARE(w.value(QStringLiteral("select PrintRy from EMR_PrintHistory where PrintBlNo = 6")).toString(),
             RecordWorld::DoctorName);
}

void TestRecordPrint::historyQuery()
{
    RecordWorld w;
    QVERIFY2(w.isValid(), qPrintable(w.error()));
    // The rows sit on the edges of this day: one in its last minute, one a second after midnight,
    // one in the morning, and one the day before. The last name contains an underscore, for the
    // query on that character.
    const QDate day(2026, 3, 5);
    const QList<QPair<QString, QDateTime>> rows{{QStringLiteral("王医生"), QDateTime(day, QTime(23, 59, 0))},
                                                {QStringLiteral("王医生"), QDateTime(day.addDays(1), QTime(0, 0, 1))},
                                                {QStringLiteral("李医生"), QDateTime(day, QTime(8, 0, 0))},
                                                {QStringLiteral("王_生"), QDateTime(day.addDays(-1), QTime(9, 0, 0))}};
    int n = 0;
    // The ids follow the order of the list, 000001 to 000004, so the expected results below can be
    // read against it.
    for (const auto &row : rows)
        QVERIFY(w.exec(QStringLiteral("insert into EMR_PrintHistory (PrintID, PrintRy, PrintBlName, PrintTime, "
                                      "PrintCount) values (:id, :ry, '病程', :t, '1')"),
                       {{":id", QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'))},
                        {":ry", row.first},
                        {":t", w.fixture().db().DateTimeValue(row.second)}}));
    Tfm_PrintHistory form(nullptr, TDMod::DocumentContextOf(DMod));
    auto ids = [&] {
        QStringList out;
        for (int r = 0; r < form.dbgrdh->rowCount(); ++r)
            out << form.dbgrdh->item(r, 0)->text();
        return out;
    };
    // The form starts empty and reads the table only when the query button is clicked.
    QCOMPARE(form.dbgrdh->rowCount(), 0);
    form.btnquery->click();
    QCOMPARE(ids(), (QStringList{"000001", "000002", "000003", "000004"}));
    QCOMPARE(form.dbgrdh->columnWidth(2), 150);
    // The same date in both fields must cover the whole day. The row at 23:59 is found, and the
    // one at 00:00:01 of the next day is not.
    form.RzDateTimeEdit1->setText(day.toString(QStringLiteral("yyyy-MM-dd")));
    form.RzDateTimeEdit2->setText(day.toString(QStringLiteral("yyyy-MM-dd")));
    form.btnquery->click();
    QCOMPARE(ids(), (QStringList{"000001", "000003"}));
    // The blanks around the name are dropped and a part of the name is enough. Together with the
    // date, which still applies, this leaves 000001 out of the two rows of that day.
    form.edtname->setText(QStringLiteral(" 王 "));
    form.btnquery->click();
    QCOMPARE(ids(), QStringList{"000001"});
    // Empty date fields lift the limits, so the next query depends on the name alone.
    form.RzDateTimeEdit1->clear();
    form.RzDateTimeEdit2->clear();
    // In SQL LIKE an underscore matches any character and would bring back all four rows. Finding
    // only 王_生 shows that the input is taken literally.
    form.edtname->setText(QStringLiteral("_"));
    form.btnquery->click();
    QCOMPARE(ids(), QStringList{"000004"});
}

// The generated main creates the application object that widgets, timers and the print preview
// depend on.
QTEST_MAIN(TestRecordPrint)
#include "test_recordprint.moc"

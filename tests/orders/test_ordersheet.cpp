/*
 * Checks the order sheets in two ways: as slot arithmetic, and as text read back from a printed
 * PDF. The layout test compares what SheetLayout::Compute returns for given line counts. The
 * printing tests seed a HIS fixture and let the order window print through a ChoosePrinter
 * callback that redirects output to a temporary PDF. They then read the words with pdftotext and
 * query the Printed column, which may change after the user has confirmed the printout.
 */
#include "tests/orders/hisfixture.h"
#include "core/datamodule/tdmod.h"

#include "orders/Frm_YiZhu.h"
#include "orders/sheetlayout.h"
#include "orders/sheetprinter.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Order sheets: where the lines go on the pages, and what a PDF printer receives.
class TestOrderSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the slot ending in _data first to fill a table, then runs the test of the same
    // name once per row of it.
    void layout_data();
    void layout();
    void continuationPrintsIntoTheSlotsLeft_data() { TestDatabase::addBackendRows(); }
    void continuationPrintsIntoTheSlotsLeft();
    void printMarksOnlyAfterYes_data();
    void printMarksOnlyAfterYes();
};

namespace {

struct Word {
    int page;
    double yMin;
    QString text;
};

// Words of a PDF with their page and top, from pdftotext -bbox.
QList<Word> words(const QString &pdf)
{
    QProcess process;
    // Needs the external pdftotext program on the path. If it cannot start, the word list is
    // empty, so callers must also look for words that have to be present.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    QList<Word> result;
    int page = 0;
    // Matches an opening page tag or a whole word element in document order, so the page tags
    // counted so far give the word's page, from 1.
    static const QRegularExpression tag(QStringLiteral("<page |<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\"[^>]*>([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page")))
            ++page;
        else
            result << Word{page, m.captured(1).toDouble(), m.captured(2)};
    }
    return result;
}

int pageCount(const QString &pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The newline in the pattern keeps the page tree node, /Type /Pages, out of the count.
    return int(file.readAll().count("/Type /Page\n"));
}

QVariantMap sheetLine(int hh, bool printed, const QString &text = QString())
{
    return {{"ZYH", HisFixture::InpatientNo}, {"LOGNO", QString::number(HisFixture::Admission)}, {"HH", hh},
            {"YZXM", "B"}, {"ZT", "N"}, {"EMR", 1}, {"KSYS", "李医生"}, {"Printed", printed ? 1 : 0},
            {"BZ", text.isEmpty() ? QStringLiteral("医嘱%1").arg(hh) : text}};
}

} // namespace

void TestOrderSheet::layout_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("continued");
    QTest::addColumn<int>("printed");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("firstHeader");
    QTest::addColumn<QList<int>>("firstSlots"); // the first page's slots holding lines
    QTest::newRow("25 printed, 3 new") << 7 << true << 25 << 1 << false << QList<int>{-1, -1, -1, -1, 4, 5, 6, -1};
    QTest::newRow("21 printed") << 2 << true << 21 << 1 << true << QList<int>{0, 1, -1};
    QTest::newRow("43 lines") << 43 << false << 0 << 3 << true << QList<int>{0, 1, 2};
    QTest::newRow("one line") << 1 << false << 0 << 1 << true << QList<int>{0, -1};
}

void TestOrderSheet::layout()
{
    QFETCH(int, lines);
    QFETCH(bool, continued);
    QFETCH(int, printed);
    QFETCH(int, pages);
    QFETCH(bool, firstHeader);
    QFETCH(QList<int>, firstSlots);
    const QList<SheetPage> result = SheetLayout::Compute(lines, 21, continued, printed);
    QCOMPARE(result.size(), pages);
    QCOMPARE(result.first().Header, firstHeader);
    QCOMPARE(result.first().Frames, firstHeader);
    QCOMPARE(result.first().Slots.size(), 21);
    QCOMPARE(result.first().Slots.mid(0, firstSlots.size()).toList(), firstSlots);
    // 43 lines take 21 + 21 + 1 slots, so index 42 opens the third page, which is framed although
    // its other slots are empty.
    if (pages == 3) {
        QCOMPARE(result[2].Slots[0], 42);
        QCOMPARE(result[2].Slots[1], -1);
        QVERIFY(result[2].Frames);
    }
    // The result is the index of the first line on the page to go on with: 25 printed lines leave
    // a page begun at 21, while 20 are still within the first page, so 0.
    QCOMPARE(SheetLayout::ContinuationStart(25, 21), 21);
    QCOMPARE(SheetLayout::ContinuationStart(21, 21), 21);
    QCOMPARE(SheetLayout::ContinuationStart(20, 21), 0);
}

void TestOrderSheet::continuationPrintsIntoTheSlotsLeft()
{
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.insert("KB", {{"BH", "01"}, {"KSMC", "内科"}, {"XYCFFYYF", "Y1"}}));
    QVERIFY(f.insert("MZ_XDCFYP", {{"YPBH", "9001"}, {"BH", "9001"}, {"SPMC", "他房药"}, {"YFBH", "Y9"}, {"YPLX", "0"}}));
    QVERIFY(f.insert("MZ_XDCFYP", {{"YPBH", "9002"}, {"BH", "9002"}, {"SPMC", "材料"}, {"YFBH", "Y1"}, {"YPLX", "1"}}));
    for (int hh = 1; hh <= 28; ++hh)
        QVERIFY(f.insert("CQYZD", sheetLine(hh, hh <= 25)));
    // Two drug rows that must stay off the sheet: 9001 belongs to pharmacy Y9 instead of Y1, and
    // 9002 has YPLX 1 instead of 0.
    QVariantMap other = sheetLine(26, false, QStringLiteral("他房"));
    other["HH"] = 40;
    other["YZXM"] = "8";
    other["YP"] = "9001";
    QVERIFY(f.insert("CQYZD", other));
    other["HH"] = 41;
    other["YP"] = "9002";
    other["BZ"] = "非零";
    QVERIFY(f.insert("CQYZD", other));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    QRectF paintRect;
    w.ChoosePrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        paintRect = printer.pageLayout().paintRectPoints();
        return true;
    };
    MessageRecorder yes(MessageButton::Yes);
    w.N1Click();
    QCOMPARE(yes.texts(), QStringList{"请确认打印成功?"});
    QCOMPARE(pageCount(pdf), 1);
    const QList<Word> found = words(pdf);
    QStringList texts;
    for (const Word &word : found)
        texts << word.text;
    QVERIFY2(!texts.contains(QStringLiteral("长期医嘱单")), qPrintable(texts.join(' ')));
    QVERIFY(!texts.contains(QStringLiteral("医嘱22")));
    QVERIFY(!texts.contains(QStringLiteral("他房")));
    QVERIFY(!texts.contains(QStringLiteral("非零")));
    const double mm = 72.0 / 25.4;
    const double bandTop = paintRect.top() + (SheetPrinter::FirstSlotTop + 4 * SheetPrinter::SlotHeight) / 10.0 * mm;
    bool seen = false;
    for (const Word &word : found) {
        if (word.text == QStringLiteral("医嘱26")) {
            seen = true;
            QVERIFY2(word.yMin >= bandTop && word.yMin < bandTop + SheetPrinter::SlotHeight / 10.0 * mm,
                     qPrintable(QStringLiteral("%1 not in [%2, +%3)").arg(word.yMin).arg(bandTop).arg(SheetPrinter::SlotHeight / 10.0 * mm)));
        }
    }
    QVERIFY(seen);
    for (int hh = 1; hh <= 28; ++hh)
        QCOMPARE(f.value(QStringLiteral("select Printed from CQYZD where HH = ?"), {hh}).toInt(), 1);
    QCOMPARE(f.value(QStringLiteral("select Printed from CQYZD where HH = 40")).toInt(), 0);
}

void TestOrderSheet::printMarksOnlyAfterYes_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("answer"); // MessageButton
    QTest::addColumn<bool>("chosen");
    for (const QString &backend : TestDatabase::backendNames()) {
        QTest::addRow("%s yes", qPrintable(backend)) << backend << int(MessageButton::Yes) << true;
        QTest::addRow("%s no", qPrintable(backend)) << backend << int(MessageButton::No) << true;
        // Without a chosen printer the question must not come up, so the Yes in this row has no
        // effect.
        QTest::addRow("%s printer cancelled", qPrintable(backend)) << backend << int(MessageButton::Yes) << false;
    }
}

void TestOrderSheet::printMarksOnlyAfterYes()
{
    QFETCH(int, answer);
    QFETCH(bool, chosen);
    HisFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    for (int hh = 1; hh <= 43; ++hh) {
        QVariantMap row = sheetLine(hh, false);
        row.remove("KSYS");
        row["KYZYS"] = QStringLiteral("李医生");
        QVERIFY(f.insert("LSYZD", row));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    Tfm_YiZhu w(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                HisFixture::Admission, HisFixture::InpatientNo);
    w.PageControl1Change(1);
    w.ChoosePrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return chosen;
    };
    MessageRecorder recorder{MessageButton(answer)};
    w.RzToolButton1Click();
    QCOMPARE(recorder.texts(), chosen ? QStringList{"请确认打印成功?"} : QStringList());
    const int marked = f.value(QStringLiteral("select count(*) from LSYZD where Printed = 1")).toInt();
    // Answering No still leaves a PDF of three pages, checked below, but no row may be marked.
    QCOMPARE(marked, chosen && answer == int(MessageButton::Yes) ? 43 : 0);
    if (!chosen)
        return;
    QCOMPARE(pageCount(pdf), 3);
    int titles = 0;
    bool lineOnThird = false;
    for (const Word &word : words(pdf)) {
        titles += word.text == QStringLiteral("临时医嘱单");
        lineOnThird = lineOnThird || (word.text == QStringLiteral("医嘱43") && word.page == 3);
    }
    QCOMPARE(titles, 3);
    QVERIFY(lineOnThird);
}

QTEST_MAIN(TestOrderSheet)
#include "test_ordersheet.moc"

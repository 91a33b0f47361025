/*
 * Drives TFRM_RZ as a user would: rows are put into EMR_RZ by plain inserts, the form is built,
 * its boxes are set, a button is clicked and the grid is read back. The form's lists are checked
 * right after construction, so sample rows have to be inserted before the form is made. The sample
 * entries lie on the edges of one fixed day, and the filter cases rely on those exact times and
 * texts. For printing, a paint device that keeps only the drawn texts stands in for paper, and a
 * real PDF is written afterwards to check the page count.
 */
#include "core/db/tdatabase.h"
#include "core/ui/Frm_RZ.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// The log viewer driven by its controls: lists and default dates, the filters with the whole end day,
// sorting by titles, and printing the grid.
class TestRzView : public QObject {
    Q_OBJECT
private slots:
    void listsAndDefaults_data() { TestDatabase::addBackendRows(); }
    void listsAndDefaults();
    // Unlike the other data slots this one builds its own table, each filter case once per
    // backend.
    void filters_data();
    void filters();
    void sortByTitles_data() { TestDatabase::addBackendRows(); }
    void sortByTitles();
    void boxesAsWideAsCaptions_data() { TestDatabase::addBackendRows(); }
    void boxesAsWideAsCaptions();
    void printsRows_data() { TestDatabase::addBackendRows(); }
    void printsRows();
};

namespace {

// One log row as UTF-8 text. The pointers are not owned, so the text behind them must live until
// insert() has run.
struct Entry {
    const char *yjfl;
    const char *ejfl;
    const char *czlx;
    const char *rzrl;
    const char *czr;
    QDateTime czsj;
};

// A fixed day in the past. The form starts with today's dates, so tests that want these rows in
// the grid must set both date boxes first.
const QDate kDay(2024, 3, 14);

// Values are bound, so signs such as % reach the table unchanged, and the time goes through
// DateTimeValue() to get the form the backend stores. CZRNO is the same for every row, as no test
// here looks at it.
bool insert(ProgramFixture &f, const Entry &e)
{
    return f.database().exec(QStringLiteral("insert into EMR_RZ (YJFL, EJFL, CZLX, RZRL, CZR, CZRNO, CZSJ)"
                                            " values (:a, :b, :c, :d, :e, '0001', :t)"),
                             {{QStringLiteral(":a"), QString::fromUtf8(e.yjfl)},
                              {QStringLiteral(":b"), QString::fromUtf8(e.ejfl)},
                              {QStringLiteral(":c"), QString::fromUtf8(e.czlx)},
                              {QStringLiteral(":d"), QString::fromUtf8(e.rzrl)},
                              {QStringLiteral(":e"), QString::fromUtf8(e.czr)},
                              {QStringLiteral(":t"), f.moduleDb().DateTimeValue(e.czsj)}});
}

bool insertSample(ProgramFixture &f)
{
    // The times probe the day's limits: the first two are the opening second and the last minute
    // of kDay, the third is exactly the next midnight, the fourth the second before kDay begins.
    // The contents come in near pairs, 100%done with 1000done and a_b with axb, so that a filter
    // treating % or _ as a wildcard would find one row too many.
    const QList<Entry> entries{
        {"医生工作站", "患者管理", "新增", "first-100%done", "张三", QDateTime(kDay, QTime(0, 0))},
        {"医生工作站", "病历编辑", "修改", "second-1000done", "李四", QDateTime(kDay, QTime(23, 59, 30))},
        {"医生工作站", "病历编辑", "删除", "third-a_b", "张三", QDateTime(kDay.addDays(1), QTime(0, 0))},
        {"其他工作站", "模板管理", "导出", "fourth-axb", "王五", QDateTime(kDay.addDays(-1), QTime(23, 59, 59))},
    };
    for (const Entry &entry : entries) {
        if (!insert(f, entry))
            return false;
    }
    return true;
}

// Needs an item in every cell of the column, since item() returns null for a cell that was never
// filled.
QStringList column(const QTableWidget *grid, int index)
{
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->item(row, index)->text();
    return out;
}

// Keeps the texts a painting draws.
class TextEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating missing ones, so text arrives in
    // drawTextItem().
    TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // QPainter stays inactive when begin() returns false, and then nothing would be collected.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QStringList texts;
};

class TextDevice : public QPaintDevice {
public:
    // The function is const by its base class but must hand out a changeable engine, which is why
    // the member is mutable.
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable TextEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The sizes agree with each other: 1600 pixels at 96 per inch are 1600 / 96 * 25.4 = 423
        // mm, and 1000 pixels are 265 mm. Fonts sized in points depend on the resolution, so
        // changing one value alone would distort the layout.
        switch (metric) {
        case PdmWidth: return 1600;
        case PdmHeight: return 1000;
        case PdmWidthMM: return 423;
        case PdmHeightMM: return 265;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        // Qt divides this value by the same scale to get a fractional ratio, so the result is 1,
        // matching the case above.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

}

// At its smallest size and the default font, every box is at least as wide as its caption and the
// grid's columns as wide as their titles, the time column as wide as a time.
void TestRzView::boxesAsWideAsCaptions()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TFRM_RZ form(f.moduleDb());
    // A maximized window would not keep the small size asked for below.
    form.setWindowState(Qt::WindowNoState);
    form.show();
    form.resize(form.minimumSizeHint());
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Resizing and showing post layout events; they have to be handled before widths are measured.
    QCoreApplication::processEvents();
    int captions = 0;
    for (QLabel *label : form.findChildren<QLabel *>()) {
        // A label is tied to its input box by its buddy, and labels without one are no captions of
        // a box.
        QWidget *box = label->buddy();
        if (!box)
            continue;
        ++captions;
        const int captionWidth = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->width() >= captionWidth, qPrintable(label->text()));
        QVERIFY2(box->width() >= captionWidth, qPrintable(box->objectName()));
    }
    // Keeps the loop from passing without having checked anything. Seven are the boxes that
    // filters() fills: two dates, four lists and the content.
    QCOMPARE(captions, 7);
    QHeaderView *header = form.DBGridEh1->horizontalHeader();
    for (int column = 0; column < form.DBGridEh1->columnCount(); ++column) {
        const QString title = form.DBGridEh1->horizontalHeaderItem(column)->text();
        QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(title), qPrintable(title));
    }
    // The sample has the length of a real entry in column 5, which holds the time.
    const int timeWidth = form.DBGridEh1->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-19 05:40:00"));
    QVERIFY(form.DBGridEh1->columnWidth(5) >= timeWidth);
}

void TestRzView::listsAndDefaults()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    {
        // With an empty table the form must open and search without trouble. The block destroys it
        // before the sample goes in.
        TFRM_RZ empty(f.moduleDb());
        QCOMPARE(empty.cb_gzz->count(), 0);
        QCOMPARE(empty.cb_czr->count(), 0);
        empty.bu_cx->click();
        QCOMPARE(empty.DBGridEh1->rowCount(), 0);
    }
    QVERIFY(insertSample(f));
    TFRM_RZ form(f.moduleDb());
    QCOMPARE(form.windowTitle(), QStringLiteral("日志"));
    // Each list holds distinct values of the four rows: two workstations, three modules because
    // 病历编辑 occurs twice, four kinds, and three operators because 张三 occurs twice.
    QCOMPARE(form.cb_gzz->count(), 2);
    QCOMPARE(form.cb_mk->count(), 3);
    QCOMPARE(form.cb_lx->count(), 4);
    QCOMPARE(form.cb_czr->count(), 3);
    QVERIFY(form.cb_gzz->currentText().isEmpty());
    QCOMPARE(form.DBGridEh1->rowCount(), 0);  // empty until "查询"
    // The default range is taken from the server's clock, not the workstation's, and reaches to
    // the day after.
    const QDate today = f.moduleDb().GetServerTime().date();
    QCOMPARE(form.dtp_ksrq->date(), today);
    QCOMPARE(form.dtp_jzrq->date(), today.addDays(1));
    QCOMPARE(f.messages().count(), 0);
}

void TestRzView::filters_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("workstation");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("shown");
    // Every case must list its values in the order of the columns above, and its expected contents
    // in sorted order, because filters() sorts what it finds. For "0%d" the plain text occurs only
    // in first-100%done, while as a pattern it would also match second-1000done; likewise a_b as a
    // pattern would match fourth-axb.
    const QDate d = kDay;
    for (const QString &backend : TestDatabase::backendNames()) {
        // Starts a row and fills in its backend column. It returns a pointer because a lambda's
        // deduced return type would drop the reference and copy the row, and the values streamed
        // after it must reach the original.
        auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(name))) << backend); };
        *row("one day, its last minute included") << d << d << "" << "" << "" << "" << ""
                                                  << QStringList{"first-100%done", "second-1000done"};
        *row("two days") << d << d.addDays(1) << "" << "" << "" << "" << ""
                         << QStringList{"first-100%done", "second-1000done", "third-a_b"};
        *row("day before") << d.addDays(-1) << d.addDays(-1) << "" << "" << "" << "" << ""
                           << QStringList{"fourth-axb"};
        *row("start after end") << d.addDays(1) << d << "" << "" << "" << "" << "" << QStringList();
        *row("module") << d.addDays(-1) << d.addDays(1) << "" << "病历编辑" << "" << "" << ""
                       << QStringList{"second-1000done", "third-a_b"};
        *row("typed workstation, trimmed") << d.addDays(-1) << d.addDays(1) << "  其他工作站 " << "" << "" << "" << ""
                                           << QStringList{"fourth-axb"};
        *row("workstation not in the log") << d.addDays(-1) << d.addDays(1) << "护士工作站" << "" << "" << "" << ""
                                           << QStringList();
        *row("kind and operator") << d.addDays(-1) << d.addDays(1) << "" << "" << "删除" << "张三" << ""
                                  << QStringList{"third-a_b"};
        *row("content") << d.addDays(-1) << d.addDays(1) << "" << "" << "" << "" << "done"
                        << QStringList{"first-100%done", "second-1000done"};
        *row("percent is a letter") << d.addDays(-1) << d.addDays(1) << "" << "" << "" << "" << "0%d"
                                    << QStringList{"first-100%done"};
        *row("underscore is a letter") << d.addDays(-1) << d.addDays(1) << "" << "" << "" << "" << "a_b"
                                       << QStringList{"third-a_b"};
    }
}

void TestRzView::filters()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, workstation);
    QFETCH(QString, module);
    QFETCH(QString, kind);
    QFETCH(QString, operatorName);
    QFETCH(QString, content);
    QFETCH(QStringList, shown);
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(insertSample(f));
    TFRM_RZ form(f.moduleDb());
    form.dtp_ksrq->setDate(from);
    form.dtp_jzrq->setDate(to);
    // The lists are editable, so a case can type text that isn't among the entries, or has blanks
    // around it.
    form.cb_gzz->setEditText(workstation);
    form.cb_mk->setEditText(module);
    form.cb_lx->setEditText(kind);
    form.cb_czr->setEditText(operatorName);
    form.ed_rznr->setText(content);
    form.bu_cx->click();
    QStringList contents = column(form.DBGridEh1, 3);
    // The test sets no sort order, so the contents are brought into one before comparing.
    contents.sort();
    QCOMPARE(contents, shown);
    QCOMPARE(form.DBGridEh1Footer->item(0, 0)->text(), QStringLiteral("小计:"));
    // The footer is a separate table, and its count must follow the search even when nothing is
    // found, giving 0.
    QCOMPARE(form.DBGridEh1Footer->item(0, 1)->text(), QString::number(shown.size()));
    QCOMPARE(f.messages().count(), 0);
}

void TestRzView::sortByTitles()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(insertSample(f));
    TFRM_RZ form(f.moduleDb());
    form.dtp_ksrq->setDate(kDay.addDays(-1));
    form.dtp_jzrq->setDate(kDay.addDays(1));
    form.bu_cx->click();
    QHeaderView *titles = form.DBGridEh1->horizontalHeader();
    // Written this way, text order and time order are the same.
    const QStringList ascending{"2024-03-13 23:59:59", "2024-03-14 00:00:00", "2024-03-14 23:59:30", "2024-03-15 00:00:00"};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());

    // Emitting the header's signal does what a click on the title would, without needing a mouse
    // position.
    emit titles->sectionClicked(5);
    QCOMPARE(column(form.DBGridEh1, 5), ascending);
    emit titles->sectionClicked(5);
    QCOMPARE(column(form.DBGridEh1, 5), descending);
    // One flag for all columns: a new column continues the alternation.
    emit titles->sectionClicked(3);
    QCOMPARE(column(form.DBGridEh1, 3),
             (QStringList{"first-100%done", "fourth-axb", "second-1000done", "third-a_b"}));
    emit titles->sectionClicked(4);
    // This is the fourth click, so it sorts descending. By code point the names run 张 (5F20), 李
    // (674E), 王 (738B), which puts 王五 first; a pinyin order would give 张三.
    QCOMPARE(column(form.DBGridEh1, 4).first(), QStringLiteral("王五"));
    // The fifth click is ascending again, although this column was last sorted ascending too.
    emit titles->sectionClicked(3);
    QCOMPARE(column(form.DBGridEh1, 3).first(), QStringLiteral("first-100%done"));
}

void TestRzView::printsRows()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    for (int n = 0; n < 60; ++n) {
        // Entry keeps only a pointer, so the bytes need a variable that lasts through the insert.
        const QByteArray content = "row-" + QByteArray::number(n);
        QVERIFY(insert(f, {"医生工作站", "病历编辑", "修改", content.constData(), "张三",
                           QDateTime(kDay, QTime(8, 0).addSecs(n))}));
    }
    TFRM_RZ form(f.moduleDb());
    form.dtp_ksrq->setDate(kDay);
    form.dtp_jzrq->setDate(kDay);
    form.bu_cx->click();
    QCOMPARE(form.DBGridEh1->rowCount(), 60);

    TextDevice device;
    // The callback runs at a break between pages, so the first page is counted here.
    int pages = 1;
    {
        // The block ends the painting before the texts are read.
        QPainter painter(&device);
        form.RenderGrid(painter, QRect(0, 0, 1600, 1000), [&] { ++pages; });
    }
    const QStringList &drawn = device.engine.texts;
    // The list is searched for whole texts, so row-1 can't be satisfied by row-10.
    for (int n = 0; n < 60; ++n)
        QVERIFY2(drawn.contains(QStringLiteral("row-%1").arg(n)), qPrintable(QString::number(n)));
    QVERIFY(pages > 1);
    QCOMPARE(drawn.count(QStringLiteral("操作时间")), pages);  // the titles on every page
    // Caption and count are separate cells and are drawn as separate texts, hence the joining.
    const QString joined = drawn.join(QString());
    QVERIFY(joined.endsWith(QStringLiteral("小计:60")));  // the footer row closes the grid
    QVERIFY(drawn.contains(QStringLiteral("2024-03-14 08:00:59")));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rz.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    form.PrintGrid(&printer);
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The line break in the pattern leaves out /Type /Pages, the node that groups the pages, which
    // would otherwise be counted too.
    QVERIFY2(bytes.count("/Type /Page\n") >= 2, bytes.left(2000).constData());

    // "打印" opens the preview, which renders the same pages.
    bool previewed = false;
    // Registered before the click, because the result is tested as soon as the click returns.
    auto watch = whenShown(QStringLiteral("RzPrintPreview"), [&](QWidget *preview) {
        previewed = true;
        preview->close();
    });
    form.bu_dy->click();
    QVERIFY(previewed);
}

QTEST_MAIN(TestRzView)
#include "test_rzview.moc"

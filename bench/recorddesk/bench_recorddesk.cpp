// recorddesk's main window over 50,000 admissions of which 15,000 are scored, on each back end: the
// unfiltered admission grid with its first row made current (tree and panel built), the grid of one
// department's discharged unarchived admissions, the grid's viewport painted after a page-down, and
// the record tree of an inpatient number with 300 records in 60 business items. Medians of repeated
// runs; the server figures need EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchload.h"
#include "bench/support/benchprogram.h"
#include "bench/support/benchtiming.h"
#include "recorddesk/mainwindow/Frm_main.h"
#include "recorddesk/query/Frm_BrInfo.h"
#include "recorddesk/query/brinfomodel.h"
#include "core/datamodule/tdmod.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Two admissions go to each inpatient number, so these rows make 25,000 patients.
constexpr int admissions = 50000;
constexpr int scored = 15000;
constexpr int departments = 33;
constexpr int items = 60;
constexpr int records = 300;
// The number that rows 0 and 1 of the admissions get in load; the records and chart days of the
// tree measurement hang on it.
const QString kPatient = QStringLiteral("Z0000000");

// Fills the tables through one chain of && inside one transaction: the first insert that fails
// stops the ones after it and makes the whole load false. Values come from the row index alone, so
// each back end holds the same data.
bool load(TestDatabase &t)
{
    const QDateTime start(QDate(2012, 1, 1), QTime(8, 0));
    return bench::loadInOneTransaction(t, [&](QSqlDatabase &db) {
        return bench::insertRows(
                   db,
                   "insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex, PeopleEmrState, ChuangHao,"
                   " BingAnHao, BingQu, RuYuanDate, ChuYuanDate, ZhuZhiYiShengName, TagReciveUnitID, RuYuanZhenDuan,"
                   " SFSH, GuiDang) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   admissions,
                   [&](int i) -> QVariantList {
                       // Three of four admissions are discharged. With the archive flag set on
                       // every fifth index, three in five are discharged and not archived, which
                       // is about 900 of the roughly 1,515 rows of department 07.
                       const bool discharged = i % 4 != 0;
                       // One admission every 20 minutes, which spreads the 50,000 over about 694
                       // days.
                       const QDateTime in = start.addSecs(qint64(i) * 1200);
                       // Number and admission count together identify the row: i = 7 gives
                       // Z0000003 with count 2, and i = 6 the same number with count 1.
                       return {QString("Z%1").arg(i / 2, 7, 10, QLatin1Char('0')),
                               i % 2 + 1,
                               QString("病人%1").arg(i / 2),
                               i % 3 ? "男" : "女",
                               discharged ? "出院" : "在院",
                               QString::number(i % 120 + 1),
                               QString("B%1").arg(i),
                               QString("病区%1").arg(i % departments),
                               TDataBase::DateTimeValue(db, in),
                               TDataBase::DateTimeValue(db, discharged ? in.addSecs(864000) : QDateTime()),
                               QString("医生%1").arg(i % 40),
                               QString("%1").arg(i % departments + 1, 2, 10, QLatin1Char('0')),
                               "大叶性肺炎",
                               i % 3 ? 1 : 0,
                               discharged && i % 5 == 0 ? 1 : 0};
                   })
               && bench::insertRows(db, "insert into ZYEmr_ZKPF (ZYH, RYCS, fs, DJ) values (?, ?, ?, ?)", scored,
                                    [](int i) -> QVariantList {
                                        // Spreads the scores over the whole table: i = 1, 2, 3
                                        // give admissions 3, 6, 10. The step is at least 3, so no
                                        // admission is scored twice, and the largest product,
                                        // 14,999 * 50,000, still fits an int.
                                        const int admission = i * admissions / scored;
                                        // Scores run from 80 to 99; those from 91 up are 甲级, the
                                        // others 乙级.
                                        return {QString("Z%1").arg(admission / 2, 7, 10, QLatin1Char('0')),
                                                admission % 2 + 1, 80.0 + i % 20, i % 20 > 10 ? "甲级" : "乙级"};
                                    })
               && bench::insertBusinessItems(db, QStringLiteral("EMR06"), items, 1)
               && bench::insertRows(db, "insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount) values (?, ?, ?, ?)",
                                    records,
                                    [](int r) -> QVariantList {
                                        // Each of the 60 items gets five records. Even r belong to
                                        // the first admission and odd r to the second, 150 each.
                                        return {r % items + 1, QString("病历%1").arg(r), kPatient, r % 2 + 1};
                                    })
               && bench::insertChartDays(db, kPatient, 14, QDate(2012, 1, 1));
    });
}

bool measure(const QString &backend)
{
    // Tells the two reasons for having no program apart: if loaded is still true the back end is
    // passed over without failing the run, otherwise the failed load is returned.
    bool loaded = true;
    const std::unique_ptr<ProgramFixture> program =
        bench::loadedProgram(backend, QStringLiteral("recorddesk"), QStringLiteral("recorddesk"), load, &loaded);
    if (!program)
        return loaded;
    const QString name = "recorddesk_" + backend + "_";
    Tfm_main main;
    main.resize(1280, 900);
    Tfm_BrInfo &grid = *main.BrInfo;
    // The inpatient number is cleared before each run, so that none starts with the patient the
    // run before it left current.
    const double all = bench::medianMs(7, [&] {
        DMod->ZhuYuanNo.clear();
        grid.RunQuery(BrInfoFilter());
    });
    bench::reportInfo(qPrintable(name + "grid_rows"), grid.Model().rowCount(), "rows");
    bool met = bench::reportFigure(qPrintable(name + "grid_all_current_median"), all, "ms", 500);

    BrInfoFilter filter;
    filter.department = "07";
    filter.state = "出院未封存";
    // The same grid object is used again, so this measures changing the filter in an open window,
    // not building one.
    const double department = bench::medianMs(21, [&] { grid.RunQuery(filter); });
    bench::reportInfo(qPrintable(name + "grid_department_rows"), grid.Model().rowCount(), "rows");
    // The report stands before && met on purpose: the other way round, one missed target would
    // stop the later figures from being printed.
    met = bench::reportFigure(qPrintable(name + "grid_department_unarchived_median"), department, "ms", 50) && met;

    // The paint figure needs the full grid back after the department filter. Showing the window
    // and handling its events first keeps the initial layout and paint out of the timed repaints.
    grid.RunQuery(BrInfoFilter());
    main.show();
    QApplication::processEvents();
    QWidget *viewport = grid.DBGrid1->viewport();
    QVector<double> paints;
    for (int i = 0; i < 21; ++i) {
        QTest::keyClick(grid.DBGrid1, Qt::Key_PageDown);
        // The key press is sent before the clock starts. repaint() paints at once, where update()
        // would only queue the work and the time measured would be close to nothing.
        paints << bench::elapsedMs([&] { viewport->repaint(); });
    }
    met = bench::reportFigure(qPrintable(name + "grid_page_down_paint_median"), bench::median(paints), "ms", 10) && met;

    // The tree is built for the patient held in the data module, so the patient with the 300
    // records is set there directly, without going through the grid.
    DMod->ZhuYuanNo = kPatient;
    DMod->RuYuanCount = "1";
    const double tree = bench::medianMs(21, [&] { main.BuildRecordTree(); });
    int nodes = 0;
    // Walks items at every depth, so the count includes the group nodes as well as the records.
    for (QTreeWidgetItemIterator it(main.TreeView1); *it; ++it)
        ++nodes;
    bench::reportInfo(qPrintable(name + "tree_nodes"), nodes, "nodes");
    met = bench::reportFigure(qPrintable(name + "tree_300_records_median"), tree, "ms", 30) && met;
    return met;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    // No display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

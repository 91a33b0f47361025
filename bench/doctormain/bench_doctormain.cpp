// doctordesk's document tree: the rebuild for an admission of 300 records in 60 business items (with
// nursing records, template copies and two weeks of chart days) among 10,000 records of 500 other
// admissions, on each back end. Medians of repeated runs; the server figure needs EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchload.h"
#include "bench/support/benchtiming.h"
#include "doctordesk/mainwindow/Frm_main.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTreeWidget>
#include <cstdio>

namespace {

// 300 records over 60 items put five records under each item of the measured admission.
constexpr int items = 60;
constexpr int records = 300;
// 500 admissions of 20 records make the 10,000 rows that the rebuild has to leave out.
constexpr int others = 500;
constexpr int otherRecords = 20;
constexpr int runs = 21;

// All inserts are chained with &&, so the first failure skips the rest and makes the load fail as
// a whole.
bool load(TestDatabase &t)
{
    // One filler body is shared by all 10,300 records, about 41 MB once stored, so the table has a
    // realistic weight without costly generation.
    const QByteArray body(4000, 'x');
    // The admission count is fixed at 1 for every record, so the admissions differ by ZYH alone.
    // It has to agree with the RuYuanCount set on DMod before the rebuild.
    const QString record =
        QStringLiteral("insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount, GSBH, BLNR) values (?, ?, ?, 1, 1, ?)");
    return bench::loadInOneTransaction(t, [&](QSqlDatabase &db) {
        // The 100 passed here goes with the 100 + r % items used for the records below; the two
        // must change together, or records would point at items that don't exist.
        return bench::insertBusinessItems(db, QStringLiteral("01000"), items, 100)
               && bench::insertRows(
                   db, "insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (62, '010001062', '知情同意', 1, 99)",
                   1, [](int) { return QVariantList(); })
               && bench::insertRows(db, "insert into Emr_BlGSNew (gsbh, GsMc, YWHDNO, GsRl) values (?, ?, 62, ?)", 2,
                                    [](int g) -> QVariantList {
                                        // These templates belong to item 62, inserted just above,
                                        // whose row has fixed values and so binds nothing.
                                        return {900 + g, QString("同意书%1").arg(g), QByteArray("-8 body")};
                                    })
               && bench::insertRows(db, record, records,
                                    [&](int r) -> QVariantList {
                                        // Record 125 falls under item 105, since 125 % 60 is 5. Z0
                                        // is the admission whose tree is measured.
                                        return {100 + r % items, QString("病历%1").arg(r), "Z0", body};
                                    })
               && bench::insertRows(db, record, others * otherRecords,
                                    [&](int n) -> QVariantList {
                                        // n splits into a record and an admission: n = 45 is
                                        // record 5 of admission Z3, under item 105. Admission
                                        // numbers start at Z1, so none collides with Z0.
                                        const int r = n % otherRecords;
                                        return {100 + r % items, QString("病历%1").arg(r),
                                                QString("Z%1").arg(n / otherRecords + 1), body};
                                    })
               && bench::insertRows(
                   db, "insert into EMR_NURSEHULI (ywyno, BLMC, zyh, ruyuancount) values (?, ?, 'Z0', 1)", 20,
                   [](int r) -> QVariantList {
                       return {100 + r, QString("护理%1").arg(r)};
                   })
               && bench::insertChartDays(db, QStringLiteral("Z0"), 14, QDate(2026, 3, 1));
    });
}

// A back end that can't be set up is skipped and counts as success; a failed load or a missed
// target counts as failure.
bool tree(const QString &backend)
{
    ProgramFixture f(backend, QStringLiteral("doctordesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    if (!f.isValid()) {
        std::printf("doctortree_%s: skipped (%s)\n", qPrintable(backend), qPrintable(f.error()));
        return true;
    }
    if (!load(f.database())) {
        std::printf("doctortree_%s: load failed\n", qPrintable(backend));
        return false;
    }
    Tfm_main main;
    // The rebuild takes no arguments, so the admission is chosen through the shared DMod: Z0 and 1
    // are the values stored by load, and they must be set before the first rebuild.
    DMod->ZhuYuanNo = QStringLiteral("Z0");
    DMod->RuYuanCount = QStringLiteral("1");
    DMod->PeopleName = QStringLiteral("病人");
    // The same window is rebuilt each time, so later runs also include replacing the nodes of the
    // run before.
    const double ms = bench::medianMs(runs, [&] { main.BuildRecordTree(); });
    int nodes = 0;
    // The iterator walks the tree through all its levels, so the count covers nested nodes too,
    // and it yields null at the end.
    for (QTreeWidgetItemIterator it(main.TreeView1); *it; ++it)
        ++nodes;
    bench::reportInfo(qPrintable("doctortree_" + backend + "_nodes"), nodes, "nodes");
    return bench::reportFigure(qPrintable("doctortree_" + backend + "_rebuild_median"), ms, "ms", 30);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(tree);
}

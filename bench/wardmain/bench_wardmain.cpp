// warddesk's main window on each back end: the document tree of an admission with 300 nursing and
// 100 doctor's records in 60 business items (and two weeks of chart days) among the records of 200
// other admissions; the work-reminder list of 200 admissions of the nurse and 30 rules, half of the
// pairs written. Medians of repeated runs; the server figures need EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchload.h"
#include "bench/support/benchtiming.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "tests/support/programfixture.h"
#include "warddesk/mainwindow/Frm_main.h"
#include "warddesk/reminders/Frm_Workremind.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTreeWidget>
#include <cstdio>

namespace {

constexpr int items = 60;
constexpr int nursing = 300;
constexpr int doctors = 100;
constexpr int patients = 200;
constexpr int rules = 30;
constexpr int runs = 21;
// Written into ZhuZhiYiShengUid by `load` and into the signed-in person by `measure`; both must
// use the same number for the reminders to find the nurse's admissions.
const QString nurse = QStringLiteral("2001");

// Loads everything in one transaction. The steps are joined by &&, so the first failure skips the
// rest and loadInOneTransaction rolls back.
bool load(TestDatabase &t)
{
    const QByteArray body(4000, 'x');
    const QString prefix = QStringLiteral("EMR06");
    // Writes two sets of records into `table`: `own` records for admission Z0, and for each of the
    // 200 others the documents of every fourth rule from `firstRule` on. Starting at 0 gives rules
    // 0, 4 to 28, starting at 1 gives 1, 5 to 29: eight each, so 16 of the 30 rules are written
    // per admission.
    auto records = [&](QSqlDatabase &db, const QString &table, int own, int firstRule) {
        const QString statement =
            QString("insert into %1 (ywyno, BLMC, zyh, ruyuancount, BLNR) values (?, ?, ?, 1, ?)").arg(table);
        // Each of the nurse's admissions has written the documents of half the rules.
        const int perPatient = (rules - firstRule + 3) / 4;
        return bench::insertRows(db, statement, own,
                                 [&](int r) -> QVariantList {
                                     // Z0's records go round the 60 items: 300 nursing records put
                                     // five in each, while 100 doctor's records put two in the
                                     // first 40 and one in the rest.
                                     return {100 + r % items, QString("记录%1").arg(r), "Z0", body};
                                 })
               && bench::insertRows(db, statement, patients * perPatient, [&](int n) -> QVariantList {
                      // n counts through one admission's eight documents before moving to the
                      // next: n = 9 with `firstRule` 0 is rule 4 of admission Z2.
                      const int r = firstRule + 4 * (n % perPatient);
                      return {100 + r, QString("记录%1").arg(r), QString("Z%1").arg(n / perPatient + 1), body};
                  });
    };
    return bench::loadInOneTransaction(t, [&](QSqlDatabase &db) {
        // The ids start at 100, so item r has id 100 + r, the number the records above store in
        // ywyno.
        return bench::insertBusinessItems(db, prefix, items, 100)
               && bench::insertRows(
                   db,
                   "insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid,"
                   " TagReciveUnitID, RuYuanDate) values (?, 1, ?, ?, '01', ?)",
                   patients + 1,
                   [&](int p) -> QVariantList {
                       // Admission Z0 belongs to another doctor number, which keeps it out of the
                       // nurse's own 200 admissions, Z1 to Z200.
                       return {QString("Z%1").arg(p), QString("病人%1").arg(p), p == 0 ? QStringLiteral("9999") : nurse,
                               QDateTime(QDate(2026, 3, 1), QTime(8, 0))};
                   })
               && records(db, QStringLiteral("EMR_NURSEHULI"), nursing, 0)
               && records(db, QStringLiteral("EMR_BGBLB"), doctors, 1)
               && bench::insertRows(
                   db,
                   "insert into Emr_ZhiKong (zkkindNo, zkkind, zkdocNo, zkdoc, event, eventDay, eventHour,"
                   " eventKind) values ('EMR0601', '护理', ?, ?, '入院', 1, 12, 1)",
                   rules,
                   [&](int r) -> QVariantList {
                       // Rule r points to business item r through the same code function that
                       // named the item; rule 7 gives EMR0611007.
                       return {bench::businessItemCode(prefix, r), QString("业务%1").arg(r)};
                   })
               && bench::insertChartDays(db, QStringLiteral("Z0"), 14, QDate(2026, 3, 1));
    });
}

// A back end that is not there returns true, so a machine without the server does not fail the
// benchmark; a failed load does.
bool measure(const QString &backend)
{
    ProgramFixture f(backend, QStringLiteral("warddesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    if (!f.isValid()) {
        std::printf("wardtree_%s: skipped (%s)\n", qPrintable(backend), qPrintable(f.error()));
        return true;
    }
    if (!load(f.database())) {
        std::printf("wardtree_%s: load failed\n", qPrintable(backend));
        return false;
    }
    // The person and department match the loaded admissions' ZhuZhiYiShengUid and TagReciveUnitID,
    // and are set before either window is built.
    DMod->Person->GZKH = nurse;
    DMod->Person->DeptNo = QStringLiteral("01");
    Tfm_main main;
    // BuildRecordTree takes no arguments: the admission to show is handed over through the shared
    // data module, so it must be set before the first call.
    DMod->ZhuYuanNo = QStringLiteral("Z0");
    DMod->RuYuanCount = QStringLiteral("1");
    const double treeMs = bench::medianMs(runs, [&] { main.BuildRecordTree(); });
    int nodes = 0;
    // Counts nodes at every depth, as left by the last rebuild.
    for (QTreeWidgetItemIterator it(main.TreeView1); *it; ++it)
        ++nodes;
    bench::reportInfo(qPrintable("wardtree_" + backend + "_nodes"), nodes, "nodes");
    const bool treeMet = bench::reportFigure(qPrintable("wardtree_" + backend + "_rebuild_median"), treeMs, "ms", 30);

    Tfm_Workremind reminders;
    // Calls the button's handler directly, so the figure holds the refresh alone, without building
    // the window.
    const double listMs = bench::medianMs(runs, [&] { reminders.RzBmpButton1Click(); });
    bench::reportInfo(qPrintable("wardreminders_" + backend + "_rows"), reminders.AdvListView1->topLevelItemCount(),
                      "rows");
    const bool listMet =
        bench::reportFigure(qPrintable("wardreminders_" + backend + "_list_median"), listMs, "ms", 150);
    // Both results are already held in variables, so the reminder figure is printed even when the
    // tree missed its target.
    return treeMet && listMet;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is constructed, and here without a check, so it replaces a platform
    // given by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

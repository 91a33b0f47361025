// nursedesk's main window: the record tree of an inpatient number with 300 records in 60 business
// items among 10,000 records of 500 other patients, the sub-template tree of 2,000 sub-templates of
// the user's department (read and built) and one search keystroke over them, on each back end.
// Medians of repeated runs; the server figures need EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchload.h"
#include "bench/support/benchtiming.h"
#include "nursedesk/mainwindow/Frm_main.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Stores one patient's records among those of many others, puts the user and the patient into the
// global DMod and then calls the main window's own methods, as the program would. The window is
// made after the user is set and before the patient is; the trees are then built from that state.
// The literals set in measure must match the rows written by load, or the trees would be timed on
// other data. A back end that can't be opened counts as passed, a failed load as failed.
constexpr int items = 60;
constexpr int records = 300;
constexpr int others = 500;
constexpr int otherRecords = 20;
constexpr int subTemplates = 2000;
constexpr int runs = 21;

// The inserts are chained with &&, so the first one that fails ends the load with false and the
// later ones are not tried. The business items come first, because the records and sub-templates
// refer to them by numbers from 100 up.
bool load(TestDatabase &t)
{
    const QByteArray body(4000, 'x');
    const QByteArray sub(1000, 's');
    const QString record =
        QStringLiteral("insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount, GSBH, BLNR) values (?, ?, ?, ?, 1, ?)");
    return bench::loadInOneTransaction(t, [&](QSqlDatabase &db) {
        return bench::insertBusinessItems(db, QStringLiteral("EMR06"), items, 100)
               && bench::insertRows(db, record, records,
                                    [&](int r) -> QVariantList {
                                        // 300 records over 60 items give five records per item. As
                                        // 60 is even, all five have the same admission count:
                                        // records 0, 60, 120, 180 and 240 of item 100 have 1,
                                        // those of item 101 have 2.
                                        return {100 + r % items, QString("护理%1").arg(r), "Z0", 1 + r % 2, body};
                                    })
               && bench::insertRows(db, record, others * otherRecords,
                                    [&](int n) -> QVariantList {
                                        // n runs over all 10,000 rows: n = 45 is record 5 of
                                        // patient Z3, under item 105. The numbers run from Z1 to
                                        // Z500 and so never meet the measured patient Z0.
                                        const int r = n % otherRecords;
                                        return {100 + r % items, QString("护理%1").arg(r),
                                                QString("Z%1").arg(n / otherRecords + 1), 1, body};
                                    })
               // The department's sub-templates: 40 items, folders of ten, every third one loose; a
               // tenth of them personal; another department's as many again.
               && bench::insertRows(db,
                                    "insert into EMR_SUBMB (SUBMBBH, Kind, SUBMBMC, Py, ksName, ywyNo, ywy, Doc,"
                                    " DocEnable, yhNO, SUBMB) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                    2 * subTemplates, [&](int s) -> QVariantList {
                                        // The second half repeats the names and folders of the
                                        // first for the other department: s = 2007 gives n = 7.
                                        // The key is built from s, not n, and so stays unique.
                                        const int n = s % subTemplates;
                                        return {QString("%1").arg(s + 1, 6, 10, QLatin1Char('0')),
                                                n % 10 == 0 ? 1 : 0,
                                                QString("子模板%1").arg(n),
                                                QString("zmb%1").arg(n),
                                                s < subTemplates ? "内科" : "外科",
                                                100 + n % 40,
                                                QString("业务%1").arg(n % 40),
                                                QString("文件夹%1").arg(n / 10),
                                                n % 3 == 0 ? 0 : 1,
                                                "2001",
                                                sub};
                                    });
    });
}

bool measure(const QString &backend)
{
    ProgramFixture f(backend, QStringLiteral("nursedesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    if (!f.isValid()) {
        std::printf("nursemain_%s: skipped (%s)\n", qPrintable(backend), qPrintable(f.error()));
        return true;
    }
    if (!load(f.database())) {
        std::printf("nursemain_%s: load failed\n", qPrintable(backend));
        return false;
    }
    DMod->Person->GZKH = QStringLiteral("2001");
    // Must be the department that load gives the first 2,000 sub-templates.
    DMod->Person->DeptName = QStringLiteral("内科");
    Tfm_main main;
    DMod->ZhuYuanNo = QStringLiteral("Z0");
    DMod->RuYuanCount = QStringLiteral("1");
    DMod->PeopleName = QStringLiteral("病人");
    // An untimed build first, so that every timed run replaces a filled tree.
    main.BuildRecordTree();
    const double tree = bench::medianMs(runs, [&] { main.BuildRecordTree(); });
    int nodes = 0;
    // Without flags the iterator visits every item at every depth, collapsed ones included, so
    // groups are counted as well as records.
    for (QTreeWidgetItemIterator it(main.TreeView1); *it; ++it)
        ++nodes;
    bench::reportInfo(qPrintable("nursetree_" + backend + "_nodes"), nodes, "nodes");
    bool met = bench::reportFigure(qPrintable("nursetree_" + backend + "_rebuild_median"), tree, "ms", 30);

    const double subs = bench::medianMs(runs, [&] { main.RefreshSubTemplates(); });
    int leaves = 0;
    // Counts the items without children, so folders that hold something are left out.
    for (QTreeWidgetItemIterator it(main.tv1); *it; ++it)
        leaves += (*it)->childCount() == 0 ? 1 : 0;
    bench::reportInfo(qPrintable("nursesubtemplates_" + backend + "_leaves"), leaves, "nodes");
    // The call stands before "&& met", so the figure is still reported when an earlier target was
    // missed.
    met = bench::reportFigure(qPrintable("nursesubtemplates_" + backend + "_tree_median"), subs, "ms", 100) && met;

    int keystroke = 0;
    const QStringList texts{QStringLiteral("子"), QStringLiteral("子模"), QStringLiteral("子模板1"),
                            QStringLiteral("zmb"), QStringLiteral("zmb19")};
    // The texts are taken in turn, run 6 starting again with the first. Neighbouring runs never
    // set the same text, which matters because a line edit signals no change for the text it
    // already holds.
    const double search = bench::medianMs(runs, [&] { main.AdvEdit1->setText(texts.at(keystroke++ % texts.size())); });
    met = bench::reportFigure(qPrintable("nursesubtemplates_" + backend + "_keystroke_median"), search, "ms", 30) && met;
    return met;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

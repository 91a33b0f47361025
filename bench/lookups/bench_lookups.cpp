// The ICD-10 dictionary (40,000 codes, 2,000 kinds: kind tree, code search) and the drug list (5,000
// directories, 50,000 entries: directory tree, listing a directory of 2,000 entries) on each back
// end: medians of repeated runs. The server figures need EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "bench/support/lookupsdata.h"
#include "editor/dialogs/icd10kindtree.h"
#include "editor/dialogs/icd10store.h"
#include "lookups/drugdirectorytree.h"
#include "lookups/drugstore.h"
#include "core/db/tdatabase.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Loads both data sets into a test database and times each store call, together with the tree
// built from it, over repeated runs. The results go into variables outside the timed steps, so
// that the row and kind counts can be reported beside the times. One tree widget serves both the
// kinds and the drug directories. A back end that can't be opened or loaded is skipped with a
// message.
constexpr int runs = 21;

// The figures are reported without failing the run: true on every path.
bool measure(const QString &backend)
{
    TestDatabase t(backend, TestDatabase::Schema::Full);
    if (!t.isValid()) {
        std::printf("lookups_%s: skipped (%s)\n", qPrintable(backend), qPrintable(t.error()));
        return true;
    }
    if (!bench::loadIcd10(t.connection()) || !bench::loadDrugs(t.connection())) {
        std::printf("lookups_%s: load failed\n", qPrintable(backend));
        return true;
    }
    // Gives the query planner statistics of the filled tables; it runs after the bulk load and
    // before the first timed query.
    QSqlQuery(t.connection()).exec("analyze");
    const QByteArray b = backend.toLatin1();

    Icd10Store icd(t.db());
    // Never shown, so the tree figures cover reading and building but no painting. Each Fill meets
    // the tree as the run before left it.
    QTreeWidget tree;
    int kinds = 0;
    const double icdTree = bench::medianMs(runs, [&] {
        // Both lists are made anew in each run, so no run starts with the rows of the one before;
        // only the count is carried out.
        QList<TICD10kind> all;
        QList<Icd10BigKind> big;
        icd.LoadKinds(&all);
        icd.LoadBigKinds(&big);
        Icd10KindTree::Fill(&tree, big, all);
        kinds = all.size();
    });
    bench::reportFigure(("icd10_tree_" + b + "_median").constData(), icdTree, "ms", 100);
    QVector<Icd10Code> codes;
    const double icdSearch = bench::medianMs(runs, [&] { icd.Search(QStringLiteral("c12"), QString(), QString(), &codes); });
    bench::reportFigure(("icd10_search_" + b + "_median").constData(), icdSearch, "ms", 30);
    bench::reportInfo(("icd10_search_" + b + "_rows").constData(), codes.size(), "rows");
    bench::reportInfo(("icd10_kinds_" + b).constData(), kinds, "kinds");

    DrugStore drugs(t.db());
    QList<TYanPinDate> rows;
    const double drugTree = bench::medianMs(runs, [&] {
        drugs.LoadDirectories(&rows);
        DrugDirectoryTree::Fill(&tree, rows);
    });
    bench::reportFigure(("druglist_tree_" + b + "_median").constData(), drugTree, "ms", 50);
    QVector<DrugEntry> entries;
    // 4999 has to be the directory that the loader gives the 2,000 entries; the row count reported
    // below shows whether it is.
    const double listing = bench::medianMs(runs, [&] { drugs.ListDirectory(4999, &entries); });
    bench::reportFigure(("druglist_directory_" + b + "_median").constData(), listing, "ms", 50);
    bench::reportInfo(("druglist_directory_" + b + "_rows").constData(), entries.size(), "rows");
    return true;
}

}

int main(int argc, char **argv)
{
    // A platform chosen by the caller is kept. The variable must be set before QApplication is
    // constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}


// admindesk's dictionary editors on the look-ups benchmark's data, on each back end: opening the
// ICD-10 editor with its tree built, choosing a chapter of 2,000 codes, and opening the drug library
// with its first directory listed; medians of repeated runs. The server figures need EMR_TEST_PG.
#include "admindesk/dictionaries/Frm_ICD10.h"
#include "admindesk/dictionaries/Frm_YaoPinList.h"
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "bench/support/lookupsdata.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

namespace {

constexpr int runs = 15;

bool measure(const QString &backend)
{
    bool loaded = true;
    // The drugs are loaded only if the ICD-10 codes went in; either failure makes the whole load
    // fail.
    const auto load = [](QSqlDatabase db) { return bench::loadIcd10(db) && bench::loadDrugs(db); };
    const std::unique_ptr<bench::ModuleDatabase> data = bench::loadedModule(backend, "dictionaries", load, &loaded);
    // Without a database the flag decides: still true means the back end was passed over, false
    // that its data could not be loaded.
    if (!data)
        return loaded;
    const QByteArray b = backend.toLatin1();
    bool met = true;

    int nodes = 0;
    // The form is local to the lambda, so each run constructs and destroys one, and both are part
    // of the time.
    const double openIcd = bench::medianMs(runs, [&] {
        admindesk::Tfm_ICD10 form(nullptr);
        auto *tree = form.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        // Read straight after construction with no event processing between, so this counts on the
        // constructor having built the tree.
        nodes = tree->topLevelItemCount();
    });
    // reportFigure stands before && met, so it runs even when an earlier figure missed its target;
    // the other way round, the later figures would go unreported.
    met = bench::reportFigure(("dictionary_icd10_open_" + b + "_median").constData(), openIcd, "ms", 150) && met;
    bench::reportInfo(("dictionary_icd10_chapters_" + b).constData(), nodes, "nodes");

    // This form stays open for the chapter runs, which keeps the cost of opening it out of their
    // time.
    admindesk::Tfm_ICD10 form(nullptr);
    auto *tree = form.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    auto *grid = form.findChild<QTableView *>(QStringLiteral("DBGridEh1"));
    int turn = 0;
    // The choice alternates between the first two chapters, because setting the item that is
    // already current changes nothing and would measure an idle call. The data must therefore give
    // at least two top-level nodes.
    const double chapter = bench::medianMs(runs, [&] { tree->setCurrentItem(tree->topLevelItem(turn++ % 2)); });
    met = bench::reportFigure(("dictionary_icd10_chapter_" + b + "_median").constData(), chapter, "ms", 50) && met;
    // Counts the rows of the chapter chosen last, showing how much the time above paid for.
    bench::reportInfo(("dictionary_icd10_chapter_" + b + "_rows").constData(), grid->model()->rowCount(), "rows");

    int listed = 0;
    const double openDrugs = bench::medianMs(runs, [&] {
        admindesk::Tfm_YaoPinList drugs(nullptr);
        // Also read directly after construction, so the first directory must be listed by then; a
        // count of 0 would mean that the time covers an empty list.
        listed = drugs.findChild<QTableView *>(QStringLiteral("DBGridEh1"))->model()->rowCount();
    });
    met = bench::reportFigure(("dictionary_druglibrary_open_" + b + "_median").constData(), openDrugs, "ms", 150) && met;
    bench::reportInfo(("dictionary_druglibrary_first_" + b + "_rows").constData(), listed, "rows");
    return met;
}

}

int main(int argc, char **argv)
{
    // Has to come before QApplication, which selects its platform plugin on construction; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

// The sub-template tree over 10,000 sub-templates in 40 departments, and a chooser search over 5,000
// templates with its grid filled, on each back end. Medians of repeated runs; the server figures
// need EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "templates/lists/templatelists.h"
#include "templates/subtemplates/subtemplatetree.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

namespace {

constexpr int subTemplates = 10000;
constexpr int departments = 40;
constexpr int templates = 5000;
constexpr int runs = 21;

// Fills departments, sub-templates and templates in one transaction, with every value computed
// from the row number, so that each back end holds the same data.
bool load(TestDatabase &t)
{
    QSqlDatabase db = t.connection();
    if (!db.transaction())
        return false;
    QSqlQuery dept(db);
    dept.prepare("insert into EMR_KB (BH, KSMC) values (?, ?)");
    for (int d = 0; d < departments; ++d) {
        dept.addBindValue(QString("%1").arg(d + 1, 2, 10, QLatin1Char('0')));
        dept.addBindValue(QString("科室%1").arg(d + 1));
        if (!dept.exec())
            return false;
    }
    const QStringList sections{"主诉", "现病史", "既往史", "体格检查"};
    QSqlQuery sub(db);
    sub.prepare("insert into EMR_SUBMB (SUBMBBH, Kind, SUBMBMC, ksNo, ksName, ywyNo, ywy, Doc, DocEnable, Zhxgr, sexfiter)"
                " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    for (int i = 0; i < subTemplates; ++i) {
        // Departments turn fastest, 250 sub-templates each, and the item moves on after every
        // round of 40: rows 0 to 39 belong to item 1, rows 40 to 79 to item 2, and row 480 starts
        // again at item 1.
        const int d = i % departments + 1;
        const int item = i / departments % 12 + 1;
        sub.addBindValue(QString("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        // The test for 10 comes first, so row 30 gets kind 2 although 3 divides it too. This gives
        // 1,000 rows of kind 2, 3,000 of kind 1 and 6,000 of kind 0.
        sub.addBindValue(i % 10 == 0 ? 2 : i % 3 == 0 ? 1 : 0);
        sub.addBindValue(QString("子模板%1").arg(i));
        sub.addBindValue(QString("%1").arg(d, 2, 10, QLatin1Char('0')));
        sub.addBindValue(QString("科室%1").arg(d));
        sub.addBindValue(item);
        sub.addBindValue(QString("业务%1").arg(item));
        // As 4 and 2 both divide 40, all sub-templates of one department share the same text and
        // the same DocEnable: department 1 has "主诉" and 0 throughout.
        sub.addBindValue(sections.at(i % sections.size()));
        sub.addBindValue(i % 2);
        sub.addBindValue(QString("医生%1").arg(i % 25));
        if (!bench::loadExec(sub))
            return false;
    }
    QSqlQuery tpl(db);
    tpl.prepare("insert into Emr_BlGSNew (GsMc, YWHDNO, kind, SpecialistName, Zhxgr, SexFiter, issingle, usecount)"
                " values (?, ?, ?, ?, ?, ?, 0, ?)");
    for (int i = 0; i < templates; ++i) {
        // One name in ten, 500 in all, contains the "查房" that `measure` searches for; changing
        // this wording empties the search result.
        tpl.addBindValue(i % 10 == 0 ? QString("查房记录%1").arg(i) : QString("病程记录%1").arg(i));
        tpl.addBindValue(i % 12 + 1);
        tpl.addBindValue(i % 3);
        // Only templates of kind 1 name a department: row 1 gets "科室2", while rows 0 and 2 store
        // null.
        tpl.addBindValue(i % 3 == 1 ? QString("科室%1").arg(i % departments + 1) : QString());
        tpl.addBindValue(QString("医生%1").arg(i % 25));
        tpl.addBindValue(i % 3);
        tpl.addBindValue(i % 97);
        if (!tpl.exec())
            return false;
    }
    if (!db.commit())
        return false;
    // Runs after the commit so that the statistics cover the new rows. Its result is not checked,
    // so a failure here does not fail the load.
    QSqlQuery(db).exec("analyze");
    return true;
}

// A database that is not valid counts as failed here, just like a failed load. The || keeps `load`
// from running on an invalid one.
bool measure(const QString &backend)
{
    TestDatabase t(backend, TestDatabase::Schema::Full);
    if (!t.isValid() || !load(t)) {
        std::printf("templates_%s: failed (%s)\n", qPrintable(backend), qPrintable(t.error()));
        return false;
    }
    // One tree serves all runs, so the leaves counted below are those left after the 21st Fill.
    QTreeWidget tree;
    SubTemplateTree::Options options;
    options.departmentScope = false;
    const double treeMs = bench::medianMs(runs, [&] { SubTemplateTree::Fill(&tree, t.db(), options); });
    int leaves = 0;
    // The iterator visits nodes at every depth; those with a non-empty UserRole text count as
    // leaves, the others are grouping nodes.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        leaves += (*it)->data(0, Qt::UserRole).toString().isEmpty() ? 0 : 1;
    bench::reportInfo(qPrintable("subtemplate_tree_" + backend + "_leaves"), leaves, "leaves");
    bool met = bench::reportFigure(qPrintable("subtemplate_tree_" + backend + "_median"), treeMs, "ms", 100);

    QStandardItemModel grid;
    // The names must be among the loaded ones, "医生0" to "医生24" and "科室1" to "科室40", for the user
    // to have templates tied to them.
    const TemplateLists::User user{"医生3", "科室4"};
    // The time covers building the statement, running it and filling the grid model, with a new
    // query object in each run.
    const double searchMs = bench::medianMs(runs, [&] {
        TQuery query;
        t.db().ExecSql(query, TemplateLists::search(TemplateLists::Scope::OwnKinds, user, "查房", {}, true, true));
        TemplateLists::fill(&grid, query);
    });
    bench::reportInfo(qPrintable("chooser_search_" + backend + "_rows"), grid.rowCount(), "rows");
    // Measured and printed before `met` is consulted, so a slow tree does not hide this figure.
    met = bench::reportFigure(qPrintable("chooser_search_" + backend + "_median"), searchMs, "ms", 30) && met;
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform on construction; a platform set by
    // the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

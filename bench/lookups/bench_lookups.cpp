// The ICD-10 dictionary (40,000 codes, 2,000 kinds: kind tree, code search) and the drug list (5,000
// directories, 50,000 entries: directory tree, listing a directory of 2,000 entries) on each back
// end: medians of repeated runs. The server figures need EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "editor/dialogs/icd10kindtree.h"
#include "editor/dialogs/icd10store.h"
#include "lookups/drugdirectorytree.h"
#include "lookups/drugstore.h"
#include "core/db/tdatabase.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTreeWidget>
#include <cstdio>

namespace {

constexpr int runs = 21;

QString name(QRandomGenerator &random, int length)
{
    static const QString characters = QStringLiteral("肺炎支气管哮喘慢性急性感染高血压糖尿病冠心病肾功能不全胃溃疡肝硬化贫血");
    QString text;
    for (int i = 0; i < length; ++i)
        text += characters.at(random.bounded(characters.size()));
    return text;
}

bool loadIcd10(QSqlDatabase db)
{
    QRandomGenerator random(10);
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.prepare("insert into EMR_ICD10BIGKIND (BigKindCode, BigKindName) values (?, ?)");
    for (int i = 0; i < 20; ++i) {
        query.addBindValue(QString(QChar('A' + i)));
        query.addBindValue(QStringLiteral("第%1章").arg(i + 1));
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (?, ?, ?, ?)");
    for (int id = 1; id <= 2000; ++id) {
        const bool top = id <= 500;
        query.addBindValue(id);
        query.addBindValue(top ? -1 : int(random.bounded(id - 1) + 1));
        query.addBindValue(name(random, 4));
        query.addBindValue(top ? QString(QChar('A' + id % 20)) : QString());
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) values (?, ?, ?, ?, ?)");
    for (int i = 0; i < 40000; ++i) {
        query.addBindValue(QStringLiteral("%1%2").arg(QChar('A' + i % 20)).arg(i / 20, 4, 10, QChar('0')));
        query.addBindValue(name(random, 6));
        query.addBindValue(QStringLiteral("PY%1").arg(i));
        query.addBindValue(int(random.bounded(2000) + 1));
        query.addBindValue(QString(QChar('A' + i % 20)));
        if (!bench::loadExec(query))
            return false;
    }
    return db.commit();
}

bool loadDrugs(QSqlDatabase db)
{
    QRandomGenerator random(11);
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    QVector<QString> paths(5001);
    query.prepare("insert into EMR_YAOPINDIRLIST (ID, paraID, theLevel, DirName) values (?, ?, 0, ?)");
    for (int id = 1; id <= 5000; ++id) {
        const int parent = id <= 100 ? -1 : int(random.bounded(id - 1) + 1);
        paths[id] = (parent < 0 ? QStringLiteral(";-1;") : paths[parent]) + QString::number(id) + QLatin1Char(';');
        query.addBindValue(id);
        query.addBindValue(parent);
        query.addBindValue(name(random, 3));
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into EMR_YAOPINLIST (Name_CN, Name_CNPY, AllPara, Content) values (?, ?, ?, ?)");
    for (int i = 0; i < 50000; ++i) {
        // Directory 4999 (a leaf) holds 2,000 entries; the rest are spread over the others.
        const int directory = i < 2000 ? 4999 : int(random.bounded(4998) + 1);
        query.addBindValue(name(random, 4));
        query.addBindValue(QStringLiteral("PY%1").arg(i));
        query.addBindValue(paths[directory]);
        query.addBindValue(name(random, 60));
        if (!bench::loadExec(query))
            return false;
    }
    return db.commit();
}

// The figures are reported without failing the run: true on every path.
bool measure(const QString &backend)
{
    TestDatabase t(backend, TestDatabase::Schema::Full);
    if (!t.isValid()) {
        std::printf("lookups_%s: skipped (%s)\n", qPrintable(backend), qPrintable(t.error()));
        return true;
    }
    if (!loadIcd10(t.connection()) || !loadDrugs(t.connection())) {
        std::printf("lookups_%s: load failed\n", qPrintable(backend));
        return true;
    }
    QSqlQuery(t.connection()).exec("analyze");
    const QByteArray b = backend.toLatin1();

    Icd10Store icd(t.db());
    QTreeWidget tree;
    int kinds = 0;
    const double icdTree = bench::medianMs(runs, [&] {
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
    const double listing = bench::medianMs(runs, [&] { drugs.ListDirectory(4999, &entries); });
    bench::reportFigure(("druglist_directory_" + b + "_median").constData(), listing, "ms", 50);
    bench::reportInfo(("druglist_directory_" + b + "_rows").constData(), entries.size(), "rows");
    return true;
}

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}


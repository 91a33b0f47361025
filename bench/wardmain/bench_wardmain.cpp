// warddesk's main window on each back end: the document tree of an admission with 300 nursing and
// 100 doctor's records in 60 business items (and two weeks of chart days) among the records of 200
// other admissions; the work-reminder list of 200 admissions of the nurse and 30 rules, half of the
// pairs written. Medians of repeated runs; the server figures need EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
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
const QString nurse = QStringLiteral("2001");

bool load(TestDatabase &t)
{
    QSqlDatabase db = t.connection();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.prepare("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) values (?, ?, 1, ?)");
    for (int c = 0; c < 6; ++c) {
        query.addBindValue(QString("EMR06%1").arg(c + 10));
        query.addBindValue(QString("类别%1").arg(c));
        query.addBindValue(c);
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (?, ?, ?, 1, ?)");
    for (int i = 0; i < items; ++i) {
        query.addBindValue(100 + i);
        query.addBindValue(QString("EMR06%1%2").arg(i % 6 + 10).arg(i, 3, 10, QLatin1Char('0')));
        query.addBindValue(QString("业务%1").arg(i));
        query.addBindValue(i);
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid,"
                  " TagReciveUnitID, RuYuanDate) values (?, 1, ?, ?, '01', ?)");
    for (int p = 0; p <= patients; ++p) {
        query.addBindValue(QString("Z%1").arg(p));
        query.addBindValue(QString("病人%1").arg(p));
        query.addBindValue(p == 0 ? QStringLiteral("9999") : nurse);
        query.addBindValue(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        if (!bench::loadExec(query))
            return false;
    }
    const QByteArray body(4000, 'x');
    for (const char *table : {"EMR_NURSEHULI", "EMR_BGBLB"}) {
        query.prepare(QString("insert into %1 (ywyno, BLMC, zyh, ruyuancount, BLNR) values (?, ?, ?, 1, ?)").arg(table));
        const bool nurses = QLatin1String(table) == QLatin1String("EMR_NURSEHULI");
        for (int r = 0; r < (nurses ? nursing : doctors); ++r) {
            query.addBindValue(100 + r % items);
            query.addBindValue(QString("记录%1").arg(r));
            query.addBindValue("Z0");
            query.addBindValue(body);
            if (!bench::loadExec(query))
                return false;
        }
        // Each of the nurse's admissions has written the documents of half the rules.
        for (int p = 1; p <= patients; ++p)
            for (int r = nurses ? 0 : 1; r < rules; r += 4) {
                query.addBindValue(100 + r);
                query.addBindValue(QString("记录%1").arg(r));
                query.addBindValue(QString("Z%1").arg(p));
                query.addBindValue(body);
                if (!bench::loadExec(query))
                    return false;
            }
    }
    query.prepare("insert into Emr_ZhiKong (zkkindNo, zkkind, zkdocNo, zkdoc, event, eventDay, eventHour, eventKind)"
                  " values ('EMR0601', '护理', ?, ?, '入院', 1, 12, 1)");
    for (int r = 0; r < rules; ++r) {
        query.addBindValue(QString("EMR06%1%2").arg(r % 6 + 10).arg(r, 3, 10, QLatin1Char('0')));
        query.addBindValue(QString("业务%1").arg(r));
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into Emr_TwdDate (idNo, Zyh, ruyuancount, date) values (?, 'Z0', 1, ?)");
    for (int d = 0; d < 14; ++d) {
        query.addBindValue(QString::number(d + 1));
        query.addBindValue(QDate(2026, 3, 1).addDays(d).toString(Qt::ISODate));
        if (!bench::loadExec(query))
            return false;
    }
    if (!db.commit())
        return false;
    QSqlQuery(db).exec("analyze");
    return true;
}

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
    DMod->Person->GZKH = nurse;
    DMod->Person->DeptNo = QStringLiteral("01");
    Tfm_main main;
    DMod->ZhuYuanNo = QStringLiteral("Z0");
    DMod->RuYuanCount = QStringLiteral("1");
    const double treeMs = bench::medianMs(runs, [&] { main.BuildRecordTree(); });
    int nodes = 0;
    for (QTreeWidgetItemIterator it(main.TreeView1); *it; ++it)
        ++nodes;
    bench::reportInfo(qPrintable("wardtree_" + backend + "_nodes"), nodes, "nodes");
    const bool treeMet = bench::reportFigure(qPrintable("wardtree_" + backend + "_rebuild_median"), treeMs, "ms", 30);

    Tfm_Workremind reminders;
    const double listMs = bench::medianMs(runs, [&] { reminders.RzBmpButton1Click(); });
    bench::reportInfo(qPrintable("wardreminders_" + backend + "_rows"), reminders.AdvListView1->topLevelItemCount(),
                      "rows");
    const bool listMet =
        bench::reportFigure(qPrintable("wardreminders_" + backend + "_list_median"), listMs, "ms", 150);
    return treeMet && listMet;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

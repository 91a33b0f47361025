// doctordesk's document tree: the rebuild for an admission of 300 records in 60 business items (with
// nursing records, template copies and two weeks of chart days) among 10,000 records of 500 other
// admissions, on each back end. Medians of repeated runs; the server figure needs EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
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

constexpr int items = 60;
constexpr int records = 300;
constexpr int others = 500;
constexpr int otherRecords = 20;
constexpr int runs = 21;

bool load(TestDatabase &t)
{
    QSqlDatabase db = t.connection();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.prepare("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) values (?, ?, 1, ?)");
    for (int c = 0; c < 6; ++c) {
        query.addBindValue(QString("01000%1").arg(c + 10));
        query.addBindValue(QString("类别%1").arg(c));
        query.addBindValue(c);
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (?, ?, ?, 1, ?)");
    for (int i = 0; i < items; ++i) {
        query.addBindValue(100 + i);
        query.addBindValue(QString("01000%1%2").arg(i % 6 + 10).arg(i, 2, 10, QLatin1Char('0')));
        query.addBindValue(QString("业务%1").arg(i));
        query.addBindValue(i);
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (62, '010001062', '知情同意', 1, 99)");
    if (!bench::loadExec(query))
        return false;
    query.prepare("insert into Emr_BlGSNew (gsbh, GsMc, YWHDNO, GsRl) values (?, ?, 62, ?)");
    for (int g = 0; g < 2; ++g) {
        query.addBindValue(900 + g);
        query.addBindValue(QString("同意书%1").arg(g));
        query.addBindValue(QByteArray("-8 body"));
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount, GSBH, BLNR) values (?, ?, ?, 1, 1, ?)");
    const QByteArray body(4000, 'x');
    for (int r = 0; r < records; ++r) {
        query.addBindValue(100 + r % items);
        query.addBindValue(QString("病历%1").arg(r));
        query.addBindValue("Z0");
        query.addBindValue(body);
        if (!bench::loadExec(query))
            return false;
    }
    for (int p = 1; p <= others; ++p)
        for (int r = 0; r < otherRecords; ++r) {
            query.addBindValue(100 + r % items);
            query.addBindValue(QString("病历%1").arg(r));
            query.addBindValue(QString("Z%1").arg(p));
            query.addBindValue(body);
            if (!bench::loadExec(query))
                return false;
        }
    query.prepare("insert into EMR_NURSEHULI (ywyno, BLMC, zyh, ruyuancount) values (?, ?, 'Z0', 1)");
    for (int r = 0; r < 20; ++r) {
        query.addBindValue(100 + r);
        query.addBindValue(QString("护理%1").arg(r));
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
    DMod->ZhuYuanNo = QStringLiteral("Z0");
    DMod->RuYuanCount = QStringLiteral("1");
    DMod->PeopleName = QStringLiteral("病人");
    const double ms = bench::medianMs(runs, [&] { main.BuildRecordTree(); });
    int nodes = 0;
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

// recorddesk's main window over 50,000 admissions of which 15,000 are scored, on each back end: the
// unfiltered admission grid with its first row made current (tree and panel built), the grid of one
// department's discharged unarchived admissions, the grid's viewport painted after a page-down, and
// the record tree of an inpatient number with 300 records in 60 business items. Medians of repeated
// runs; the server figures need EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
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

constexpr int admissions = 50000;
constexpr int scored = 15000;
constexpr int departments = 33;
constexpr int items = 60;
constexpr int records = 300;
const QString kPatient = QStringLiteral("Z0000000");

bool load(TestDatabase &t)
{
    QSqlDatabase db = t.connection();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.prepare("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex, PeopleEmrState, ChuangHao,"
                  " BingAnHao, BingQu, RuYuanDate, ChuYuanDate, ZhuZhiYiShengName, TagReciveUnitID, RuYuanZhenDuan,"
                  " SFSH, GuiDang) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QDateTime start(QDate(2012, 1, 1), QTime(8, 0));
    for (int i = 0; i < admissions; ++i) {
        const bool discharged = i % 4 != 0;
        query.addBindValue(QString("Z%1").arg(i / 2, 7, 10, QLatin1Char('0')));
        query.addBindValue(i % 2 + 1);
        query.addBindValue(QString("病人%1").arg(i / 2));
        query.addBindValue(i % 3 ? "男" : "女");
        query.addBindValue(discharged ? "出院" : "在院");
        query.addBindValue(QString::number(i % 120 + 1));
        query.addBindValue(QString("B%1").arg(i));
        query.addBindValue(QString("病区%1").arg(i % departments));
        query.addBindValue(TDataBase::DateTimeValue(db, start.addSecs(qint64(i) * 1200)));
        query.addBindValue(TDataBase::DateTimeValue(db, discharged ? start.addSecs(qint64(i) * 1200 + 864000) : QDateTime()));
        query.addBindValue(QString("医生%1").arg(i % 40));
        query.addBindValue(QString("%1").arg(i % departments + 1, 2, 10, QLatin1Char('0')));
        query.addBindValue("大叶性肺炎");
        query.addBindValue(i % 3 ? 1 : 0);
        query.addBindValue(discharged && i % 5 == 0 ? 1 : 0);
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into ZYEmr_ZKPF (ZYH, RYCS, fs, DJ) values (?, ?, ?, ?)");
    for (int i = 0; i < scored; ++i) {
        const int admission = i * admissions / scored;
        query.addBindValue(QString("Z%1").arg(admission / 2, 7, 10, QLatin1Char('0')));
        query.addBindValue(admission % 2 + 1);
        query.addBindValue(80.0 + i % 20);
        query.addBindValue(i % 20 > 10 ? "甲级" : "乙级");
        if (!bench::loadExec(query))
            return false;
    }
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
        query.addBindValue(i + 1);
        query.addBindValue(QString("EMR06%1%2").arg(i % 6 + 10).arg(i, 2, 10, QLatin1Char('0')));
        query.addBindValue(QString("项目%1").arg(i));
        query.addBindValue(i);
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount) values (?, ?, ?, ?)");
    for (int r = 0; r < records; ++r) {
        query.addBindValue(r % items + 1);
        query.addBindValue(QString("病历%1").arg(r));
        query.addBindValue(kPatient);
        query.addBindValue(r % 2 + 1);
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into Emr_TwdDate (idNo, Zyh, ruyuancount, date) values (?, ?, 1, ?)");
    for (int d = 0; d < 14; ++d) {
        query.addBindValue(QString("T%1").arg(d));
        query.addBindValue(kPatient);
        query.addBindValue(QDate(2012, 1, 1).addDays(d).toString(Qt::ISODate));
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
    bool loaded = true;
    const std::unique_ptr<ProgramFixture> program =
        bench::loadedProgram(backend, QStringLiteral("recorddesk"), QStringLiteral("recorddesk"), load, &loaded);
    if (!program)
        return loaded;
    const QString name = "recorddesk_" + backend + "_";
    Tfm_main main;
    main.resize(1280, 900);
    Tfm_BrInfo &grid = *main.BrInfo;
    const double all = bench::medianMs(7, [&] {
        DMod->ZhuYuanNo.clear();
        grid.RunQuery(BrInfoFilter());
    });
    bench::reportInfo(qPrintable(name + "grid_rows"), grid.Model().rowCount(), "rows");
    bool met = bench::reportFigure(qPrintable(name + "grid_all_current_median"), all, "ms", 500);

    BrInfoFilter filter;
    filter.department = "07";
    filter.state = "出院未封存";
    const double department = bench::medianMs(21, [&] { grid.RunQuery(filter); });
    bench::reportInfo(qPrintable(name + "grid_department_rows"), grid.Model().rowCount(), "rows");
    met = bench::reportFigure(qPrintable(name + "grid_department_unarchived_median"), department, "ms", 50) && met;

    grid.RunQuery(BrInfoFilter());
    main.show();
    QApplication::processEvents();
    QWidget *viewport = grid.DBGrid1->viewport();
    QVector<double> paints;
    for (int i = 0; i < 21; ++i) {
        QTest::keyClick(grid.DBGrid1, Qt::Key_PageDown);
        paints << bench::elapsedMs([&] { viewport->repaint(); });
    }
    met = bench::reportFigure(qPrintable(name + "grid_page_down_paint_median"), bench::median(paints), "ms", 10) && met;

    DMod->ZhuYuanNo = kPatient;
    DMod->RuYuanCount = "1";
    const double tree = bench::medianMs(21, [&] { main.BuildRecordTree(); });
    int nodes = 0;
    for (QTreeWidgetItemIterator it(main.TreeView1); *it; ++it)
        ++nodes;
    bench::reportInfo(qPrintable(name + "tree_nodes"), nodes, "nodes");
    met = bench::reportFigure(qPrintable(name + "tree_300_records_median"), tree, "ms", 30) && met;
    return met;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

// The patient list: its refresh (list query, delegations and bed order) for a department of 3,000 of
// 100,000 admissions with 50 delegations, on each back end, and the painting of a 1920 x 1080
// viewport of bed cards. Medians of repeated runs; the server figure needs EMR_TEST_PG.
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "patients/bedcarddelegate.h"
#include "patients/bedcardmodel.h"
#include "patients/patientlistquery.h"
#include "core/db/tdatabase.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Numbered from 0, of which every 33rd falls in department "01": 0, 33, up to 99990, so 3,031 rows
// for the filter in refresh to find.
constexpr int admissions = 100000;
constexpr int departments = 33;  // department "01" holds about 3,000
constexpr int delegations = 50;
constexpr int runs = 21;

// Fills the database inside one transaction, so a failed insert returns before the commit. The
// generator has a fixed seed, which gives both back ends the same rows; adding or moving a random
// draw changes all the values drawn after it.
bool load(TestDatabase &t)
{
    QSqlDatabase db = t.connection();
    QRandomGenerator random(20121219);
    if (!db.transaction())
        return false;
    QSqlQuery insert(db);
    insert.prepare("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex, PeopleEmrState, ChuangHao,"
                   " BingAnHao, RuYuanDate, ZhuZhiYiShengUid, ZhuZhiYiShengName, TagReciveUnitID, RuYuanZhenDuan,"
                   " NianLing_Sui, GuiDang) values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    const QDateTime start(QDate(2012, 1, 1), QTime(0, 0));
    for (int i = 0; i < admissions; ++i) {
        // Values bind by position, so these calls must keep the order of the question marks; the 1
        // and the 0 in the statement take no value. After exec, binding starts again at the first
        // placeholder.
        insert.addBindValue(QString("Z%1").arg(i, 7, 10, QLatin1Char('0')));
        insert.addBindValue(QString("病人%1").arg(i));
        insert.addBindValue(random.bounded(2) ? "男" : "女");
        insert.addBindValue(random.bounded(4) ? "在院" : "出院");
        insert.addBindValue(QString::number(random.bounded(120) + 1));
        insert.addBindValue(QString("B%1").arg(i));
        // Whole hours from 0 to 17,519 after the start, which spreads the dates over 730 days.
        insert.addBindValue(TDataBase::DateTimeValue(db, start.addSecs(qint64(random.bounded(730 * 24)) * 3600)));
        insert.addBindValue(QString("D%1").arg(random.bounded(20)));
        insert.addBindValue(QString("医生%1").arg(random.bounded(20)));
        // The remainder gives "01" to "33" in turn: 0 gives "01", 32 gives "33" and 33 gives "01"
        // again.
        insert.addBindValue(QString("%1").arg(i % departments + 1, 2, 10, QLatin1Char('0')));
        insert.addBindValue("大叶性肺炎");
        insert.addBindValue(random.bounded(90));
        if (!insert.exec()) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(insert.lastError().text()));
            return false;
        }
    }
    QSqlQuery delegate(db);
    delegate.prepare("insert into EMR_SQBRB (SQYSID, ZYH, ruyuancount, ZhuZhiYiShengUid) values ('D2', ?, 1, 'D1')");
    for (int i = 0; i < delegations; ++i) {
        // The step of 1999 spreads the delegations over the admissions; the last is 49 * 1999 + 2
        // = 97953, still below 100,000. One of them, Z0037983, lies in department "01", the others
        // elsewhere.
        delegate.addBindValue(QString("Z%1").arg(i * 1999 + 2, 7, 10, QLatin1Char('0')));
        if (!delegate.exec())
            return false;
    }
    if (!db.commit())
        return false;
    // Gathers planner statistics once the rows are committed, so the timed queries are planned for
    // the real table sizes.
    QSqlQuery(db).exec("analyze");
    return true;
}

// A back end that can't be opened counts as met, so a run without the server can still succeed; a
// failed load does not.
bool refresh(const QString &backend)
{
    TestDatabase t(backend, TestDatabase::Schema::Full);
    if (!t.isValid()) {
        std::printf("patientlist_%s: skipped (%s)\n", qPrintable(backend), qPrintable(t.error()));
        return true;
    }
    if (!load(t)) {
        std::printf("patientlist_%s: load failed\n", qPrintable(backend));
        return false;
    }
    PatientListUser user{"D1", "医生1", "01", {}, false};
    PatientListQuery query(t.db(), PatientListSettings::forProgram("doctordesk"), user);
    PatientListFilter filter;
    filter.department = "01";
    filter.doctor = "全部";
    filter.state = "全部";
    // Sorting is timed with the query because it works on the rows that Run leaves in the query
    // object. The row count reported below comes from the last run.
    const double ms = bench::medianMs(runs, [&] {
        query.Run(filter);
        PatientListQuery::SortByBed(query.rows, true);
    });
    bench::reportInfo(qPrintable("patientlist_" + backend + "_rows"), query.rows.size(), "rows");
    return bench::reportFigure(qPrintable("patientlist_" + backend + "_refresh_median"), ms, "ms", 30);
}

bool paint()
{
    QVector<TRoomDate> rows;
    for (int i = 0; i < 120; ++i) {
        TRoomDate r;
        r.bed = QString::number(i + 1);
        r.name = QString("病人%1").arg(i);
        r.age = "45岁";
        r.zhuYuanNo = QString("Z%1").arg(i);
        r.diagnosis = "急性前壁心肌梗死";
        r.state = i % 3 ? "在院" : "出院";
        r.sex = i % 2 ? "男" : "女";
        r.archived = i % 7 == 0;
        rows << r;
    }
    // The model gets a pointer to the rows, which are declared first and so outlive it.
    BedCardModel model(PatientListSettings::Cards::Doctor);
    model.SetRows(&rows);
    const QSize cell(185, 90);
    BedCardDelegate delegate(cell);
    QImage viewport(1920, 1080, QImage::Format_RGB32);
    // 1920 / 200 gives 9 columns. 1080 / 100 gives 10 full lines, and one more starts at y = 1000
    // and is cut off at the bottom edge, so 99 cards are painted.
    const int columns = 1920 / (cell.width() + 15);
    const int lines = 1080 / (cell.height() + 10) + 1;
    const double ms = bench::medianMs(runs, [&] {
        viewport.fill(Qt::white);
        QPainter painter(&viewport);
        for (int i = 0; i < columns * lines; ++i)
            delegate.PaintCard(&painter, QPoint(i % columns * (cell.width() + 15), i / columns * (cell.height() + 10)),
                               model.index(i % rows.size()), i == 5, i == 5);
    });
    bench::reportInfo("patientlist_paint_cards", columns * lines, "cards");
    return bench::reportFigure("patientlist_paint_viewport_median", ms, "ms", 10);
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which picks the platform then; a platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool met = paint();
    // The call stands before && so that it runs even when an earlier figure missed its budget.
    met = refresh("sqlite") && met;
    met = refresh("postgresql") && met;
    return met ? 0 : 1;
}

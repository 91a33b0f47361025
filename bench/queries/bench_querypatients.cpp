// QueryPatients over 100,000 admissions with the patient export form's common filters, on each back
// end: the median of repeated runs. The server figure needs EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr int admissions = 100000;
constexpr int departments = 50;
// An odd number of runs leaves one middle time, so a single slow run does not move the figure.
constexpr int runs = 21;

// Fills the admissions table in one transaction from a generator with a fixed seed, so each back
// end gets rows made by the same sequence of draws. Adding, removing or reordering a draw changes
// the rows after it, and with them the row counts reported. The first failing insert ends the load
// before the commit.
bool load(TestDatabase &t)
{
    QSqlDatabase db = t.connection();
    QRandomGenerator random(20120809);
    const QStringList surnames{"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
    const QStringList given{"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳"};
    if (!db.transaction())
        return false;
    QSqlQuery insert(db);
    insert.prepare("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex, PeopleEmrState,"
                   " ChuangHao, BingAnHao, RuYuanDate, ChuYuanDate, ZhuZhiYiShengUid, ZhuZhiYiShengName,"
                   " TagReciveUnitID) values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QDateTime start(QDate(2012, 1, 1), QTime(0, 0));
    for (int i = 0; i < admissions; ++i) {
        // Two of the three values drawn mean discharged, so about a third of the admissions stay
        // 在院.
        const bool discharged = random.bounded(3) != 0;
        // Whole hours over 730 days: the latest admission possible is 2013-12-30 23:00.
        const QDateTime in = start.addSecs(qint64(random.bounded(730 * 24)) * 3600);
        const QString doctor = QString("D%1").arg(random.bounded(20), 2, 10, QLatin1Char('0'));
        insert.addBindValue(QString("Z%1").arg(i, 7, 10, QLatin1Char('0')));
        insert.addBindValue(surnames.at(random.bounded(surnames.size())) + given.at(random.bounded(given.size())) +
                            given.at(random.bounded(given.size())));
        insert.addBindValue(random.bounded(2) ? "男" : "女");
        insert.addBindValue(discharged ? "出院" : "在院");
        insert.addBindValue(QString("%1").arg(random.bounded(60) + 1, 3, 10, QLatin1Char('0')));
        insert.addBindValue(QString("B%1").arg(i));
        insert.addBindValue(TDataBase::DateTimeValue(db, in));
        // An inpatient gets a null date here; a discharged one leaves 1 to 30 days after
        // admission.
        insert.addBindValue(TDataBase::DateTimeValue(db, discharged ? in.addDays(random.bounded(30) + 1) : QDateTime()));
        insert.addBindValue(doctor);
        insert.addBindValue("医生" + doctor);
        // Departments go round by index rather than by chance, so each has exactly 2,000
        // admissions; "07" gets i = 6, 56, 106 and so on.
        insert.addBindValue(QString("%1").arg(i % departments + 1, 2, 10, QLatin1Char('0')));
        if (!bench::loadExec(insert))
            return false;
    }
    if (!db.commit())
        return false;
    // The planner's statistics are gathered after the commit, over the full table, so that the
    // timed queries are planned for its real size.
    QSqlQuery(db).exec(t.isSqlite() ? "analyze" : "analyze EMR_DOC_EMR_INFO");
    return true;
}

// Runs the same filter again and again through one TQuery and returns the median time. The row
// count left in *rows is that of the last run.
double medianMs(TDataBase &db, const TDataBase::PatientFilter &filter, int *rows)
{
    QVector<double> times;
    TQuery query;
    for (int i = 0; i < runs; ++i) {
        // Only QueryPatients is inside the timed call; RecordCount is read after the clock has
        // stopped.
        times << bench::elapsedMs([&] { db.QueryPatients(query, filter); });
        *rows = query.RecordCount();
    }
    return bench::median(times);
}

// The three filters of the patient list, each median against the 50 ms target; false when the
// back end could not be measured.
bool measure(const QString &backend)
{
    TestDatabase t(backend, TestDatabase::Schema::Full);
    if (!t.isValid()) {
        std::fprintf(stderr, "querypatients_%s: %s\n", qPrintable(backend), qPrintable(t.error()));
        return false;
    }
    const QByteArray name = "querypatients_" + backend.toLatin1();
    QElapsedTimer timer;
    // Started once the database exists, so the load figure leaves out creating the schema.
    timer.start();
    if (!load(t)) {
        std::fprintf(stderr, "%s: load failed\n", name.constData());
        return false;
    }
    bench::reportInfo((name + "_load").constData(), timer.elapsed(), "ms");

    // Department 07 has 2,000 admissions and about a third are 在院, so this filter should find
    // somewhere near 670 rows.
    TDataBase::PatientFilter common;
    common.Department = "07";
    common.State = "在院";
    common.ZhuZhiYiSheng = "全部";
    // Copied from common, so the name and the dates narrow the department and state conditions
    // instead of replacing them.
    TDataBase::PatientFilter typed = common;
    typed.PeopleName = "张";
    typed.RuYuanDateFrom = "2012-03-01";
    typed.RuYuanDateTo = "2012-12-31";
    TDataBase::PatientFilter everyone = common;
    everyone.State = "全部";
    const QList<QPair<QByteArray, TDataBase::PatientFilter>> filters{
        {"_department_state", common}, {"_name_dates", typed}, {"_department_all", everyone}};
    for (const auto &[label, filter] : filters) {
        int rows = 0;
        const double ms = medianMs(t.db(), filter, &rows);
        bench::reportFigure((name + label + "_median").constData(), ms, "ms", 50);
        bench::reportInfo((name + label + "_rows").constData(), rows, "rows");
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's SQL drivers are plugins and need an application object before the first connection is
    // opened.
    QCoreApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

// The records still to write of a doctor's 200 admissions under 30 time-limit rules, among 4,000
// admissions of the department and 10,000 records, listed into the reminder page, on each back end.
// Medians of repeated runs; the server figure needs EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "doctordesk/reminders/Frm_remind.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTreeWidget>
#include <cstdio>

namespace {

// One admission in 20 belongs to the measured doctor (4,000 / 200). The larger number has to stay
// a multiple of the smaller for the count to come out exactly.
constexpr int ownAdmissions = 200;
constexpr int admissions = 4000;
constexpr int rules = 30;
constexpr int recordsPerAdmission = 5;
constexpr int runs = 15;

// Writes the rules first, then each admission followed by its records, all in one transaction; any
// failing insert returns before the commit.
bool load(TestDatabase &t)
{
    QSqlDatabase db = t.connection();
    if (!db.transaction())
        return false;
    QSqlQuery rule(db);
    rule.prepare("insert into EMR_BlWriteControl (BH, SXXM, SXYWYNO, SX, Event) values (?, ?, ?, ?, ?)");
    // Rule i asks for record type 100 + i, so the types run from 100 to 129. The limits run from
    // 24 to 53, and the start event alternates between admission (even i) and discharge (odd i).
    for (int i = 0; i < rules; ++i) {
        rule.addBindValue(QString("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        rule.addBindValue(QString("记录%1").arg(i));
        rule.addBindValue(100 + i);
        rule.addBindValue(24 + i);
        rule.addBindValue(i % 2 ? "出院之后" : "入院之后");
        if (!bench::loadExec(rule))
            return false;
    }
    // Dates are counted back from the present because time limits depend on how long ago something
    // happened; fixed dates would grow older with each day the benchmark is run.
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery patient(db);
    patient.prepare("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid,"
                    " TagReciveUnitID, PeopleEmrState, RuYuanDate, ChuYuanDate) values (?, 1, ?, ?, '01', ?, ?, ?)");
    QSqlQuery record(db);
    record.prepare("insert into EMR_BGBLB (ZYH, RuYuanCount, YwyNo, BLMC) values (?, 1, ?, 'r')");
    for (int i = 0; i < admissions; ++i) {
        // True for i = 0, 20, 40 and so on. Every third index is discharged, so the doctor has
        // patients of both states.
        const bool own = i % (admissions / ownAdmissions) == 0;
        const bool discharged = i % 3 == 0;
        const QString number = QString("Z%1").arg(i, 6, 10, QLatin1Char('0'));
        patient.addBindValue(number);
        patient.addBindValue(QString("病人%1").arg(i));
        // The other doctors can never come out as D1: the smallest number this gives is 2.
        patient.addBindValue(own ? "D1" : QString("D%1").arg(2 + i % 20));
        patient.addBindValue(discharged ? "出院" : "在院");
        // Admissions lie 0 to 199 hours back. The doctor's own have indexes divisible by 20, so
        // theirs are 0, 20, 40 and up to 180 hours old, on both sides of the limits.
        patient.addBindValue(TDataBase::DateTimeValue(db, now.addSecs(-3600 * (i % 200))));
        // Without a discharge the column gets a typed null, not an empty string.
        patient.addBindValue(discharged ? TDataBase::DateTimeValue(db, now.addSecs(-60 * (i % 500)))
                                        : QVariant(QMetaType(QMetaType::QString)));
        if (!bench::loadExec(patient))
            return false;
        for (int r = 0; r < recordsPerAdmission; ++r) {
            record.addBindValue(number);
            // The offsets 0, 7, 14, 21 and 28 stay below 30, so an admission's five records are of
            // five different types and 25 rules find none. Admission 0 gets 100, 107, 114, 121 and
            // 128.
            record.addBindValue(100 + (i + r * 7) % rules);
            if (!bench::loadExec(record))
                return false;
        }
    }
    if (!db.commit())
        return false;
    // Refreshes the planner's statistics once the rows are committed, so the timed queries are
    // planned for full tables.
    QSqlQuery(db).exec("analyze");
    return true;
}

// A back end that cannot be set up is printed as skipped and counts as passed; a failed load or a
// median over 150 ms counts as failed.
bool writeReminders(const QString &backend)
{
    ProgramFixture f(backend, QStringLiteral("doctordesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    if (!f.isValid()) {
        std::printf("reminders_%s: skipped (%s)\n", qPrintable(backend), qPrintable(f.error()));
        return true;
    }
    if (!load(f.database())) {
        std::printf("reminders_%s: load failed\n", qPrintable(backend));
        return false;
    }
    // The doctor and department that load gave the 200 admissions. They are set before the form is
    // made and filled, so that the reminders are those of this doctor.
    f.module().Person->GZKH = QStringLiteral("D1");
    f.module().Person->DeptNo = QStringLiteral("01");
    Tfm_remind form;
    // The same form is filled 15 times, so clearing out the rows of the previous fill is part of
    // the time.
    const double ms = bench::medianMs(runs, [&] { form.FillWriteReminders(); });
    // The list is found by its object name, so renaming the widget in the form breaks this line.
    // The rows are those of the last fill.
    bench::reportInfo(qPrintable("reminders_" + backend + "_rows"),
                      form.findChild<QTreeWidget *>("ListView2")->topLevelItemCount(), "rows");
    return bench::reportFigure(qPrintable("reminders_" + backend + "_write_median"), ms, "ms",
                               150);
}

} // namespace

int main(int argc, char **argv)
{
    // A platform chosen by the caller is kept; without one the run needs no display. It has to be
    // settled before the QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(writeReminders);
}

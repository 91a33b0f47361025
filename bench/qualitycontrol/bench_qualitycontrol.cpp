// recorddesk's quality control over 50,000 admissions of which 15,000 are scored with 10 lines each
// and 2,000 are in hospital, on each back end: the score statistics of the whole hospital and of one
// department, the score sheet opened on 200 rules with the admission's stored lines, and the
// write-time reminders of the 2,000 admissions in hospital against 30 limits. Medians of repeated
// runs; the server figures need EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchprogram.h"
#include "bench/support/benchtiming.h"
#include "recorddesk/reminders/Frm_remind.h"
#include "recorddesk/scoring/Frm_zkpfdj.h"
#include "recorddesk/statistics/Frm_tongji.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr int admissions = 50000;
constexpr int scored = 15000;
constexpr int inHospital = 2000;
constexpr int departments = 33;
constexpr int rules = 200;
constexpr int limits = 30;

// Two neighbouring admissions share a number and differ in their count, i % 2 + 1: 6 and 7 are
// both Z0000003, with counts 1 and 2. A row that belongs to an admission therefore needs both
// values.
QString zhuYuanNo(int i)
{
    return QString("Z%1").arg(i / 2, 7, 10, QLatin1Char('0'));
}

// Two digits for the item and two for the rule within it, 20 rules to an item: 0 gives "0101", 19
// gives "0120", 20 gives "0201" and 199 gives "1020". The first two digits are the item's own
// number, which load cuts off again.
QString ruleNumber(int r)
{
    return QString("%1%2").arg(r / 20 + 1, 2, 10, QLatin1Char('0')).arg(r % 20 + 1, 2, 10, QLatin1Char('0'));
}

// Passed to loadedProgram as the loading step. All tables are filled in one transaction, and a
// failed statement returns before the commit. The values follow from the loop counters alone, so
// each back end gets the same data.
bool load(TestDatabase &t)
{
    QSqlDatabase db = t.connection();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.prepare("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, PeopleEmrState, ChuangHao,"
                  " RuYuanDate, ChuYuanDate, ZhuZhiYiShengUid, ZhuZhiYiShengName, TagReciveUnitID)"
                  " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QDateTime start(QDate(2012, 1, 1), QTime(8, 0));
    // 50,000 / 2,000 = 25, so admissions 0, 25, 50 and so on are in hospital. The reminder rows
    // further down step by the same value to reach the same admissions.
    const int inHospitalEvery = admissions / inHospital;
    for (int i = 0; i < admissions; ++i) {
        const bool out = i % inHospitalEvery != 0;
        query.addBindValue(zhuYuanNo(i));
        query.addBindValue(i % 2 + 1);
        query.addBindValue(QString("病人%1").arg(i / 2));
        query.addBindValue(out ? "出院" : "在院");
        query.addBindValue(QString::number(i % 120 + 1));
        query.addBindValue(TDataBase::DateTimeValue(db, start.addSecs(qint64(i) * 1200)));
        // Admissions start 1,200 seconds apart, and a discharge follows after 864,000 seconds, ten
        // days. Those in hospital pass an empty QDateTime instead.
        query.addBindValue(TDataBase::DateTimeValue(db, out ? start.addSecs(qint64(i) * 1200 + 864000) : QDateTime()));
        query.addBindValue(QString("D%1").arg(i % 40));
        query.addBindValue(QString("医生%1").arg(i % 40));
        query.addBindValue(QString("%1").arg(i % departments + 1, 2, 10, QLatin1Char('0')));
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into EMR_KB (BH, KSMC) values (?, ?)");
    // These numbers, "01" to "33", are the ones the admissions were given above; measure looks up
    // a department by the name stored here.
    for (int d = 1; d <= departments; ++d) {
        query.addBindValue(QString("%1").arg(d, 2, 10, QLatin1Char('0')));
        query.addBindValue(QString("科室%1").arg(d));
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into ZYEmr_ZKPFXM (XMBH, XMMC, ZT) values (?, ?, 1)");
    // One item for 20 rules, so the rule count must stay a multiple of 20: with 210, rule 200
    // would be "1101" but no item 11 would exist.
    for (int item = 1; item <= rules / 20; ++item) {
        query.addBindValue(QString("%1").arg(item, 2, 10, QLatin1Char('0')));
        query.addBindValue(QString("项目%1").arg(item));
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into ZYEmr_ZKPFXMMX (XMMXBH, XMBH, XMMXMC, KFBZ, KFKIND, KFFS, ZT) values (?, ?, ?, ?, ?, ?, 1)");
    for (int r = 0; r < rules; ++r) {
        query.addBindValue(ruleNumber(r));
        query.addBindValue(ruleNumber(r).left(2));
        query.addBindValue(QString("扣分内容%1").arg(r));
        // Every third rule, starting with rule 1, deducts 0.5 for each occurrence; the others hold
        // a fixed 2 as text. The stored lines below repeat this split by the same remainder, so
        // the two must change together.
        query.addBindValue(r % 3 == 1 ? "每处" : "2");
        query.addBindValue(r % 3 == 1 ? 1 : 0);
        query.addBindValue(r % 3 == 1 ? 0.5 : 0.0);
        if (!bench::loadExec(query))
            return false;
    }
    query.prepare("insert into ZYEmr_ZKPFDJ (DJMC, MAXVALUE, MINVALUE, KF) values (?, ?, ?, ?)");
    // Only the first entry spells out std::tuple; the others take their type from it.
    for (const auto &[name, max, min, kf] : {std::tuple{"甲级", 100, 90, 0}, {"乙级", 90, 75, 10}, {"丙级", 75, 0, 30}}) {
        query.addBindValue(QString::fromUtf8(name));
        query.addBindValue(max);
        query.addBindValue(min);
        query.addBindValue(kf);
        if (!bench::loadExec(query))
            return false;
    }
    // A second query object, because both statements stay prepared while scores and their lines
    // are inserted by turns.
    QSqlQuery lines(db);
    lines.prepare("insert into ZYEmr_ZKPFMX (ZYH, RYCS, XMMXBH, XZ, SL, KFFS) values (?, ?, ?, ?, ?, ?)");
    query.prepare("insert into ZYEmr_ZKPF (ZYH, RYCS, fs, DJ) values (?, ?, ?, ?)");
    for (int s = 0; s < scored; ++s) {
        // Spreads the scored admissions evenly: 0, 3, 6, 10 and so on, none twice. The
        // multiplication comes before the division and peaks near 750 million, which still fits an
        // int; much larger counts would not.
        const int admission = s * admissions / scored;
        query.addBindValue(zhuYuanNo(admission));
        query.addBindValue(admission % 2 + 1);
        query.addBindValue(80.0 + s % 20);
        // Scores run from 80 to 99; 91 and above get the first grade, 80 to 90 the second.
        query.addBindValue(s % 20 > 10 ? "甲级" : "乙级");
        if (!bench::loadExec(query))
            return false;
        // The first admission has a line for every rule, the others ten.
        for (int l = 0; l < (s == 0 ? rules : 10); ++l) {
            // Steps of 17 stay below 200 over ten lines (9 * 17 = 153), so an admission never gets
            // the same rule twice: s = 1 takes rules 1, 18, 35 up to 154. Admission 0 takes all
            // 200, since measure opens its sheet.
            const int r = s == 0 ? l : (s + l * 17) % rules;
            lines.addBindValue(zhuYuanNo(admission));
            lines.addBindValue(admission % 2 + 1);
            lines.addBindValue(ruleNumber(r));
            lines.addBindValue(r % 3 == 1 ? 0 : 1);
            // A QVariant with a type but no value is bound as NULL, so the fixed rules have no
            // quantity. For the others, 2 occurrences at 0.5 give the 1.0 bound next.
            lines.addBindValue(r % 3 == 1 ? QVariant(2) : QVariant(QMetaType(QMetaType::Int)));
            lines.addBindValue(r % 3 == 1 ? 1.0 : 2.0);
            if (!bench::loadExec(lines))
                return false;
        }
    }
    query.prepare("insert into EMR_BlWriteControl (BH, SXXM, SXYWYNO, SX, Event) values (?, ?, ?, ?, ?)");
    for (int l = 0; l < limits; ++l) {
        query.addBindValue(QString("%1").arg(l + 1, 6, 10, QLatin1Char('0')));
        query.addBindValue(QString("病历%1").arg(l));
        query.addBindValue(100 + l);
        query.addBindValue(24 + l);
        // Limits 4, 9, 14 and so on, six of the 30, count from discharge, the other 24 from
        // admission.
        query.addBindValue(l % 5 == 4 ? "出院之后" : "入院之后");
        if (!bench::loadExec(query))
            return false;
    }
    // Each admission in hospital wrote a third of its limited items and had one unlocked.
    query.prepare("insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount) values (?, ?, ?, ?)");
    QSqlQuery unlock(db);
    unlock.prepare("insert into EMR_JSRZ (zyh, xm, blno, blmc, logo, ys, operater) values (?, '病人', ?, '病历', ?, 'D1', '病案室')");
    for (int i = 0; i < admissions; i += inHospitalEvery) {
        // Writes items 100, 103 up to 127, ten for each admission in hospital. The unlocked item
        // 101 is not among them.
        for (int l = 0; l < limits; l += 3) {
            query.addBindValue(100 + l);
            query.addBindValue(QString("病历%1").arg(l));
            query.addBindValue(zhuYuanNo(i));
            query.addBindValue(i % 2 + 1);
            if (!bench::loadExec(query))
                return false;
        }
        unlock.addBindValue(zhuYuanNo(i));
        unlock.addBindValue(101);
        unlock.addBindValue(i % 2 + 1);
        if (!bench::loadExec(unlock))
            return false;
    }
    if (!db.commit())
        return false;
    QSqlQuery(db).exec("analyze");
    return true;
}

// Returns whether the figures met their budgets. The fixture is declared before the forms, so the
// database they refer to outlives them.
bool measure(const QString &backend)
{
    bool loaded = true;
    const std::unique_ptr<ProgramFixture> program =
        bench::loadedProgram(backend, QStringLiteral("recorddesk"), QStringLiteral("qualitycontrol"), load, &loaded);
    // Without a program the result is the load flag, which starts as true, so a back end counts as
    // failed only if the load was reported as failed.
    if (!program)
        return loaded;
    ProgramFixture &f = *program;
    const QString name = "qualitycontrol_" + backend + "_";
    TDataBase &db = f.moduleDb();

    TForm1 statistics(nullptr, db);
    const double all = bench::medianMs(7, [&] { statistics.Button1Click(); });
    bench::reportInfo(qPrintable(name + "statistics_rows"), statistics.Model->rowCount(), "rows");
    bool met = bench::reportFigure(qPrintable(name + "statistics_hospital_median"), all, "ms", 300);
    TForm1 byDepartment(nullptr, db);
    const QList<QListWidgetItem *> seventh = byDepartment.Kb_List->findItems(QStringLiteral("科室7"), Qt::MatchExactly);
    if (seventh.isEmpty())
        return false;
    // Department 7 holds the admissions whose remainder by 33 is 6, which makes 1,515 of the
    // 50,000.
    seventh.first()->setCheckState(Qt::Checked);
    const double department = bench::medianMs(21, [&] { byDepartment.Button1Click(); });
    bench::reportInfo(qPrintable(name + "statistics_department_rows"), byDepartment.Model->rowCount(), "rows");
    // The figure comes before && so that it is still reported after an earlier one missed its
    // budget.
    met = bench::reportFigure(qPrintable(name + "statistics_department_median"), department, "ms", 50) && met;

    int sheetRows = 0;
    // The form is built and destroyed in each run, so the figure covers opening the sheet from
    // nothing. The rule count has to be taken inside, while the form exists.
    const double sheet = bench::medianMs(11, [&] {
        Tfm_zkpfdj form(nullptr, db, 1, zhuYuanNo(0), QStringLiteral("admin"));
        sheetRows = form.Rules().size();
    });
    bench::reportInfo(qPrintable(name + "sheet_rules"), sheetRows, "rules");
    met = bench::reportFigure(qPrintable(name + "sheet_open_200_rules_median"), sheet, "ms", 100) && met;

    recorddesk::Tfm_remind remind(nullptr, db, QStringLiteral("病案室"));
    const double reminders = bench::medianMs(7, [&] { remind.Button1Click(); });
    bench::reportInfo(qPrintable(name + "reminder_rows"), remind.Model->rowCount(), "rows");
    met = bench::reportFigure(qPrintable(name + "reminders_2000_admissions_median"), reminders, "ms", 400) && met;
    return met;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication, which picks its platform when constructed; here it replaces
    // any value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

// admindesk's user administration on each back end: "用户设置" opened over 5,000 users in 100
// departments and one keystroke of its search, "护士管床" opened and saved over 20,000 admissions and
// 2,000 assignment rows, and the bed grid read anew over 5,000 beds; medians of repeated runs. The
// server figures need EMR_TEST_PG.
#include "admindesk/places/Frm_cwhset.h"
#include "admindesk/users/Frm_nursebr.h"
#include "admindesk/users/Frm_userset.h"
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "tests/support/messagerecorder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Odd, so that the median is one of the measured times, here the sixth of 11.
constexpr int runs = 11;
constexpr int departments = 100;
constexpr int users = 5000;
constexpr int admissions = 20000;
constexpr int nurses = 20;
constexpr int bedsPerNurse = 100; // 2,000 assignment rows
constexpr int beds = 5000;

// `ok` carries the first failed step forward: the later prepares are short-circuited, their loops
// do not start, and the commit is not reached. A new step must keep this `ok = ok &&` pattern.
bool load(QSqlDatabase db)
{
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    bool ok = query.prepare("insert into EMR_KB (BH, KSMC) values (?, ?)");
    for (int d = 0; ok && d < departments; ++d) {
        // Department numbers start at 000 and end at 099. The users' KBBH below must be padded in
        // the same way to match them.
        query.addBindValue(QStringLiteral("%1").arg(d, 3, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("科室%1").arg(d));
        ok = bench::loadExec(query);
    }
    ok = ok && query.prepare("insert into EMR_YHB (GZKH, XM, KBBH, ZT, viewkb) values (?, ?, ?, 1, '001,002,')");
    for (int u = 0; ok && u < users; ++u) {
        query.addBindValue(QStringLiteral("C%1").arg(u, 5, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("用户%1").arg(u));
        // Users are dealt out in turn, 50 to each department: users 7, 107 and 207 all belong to
        // 007.
        query.addBindValue(QStringLiteral("%1").arg(u % departments, 3, 10, QLatin1Char('0')));
        ok = bench::loadExec(query);
    }
    ok = ok && query.prepare("insert into EMR_YHBQX (gzkh, qxid) values (?, ?)");
    // Two rights per user make 10,000 rows, with the cards written in the same form as in EMR_YHB.
    for (int u = 0; ok && u < users; ++u)
        for (const char *right : {"01", "12"}) {
            query.addBindValue(QStringLiteral("C%1").arg(u, 5, 10, QLatin1Char('0')));
            query.addBindValue(QString::fromLatin1(right));
            ok = bench::loadExec(query);
        }
    ok = ok && query.prepare("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, ChuangHao, PeopleName, Sex, "
                             "ZhuZhiYiShengName) values (?, 1, ?, ?, '男', '医生')");
    for (int a = 0; ok && a < admissions; ++a) {
        query.addBindValue(QStringLiteral("Z%1").arg(a, 6, 10, QLatin1Char('0')));
        // Bed numbers run from 1 to 4000 and then repeat, so five admissions share each bed: rows
        // 0, 4000, 8000, 12000 and 16000 all have bed 1.
        query.addBindValue(QString::number(a % 4000 + 1));
        query.addBindValue(QStringLiteral("病人%1").arg(a));
        ok = bench::loadExec(query);
    }
    ok = ok && query.prepare("insert into EMR_NURSEBRLIST (NurseGZKH, NurseXM, PeopleName, Chuanghao) values (?, ?, ?, ?)");
    for (int n = 0; ok && n < nurses; ++n)
        for (int b = 0; ok && b < bedsPerNurse; ++b) {
            query.addBindValue(QStringLiteral("N%1").arg(n));
            query.addBindValue(QStringLiteral("护士%1").arg(n));
            query.addBindValue(QStringLiteral("病人"));
            // Each nurse gets a block of 100 beds that overlaps no other: N0 has 1 to 100, N7 has
            // 701 to 800 and N19 has 1901 to 2000. All lie within the 4,000 bed numbers of the
            // admissions.
            query.addBindValue(QString::number(n * bedsPerNurse + b + 1));
            ok = bench::loadExec(query);
        }
    ok = ok && query.prepare("insert into EMR_CWSET (BH, CWH, BQBH, BQMC, CJR, CJRQ) values (?, ?, 'B1', '一病区', '甲', "
                             "'2026-01-01 08:00:00')");
    for (int b = 0; ok && b < beds; ++b) {
        query.addBindValue(QString::number(b + 1));
        query.addBindValue(QString::number(b + 1));
        ok = bench::loadExec(query);
    }
    return ok && db.commit();
}

// Measures four actions one after another on the same loaded database. The bed deletions come
// last, as they change the rows they work on.
bool measure(const QString &backend)
{
    bool loaded = true;
    const std::unique_ptr<bench::ModuleDatabase> data = bench::loadedModule(backend, "useradmin", load, &loaded);
    if (!data)
        return loaded;
    MessageRecorder answers;
    const QByteArray b = backend.toLatin1();
    bool met = true;

    int nodes = 0;
    // The window is both built and destroyed inside the timed call, so the figure includes its
    // destruction. It is never shown, so no painting is counted. `nodes` keeps the value of the
    // last run.
    const double open = bench::medianMs(runs, [&] {
        Tfm_userSet form(nullptr);
        nodes = form.findChild<QTreeWidget *>(QStringLiteral("tv1"))->topLevelItemCount();
    });
    met = bench::reportFigure(("useradmin_userset_open_" + b + "_median").constData(), open, "ms", 300) && met;
    bench::reportInfo(("useradmin_userset_departments_" + b).constData(), nodes, "nodes");

    // This window is built outside the timing and kept for all searches, so only the reaction to
    // the new text is measured.
    Tfm_userSet form(nullptr);
    auto *search = form.findChild<QLineEdit *>(QStringLiteral("AdvEdit1"));
    int turn = 0;
    // The keystroke that completes a card: the search finds the node and loads the user.
    const double keystroke = bench::medianMs(runs * 3, [&] {
        // 977 shares no factor with 5,000, so no card comes twice within 5,000 turns and the text
        // changes each time. The cards jump through the whole range: C00000, C00977, C01954, and
        // on turn 6 C00862, since 5862 wraps around.
        search->setText(QStringLiteral("C%1").arg((turn++ * 977) % users, 5, 10, QLatin1Char('0')));
    });
    met = bench::reportFigure(("useradmin_userset_search_" + b + "_median").constData(), keystroke, "ms", 10) && met;

    int lines = 0;
    const double openBeds = bench::medianMs(runs, [&] {
        // Nurse N7 is one of the 20 loaded nurses, with 100 assignment rows. The local `beds`
        // hides the constant of the same name inside this block.
        Tfm_nursebr beds(nullptr, QStringLiteral("N7"), QStringLiteral("护士7"));
        lines = beds.findChild<QTreeWidget *>(QStringLiteral("ListView1"))->topLevelItemCount();
    });
    met = bench::reportFigure(("useradmin_nursebr_open_" + b + "_median").constData(), openBeds, "ms", 300) && met;
    bench::reportInfo(("useradmin_nursebr_lines_" + b).constData(), lines, "lines");

    // Every save gets a window of its own, built before the clock starts. medianMs would time the
    // construction as well, so the times are collected by hand and passed to `median`.
    QVector<double> saves;
    for (int run = 0; run < runs; ++run) {
        Tfm_nursebr beds(nullptr, QStringLiteral("N7"), QStringLiteral("护士7"));
        auto *save = beds.findChild<QPushButton *>(QStringLiteral("suiButton3"));
        saves << bench::elapsedMs([&] { save->click(); });
    }
    met = bench::reportFigure(("useradmin_nursebr_save_" + b + "_median").constData(), bench::median(saves), "ms", 200)
        && met;

    // "删除" removes one row and reads the grid anew.
    MessageRecorder yes(MessageButton::Yes);
    // One window serves all deletions, and each click works on the grid as the click before left
    // it.
    Tfm_CwSet bedForm(nullptr);
    auto *remove = bedForm.findChild<QPushButton *>(QStringLiteral("suiButton5"));
    const double reread = bench::medianMs(runs, [&] { remove->click(); });
    // Read after the timed clicks: with one row gone per click, 5,000 beds less 11 leaves 4,989.
    // Another number shows that the clicks did not all delete.
    bench::reportInfo(("useradmin_beds_rows_" + b).constData(),
                      bedForm.findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->rowCount(), "rows");
    // `met` stands last in each of these expressions, so every figure is printed even after one
    // has missed its target.
    met = bench::reportFigure(("useradmin_beds_delete_reread_" + b + "_median").constData(), reread, "ms", 100)
        && met;
    return met;
}

}

int main(int argc, char **argv)
{
    // Has to precede QApplication, which reads the variable when it is constructed; a value
    // already set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

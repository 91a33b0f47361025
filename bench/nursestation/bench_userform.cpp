// nursedesk's user list "口令设置" opened over 5,000 users in 20 departments, positions, titles and
// rights groups: the whole form made and filled, on each back end. Median of repeated runs; the
// server figures need EMR_TEST_PG.
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "nursedesk/station/Frm_userSet.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTableView>
#include <cstdio>

namespace {

// Fills the code tables, the rights groups and the users in one transaction, then makes the user
// form anew in each timed run. The form is local to the timed step, so the figure includes its
// destruction as well as its opening. A run passes only if the median meets its target and the
// grid shows every user stored.
constexpr int users = 5000;
constexpr int departments = 20;
constexpr int runs = 11;

bool load(TestDatabase &t)
{
    QSqlDatabase db = t.connection();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    // One query object is prepared for three tables in turn; each statement takes a code and a
    // name, so the same loop can bind the values for all of them.
    for (const char *statement : {"insert into EMR_KB (BH, KSMC) values (?, ?)", "insert into EMR_ZW (BH, MC) values (?, ?)",
                                  "insert into EMR_ZC (BH, MC) values (?, ?)"}) {
        query.prepare(QString::fromLatin1(statement));
        for (int i = 1; i <= departments; ++i) {
            // Codes are padded to two digits, 01 to 20. The users below must write them the same
            // way to find their department, position and title.
            query.addBindValue(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
            query.addBindValue(QStringLiteral("名称%1").arg(i));
            if (!bench::loadExec(query))
                return false;
        }
    }
    query.prepare(QStringLiteral("insert into Emr_Powergroup (groupname, power_show) values (?, 1)"));
    for (int g = 0; g < 5; ++g) {
        query.addBindValue(QStringLiteral("组%1").arg(g));
        if (!bench::loadExec(query))
            return false;
    }
    // The values are bound by position, so the order of the addBindValue calls below must follow
    // this column list.
    query.prepare(QStringLiteral("insert into EMR_YHB (GZKH, XM, XB, KBBH, ZWBH, ZCBH, LXDH, ZZ, ZT, powergroupid) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int u = 0; u < users; ++u) {
        // Spreads the users evenly, 250 to each code: u = 25 gives 25 % 20 + 1 = 6, written "06".
        const QString code = QStringLiteral("%1").arg(u % departments + 1, 2, 10, QLatin1Char('0'));
        query.addBindValue(QStringLiteral("c%1").arg(u, 5, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("用户%1").arg(u));
        query.addBindValue(u % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        query.addBindValue(code);
        query.addBindValue(code);
        query.addBindValue(code);
        query.addBindValue(QStringLiteral("1380000%1").arg(u, 4, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("住址%1号").arg(u));
        // Every tenth user gets 0, 500 in all; the row count checked in measure includes them.
        query.addBindValue(u % 10 ? 1 : 0);
        // Every sixth user, from u = 0, has no group and gets a null typed as an integer. The
        // others get 1 to 5, such as 3 for u = 7, which relies on the database having numbered the
        // five groups from 1.
        query.addBindValue(u % 6 ? QVariant(u % 5 + 1) : QVariant(QMetaType(QMetaType::Int)));
        if (!bench::loadExec(query))
            return false;
    }
    if (!db.commit())
        return false;
    // Run after the commit, so that the planner's statistics describe the filled tables.
    QSqlQuery(db).exec(QStringLiteral("analyze"));
    return true;
}

bool measure(const QString &backend)
{
    ProgramFixture f(backend, QStringLiteral("nursedesk"), ProgramFixture::NoSkin, MessageButton::Ok);
    if (!f.isValid()) {
        std::printf("userform_%s: skipped (%s)\n", qPrintable(backend), qPrintable(f.error()));
        return true;
    }
    if (!load(f.database())) {
        std::printf("userform_%s: load failed\n", qPrintable(backend));
        return false;
    }
    int rows = 0;
    const double open = bench::medianMs(runs, [&] {
        Tfm_userSet form;
        // Read from the form's own model: one that had fetched only part of the users would give a
        // smaller number and fail the comparison below.
        rows = form.DBGrid1->model()->rowCount();
    });
    bench::reportInfo(qPrintable("userform_" + backend + "_rows"), rows, "rows");
    return bench::reportFigure(qPrintable("userform_" + backend + "_open_median"), open, "ms", 100) && rows == users;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is constructed, which reads it; the forms then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

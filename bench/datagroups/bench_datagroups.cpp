// admindesk's data-group list of 3,000 groups on each back end: the list re-filtered at each
// keystroke of the name filter (each keystroke matching every group); median of repeated keystrokes.
// The server figures need EMR_TEST_PG.
#include "admindesk/datagroups/Frm_datagroup.h"
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <cstdio>

namespace {

constexpr int runs = 21;

// Fills the table with 300 top groups of nine children each. It returns false at the first insert
// that fails, before the commit.
bool load(QSqlDatabase db)
{
    // One transaction spans all 3,000 inserts; committing each row separately would make loading
    // far slower.
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.exec("delete from Emr_DataGroup");
    query.prepare("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, BelongDataGroupid, UID) "
                  "values (?, ?, 1, 1, ?, ?)");
    for (int i = 0; i < 3000; ++i) {
        // Every tenth row is a top group and the nine after it are its children: i = 20 gives
        // G.002 with a null parent, i = 23 gives G.002.3 with parent G.002.
        const bool top = i % 10 == 0;
        query.addBindValue(top ? QStringLiteral("G.%1").arg(i / 10, 3, 10, QLatin1Char('0'))
                               : QStringLiteral("G.%1.%2").arg(i / 10, 3, 10, QLatin1Char('0')).arg(i % 10));
        // Each name begins with the text typed later, so the filter keeps all 3,000 rows at any
        // length, the most costly case for the list.
        query.addBindValue(QStringLiteral("数据组%1（症状）").arg(i));
        query.addBindValue(top ? QString() : QStringLiteral("G.%1").arg(i / 10, 3, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        if (!bench::loadExec(query))
            return false;
    }
    return db.commit();
}

bool measure(const QString &backend)
{
    // Tells a skipped back end from a failed one: with no database returned, this flag becomes the
    // result, and it stays true unless loadedModule clears it.
    bool loaded = true;
    const std::unique_ptr<bench::ModuleDatabase> data = bench::loadedModule(backend, "datagroups", load, &loaded);
    if (!data)
        return loaded;
    const QByteArray b = backend.toLatin1();
    admindesk::Tfm_datagroup form(nullptr);
    // The widgets are looked up by object name, so these names must match the form's; a mismatch
    // gives a null pointer that is used below.
    auto *filter = form.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *grid = form.findChild<QTableWidget *>(QStringLiteral("DBGridEh1"));
    const QString typed = QStringLiteral("数据组");
    int turn = 0;
    const double keystroke = bench::medianMs(runs, [&] {
        // One character typed or taken back: "数", "数据", "数据组", "数据", …
        const int length = 1 + (turn % 4 == 3 ? 1 : turn % 4);
        // turn lives outside the lambda, so successive runs go on through the cycle of lengths 1,
        // 2, 3, 2. The text thus differs from the one before, which QLineEdit needs to emit
        // textChanged.
        ++turn;
        filter->setText(typed.left(length));
    });
    const bool met = bench::reportFigure(("datagroup_filter_keystroke_" + b + "_median").constData(), keystroke, "ms", 30);
    bench::reportInfo(("datagroup_filter_" + b + "_rows").constData(), grid->rowCount(), "rows");
    return met;
}

}

int main(int argc, char **argv)
{
    // A platform chosen in the environment is kept; otherwise no display is needed. It must be set
    // before QApplication is constructed, since that is when Qt picks the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::onEachBackend(measure);
}

// The order window over a HIS database of each back end: opening it on 500 long-term and 500
// temporary lines with 20,000 drugs in the dictionary, and saving 200 new long-term lines; the
// median of repeated runs. The server figures need EMR_TEST_PG.
#include "orders/Frm_YiZhu.h"
#include "core/datamodule/tdmod.h"
#include "orders/hisschema.h"
#include "orders/ordergrid.h"

#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "platform/messageservice.h"
#include "core/profile/programprofile.h"
#include "core/db/tdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Builds a HIS database with a drug dictionary and the orders of one patient, hands its connection
// to the module and then works with the real order window. Opening is timed on the patient with
// stored lines, saving on a new patient number in each run. After every run the number of lines
// the window holds is checked, so a fast but incomplete result fails instead of giving a good
// figure. The connection must be filled and held before the first window is made.
constexpr int drugs = 20000;
constexpr int lines = 500;
constexpr int newLines = 200;
constexpr int runs = 7;

// Creates the schema first, then writes all rows in a single transaction, which spares a commit
// for each of the 41,000 inserts. The handle is passed by value but still refers to the same
// connection.
bool load(QSqlDatabase db)
{
    QString error;
    if (!HisSchema::create(db, true, &error)) {
        std::fprintf(stderr, "schema failed: %s\n", qPrintable(error));
        return false;
    }
    if (!db.transaction())
        return false;
    QSqlQuery drug(db);
    drug.prepare("insert into MZ_XDCFYP (YPBH, BH, SPMC, PYJM, JL, JLDW, KCDW, YFBH, YFMASK, YPLX, SXDM) "
                 "values (?, ?, ?, ?, 1, '02', '03', 'Y1', 'N', '0', '1')");
    QSqlQuery master(db);
    master.prepare("insert into YP (YPBH, SPMC, YBXMLB) values (?, ?, '1')");
    // Each drug gets a row in both tables under the same code, D00000 to D19999, so the two
    // prepared queries run side by side.
    for (int i = 0; i < drugs; ++i) {
        const QString code = QString("D%1").arg(i, 5, 10, QLatin1Char('0'));
        drug.addBindValue(code);
        drug.addBindValue(code);
        drug.addBindValue(QString("药品%1").arg(i));
        drug.addBindValue(QString("YP%1").arg(i));
        master.addBindValue(code);
        master.addBindValue(QString("药品%1").arg(i));
        if (!bench::loadExec(drug) || !bench::loadExec(master))
            return false;
    }
    for (const char *table : {"CQYZD", "LSYZD"}) {
        QSqlQuery order(db);
        const bool longTerm = QLatin1String(table) == QLatin1String("CQYZD");
        // Table and column names can't be bound as values, so they are put into the text. The two
        // tables differ here only in the names of the start time and doctor columns.
        order.prepare(QString("insert into %1 (ZYH, LOGNO, HH, YZXM, YP, YF, YL, JLDW, ZT, EMR, %2, %3) values "
                              "('B0', '1', ?, ?, ?, '01', 1, '02', 'N', 1, ?, '李医生')")
                          .arg(table, longTerm ? "KSSJ" : "KYZSJ", longTerm ? "KSYS" : "KYZYS"));
        for (int hh = 1; hh <= lines; ++hh) {
            order.addBindValue(hh);
            order.addBindValue(longTerm ? "8" : "5");
            order.addBindValue(QString("D%1").arg(hh * 37 % drugs, 5, 10, QLatin1Char('0')));
            order.addBindValue(TDataBase::DateTimeValue(db, QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(hh * 60)));
            if (!bench::loadExec(order))
                return false;
        }
    }
    if (!db.commit())
        return false;
    QSqlQuery(db).exec(db.driverName() == "QSQLITE" ? "analyze" : "analyze");
    return true;
}

// Opens both databases, links them through the module and times the two tasks one after the other.
// An unusable database, a failed load or a wrong line count gives false at once, while a missed
// target gives false only after both figures are reported.
bool measure(const QString &backend)
{
    // The HIS database first: the program folder stays the module's.
    TestDatabase his(backend, TestDatabase::Schema::None);
    bench::ModuleDatabase main(backend);
    if (!main.isValid() || !his.isValid()) {
        std::fprintf(stderr, "%s: %s%s\n", qPrintable(backend), qPrintable(main.error()), qPrintable(his.error()));
        return false;
    }
    TDMod &module = main.module();
    if (!main.isConnected() || !load(his.connection()))
        return false;
    module.Person->SetDataBase(module.DataBase.get());
    // The same name is typed as the doctor in column 11 of the new lines.
    module.Person->Name = QStringLiteral("张医生");
    module.Person->DeptNo = QStringLiteral("01");
    // The connection belongs to his, which is declared before main and therefore destroyed after
    // it, so it outlasts the module that holds it.
    module.ADoCon_Interface.Hold(his.connection());

    QList<double> opening;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        Tfm_YiZhu window(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface, 1, QStringLiteral("B0"));
        // Taken straight after the constructor: the window is never shown, and its destruction
        // falls outside the time.
        opening << timer.nsecsElapsed() / 1e6;
        if (window.Dictionaries->LongTermLoaded.size() != lines || window.Dictionaries->TemporaryLoaded.size() != lines) {
            std::fprintf(stderr, "opening loaded the wrong lines\n");
            return false;
        }
    }
    QList<double> saving;
    for (int run = 0; run < runs; ++run) {
        // The numbers N0 to N6 have no orders yet, so each run saves into an empty list and the
        // count checked afterwards is exactly that of the new lines.
        Tfm_YiZhu window(nullptr, TDMod::DocumentContextOf(DMod), DMod->ADoCon_Interface,
                         1, QStringLiteral("N%1").arg(run));
        OrderGrid *grid = window.findChild<OrderGrid *>(QStringLiteral("AdvStringGrid1"));
        for (int row = 1; row <= newLines; ++row) {
            // The grid already has its first line, so a row is added only from the second on.
            if (row > 1)
                grid->cells()->appendRow();
            grid->setCell(1, row, QStringLiteral("K:口服药"));
            // A name from the dictionary, from 药品91 for row 1 to 药品18200 for row 200. The product
            // stays below 20,000, so all 200 names differ.
            grid->setCell(2, row, QStringLiteral("药品%1").arg(row * 91 % drugs));
            grid->setCell(4, row, QStringLiteral("口服"));
            grid->setCell(5, row, QStringLiteral("1"));
            grid->setCell(11, row, QStringLiteral("张医生"));
            grid->setCell(13, row, QStringLiteral("2026/12/18 09:00"));
        }
        // Started after the grid is filled, so only the save handler is timed.
        QElapsedTimer timer;
        timer.start();
        window.btn_SaveClick();
        saving << timer.nsecsElapsed() / 1e6;
        if (window.Dictionaries->LongTermLoaded.size() != newLines) {
            std::fprintf(stderr, "saving stored the wrong lines\n");
            return false;
        }
    }
    // Lets go of the connection before his is destroyed at the end of the function.
    module.ADoCon_Interface.Close();
    const QByteArray name = backend == QLatin1String("sqlite") ? "SQLite" : "PostgreSQL";
    const bool opened = bench::reportFigure(("order window: open on 500 + 500 lines over 20,000 drugs, " + name).constData(),
                                            bench::median(opening), "ms", 400);
    const bool saved = bench::reportFigure(("order window: save 200 new long-term lines, " + name).constData(),
                                           bench::median(saving), "ms", 300);
    // Both results are stored first; calling reportFigure inside this && would leave out the
    // second figure whenever the first missed its target.
    return opened && saved;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("doctordesk")));
    // Answers messages at once, since a box waiting for a click would stop the run or add to the
    // measured time.
    MessageService::setResponder([](const MessageRequest &) { return MessageButton::Ok; });
    return bench::onEachBackend(measure);
}

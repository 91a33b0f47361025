/*
 * Measures a round trip of admissions through an exchange file on each configured back end. The
 * rows are loaded, exported through one form, deleted from the database, and imported from that
 * same file through a second form; a count of the records then confirms the result. The steps
 * depend on each other in this order, and the admission numbers built for the import must match
 * those addPatients stored. A responder supplies the file path where a user would choose it.
 * Export and import each have a limit, and one miss on any back end makes the exit code 1.
 */
#include "bench/support/benchfigure.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/filedialogs.h"
#include "patients/Frm_brdcr.h"
#include "tests/support/programfixture.h"
#include "tests/support/storedbodies.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>

#include <cstdio>

// A patient file of 200 admissions with 10 records of 50 KB each: exported from the database, then
// imported into a database without them as the exchange dialog does.
namespace {

constexpr int Admissions = 200;
constexpr int RecordsEach = 10;
// Packed random text takes about 1.8 bytes a character: bodies of about 50 KB.
constexpr int BodyCharacters = 50 * 1024 * 10 / 18;

// Bodies that open, of about BodySize bytes each, naming business item 10.
bool addPatients(TestDatabase &t)
{
    // One transaction spans the whole load of 200 admissions and 2,000 records. Success is
    // returned only from Commit, and an insert that fails returns before reaching it.
    TDataBase::Transaction transaction(t.db());
    if (!t.exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (10, 'B10', '病程', 1, 1)")))
        return false;
    for (int a = 0; a < Admissions; ++a) {
        // Padding to five digits gives Z00000 to Z00199, so text order in the export query equals
        // numeric order. The import in main rebuilds the same numbers and must keep this format.
        const QString zyh = QStringLiteral("Z%1").arg(a, 5, 10, QLatin1Char('0'));
        if (!t.exec(QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, PeopleEmrState,"
                                   " ZhuZhiYiShengUid, TagReciveUnitID) values (:z, 1, :n, '在院', 'D1', '01')"),
                    {{QStringLiteral(":z"), zyh}, {QStringLiteral(":n"), QStringLiteral("患者%1").arg(a)}}))
            return false;
        for (int r = 0; r < RecordsEach; ++r) {
            // The seed a * RecordsEach + r runs from 0 to 1999 without repeats, so no two records
            // share a seed. BodyCharacters is 28444 by integer division, which at 1.8 bytes a
            // character comes to about 51,200 bytes.
            const QByteArray body = StoredBodies::random(BodyCharacters, quint32(a * RecordsEach + r));
            if (!t.exec(QStringLiteral("insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount, BLNR, CJR) values"
                                       " (10, :n, :z, 1, :b, '张医生')"),
                        {{QStringLiteral(":n"), QStringLiteral("病程%1").arg(r)}, {QStringLiteral(":z"), zyh},
                         {QStringLiteral(":b"), body}}))
                return false;
        }
    }
    return transaction.Commit();
}

// A table name cannot be bound as a parameter, so it goes into the statement text itself; pass a
// fixed identifier.
int count(TDataBase &db, const QString &table)
{
    TQuery q;
    db.ExecSql(q, QStringLiteral("select count(*) as n from %1").arg(table));
    return q.AsInteger(QStringLiteral("n"));
}

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bool met = true;
    for (const QString &backend : TestDatabase::configuredBackendNames()) {
        ProgramFixture f(backend, QStringLiteral("doctordesk"), ProgramFixture::NoSkin, MessageButton::Yes);
        if (!f.isValid()) {
            std::printf("error: %s\n", qPrintable(f.error()));
            return 1;
        }
        // The person gets the same code, name and department that addPatients writes into the rows
        // as doctor, creator and unit.
        f.module().Person->GZKH = QStringLiteral("D1");
        f.module().Person->Name = QStringLiteral("张医生");
        f.module().Person->DeptNo = QStringLiteral("01");
        if (!addPatients(f.database())) {
            std::printf("error: %s\n", qPrintable(f.database().error()));
            return 1;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("all.br"));
        // The path is captured by value, so the responder does not depend on the lifetime of the
        // local string.
        FileDialogs::setResponder([file](const FileDialogs::Request &) { return QStringList{file}; });
        QProgressBar bar;

        QElapsedTimer timer;
        timer.start();
        // Starts as failure; 0 is what counts as success. The export is attempted only when the
        // query returned all 200 admissions, so a short load cannot pass as a fast export.
        int result = 1;
        {
            // The form and the query live in an inner block, so building and destroying them
            // counts towards the export time, and both are gone before the tables are emptied.
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), false);
            TQuery rows;
            f.moduleDb().ExecSql(rows, QStringLiteral("select * from EMR_DOC_EMR_INFO order by ZhuYuanNo, RuYuanCount"));
            result = rows.RecordCount() == Admissions ? form.ExportToFile(rows, &bar) : 1;
        }
        const double exportMs = elapsedMs(timer);
        if (result != 0) {
            std::printf("error: export failed\n");
            return 1;
        }
        bench::reportInfo(qPrintable(QStringLiteral("patient_file_%1_MB").arg(backend)), QFileInfo(file).size() / 1048576.0,
                          "MB");

        // The rows must go before the import: records left over from addPatients could satisfy the
        // final count of 2,000 without anything having been imported. The timer restarts after the
        // deletes, which keeps them out of the figure.
        f.database().exec(QStringLiteral("delete from EMR_BGBLB"));
        f.database().exec(QStringLiteral("delete from EMR_DOC_EMR_INFO"));
        timer.restart();
        int failures = 0;
        {
            Tfm_BrDCR form(nullptr, TDMod::DocumentContextOf(DMod), true);
            QList<Tfm_BrDCR::FileAdmission> chosen;
            // Each entry pairs the file with one admission, identified by its number and the count
            // 1 that addPatients stored.
            for (int a = 0; a < Admissions; ++a)
                chosen.append({file, {QStringLiteral("Z%1").arg(a, 5, 10, QLatin1Char('0')), QStringLiteral("1")}});
            QStringList failed;
            failures = Admissions - form.ImportAdmissions(chosen, &bar, &failed) + failed.size();
        }
        const double importMs = elapsedMs(timer);
        FileDialogs::setResponder({});
        if (failures != 0 || count(f.moduleDb(), QStringLiteral("EMR_BGBLB")) != Admissions * RecordsEach) {
            std::printf("error: import failed\n");
            return 1;
        }
        met &= bench::reportFigure(qPrintable(QStringLiteral("patient_export_200x10x50KB_ms_%1").arg(backend)), exportMs,
                                   "ms", 5000);
        met &= bench::reportFigure(qPrintable(QStringLiteral("patient_import_200x10x50KB_ms_%1").arg(backend)), importMs,
                                   "ms", 5000);
    }
    return met ? 0 : 1;
}

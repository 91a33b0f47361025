/*
 * Fills a database with templates, exports them to one file in a temporary folder, then empties
 * the table and imports that file again, in bulk and row by row. The import depends on the export,
 * because it reads the file left by the last export round. Dialogs are answered by responders set
 * for the whole process, one confirming messages and one returning the file's path, so nothing
 * waits for a user. Each step is checked by its result and by a count of rows, and the best of
 * three rounds is held to a limit per back end.
 */
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "document/filedialogs.h"
#include "document/services/cemr.h"
#include "platform/messageservice.h"
#include "tests/support/storedbodies.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

// Export and import of 500 templates of 100 KB through one exchange file, on each back end.
namespace {

// Also the number that each export and import is checked against, so a run that loses rows ends
// the program with an error instead of giving a good time.
constexpr int Templates = 500;
// Packed random text takes about 1.8 bytes a character: bodies of about 100 KB.
constexpr int BodyCharacters = 100 * 1024 * 10 / 18;

// Bodies that open, of about BodySize bytes each, naming the business items 10 to 16.
bool addTemplates(TestDatabase &t)
{
    // Everything goes into one transaction; each early return below leaves before the commit.
    TDataBase::Transaction transaction(t.db());
    // Seven items, 10 to 16, matching the 10 + i % 7 that spreads the templates over them; the two
    // must stay in step.
    for (int item = 10; item < 17; ++item) {
        if (!t.exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (:i, :bh, '项目', 1, 1)"),
                    {{QStringLiteral(":i"), item}, {QStringLiteral(":bh"), QStringLiteral("B%1").arg(item)}}))
            return false;
    }
    for (int i = 0; i < Templates; ++i) {
        // The index is the seed, so each template has a body of its own while every run of the
        // program gets the same set.
        const QByteArray body = StoredBodies::random(BodyCharacters, quint32(i));
        if (!t.exec(QStringLiteral("insert into Emr_BlGSNew (GsMc, YWHDNO, GsRl, XML, Zhxgr, issingle) values"
                                   " (:n, :i, :b, :x, '作者', 1)"),
                    {{QStringLiteral(":n"), QStringLiteral("模板%1").arg(i)}, {QStringLiteral(":i"), 10 + i % 7},
                     {QStringLiteral(":b"), body}, {QStringLiteral(":x"), StoredBodies::noElements()}}))
            return false;
    }
    return transaction.Commit();
}

// Counts the whole table, not what the last import added, so it proves an import only if the table
// was emptied before.
bool allImported(TDMod &module)
{
    TQuery count;
    module.DataBase->ExecSql(count, QStringLiteral("select count(*) as n from Emr_BlGSNew"));
    return count.AsInteger(QStringLiteral("n")) == Templates;
}

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("admindesk")));
    // Every message is answered with Yes, so a question raised during export or import neither
    // blocks the run nor cancels the work.
    MessageService::setResponder([](const MessageRequest &) { return MessageButton::Yes; });
    bool met = true;
    for (const QString &backend : TestDatabase::configuredBackendNames()) {
        bench::ModuleDatabase m(backend, TDMod::ProgramContext());
        if (!m.isValid()) {
            std::printf("error: %s\n", qPrintable(m.error()));
            return 1;
        }
        TestDatabase &t = m.database();
        TDMod &module = m.module();
        module.Person->Name = QStringLiteral("导入人");
        if (!addTemplates(t)) {
            std::printf("error: %s\n", qPrintable(t.error()));
            return 1;
        }
        QTemporaryDir dir;
        // The folder lasts for one back end and is deleted at the end of the loop body, so the
        // file can't carry over to the next one.
        const QString file = dir.filePath(QStringLiteral("all.emr"));
        // The path is captured by value and returned for every file request, so export and import
        // meet at the same file.
        FileDialogs::setResponder([file](const FileDialogs::Request &) { return QStringList{file}; });
        const double limit = backend == QLatin1String("sqlite") ? 3000 : 5000;
        CEmr emr(TDMod::DocumentContextOf(DMod));

        // Export: the rows read from the database and written into a new file.
        double exportBest = 1e12;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            // The select lies inside the timed part, so the figure covers reading the templates as
            // well as writing them.
            TQuery rows;
            module.DataBase->ExecSql(rows, QStringLiteral("select * from Emr_BlGSNew"));
            const int result = emr.ExportTemplates(rows, nullptr, QString(), 0);
            exportBest = qMin(exportBest, elapsedMs(timer));
            // The row count is tested as well as the result, since exporting too few rows could
            // succeed and look fast.
            if (result != 0 || rows.RecordCount() != Templates) {
                std::printf("error: export failed\n");
                return 1;
            }
        }

        // Import: the file's rows read and appended in one call to a database that has none of them.
        double importBest = 1e12;
        for (int round = 0; round < 3; ++round) {
            // Emptied before the timer starts, so the deletion isn't counted. Without it, the 500
            // rows already there could make an import that did nothing pass the count.
            t.exec(QStringLiteral("delete from Emr_BlGSNew"));
            // A new importer for each round keeps one round from profiting from files the last one
            // had opened.
            CEmr importer(TDMod::DocumentContextOf(DMod));
            QElapsedTimer timer;
            timer.start();
            QTreeWidget list;
            TQuery rows;
            // Opening the file, reading its rows and finding all 500 must succeed in this order;
            // if one fails, the import is skipped and result is set to 1, which ends the run
            // below.
            const bool read = importer.OpenTemplateFiles(&list, 0) == 0
                              && importer.ReadTemplateFileRows(rows, file, 0) && rows.RecordCount() == Templates;
            const int result = read ? importer.ImportTemplates(rows, nullptr, 0) : 1;
            importBest = qMin(importBest, elapsedMs(timer));
            if (result != 0 || !allImported(module)) {
                std::printf("error: import failed\n");
                return 1;
            }
        }

        // An exchange dialog that imports row by row commits once per template: bound by the
        // disk's flushes, shown for reference.
        {
            t.exec(QStringLiteral("delete from Emr_BlGSNew"));
            CEmr importer(TDMod::DocumentContextOf(DMod));
            QElapsedTimer timer;
            timer.start();
            QTreeWidget list;
            // Starts from the result of opening and adds that of every import, so 0 at the end
            // means that each step succeeded.
            int failures = importer.OpenTemplateFiles(&list, 0);
            for (int i = 0; i < list.topLevelItemCount(); ++i) {
                TQuery row;
                const QTreeWidgetItem *item = list.topLevelItem(i);
                // Columns 6 and 5 of the list item tell the importer which row to read, so this
                // depends on the column order OpenTemplateFiles gives the list. A row that can't
                // be read counts as one failure.
                failures += importer.ReadTemplateFileRow(row, item->text(6), item->text(5), 0)
                                ? importer.ImportTemplates(row, nullptr, 0)
                                : 1;
            }
            const double rowByRow = elapsedMs(timer);
            if (failures != 0 || !allImported(module)) {
                std::printf("error: row-by-row import failed\n");
                return 1;
            }
            // One pass without a limit, since its time depends mostly on the disk.
            bench::reportInfo(qPrintable(QStringLiteral("exchange_import_row_by_row_ms_%1").arg(backend)), rowByRow,
                              "ms");
        }
        // The responder is removed while the folder still exists, so no later request is answered
        // with the path of a deleted file.
        FileDialogs::setResponder({});
        bench::reportInfo(qPrintable(QStringLiteral("exchange_file_%1_MB").arg(backend)),
                          QFileInfo(file).size() / 1048576.0, "MB");
        // The limit is in milliseconds for all 500 templates: 3000 on sqlite and 5000 elsewhere,
        // that is 6 or 10 ms for each template.
        met &= bench::reportFigure(qPrintable(QStringLiteral("exchange_export_500x100KB_ms_%1").arg(backend)),
                                   exportBest, "ms", limit);
        met &= bench::reportFigure(qPrintable(QStringLiteral("exchange_import_500x100KB_ms_%1").arg(backend)),
                                   importBest, "ms", limit);
    }
    MessageService::setResponder({});
    return met ? 0 : 1;
}

/*
 * Generates one SQLite template file, then on each back end lists and imports it through the real
 * dialog's buttons. Responders supply the file path and answer messages, so the clicks run through
 * without a user. The list of message texts is shared between the responder and the back-end runs
 * and is cleared for each run, because success is judged by the exact messages as well as by the
 * number of rows stored. Only the import time has a limit; the listing time, bar values and paints
 * are informational.
 */
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "core/schema/emrschema.h"
#include "document/filedialogs.h"
#include "platform/messageservice.h"
#include "templates/exchange/Frm_mbdaocr.h"
#include "tests/support/storedbodies.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

// "模板导出导入" importing a template file of 20,000 rows into a database that has none of them,
// driven by its buttons on a shown dialog, on each back end: the time of "确  定", how often the
// bar moved and how often the dialog painted meanwhile.
namespace {

constexpr int Templates = 20000;
constexpr int Items = 7;

// The flag ok carries through all steps: a failed step makes the following ones short-circuit, and
// the insert loop stops at the first row that fails. The connection is closed and removed on
// either path.
bool writeFile(const QString &path)
{
    bool ok = false;
    {
        // The handle and the query live in an inner block because QSqlDatabase::removeDatabase
        // must not run while objects still use the connection.
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchfile"));
        file.setDatabaseName(path);
        QString error;
        // The tables are created first and the transaction opened after them. Without it SQLite
        // would commit each of the 20,000 inserts separately, which is far slower.
        ok = file.open() && EmrSchema::createExchangeFile(file, EmrSchema::FileKind::TemplateFile, &error)
             && file.transaction();
        QSqlQuery insert(file);
        ok = ok && insert.prepare(QStringLiteral("insert into Emr_BlGSNew (GsMc, kind, YWHDNO, GsRl, XML, issingle,"
                                                 " SexFiter, MustFiter, BZ, Zhxgr, zhxgrq)"
                                                 " values (?, 2, ?, ?, ?, 0, 0, 0, ?, '作者', '2026-03-04 08:00:00')"));
        // Bodies that open, of about 1 KB, sixteen of them in turn.
        QList<QByteArray> bodies;
        // Sixteen seeds, 29 to 44, give sixteen bodies that the rows share by i % 16, so little
        // time goes into generating them.
        for (int b = 0; b < 16; ++b)
            bodies << StoredBodies::random(570, quint32(29 + b));
        for (int i = 0; ok && i < Templates; ++i) {
            insert.addBindValue(QStringLiteral("模板%1").arg(i));
            // Item numbers cycle from 100 to 106, the ids addItems creates; row 20 gets 100 + 20 %
            // 7 = 106. Change both places together.
            insert.addBindValue(100 + i % Items);
            insert.addBindValue(bodies.at(i % bodies.size()));
            insert.addBindValue(StoredBodies::noElements());
            insert.addBindValue(QStringLiteral("备注%1").arg(i));
            ok = insert.exec();
        }
        ok = ok && file.commit();
        // Assigning an empty query releases the prepared statement before its connection is
        // closed.
        insert = QSqlQuery();
        file.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("benchfile"));
    return ok;
}

bool addItems(TestDatabase &t)
{
    for (int i = 0; i < Items; ++i)
        if (!t.exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (:i, :bh, '项目', 1, 1)"),
                    {{QStringLiteral(":i"), 100 + i}, {QStringLiteral(":bh"), QStringLiteral("B%1").arg(100 + i)}}))
            return false;
    return true;
}

int stored(TDMod &module)
{
    TQuery count;
    module.DataBase->ExecSql(count, QStringLiteral("select count(*) as n from Emr_BlGSNew"));
    return count.AsInteger(QStringLiteral("n"));
}

// Counts the paints the dialog receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets the event continue to the widget, so counting does not alter what is
    // painted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("admindesk")));
    QStringList told;
    // The lambda holds told by reference, so it must be removed before told goes out of scope; the
    // end of main does so.
    MessageService::setResponder([&told](const MessageRequest &request) {
        told << request.text;
        return MessageButton::Ok;
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.emr"));
    if (!writeFile(path)) {
        std::printf("error: the template file could not be written\n");
        return 1;
    }
    FileDialogs::setResponder([path](const FileDialogs::Request &) { return QStringList{path}; });
    const int result = bench::onEachBackend([&](const QString &backend) {
        bench::ModuleDatabase m(backend, TDMod::ProgramContext());
        if (!m.isValid() || !m.isConnected() || !addItems(m.database())) {
            std::printf("error: %s\n", qPrintable(m.error()));
            return false;
        }
        m.module().Person->Name = QStringLiteral("导入人");
        // Cleared before the dialog is built, so a message raised while opening or listing also
        // breaks the comparison with the single expected text.
        told.clear();
        Tfm_MbDaoCR form(nullptr, TDMod::DocumentContextOf(DMod), QString(), true);
        form.show();
        QApplication::processEvents();
        auto *list = form.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        const double listing =
            bench::elapsedMs([&] { form.findChild<QPushButton *>(QStringLiteral("suiButton5"))->click(); });
        // A complete list is required before importing; otherwise the import figure would cover
        // fewer rows.
        if (list->topLevelItemCount() != Templates) {
            std::printf("error: %d rows listed\n", list->topLevelItemCount());
            return false;
        }
        auto *bar = form.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        // A set keeps distinct values, so a bar that returns to a value it already showed is not
        // counted twice. It is connected after the listing and thus sees the import alone.
        QSet<int> values;
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&values](int value) { values.insert(value); });
        PaintCounter counter;
        // An event filter sees just the object it is installed on, so the form and the bar each
        // need it. Paints of other child widgets, such as the list, are not counted.
        form.installEventFilter(&counter);
        bar->installEventFilter(&counter);
        const double import =
            bench::elapsedMs([&] { form.findChild<QPushButton *>(QStringLiteral("suiButton3"))->click(); });
        // Both conditions are needed: the row count shows that the data arrived, and the message
        // list shows that the dialog reported success once and said nothing else.
        if (stored(m.module()) != Templates || told != QStringList{QStringLiteral("导入成功！")}) {
            std::printf("error: %d rows stored, told %s\n", stored(m.module()), qPrintable(told.join(QLatin1Char('|'))));
            return false;
        }
        bench::reportInfo(qPrintable(QStringLiteral("template_import_list_20000_ms_%1").arg(backend)), listing, "ms");
        bench::reportInfo(qPrintable(QStringLiteral("template_import_bar_values_%1").arg(backend)), values.size(), "");
        bench::reportInfo(qPrintable(QStringLiteral("template_import_paints_%1").arg(backend)), counter.paints, "");
        // The return value is this back end's verdict, so a missed limit counts as a failure just
        // as the errors above do.
        return bench::reportFigure(qPrintable(QStringLiteral("template_import_20000_ms_%1").arg(backend)), import, "ms",
                                   10000);
    });
    FileDialogs::setResponder({});
    // Drops the lambda that refers to the local told.
    MessageService::setResponder({});
    return result;
}

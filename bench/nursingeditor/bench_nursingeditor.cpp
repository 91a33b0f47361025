// The nursing record editor on a stored 30-page nursing record with 300 elements: opening it (load,
// fill, first paint), one repaint of the body while the continuation line follows the caret, and
// saving it (stream, zlib, row) on each back end.
#include "core/datamodule/tdmod.h"
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchrecord.h"
#include "bench/support/benchtiming.h"

#include "editor/nursing/Frm_edt_bl.h"

#include "core/db/tdatabase.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/messageservice.h"
#include "tests/support/testdatabase.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTextCursor>

namespace {

// Paragraphs of text, every fifth one with an element, until the body fills 30 pages.
QByteArray record(QByteArray *xml)
{
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    *xml = R"(<?xml version="1.0" encoding="UTF-8"?><doc GUID="D1"><dategroup GUID="G1">)";
    // The loop can end only at a multiple of 100: if page 30 is reached at paragraph 1,437, it
    // goes on to 1,500. The record thus always ends with a complete block of 100 paragraphs and 20
    // elements.
    for (int i = 0; doc.pageCount() < 30 || i % 100 != 0; ++i) {
        // A new document already has an empty paragraph for the first text.
        if (i > 0)
            doc.insertParagraph(c, 0);
        doc.insertText(
            c, QStringLiteral("护理记录第%1条：患者神志清，精神可，体温正常，遵医嘱给予护理，夜间睡眠可。").arg(i), 0);
        // The element goes into the text and the XML in the same call, under the same identifier,
        // so the two stay in step.
        if (i % 5 == 0) {
            bench::insertElement(doc, c, QStringLiteral("E%1").arg(i), xml);
        }
        // Runs at i = 99, 199 and so on, which is just before the only points where the loop can
        // end, so the final page count is taken from a reformatted document.
        if (i % 100 == 99)
            doc.reformat();
    }
    *xml += "</dategroup></doc>";
    return bench::storedRecord(doc);
}

} // namespace

// Builds the record once and stores the same bytes in each back end, so the figures can be
// compared. A missed target is only noted in met and the measuring goes on; an unusable database
// ends the program with 1.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("warddesk")));
    // Answers each message at once, as nobody is there to do it and a waiting question would stop
    // the run.
    MessageService::setResponder([](const MessageRequest &) { return MessageButton::Yes; });
    bool met = true;
    QByteArray xml;
    const QByteArray body = record(&xml);
    for (const QString &backend : TestDatabase::configuredBackendNames()) {
        bench::ModuleDatabase m(backend);
        if (!m.isValid()) {
            std::printf("error: %s\n", qPrintable(m.error()));
            return 1;
        }
        TestDatabase &t = m.database();
        bench::openAdmission(m, QStringLiteral("2001"));
        // The number 1 and the item 601 are the two values passed to OpenRecord below, and must
        // change together with them.
        t.exec(QStringLiteral("insert into EMR_NURSEHULI (BH, ywyno, BLMC, zyh, ruyuancount, BLNR, ZSK, GKBZ) "
                              "values (1, 601, '护理记录1', 'Z1', 1, :b, :x, 2)"),
               {{QStringLiteral(":b"), body}, {QStringLiteral(":x"), xml}});

        double best = 1e9;
        // The best of three rounds is kept, which leaves out the extra cost of a cold first round.
        // Each round makes a new editor, outside the timed step, so every opening starts from an
        // empty one.
        for (int round = 0; round < 3; ++round) {
            Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
            editor.resize(1000, 800);
            editor.show();
            QPixmap shot(editor.Editor()->viewport()->size());
            best = qMin(best, bench::elapsedMs([&] {
                            editor.OpenRecord(QStringLiteral("1"), QStringLiteral("601"));
                            // Painting into a pixmap makes the first paint part of the timed step;
                            // otherwise it would wait for the event loop.
                            editor.Editor()->viewport()->render(&shot);
                        }));
        }
        // Unlike &&, &= always evaluates the call, so the figure is reported even after a missed
        // target.
        met &= bench::reportFigure(("nursing_open_ms_" + backend).toUtf8().constData(), best, "ms", 250);

        Tfm_Edt_Bl editor(nullptr, TDMod::DocumentContextOf(DMod));
        editor.resize(1000, 800);
        editor.show();
        editor.OpenRecord(QStringLiteral("1"), QStringLiteral("601"));
        QPixmap shot(editor.Editor()->viewport()->size());
        // While the continuation line is adjusted it follows the caret.
        editor.N43->trigger();
        QVector<double> repaints;
        for (int i = 0; i < 21; ++i) {
            // The caret moves before the clock starts, in steps of 3 from 0 to 60, so only the
            // painting is timed.
            editor.Editor()->setCaret(i * 3, 1);
            repaints << bench::elapsedMs([&] { editor.Editor()->viewport()->render(&shot); });
        }
        editor.N43->trigger();
        met &= bench::reportFigure(("nursing_repaint_ms_" + backend).toUtf8().constData(), bench::median(repaints), "ms",
                                   10);

        QVector<double> saves;
        for (int i = 0; i < 7; ++i) {
            editor.Editor()->setCaret(0, 0);
            // Changes the body before each save, untimed, so that every run has something new to
            // store.
            editor.Editor()->insertText(QStringLiteral("记"));
            saves << bench::elapsedMs([&] { editor.RzToolButton1Click(); });
        }
        met &= bench::reportFigure(("nursing_save_ms_" + backend).toUtf8().constData(), bench::median(saves), "ms", 100);
    }
    return met ? 0 : 1;
}

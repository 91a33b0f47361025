// The record editor on a stored 50-page record with 500 elements: opening it in a tab on each back
// end, and the autosave hand-over's hold on the user-interface thread.
#include "core/datamodule/tdmod.h"
#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchrecord.h"
#include "bench/support/benchtiming.h"

#include "editor/record/Frm_Edit.h"
#include "editor/record/Frm_EditSub.h"
#include "editor/record/thread_blautosave.h"

#include "core/db/tdatabase.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QTextCursor>

namespace {

const int elements = 500;

// Paragraphs of text, every fifth one with an element, until the body fills 50 pages.
QByteArray record(QByteArray *xml)
{
    // The page document and the XML are built side by side: the loop passes xml to insertElement
    // for each element, between the opening tags set here and the closing ones added at the end.
    // Earlier content of *xml is replaced.
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    *xml = R"(<?xml version="1.0" encoding="UTF-8"?><doc GUID="D1"><dategroup GUID="G1">)";
    for (int i = 0; i < 2400; ++i) {
        // A new document already has one empty paragraph, so the first text goes into that;
        // breaking before it would leave a blank line at the top.
        if (i > 0)
            doc.insertParagraph(c, 0);
        doc.insertText(
            c, QStringLiteral("病程记录第%1段：患者神志清，精神可，饮食睡眠可，二便正常，查体未见明显异常。").arg(i),
            0);
        // The element's name carries the paragraph index, not a running number: paragraph 10 holds
        // E10. That keeps the names unique.
        if (i % 5 == 0 && i / 5 < elements) {
            bench::insertElement(doc, c, QStringLiteral("E%1").arg(i), xml);
        }
    }
    *xml += "</dategroup></doc>";
    return bench::storedRecord(doc);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("doctordesk")));
    bool met = true;
    QByteArray xml;
    // Built once and stored on each back end, so all of them open the same bytes and the building
    // is in no figure.
    const QByteArray body = record(&xml);
    for (const QString &backend : TestDatabase::configuredBackendNames()) {
        bench::ModuleDatabase m(backend);
        // Ends the whole program with a failure; back ends later in the list are not measured.
        if (!m.isValid()) {
            std::printf("error: %s\n", qPrintable(m.error()));
            return 1;
        }
        TestDatabase &t = m.database();
        bench::openAdmission(m, QStringLiteral("1001"));
        // The record is stored under number 1, the one OpenRecord is given below.
        t.exec(QStringLiteral("insert into EMR_BGBLB (BH, YwyNo, BLMC, ZYH, RuYuanCount, BLNR, ZSK) "
                              "values (1, 3, '病程', 'Z1', 1, :b, :x)"),
               {{QStringLiteral(":b"), body}, {QStringLiteral(":x"), xml}});
        const QByteArray name = ("record_open_ms_" + backend).toUtf8();
        double best = 1e9;
        // The best of three, since the first round can carry one-time costs. Each round has a new
        // frame, made outside the timed call, so only the opening counts.
        for (int round = 0; round < 3; ++round) {
            Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
            best = qMin(best, bench::elapsedMs([&] { frame.OpenRecord(1, false); }));
        }
        // &= evaluates its right side even when met is already false, so a missed target does not
        // suppress later reports.
        met &= bench::reportFigure(name.constData(), best, "ms", 300);

        // The hand-over: the page serialises its body on this thread while the worker waits.
        Tfm_Edit frame(nullptr, TDMod::DocumentContextOf(DMod));
        frame.OpenRecord(1, false);
        // Taken after OpenRecord, as the page wanted is the one the record was opened in.
        Tfm_EditSub *page = frame.CurrentPage;
        QVector<double> holds;
        for (int i = 0; i < 9; ++i) {
            // Declared outside the timed call, so that releasing the bytes is not part of the
            // hold.
            QByteArray stream;
            holds << bench::elapsedMs([&] { stream = page->BodyStream(); });
        }
        const QByteArray hold = ("autosave_handover_ms_" + backend).toUtf8();
        met &= bench::reportFigure(hold.constData(), bench::median(holds), "ms", 20);
    }
    return met ? 0 : 1;
}

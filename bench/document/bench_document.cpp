// The document object on a 50-page record with 1,000 elements: loading the text form of a
// template, saving it as a record on each back end, and filling its elements.
#include "bench/support/benchfigure.h"

#include "document/tdoc.h"
#include "document/tdocview.h"
#include "document/zlibbytes.h"

#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/programfolder.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "tests/support/testdatabase.h"
#include "codec/client/tplcodecclient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>

namespace {
const int elements = 1000;

// Built from the executable's own folder, which Qt knows once the application object exists; call
// it after QApplication is constructed.
QString codecPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") + TplCodecClient::libraryFileName();
}

// Paragraphs of text, every second one with a patient-field element.
void writeRecord(PageDocument &doc, TDoc &tdoc)
{
    QTextCursor c(doc.area(EditorArea::Body));
    for (int i = 0; i < 2400; ++i) {
        // A new document already has its first paragraph, so a break is inserted only from the
        // second one on.
        if (i > 0)
            doc.insertParagraph(c, 0);
        doc.insertText(c, QStringLiteral("病程记录第%1段：患者神志清，精神可，饮食睡眠可，二便正常，查体未见明显异常。").arg(i), 0);
        // Five paragraphs in every twelve get an element: 2400 / 12 * 5 = 1000.
        if (i % 12 < 5) {
            // The same GUID marks the text in the document and the key in tdoc; it is what ties
            // the two together. Paragraph 13, for instance, gets E13.
            const QString guid = QStringLiteral("E%1").arg(i);
            doc.insertText(c, QStringLiteral("旧值"), 1, guid);
            TDocKey key;
            key.GUID = guid;
            key.kind = QStringLiteral("数据字段");
            key.DateFiled = QStringLiteral("姓名");
            tdoc.AddKey(key);
        }
    }
}

// Returns the shortest of the rounds in milliseconds, as the run least disturbed by other work.
// With no rounds the result would be the starting 1e9.
template <typename F>
double bestMs(int rounds, F run)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = qMin(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set first, because each TDoc below is constructed with the current profile.
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("doctordesk")));
    bool met = true;
    const QStringList backends = TestDatabase::configuredBackendNames();
    for (const QString &backend : backends) {
        TestDatabase t(backend, TestDatabase::Schema::Full);
        if (!t.isValid()) {
            std::printf("error: %s\n", qPrintable(t.error()));
            return 1;
        }
        // The program folder is pointed at the test database's folder before the module is
        // constructed, and the module is connected before any document is.
        ProgramFolder::setPath(t.folder());
        TDMod module;
        module.ConKind = t.kind();
        module.DataBase = TDataBase::Create(t.kind(), t.settings());
        module.DataBase->Connect(t.kind());

        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecPath());
        PageEditor editor;
        editor.resize(900, 700);
        writeRecord(*editor.document(), doc);
        QByteArray packed;
        // The template is stored as text in three steps: the document is saved to a stream,
        // compressed, then encoded by the codec. Loading has to undo them in reverse, which is the
        // work timed below.
        ZlibBytes::compress(DocumentStream::save(*editor.document()), &packed);
        QByteArray text;
        doc.Codec().encode(packed, text);
        t.exec(QStringLiteral("insert into Emr_BlGSNew (gsbh, GsRl) values (1, :b)"), {{QStringLiteral(":b"), text}});
        // Row 1 exists before saving is timed, and SaveRecord is given the same number 1.
        t.exec(QStringLiteral("insert into EMR_BGBLB (BH) values (1)"));
        // The element XML is written from the keys first; reading XMLDocument1 before this call
        // would store a template without the elements just added.
        doc.WriteElementXml();
        t.exec(QStringLiteral("update Emr_BlGSNew set XML = :x"), {{QStringLiteral(":x"), doc.DateXML->XMLDocument1.toByteArray(-1)}});

        const QString name = backend.toUtf8().constData();
        // Loading and filling are measured once, on sqlite; the other back ends add only their
        // time for saving.
        if (backend == QLatin1String("sqlite")) {
            PageEditor shown;
            shown.resize(900, 700);
            // A separate editor and TDoc take the loaded template, so the document built above
            // stays as it was for filling and saving.
            TDoc loader(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecPath());
            const double load = bestMs(5, [&] { TDocView::LoadTemplate(loader, shown, 1); });
            bench::reportInfo("document_pages", shown.pageCount(), "pages");
            bench::reportInfo("document_text_body", text.size() / 1024.0, "KB");
            // &= evaluates its right side whatever met holds, so one missed target doesn't stop
            // later figures from being reported.
            met &= bench::reportFigure("document_load_template_ms", load, "ms", 200);

            // The field name equals the DateFiled of every key, so all 1,000 elements go from the
            // old value to this one.
            doc.PatientFields = {{QStringLiteral("姓名"), QStringLiteral("张三")}};
            // The first fill changes every element; later ones, as on opening a record again, find
            // the values already shown.
            const double first = bestMs(1, [&] { doc.FillElements(*editor.document()); });
            // Reported without a target: it is a single sample, since the change can happen just
            // once per document.
            bench::reportInfo("document_first_fill_1000_elements_ms", first, "ms");
            const double fill = bestMs(5, [&] { doc.FillElements(*editor.document()); });
            met &= bench::reportFigure("document_fill_1000_elements_ms", fill, "ms", 20);
        }
        // On sqlite the document has been filled by now and elsewhere not, but both values are two
        // characters long, so the text saved has the same length.
        const double save = bestMs(5, [&] { doc.SaveRecord(*editor.document(), 1, TDoc::RecordKind::Doctor, false); });
        met &= bench::reportFigure(qPrintable(QStringLiteral("document_save_record_%1_ms").arg(name)), save, "ms", 80);
    }
    return met ? 0 : 1;
}

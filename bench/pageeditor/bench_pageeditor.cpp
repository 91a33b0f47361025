// Speed and memory of the page editor on generated records with tables and elements: building
// a 500-page record edit by edit, keystrokes through the model and through the widget (key
// event and repaint) on page 1, in the middle and at the end against the same on 50 pages,
// appending a paragraph, a keystroke in a 1,000-row table, load, save, peak memory, and the
// worst streams the budgets accept. Parts that need their own peak memory run as child processes.
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/model/pagerenderer.h"
#include "pageeditor/model/styletable.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <zlib.h>

namespace {
void buildRecord(PageDocument &doc, int pages)
{
    QTextCursor header(doc.area(EditorArea::Header));
    doc.insertText(header, QStringLiteral("××市第一人民医院 住院病历"), 0);
    QTextCursor footer(doc.area(EditorArea::Footer));
    doc.insertText(footer, QStringLiteral("医师签名："), 0);
    doc.insertText(footer, QStringLiteral("李医生"), 1, QStringLiteral("easyelement|医师签名|"));
    QTextCursor c(doc.area(EditorArea::Body));
    int n = 0;
    // Layout is brought up to date after each edit, so the page count can stop the loop.
    while ((doc.pageCount() < pages || n % 10 != 0) && n < 1000000) {
        if (n % 10 == 0) {
            QTextTable *t = doc.insertTable(c, 3, 4);
            t->mergeCells(2, 0, 1, 4);
            for (int r = 0; r < 2; ++r)
                for (int col = 0; col < 4; ++col) {
                    QTextCursor cell = t->cellAt(r, col).firstCursorPosition();
                    doc.insertText(cell, QStringLiteral("项目%1：").arg(col), 0);
                    doc.insertText(cell, QStringLiteral("值%1").arg(n), 1,
                                   QStringLiteral("guid-%1-%2-%3").arg(n).arg(r).arg(col));
                }
            c.setPosition(t->lastPosition() + 1);
        }
        doc.insertText(c, QStringLiteral("病程记录（第 %1 条）：").arg(n + 1), 0);
        doc.insertText(c, QStringLiteral("患者今日胸闷症状较前减轻，无胸痛发作，夜间睡眠可。查体：BP 138/86 mmHg，心率 76 次/分，"
                                         "律齐，双肺未闻及啰音，双下肢无水肿。继续目前治疗，密切观察病情变化。"),
                       0);
        doc.insertText(c, QStringLiteral("冠心病"), 1, QStringLiteral("easyelement|诊断|%1").arg(n));
        doc.insertParagraph(c, 0);
        ++n;
    }
}

double memoryMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Shows the editor and lets the window be exposed, so that a repaint really paints.
void showExposed(PageEditor &editor)
{
    editor.show();
    QApplication::processEvents();
}

// Counts the paints of a widget, so a figure can show that each keystroke really painted.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A key typed into the editor and the repaint it asks for, painted at once (what the window
// shows after the keystroke); gives how many paints it took.
int typeAndPaint(PageEditor &editor, PaintCounter &counter)
{
    const int before = counter.paints;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&editor, &press);
    QCoreApplication::sendPostedEvents(editor.window(), QEvent::UpdateRequest);
    return counter.paints - before;
}

// A plain paragraph at about `fraction` of the body.
int paragraphAt(PageDocument &doc, double fraction)
{
    QTextDocument *body = doc.area(EditorArea::Body);
    const int page = qBound(0, int(doc.pageCount() * fraction), doc.pageCount() - 1);
    const double y = doc.pageLayout().pageTop(body, page) + 200;
    QTextCursor c(body);
    c.setPosition(body->documentLayout()->hitTest(QPointF(50, y), Qt::FuzzyHit));
    while (c.currentTable() || c.block().length() < 20)
        c.movePosition(QTextCursor::NextBlock);
    return c.block().position() + 5;
}

// Keystrokes on the 500-page record [0] and on the 50-page one [1].
struct Keystrokes
{
    double model[2][3];
    double widget[2][3];
    int unpainted = 0;  // widget keystrokes that painted nothing
};

// Times `run[0]` and `run[1]` by turns, so both series meet the same machine state and their
// ratio does not follow the load of a shared machine; gives their medians.
void medianByTurns(int runs, const std::function<void()> (&run)[2], double *median0, double *median1)
{
    QVector<double> times[2];
    for (int i = 0; i < runs; ++i)
        for (int d = 0; d < 2; ++d)
            times[d] << bench::elapsedMs(run[d]);
    *median0 = bench::median(times[0]);
    *median1 = bench::median(times[1]);
}

// One keystroke's cost at page 1, in the middle and at the end of both records: through the
// model (insert and the page breaks and caret page brought up to date) and through the widget
// (key event and the repaint it asks for, timed by turns on both records).
Keystrokes keystrokes(PageDocument &large, PageDocument &small)
{
    Keystrokes k{};
    PageDocument *docs[2] = {&large, &small};
    const double fractions[3] = {0.0, 0.5, 1.0};
    constexpr int runs = 40;
    for (int d = 0; d < 2; ++d) {
        PageDocument &doc = *docs[d];
        PageRenderer renderer(doc);
        for (int i = 0; i < 3; ++i) {
            QTextCursor c(doc.area(EditorArea::Body));
            c.setPosition(paragraphAt(doc, fractions[i]));
            k.model[d][i] = bench::medianMs(runs, [&] {
                doc.insertText(c, QStringLiteral("字"), 0);
                doc.pageCount();
                renderer.caretRect(EditorArea::Body, c.position());
            });
        }
    }
    PageEditor editors[2];
    std::unique_ptr<PaintCounter> counters[2];
    for (int d = 0; d < 2; ++d) {
        editors[d].setDocument(docs[d]);
        editors[d].resize(1000, 800);
        showExposed(editors[d]);
        counters[d] = std::make_unique<PaintCounter>(editors[d].viewport());
    }
    for (int i = 0; i < 3; ++i) {
        std::function<void()> run[2];
        for (int d = 0; d < 2; ++d) {
            QTextCursor c(docs[d]->area(EditorArea::Body));
            c.setPosition(paragraphAt(*docs[d], fractions[i]));
            editors[d].setTextCursor(c);
            editors[d].viewport()->repaint();
            run[d] = [&k, &editor = editors[d], &counter = *counters[d]] {
                k.unpainted += typeAndPaint(editor, counter) == 0;
            };
        }
        medianByTurns(runs, run, &k.widget[0][i], &k.widget[1][i]);
    }
    return k;
}

int recordPart()
{
    QByteArray stream;
    int pages = 0;
    QElapsedTimer build;
    build.start();
    {
        PageDocument source;
        buildRecord(source, 500);
        const double buildSeconds = build.nsecsElapsed() / 1e9;
        pages = source.pageCount();
        bench::reportInfo("record_pages", pages, "pages");
        bench::reportFigure("build_500_pages_edit_by_edit", buildSeconds, "s", 30);
        stream = DocumentStream::save(source);
    }
    bench::reportInfo("stream_size", stream.size() / 1024.0 / 1024.0, "MB");

    PageDocument doc;
    const double load = bench::elapsedMs([&] {
        DocumentStream::load(doc, stream);
        doc.pageCount();
    });
    bench::reportFigure("load_and_layout_per_page", load / pages, "ms", 1.0);
    const double save = bench::medianMs(3, [&] { DocumentStream::save(doc); });
    bench::reportFigure("save_per_page", save / pages, "ms", 0.3);
    {
        const QByteArray plain = DocumentStream::save(doc);
        uLongf size = compressBound(uLong(plain.size()));
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        const double zip = bench::elapsedMs([&] {
            compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(plain.constData()),
                      uLong(plain.size()), 6);
        });
        bench::reportInfo("zlib6_per_page", zip / pages, "ms");
        bench::reportInfo("packed_size", size / 1024.0 / 1024.0, "MB");
    }

    PageDocument small;
    buildRecord(small, 50);
    const Keystrokes k = keystrokes(doc, small);
    bench::reportInfo("widget_keystrokes_that_painted_nothing", k.unpainted, "");
    const char *where[3] = {"page1", "middle", "end"};
    for (int i = 0; i < 3; ++i) {
        const QByteArray m = QByteArray("keystroke_model_500p_") + where[i];
        const QByteArray w = QByteArray("keystroke_widget_500p_") + where[i];
        bench::reportFigure(m.constData(), k.model[0][i], "ms", 3);
        bench::reportFigure(w.constData(), k.widget[0][i], "ms", 3);
        bench::reportInfo((QByteArray("keystroke_model_50p_") + where[i]).constData(), k.model[1][i], "ms");
        bench::reportInfo((QByteArray("keystroke_widget_50p_") + where[i]).constData(), k.widget[1][i], "ms");
        // Below a tenth of a millisecond the ratio only measures noise.
        bench::reportFigure((QByteArray("ratio_500_to_50_model_") + where[i]).constData(),
                            k.model[0][i] / qMax(k.model[1][i], 0.1), "x", 1.5);
        bench::reportFigure((QByteArray("ratio_500_to_50_widget_") + where[i]).constData(),
                            k.widget[0][i] / qMax(k.widget[1][i], 0.1), "x", 1.5);
    }

    QTextCursor end(doc.area(EditorArea::Body));
    end.movePosition(QTextCursor::End);
    const double append = bench::medianMs(20, [&] {
        doc.insertParagraph(end, 0);
        doc.insertText(end, QStringLiteral("补记：患者夜间入睡可，未诉不适。"), 0);
        doc.pageCount();
    });
    bench::reportFigure("append_paragraph_at_end", append, "ms", 3);
    bench::reportFigure("peak_memory_500_pages", memoryMb("VmHWM:"), "MB", 150);
    return 0;
}

// A table of `rows` × `columns` short cells, built in one edit block (laid out once, at its end).
void buildTable(PageDocument &doc, int rows, int columns)
{
    QTextCursor c(doc.area(EditorArea::Body));
    c.beginEditBlock();
    QTextTable *table = doc.insertTable(c, rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col) {
            QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
            cell.insertText(QStringLiteral("%1.%2").arg(r).arg(col), doc.runFormat(0));
        }
    c.endEditBlock();
}

int tablePart()
{
    PageDocument doc;
    buildTable(doc, 1000, 10);
    QTextTable *table = doc.area(EditorArea::Body)->rootFrame()->childFrames().isEmpty()
                            ? nullptr
                            : qobject_cast<QTextTable *>(doc.area(EditorArea::Body)->rootFrame()->childFrames().first());
    bench::reportInfo("table_pages", doc.pageCount(), "pages");
    PageEditor editor;
    editor.setDocument(&doc);
    editor.resize(1000, 800);
    showExposed(editor);
    editor.setTextCursor(table->cellAt(500, 4).lastCursorPosition());
    editor.viewport()->repaint();
    PaintCounter counter(editor.viewport());
    int unpainted = 0;
    const double keystroke = bench::medianMs(9, [&] { unpainted += typeAndPaint(editor, counter) == 0; });
    bench::reportFigure("keystroke_widget_table_1000x10", keystroke, "ms", 5);
    bench::reportInfo("table_keystrokes_that_painted_nothing", unpainted, "");
    return 0;
}

// Writes the largest table or the largest picture the stream budgets let in.
int makeWorst(const QString &kind, const QString &path)
{
    PageDocument source;
    if (kind == QLatin1String("cells")) {
        // Tables have at most 1000 rows.
        buildTable(source, 1000, int(DocumentStream::MaxStreamCells / 1000));
    } else {
        const int side = int(std::sqrt(double(DocumentStream::MaxStreamPixels)));
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(QColor(200, 220, 240));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QTextCursor c(source.area(EditorArea::Body));
        source.insertPicture(c, source.addPicture(bytes, QStringLiteral("PNG")), QString(), PictureAlign::Baseline);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(DocumentStream::save(source)) > 0 ? 0 : 1;
}

// Loads and paints a worst stream in a process of its own, for its own peak memory.
int worstPart(const QString &kind, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray stream = file.readAll();
    PageEditor editor;
    editor.resize(1000, 800);
    showExposed(editor);
    const double before = memoryMb("VmRSS:");
    QString error;
    bool loaded = false;
    const double ms = bench::elapsedMs([&] {
        loaded = DocumentStream::load(*editor.document(), stream, &error);
        editor.viewport()->repaint();
    });
    if (!loaded)
        std::printf("refused: %s\n", qPrintable(error));
    const QByteArray name = "worst_" + kind.toLatin1() + "_stream_load_and_paint";
    bench::reportFigure(name.constData(), ms / 1000, "s", 2);
    bench::reportFigure((name + "_memory").constData(), memoryMb("VmHWM:") - before, "MB", 200);
    return loaded ? 0 : 1;
}

int runChild(const QStringList &args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    return child.exitCode();
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--part")) {
        if (args.at(2) == QLatin1String("table"))
            return tablePart();
        if (args.at(2) == QLatin1String("record"))
            return recordPart();
        return args.size() >= 5 && args.at(3) == QLatin1String("--make") ? makeWorst(args.at(2), args.at(4))
                                                                          : worstPart(args.at(2), args.value(3));
    }
    int status = runChild({QStringLiteral("--part"), QStringLiteral("record")});
    status |= runChild({QStringLiteral("--part"), QStringLiteral("table")});
    QTemporaryDir dir;
    for (const QString &kind : {QStringLiteral("cells"), QStringLiteral("picture")}) {
        const QString path = dir.filePath(kind + QStringLiteral(".pe"));
        status |= runChild({QStringLiteral("--part"), kind, QStringLiteral("--make"), path});
        status |= runChild({QStringLiteral("--part"), kind, path});
    }
    return status;
}

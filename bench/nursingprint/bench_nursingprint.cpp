// The continuation line on a 30-page nursing record: the repaint a caret move asks for while the
// line follows the caret, against the same without the line.
#include "core/datamodule/tdmod.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"

#include "editor/nursingprint/nursingprinting.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWidget>

namespace {

void fill(PageDocument &doc, int pages)
{
    QTextCursor c(doc.area(EditorArea::Body));
    int n = 0;
    while (doc.pageCount() < pages || n == 0) {
        if (n > 0)
            doc.insertParagraph(c, 0);
        doc.insertText(c, QStringLiteral("%1 08:00 体温36.5℃，脉搏78次/分，呼吸18次/分，血压120/80mmHg，神志清，精神可，"
                                         "饮食睡眠可，遵医嘱给予二级护理。").arg(++n),
                       0);
    }
    doc.reformat();
}

// Moves the caret down one paragraph at a time and times each move with the repaint it asks for.
QVector<double> repaints(PageEditor &editor, int rounds)
{
    QVector<double> times;
    QTextDocument *body = editor.document()->area(EditorArea::Body);
    QTextBlock block = body->findBlock(editor.textCursor().position());
    for (int i = 0; i < rounds && block.isValid(); ++i, block = block.next()) {
        QTextCursor c(body);
        c.setPosition(block.position());
        times << bench::elapsedMs([&] {
            editor.setTextCursor(c);
            QApplication::processEvents();
        });
    }
    return times;
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *editor = new PageEditor(&host);
    layout->addWidget(editor);
    host.resize(1000, 800);
    NursingPrinting printing(*editor, host, TDMod::DocumentContextOf(DMod));
    fill(*editor->document(), 30);
    printing.ShowRecordStyle(2, true);
    host.show();
    QApplication::processEvents();
    std::printf("info: record_pages %d\n", editor->pageCount());

    // The caret somewhere in the middle of the record.
    QTextCursor middle(editor->document()->area(EditorArea::Body));
    middle.setPosition(editor->document()->area(EditorArea::Body)->characterCount() / 2);
    editor->setTextCursor(middle);
    QApplication::processEvents();
    repaints(*editor, 5);
    const double plain = bench::median(repaints(*editor, 40));

    editor->setTextCursor(middle);
    printing.N43->trigger();
    QApplication::processEvents();
    repaints(*editor, 5);
    const double withLine = bench::median(repaints(*editor, 40));

    // A caret move repaints the lines the caret (and the line) left and entered; the view without
    // the line is the reference.
    bench::reportInfo("caret_repaint_without_line_ms", plain, "ms");
    bool met = bench::reportFigure("line_follows_caret_repaint_ms", withLine, "ms", 10);
    int key = 0;
    const double arrows = bench::medianMs(40, [&] {
        QKeyEvent press(QEvent::KeyPress, key++ % 2 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(editor, &press);
        QApplication::processEvents();
    });
    met &= bench::reportFigure("line_arrow_key_repaint_ms", arrows, "ms", 10);
    return met ? 0 : 1;
}

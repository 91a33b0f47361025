/*
 * Supplies a callback that strikes out text runs of one marked style with a double line.
 */
#include "editor/record/oldtracepainter.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QPainter>

std::function<void(QPainter *, const QRectF &, int)> OldTracePainter(const PageEditor *editor)
{
    // The callback keeps only the editor's pointer, so the editor must outlive it. Document and
    // style table are fetched on each call and therefore follow a change of document.
    return [editor](QPainter *painter, const QRectF &run, int styleNo) {
        const StyleTable *styles = editor->document()->styles();
        if (!styles->isValidTextStyle(styleNo))
            return;
        const TextStyle &style = styles->textStyle(styleNo);
        if (style.name != QLatin1String("OLDTRACE") && style.fontName != QLatin1String("OLDTRACE"))
            return;
        const int left = int(run.left());
        const int width = int(run.width());
        // Whole pixels: top 10 and height 21 give a middle of 20, with lines at 18 and 22.
        const int middle = int(run.top()) + int(run.height()) / 2;
        painter->drawLine(left, middle - 2, left + width, middle - 2);
        painter->drawLine(left, middle + 2, left + width, middle + 2);
    };
}

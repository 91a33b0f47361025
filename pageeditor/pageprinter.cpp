#include "pageeditor/pageprinter.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

void PagePrinter::preparePrinter(PageEditor &editor, QPrinter &printer)
{
    const PageSetup &s = editor.document()->pageSetup();
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QSizeF(s.widthMm, s.heightMm), QPageSize::Millimeter, QString(),
                                  QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool PagePrinter::print(PageEditor &editor, QPrinter &printer, int from, int to, int copies)
{
    const int count = editor.pageCount();
    from = qMax(1, from);
    to = qMin(to, count);
    if (from > count || to < from)
        return false;
    preparePrinter(editor, printer);
    // The copies are laid out here; the printer must not multiply them again.
    if (copies > 1)
        printer.setCopyCount(1);
    // Pages are drawn in layout pixels (96 per inch); at the printer's own resolution a host's
    // fonts in points would come out at that resolution's size and then be scaled again.
    const int resolution = printer.resolution();
    printer.setResolution(96);
    QPainter painter;
    if (!painter.begin(&printer)) {
        printer.setResolution(resolution);
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const double scale = paper.width() / editor.document()->pageSetup().pageSizePixels().width();
    bool first = true;
    for (int copy = 0; copy < qMax(1, copies); ++copy) {
        for (int page = from; page <= to; ++page) {
            if (!first)
                printer.newPage();
            first = false;
            painter.save();
            painter.scale(scale, scale);
            editor.paintPage(&painter, page - 1, true);
            painter.restore();
        }
    }
    painter.end();
    printer.setResolution(resolution);
    return true;
}

bool PagePrinter::printAll(PageEditor &editor, QPrinter &printer)
{
    return print(editor, printer, 1, editor.pageCount());
}

void PagePrinter::preview(PageEditor &editor, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(editor, printer);
    // The preview lays its pages out at the printer's resolution: the one print() draws at.
    printer.setResolution(96);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("dlgPrintPreview"));
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&editor](QPrinter *p) { printAll(editor, *p); });
    dialog.exec();
}

/*
 * Divides order lines among pages of equal slots, leaving the slots already printed on a continued
 * sheet empty.
 */
#include "orders/sheetlayout.h"

int SheetLayout::ContinuationStart(int lastEndRowNo, int rowsPerPage)
{
    return (lastEndRowNo / rowsPerPage) * rowsPerPage;
}

QList<SheetPage> SheetLayout::Compute(int lineCount, int rowsPerPage, bool continued, int lastEndRowNo)
{
    QList<SheetPage> pages;
    // With 25 rows and 30 lines on paper this is 5, so slots 0 to 4 stay -1; with 50 on paper it
    // is 0 and the first page prints in full.
    const int onPaper = continued ? lastEndRowNo % rowsPerPage : 0;
    for (int first = 0; first < lineCount; first += rowsPerPage) {
        SheetPage page;
        page.Slots.fill(-1, rowsPerPage);
        const bool partial = first == 0 && onPaper > 0;
        page.Header = !partial;
        page.Frames = !partial;
        for (int slot = 0; slot < rowsPerPage && first + slot < lineCount; ++slot)
            if (!partial || slot >= onPaper)
                page.Slots[slot] = first + slot;
        pages << page;
    }
    return pages;
}

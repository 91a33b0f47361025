#pragma once

#include <QList>
#include <QVector>

// Where the lines of an order sheet go: pages of a fixed number of line slots. A page printed in
// full has its header, its frames and ruled empty slots after its last line; the first page of a
// continuation prints only the new lines' texts, in the slots after the lines already on paper.
struct SheetPage {
    bool Header = true;
    bool Frames = true;
    QVector<int> Slots; // per slot the index of the supplied line, -1 for an empty slot
};

class SheetLayout {
public:
    // lineCount supplied lines; for a continuation they start with the first line of the partly
    // printed page, and lastEndRowNo lines of the sheet are already on paper.
    static QList<SheetPage> Compute(int lineCount, int rowsPerPage, bool continued, int lastEndRowNo);
    // The first sheet line a continuation supplies (0-based): the start of the partly printed page.
    static int ContinuationStart(int lastEndRowNo, int rowsPerPage);
};

#pragma once

#include <QSizeF>
#include <QString>

// Paper, margins and numbering of a document, in millimetres. Width and height are always
// those of the page as it lies (already swapped for landscape).
struct PageSetup
{
    enum class Paper { A3, A4, A5, B3, B4, B5, Kai16, Custom };
    enum class Orientation { Portrait, Landscape };

    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    double widthMm = 210;
    double heightMm = 297;
    double leftMm = 15;
    double topMm = 20;
    double rightMm = 15;
    double bottomMm = 20;
    double headerMm = 10;  // header top from the page's top edge
    double footerMm = 10;  // footer bottom from the page's bottom edge
    int firstPageNumber = 1;

    // What a stream can carry: a side of 10 to 5000 mm, margins up to 5000 mm.
    static constexpr double MinSideMm = 10;
    static constexpr double MaxMm = 5000;
    static constexpr int MaxFirstPageNumber = 1000000;
    // The same set-up with every value brought into those bounds.
    PageSetup bounded() const;

    // Portrait size of a built-in paper; Custom gives an empty size.
    static QSizeF paperSizeMm(Paper paper);
    static QString paperName(Paper paper);

    // Sets a built-in paper (or "16开") in the current orientation.
    void setPaper(Paper paper);
    // Sets a custom size given in portrait terms; swapped when landscape.
    void setCustomSize(double portraitWidthMm, double portraitHeightMm);
    // Turns the page: swaps width and height (margins stay as they are).
    void setOrientation(Orientation orientation);

    static double mmToPixels(double mm) { return mm / 25.4 * 96.0; }
    static double pixelsToMm(double px) { return px * 25.4 / 96.0; }

    QSizeF pageSizePixels() const;
    QSizeF bodySizePixels() const;
    // The same set-up with the margins of each direction shrunk in proportion, so that the
    // body between them is at least the given size (in layout pixels).
    PageSetup withBodyAtLeast(double widthPx, double heightPx) const;

    bool operator==(const PageSetup &o) const;
    bool operator!=(const PageSetup &o) const { return !(*this == o); }
};

#pragma once

#include <QString>

class PageDocument;
class QPainter;
class QRectF;

// The label at the foot of a nursing record's page: its text in each page-number style and where
// it stands on the page.
class PageLabel {
public:
    enum Style { None = 0, PageOnly = 1, CountAndPage = 2 };

    // "第 P 页", or with the count "共 N 页   第 P 页"; empty for no style.
    static QString Text(int style, int page, int count);
    // Centred across the page in the font of text style 0, its top 15 pixels below the top of
    // the bottom margin.
    static void Draw(QPainter &painter, const PageDocument &document, const QRectF &pageRect, const QString &text);
};

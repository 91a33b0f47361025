/*
 * Builds the page-number label as a string and paints it in two separate steps: a caller first
 * gets the text for a style, then hands it to the painter, which leaves the page untouched when
 * that text is empty.
 */
#include "editor/nursingprint/pagelabel.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/styletable.h"

#include <QFontMetrics>
#include <QPainter>

QString PageLabel::Text(int style, int page, int count)
{
    const QString pageText = QStringLiteral("第 ") + QString::number(page) + QStringLiteral(" 页");
    switch (style) {
    case PageOnly:
        return pageText;
    case CountAndPage:
        return QStringLiteral("共 ") + QString::number(count) + QStringLiteral(" 页") + QStringLiteral("   ") + pageText;
    default:
        return QString();
    }
}

void PageLabel::Draw(QPainter &painter, const PageDocument &document, const QRectF &pageRect, const QString &text)
{
    if (text.isEmpty())
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.setFont(document.styles()->charFormat(0).font());
    const QFontMetrics metrics(painter.font());
    // Label 100 wide between edges 0 and 800: (0 + 800 - 100) / 2 = 350.
    const int x = (int(pageRect.left()) + int(pageRect.right()) - metrics.horizontalAdvance(text)) / 2;
    const int y = int(pageRect.bottom()) - int(PageSetup::mmToPixels(document.pageSetup().bottomMm)) + 15;
    // drawText expects a baseline, so the ascent is added to the label's top edge.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    painter.restore();
}

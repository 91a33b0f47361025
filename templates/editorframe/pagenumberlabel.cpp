/*
 * Builds, places and draws the page-number label of one page. paint() takes the wording from
 * text(), stops when that is empty, lets rect() find the place and draws there, leaving the
 * painter as it was. Both rect() and paint() take their font from labelFont(), so the label is
 * measured in the font it is drawn in.
 */
#include "templates/editorframe/pagenumberlabel.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>

namespace PageNumberLabel {

namespace {

QFont labelFont(const PageEditor &editor)
{
    return editor.document()->styles()->charFormat(0).font();
}

} // namespace

QString text(int style, int page, int pageCount)
{
    const QString number = QStringLiteral("第 %1 页").arg(page);
    if (style == 1)
        return number;
    if (style == 2)
        return QStringLiteral("共 %1 页").arg(pageCount) + QStringLiteral("   ") + number;
    // Style 0 and unknown styles give an empty text, which paint() takes as nothing to draw.
    return QString();
}

QRectF rect(const PageEditor &editor, const QRectF &pageRect, const QString &text)
{
    const QFontMetrics metrics(labelFont(editor));
    const int width = metrics.horizontalAdvance(text);
    const int left = (int(pageRect.left()) + int(pageRect.right()) - width) / 2;
    const PageDocument &doc = *editor.document();
    const double bottomMargin = PageSetup::mmToPixels(doc.pageSetup().bottomMm);
    double top = pageRect.bottom() - bottomMargin + 15;
    // A footer that holds text, or is being edited with its frame drawn, keeps its place: the label
    // goes below it rather than across its first line.
    const QTextDocument *footer = doc.area(EditorArea::Footer);
    if (!footer->toPlainText().trimmed().isEmpty() || editor.activeArea() == EditorArea::Footer) {
        const double footerBottom = pageRect.bottom() - PageSetup::mmToPixels(doc.pageSetup().footerMm);
        const double footerTop = footerBottom - qMax(20.0, footer->size().height());
        // The label moves only when the two bands overlap. With the page bottom at 1123, a bottom
        // margin of 76, a footer distance of 40 and a footer 20 high, top is 1062 and the footer
        // spans 1063 to 1083; a label 16 high would reach 1078, so it goes to 1085.
        if (top < footerBottom && top + metrics.height() > footerTop)
            top = footerBottom + 2;
    }
    return QRectF(left, top, width, metrics.height());
}

void paint(const PageEditor &editor, QPainter *painter, const QRectF &pageRect, int style, int page)
{
    const QString label = text(style, page, editor.pageCount());
    if (label.isEmpty())
        return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setFont(labelFont(editor));
    painter->setPen(Qt::black);
    const QRectF r = rect(editor, pageRect, label);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);
    painter->restore();
}

} // namespace PageNumberLabel

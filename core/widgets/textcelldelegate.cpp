/*
 * Each cell is painted in two layers: the style draws the panel, then the text is laid out and
 * drawn here. Cells that need more than plain text go to the base class before anything is
 * painted.
 */
#include "core/widgets/textcelldelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

void TextCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.features
        & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText)) {
        // The base class fills in its own copy, so it gets the untouched option.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QString text = opt.text;
    opt.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    // The panel is already drawn, so an empty cell still shows its selection.
    if (text.isEmpty())
        return;

    // With a focus margin of 2 the inset is 3 on each side, leaving 94 of a 100 pixel cell for
    // text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect cell = opt.rect.adjusted(margin, 0, -margin, 0);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const QPalette::ColorRole role = opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setPen(opt.palette.color(group, role));
    painter->setFont(opt.font);
    painter->setClipRect(opt.rect);

    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(text, opt.font);
    const auto layOut = [&] {
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(cell.width());
        layout.endLayout();
        return line.naturalTextWidth();
    };
    // Only text wider than the cell pays for a second layout, which is needed because setText
    // discards the first.
    if (layOut() > cell.width()) {
        layout.setText(opt.fontMetrics.elidedText(text, opt.textElideMode, cell.width()));
        layOut();
    }
    // The line is as wide as the cell and already aligned within it, so this mainly settles the
    // vertical position.
    const QRect placed =
        QStyle::alignedRect(opt.direction, opt.displayAlignment, layout.boundingRect().size().toSize(), cell);
    layout.draw(painter, placed.topLeft());
    painter->restore();
}

#include "patients/bedcarddelegate.h"

#include "fontsetup.h"
#include "patients/bedcardmodel.h"
#include "patients/cardpictures.h"

#include <QPainter>

const QColor BedCardDelegate::InHospitalFill(227, 242, 249);
const QColor BedCardDelegate::OtherFill(236, 190, 241);
const QColor BedCardDelegate::FramePen(192, 192, 192);
const QColor BedCardDelegate::SelectedPen(0, 0, 255);

namespace {

// The pixels from (x1, y1) up to but not including (x2, y2) as QPainter strokes them with a 1-pixel
// pen: a stroked rectangle covers its size plus the pen.
QRect span(int x1, int y1, int x2, int y2)
{
    return QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

} // namespace

BedCardDelegate::BedCardDelegate(const QSize &cell, QObject *parent)
    : QStyledItemDelegate(parent), m_cell(cell)
{
    installFontSubstitutions();
}

QFont BedCardDelegate::CardFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    return font;
}

QSize BedCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_cell;
}

void BedCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    PaintCard(painter, option.rect.topLeft(), index, option.state & QStyle::State_Selected,
              option.state & QStyle::State_HasFocus);
}

void BedCardDelegate::PaintCard(QPainter *painter, const QPoint &origin, const QModelIndex &index, bool selected,
                                bool focused) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRect r(origin, m_cell);
    const int left = r.x();
    const int top = r.y();
    const int right = r.x() + m_cell.width();   // exclusive
    const int bottom = r.y() + m_cell.height(); // exclusive
    const bool inHospital = index.data(BedCardModel::InHospitalRole).toBool();
    QColor fill = inHospital ? InHospitalFill : OtherFill;
    painter->fillRect(r, fill);
    QColor pen = FramePen;
    QFont font = CardFont();
    if (selected) {
        pen = SelectedPen;
        if (inHospital)
            fill = Qt::white;
        painter->fillRect(r, fill);
        font.setBold(true);
    }
    painter->setPen(QPen(pen, 1));
    painter->setBrush(fill);
    painter->drawRoundedRect(span(left + 3, top + 3, right - 2, bottom - 2), 4, 4);
    painter->drawRoundedRect(span(left + 3, top + 3, right - 3, bottom - 3), 2.5, 2.5);
    if (selected && focused) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->drawRect(span(left, top, right - 1, bottom));
    }
    const int picture = index.data(BedCardModel::PictureRole).toInt();
    painter->drawImage(QPoint(left + 4, top + (m_cell.height() - 64) / 2), CardPictures::Portrait(picture));
    if (selected)
        painter->drawImage(QPoint(left + 4, top + 2), CardPictures::Marker());

    // Text starts at the line's top; drawing at the baseline skips the layout of a rectangle.
    painter->setFont(font);
    painter->setPen(Qt::black);
    const int ascent = QFontMetrics(font).ascent();
    const QStringList lines = index.data(BedCardModel::LinesRole).toStringList();
    painter->setClipRect(r);
    for (int i = 1; i < m_cell.height() / 14 && i <= lines.size(); ++i)
        painter->drawText(QPoint(left + 54, top + 6 + (i - 1) * 14 + ascent), lines.at(i - 1));
    if (index.data(BedCardModel::ArchivedRole).toBool())
        painter->drawText(QPoint(left + 4, top + 4 + ascent), QStringLiteral("已归档"));
    painter->restore();
}

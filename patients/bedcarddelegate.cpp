/*
 * Draws patient cards at one fixed cell size. paint passes the view's state on to PaintCard, which
 * layers the cached background, focus frame, pictures and text lines, in that order. Backgrounds
 * and laid-out texts are kept in two mutable caches, filled by the const painting methods on first
 * use; they suit the one cell size and card font of this object.
 */
#include "patients/bedcarddelegate.h"

#include "pageeditor/model/fontsetup.h"
#include "patients/bedcardmodel.h"
#include "patients/cardpictures.h"

#include <QFontMetrics>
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
    // span(3, 3, 98, 68) gives a rectangle 94 by 64 at (3, 3); its stroke covers x 3 to 97 and y 3
    // to 67.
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

QImage BedCardDelegate::background(bool inHospital, bool selected) const
{
    // Two bits give four keys, 0 to 3: in hospital and selected is 3, neither is 0.
    const int key = (inHospital ? 1 : 0) | (selected ? 2 : 0);
    auto cached = m_backgrounds.constFind(key);
    if (cached != m_backgrounds.constEnd())
        return *cached;
    QImage image(m_cell, QImage::Format_RGB32);
    QPainter painter(&image);
    const int right = m_cell.width();
    const int bottom = m_cell.height();
    QColor fill = inHospital ? InHospitalFill : OtherFill;
    painter.fillRect(image.rect(), fill);
    QColor pen = FramePen;
    // Selection turns the in-hospital card white but keeps the other fill, so that state stays
    // visible.
    if (selected) {
        pen = SelectedPen;
        if (inHospital)
            fill = Qt::white;
        painter.fillRect(image.rect(), fill);
    }
    painter.setPen(QPen(pen, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(span(3, 3, right - 2, bottom - 2), 4, 4);
    painter.drawRoundedRect(span(3, 3, right - 3, bottom - 3), 2.5, 2.5);
    // Ended before the image is copied into the cache, since copying a QImage that is being
    // painted on makes a deep copy.
    painter.end();
    m_backgrounds.insert(key, image);
    return image;
}

// The card texts repeat from one repaint to the next; laid out once they draw much faster.
const QStaticText &BedCardDelegate::text(const QString &line, const QFont &font) const
{
    // Bold and normal layouts differ in width, so the weight is part of the key. The returned
    // reference holds until the next call, which may clear or rehash the cache; PaintCard draws
    // each text at once.
    const QString key = (font.bold() ? QLatin1Char('b') : QLatin1Char('n')) + line;
    auto cached = m_texts.find(key);
    if (cached != m_texts.end())
        return *cached;
    if (m_texts.size() > 4096)
        m_texts.clear();
    // A line longer than the card (a 40-character name) ends in "…" inside it.
    QStaticText laidOut(QFontMetrics(font).elidedText(line, Qt::ElideRight, m_cell.width() - 58));
    // Keeps a name containing markup characters from being read as rich text.
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    return *m_texts.insert(key, laidOut);
}

void BedCardDelegate::PaintCard(QPainter *painter, const QPoint &origin, const QModelIndex &index, bool selected,
                                bool focused) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const int left = origin.x();
    const int top = origin.y();
    const int right = left + m_cell.width();   // exclusive
    const int bottom = top + m_cell.height();  // exclusive
    const bool inHospital = index.data(BedCardModel::InHospitalRole).toBool();
    painter->drawImage(origin, background(inHospital, selected));
    QFont font = CardFont();
    font.setBold(selected);
    if (selected && focused) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->drawRect(span(left, top, right - 1, bottom));
    }
    const int picture = index.data(BedCardModel::PictureRole).toInt();
    // Centres the 64-pixel portrait: 13 pixels down in a cell 90 high.
    painter->drawImage(QPoint(left + 4, top + (m_cell.height() - 64) / 2), CardPictures::Portrait(picture));
    if (selected)
        painter->drawImage(QPoint(left + 4, top + 2), CardPictures::Marker());

    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->setClipRect(QRect(origin, m_cell));
    const QStringList lines = index.data(BedCardModel::LinesRole).toStringList();
    for (int i = 1; i < m_cell.height() / 14 && i <= lines.size(); ++i)
        painter->drawStaticText(QPoint(left + 54, top + 6 + (i - 1) * 14), text(lines.at(i - 1), font));
    if (index.data(BedCardModel::ArchivedRole).toBool())
        painter->drawStaticText(QPoint(left + 4, top + 4), text(QStringLiteral("已归档"), font));
    painter->restore();
}

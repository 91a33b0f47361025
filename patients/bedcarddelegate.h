#pragma once

#include <QHash>
#include <QImage>
#include <QSize>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints one bed card in its cell: fill by state, the double rounded frame, the portrait, the five
// lines and the archive mark; blue frame, bold text and the marker while selected.
class BedCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static const QColor InHospitalFill;  // (227, 242, 249)
    static const QColor OtherFill;       // (236, 190, 241)
    static const QColor FramePen;        // silver (192, 192, 192)
    static const QColor SelectedPen;     // blue

    BedCardDelegate(const QSize &cell, QObject *parent = nullptr);

    // The card font: "宋体", 13 pixels.
    static QFont CardFont();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The painting itself, for a cell whose top left corner is origin.
    void PaintCard(QPainter *painter, const QPoint &origin, const QModelIndex &index, bool selected,
                   bool focused) const;

private:
    // The fill and the two frames of a card, drawn once per state.
    QImage background(bool inHospital, bool selected) const;
    const QStaticText &text(const QString &line, const QFont &font) const;

    QSize m_cell;
    mutable QHash<int, QImage> m_backgrounds;
    mutable QHash<QString, QStaticText> m_texts;
};

/*
 * Paints sixteen fixed colours as a row of square cells and turns the x of a mouse press into an
 * index into them. The press stores the colour and the release only emits the signal, so a
 * listener reads colours that are already set.
 */
#include "editor/dialogs/colorgrid.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Side of a cell in pixels; size, painting and hit test all derive from it, so the widget is 288
// by 18.
constexpr int cell = 18;
}

ColorGrid::ColorGrid(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

const QVector<QColor> &ColorGrid::Colors()
{
    static const QVector<QColor> colors{
        Qt::black,  QColor(128, 0, 0), QColor(0, 128, 0), QColor(128, 128, 0), QColor(0, 0, 128), QColor(128, 0, 128),
        QColor(0, 128, 128), QColor(128, 128, 128), QColor(192, 192, 192), Qt::red, Qt::green, Qt::yellow, Qt::blue,
        Qt::magenta, Qt::cyan, Qt::white};
    return colors;
}

QRect ColorGrid::cellRect(int index) const
{
    return QRect(index * cell, 0, cell, cell);
}

QSize ColorGrid::sizeHint() const
{
    return QSize(16 * cell, cell);
}

void ColorGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < 16; ++i) {
        painter.fillRect(cellRect(i), Colors().at(i));
        painter.setPen(Colors().at(i) == m_foreground ? Qt::red : Qt::darkGray);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so the -1
        // keeps it inside the cell.
        painter.drawRect(cellRect(i).adjusted(0, 0, -1, -1));
    }
}

void ColorGrid::mousePressEvent(QMouseEvent *event)
{
    // A press at x = 40 gives 40 / 18 = 2, the third colour.
    const int index = int(event->position().x()) / cell;
    if (index < 0 || index >= 16)
        return;
    if (event->button() == Qt::LeftButton)
        m_foreground = Colors().at(index);
    else if (event->button() == Qt::RightButton)
        m_background = Colors().at(index);
    update();
}

void ColorGrid::mouseReleaseEvent(QMouseEvent *)
{
    emit released();
}

#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

// Sixteen colours in one row: the left button picks the foreground colour, the right button the
// background colour; released() follows every release of a button over the grid.
class ColorGrid : public QWidget {
    Q_OBJECT
public:
    explicit ColorGrid(QWidget *parent = nullptr);

    static const QVector<QColor> &Colors();
    QColor foregroundColor() const { return m_foreground; }
    QColor backgroundColor() const { return m_background; }
    QRect cellRect(int index) const;
    QSize sizeHint() const override;

signals:
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_foreground = Qt::black;
    QColor m_background = Qt::white;
};

#pragma once

#include <QGraphicsView>

// The picture surface of the picture editor. While a drawing tool is on, presses, moves and
// releases over the picture go to the editor as scene points; otherwise the view selects and
// moves objects itself.
class PictureView : public QGraphicsView {
    Q_OBJECT
public:
    explicit PictureView(QGraphicsScene *scene, QWidget *parent = nullptr);

    void setDrawing(bool drawing);
    bool isDrawing() const { return m_drawing; }

signals:
    void pressed(const QPointF &at, Qt::MouseButton button);
    void moved(const QPointF &at);
    void released(const QPointF &at, Qt::MouseButton button);
    // A double click while no drawing tool is on (to edit a text label again).
    void doubleClicked(const QPointF &at);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_drawing = false;
    bool m_down = false;
};

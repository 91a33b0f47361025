#pragma once

#include <QLabel>

// A transparent label lying over a caption label of the top bar: it takes the clicks, and while the
// mouse is over it the caption reads in dark bold (#313842), otherwise in plain blue-grey (#426B82).
class HoverLabel : public QLabel {
    Q_OBJECT
public:
    HoverLabel(QLabel *caption, QWidget *parent);

    QLabel *Caption() const { return m_caption; }
    // The caption's look for the mouse over it or not.
    void SetHovered(bool hovered);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_caption;
};

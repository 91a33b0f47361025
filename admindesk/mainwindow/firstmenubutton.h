#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A first-level menu button: paints its up picture, its pressed picture while held and its hover
// picture under the pointer. Without all three pictures it is an ordinary button showing its text.
class FirstMenuButton : public QAbstractButton {
    Q_OBJECT
public:
    FirstMenuButton(const QString &text, QWidget *parent);

    // Loads the three pictures; false (and the text shown) when one of them is missing or no picture.
    bool LoadPictures(const QString &normal, const QString &down, const QString &up);
    bool HasPictures() const { return !m_normal.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_normal;
    QPixmap m_down;
    QPixmap m_up;
    bool m_hovered = false;
};

#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

// The popup in the lower right corner of the work area in which a quality-control message shows.
// From its construction on it slides up from below the work area's bottom edge, 2 pixels per tick
// of a 20-ms timer, until it stands inside the work area; it does so once, while still hidden, so
// that later showings find it in place.
class Tfm_Message_show : public QWidget {
    Q_OBJECT
public:
    using WorkArea = std::function<QRect()>;

    // workArea gives the screen's work area; the primary screen's available geometry when empty.
    explicit Tfm_Message_show(QWidget *owner = nullptr, WorkArea workArea = {});

    // One tick of the slide.
    void Tick();
    bool Sliding() const;

    // Bound to "后一条" by the form itself: closes the popup.
    void suiButton2Click();

    QPlainTextEdit *mmo1;
    QPushButton *suiButton1;
    QPushButton *suiButton2;

signals:
    // The popup was closed: by the title bar's close button or by suiButton2Click.
    void closed();

private:
    QRect area() const;
    void closePopup();

    WorkArea m_workArea;
    QTimer *m_ticker;
    QLabel *Label2;
    QLabel *Image1;
    QToolButton *btn_close;
};

/*
 * Shows a small frameless message window that slides up from the lower right corner of the work
 * area. The constructor builds the fixed-size window, places it just below the area and starts a
 * timer; each Tick raises it a little until it stands fully inside. Showing the window is left to
 * the creator. closePopup hides it and emits closed, but does not delete it.
 */
#include "doctordesk/messages/Frm_Message_show.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 444;
constexpr int kHeight = 244;
// Pixels per tick. With a height of 244 the slide takes 122 ticks of 20 ms, about 2.4 seconds.
constexpr int kStep = 2;
constexpr int kTickMs = 20;

QFont yaHei(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// The window flags make this a window of its own even with an owner, so the move calls work in
// screen coordinates. workArea may be empty; area() then falls back to the primary screen.
Tfm_Message_show::Tfm_Message_show(QWidget *owner, WorkArea workArea)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_workArea(std::move(workArea))
{
    setObjectName(QStringLiteral("fm_Message_show"));
    setWindowTitle(QStringLiteral("电子病历"));
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The selectors match by object name, so renaming a widget below means changing its rule here
    // too.
    setStyleSheet(QStringLiteral("#fm_Message_show { background: rgb(232, 232, 232); border: 1px solid black; }"
                                 "#suiForm1 { background: rgb(58, 110, 165); }"
                                 "#Label2, #btn_close { color: white; background: transparent; border: none; }"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    auto *suiForm1 = new QWidget(this);
    suiForm1->setObjectName(QStringLiteral("suiForm1"));
    suiForm1->setAttribute(Qt::WA_StyledBackground);
    suiForm1->setFixedHeight(28);
    Label2 = new QLabel(QStringLiteral("电子病历"), suiForm1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(yaHei(15, true));
    Label2->setMinimumWidth(104);
    Label2->setAlignment(Qt::AlignCenter);
    btn_close = new QToolButton(suiForm1);
    btn_close->setObjectName(QStringLiteral("btn_close"));
    btn_close->setText(QStringLiteral("×"));
    btn_close->setToolTip(QStringLiteral("关闭"));
    auto *title = new QHBoxLayout(suiForm1);
    title->setContentsMargins(0, 0, 4, 0);
    title->addWidget(Label2);
    title->addStretch();
    title->addWidget(btn_close);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedHeight(12);
    mmo1 = new QPlainTextEdit(this);
    mmo1->setObjectName(QStringLiteral("mmo1"));
    mmo1->setReadOnly(true);
    mmo1->setMinimumSize(409, 129);
    suiButton1 = new QPushButton(QStringLiteral("前一条"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton2 = new QPushButton(QStringLiteral("后一条"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    for (QPushButton *button : {suiButton1, suiButton2}) {
        button->setFixedSize(62, 28);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(yaHei(13));
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(103);
    buttons->addWidget(suiButton1);
    buttons->addStretch(91);
    buttons->addWidget(suiButton2);
    buttons->addStretch(78);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 0, 11, 8);
    body->addWidget(mmo1, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    // One pixel all round keeps the children off the border drawn by the style sheet.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(4);
    layout->addWidget(suiForm1);
    layout->addWidget(Image1);
    layout->addLayout(body, 1);
    // Has to come before the placement below, which uses width().
    setFixedSize(kWidth, kHeight);

    connect(btn_close, &QToolButton::clicked, this, &Tfm_Message_show::closePopup);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_Message_show::suiButton2Click);

    const QRect work = area();
    // Right edges meet and the top edge starts on the lower edge of the area: for an area at 0, 0
    // of 1920 by 1040 that is x 1476, y 1040.
    move(work.x() + work.width() - width(), work.y() + work.height());
    m_ticker = new QTimer(this);
    m_ticker->setInterval(kTickMs);
    connect(m_ticker, &QTimer::timeout, this, &Tfm_Message_show::Tick);
    m_ticker->start();
}

// Asked again on each tick rather than stored, so a work area that changes during the slide moves
// the stopping point with it.
QRect Tfm_Message_show::area() const
{
    if (m_workArea)
        return m_workArea();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the area is exactly the window's size, so the slide runs from y 244 to 0.
    return screen ? screen->availableGeometry() : QRect(0, 0, kWidth, kHeight);
}

void Tfm_Message_show::Tick()
{
    // Makes a direct call harmless once the slide has ended; otherwise the window would creep
    // further up.
    if (!m_ticker->isActive())
        return;
    move(x(), y() - kStep);
    const QRect work = area();
    // Compares with <= because a changed area or an odd distance can make a 2-pixel step pass the
    // target without meeting it. For a lower edge at 1040 the slide ends at y 796.
    if (y() <= work.y() + work.height() - height())
        m_ticker->stop();
}

bool Tfm_Message_show::Sliding() const
{
    return m_ticker->isActive();
}

void Tfm_Message_show::suiButton2Click()
{
    closePopup();
}

// The window is hidden before the signal goes out, so receivers of closed find it no longer
// visible.
void Tfm_Message_show::closePopup()
{
    hide();
    emit closed();
}

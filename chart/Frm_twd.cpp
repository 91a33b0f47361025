/*
 * Shows one admission's temperature chart page by page, with zoom, printing and a way into data
 * entry. The widgets hold the choices: drawChart reads page, zoom and check box and passes them to
 * the renderer, which was given Image1 as its target. The page list comes from the renderer, so
 * the renderer must exist before fillWeeks runs, and the list should be filled before a draw.
 * m_older, read once from the profile, decides which widgets exist; code shared by both forms
 * therefore tests Edit1 and the extra buttons for null.
 */
#include "chart/Frm_twd.h"

#include "chart/Frm_twdDateEdt.h"
#include "chart/ttwd.h"
#include "core/profile/programprofile.h"
#include "core/ui/namedwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// A push button inside a QDialog is an auto-default button, so Enter could press it; turning that
// off leaves the buttons to clicks and Space.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = makeNamed<QPushButton>(parent, name, caption);
    b->setAutoDefault(false);
    return b;
}
}

// m_older is initialised from the member m_context, not from the parameter, so m_context must stay
// declared before it in the class.
Tfm_twd::Tfm_twd(QWidget *owner, const DocumentContext &context, int ruYuanCount, const QString &zhuYuanNo,
                 bool hosted)
    : QDialog(owner), m_context(context), m_zhuYuanNo(zhuYuanNo), m_ruYuanCount(ruYuanCount), m_hosted(hosted),
      m_older(m_context.Profile().chart.olderStation)
{
    setObjectName(QStringLiteral("fm_twd"));
    setWindowTitle(QStringLiteral("体温单"));
    // A QDialog is a window of its own even when it has a parent. The plain widget flag lets it
    // sit inside its host.
    if (hosted)
        setWindowFlags(Qt::Widget);
    resize(827, 748);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    // Without this the panel would not paint the window colour set in its palette below.
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, QColor(217, 248, 255));
    Panel1->setPalette(palette);

    suiButton1 = button(Panel1, "suiButton1", QStringLiteral("数据编辑"));
    suiButton2 = button(Panel1, "suiButton2", QStringLiteral("打印"));
    Label1 = new QLabel(m_older ? QStringLiteral("周数:") : QStringLiteral("页数:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    cb_Zhoushu = new QComboBox(Panel1);
    cb_Zhoushu->setObjectName(QStringLiteral("cb_Zhoushu"));
    cb_Zhoushu->setMinimumWidth(60);
    Label2 = new QLabel(QStringLiteral("缩放"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    cb_per = new QComboBox(Panel1);
    cb_per->setObjectName(QStringLiteral("cb_per"));
    cb_per->addItems({QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100"),
                      QStringLiteral("125"), QStringLiteral("150"), QStringLiteral("175"), QStringLiteral("200")});
    // Starts on the last entry, 200, which the first draw uses before the opening code switches to
    // 125 or 100.
    cb_per->setCurrentIndex(cb_per->count() - 1);
    cb_per->setMinimumWidth(60);
    CheckBox1 = new QCheckBox(QStringLiteral("从入院当日起计算天数"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(!m_older);
    // The older window has neither the hidden button nor "返回".
    if (!m_older) {
        suiButton4 = button(Panel1, "suiButton4", QStringLiteral("保存到病历"));
        suiButton4->hide();
        suiButton3 = button(Panel1, "suiButton3", QStringLiteral("返回"));
    }

    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(8, 4, 8, 4);
    // suiButton4 is null in the older window, hence the test. While hidden in the other one it
    // takes no room in the layout.
    for (QWidget *w : {static_cast<QWidget *>(suiButton1), static_cast<QWidget *>(suiButton2),
                       static_cast<QWidget *>(Label1), static_cast<QWidget *>(cb_Zhoushu),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(cb_per),
                       static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(suiButton4)})
        if (w)
            bar->addWidget(w);
    bar->addStretch();
    if (suiButton3)
        bar->addWidget(suiButton3);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setBackgroundRole(QPalette::Base);
    palette = ScrollBox1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    ScrollBox1->setPalette(palette);
    // The label keeps its own size instead of following the view, so a chart larger than the view
    // can be scrolled.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->resize(793, 1122);
    ScrollBox1->setWidget(Image1);
    // Wheel events over the chart go to the viewport first, so they have to be caught there by
    // eventFilter.
    ScrollBox1->viewport()->installEventFilter(this);
    if (!m_older) {
        // With no width or height it cannot be seen. It exists to take the keyboard focus from the
        // combo boxes after a choice, so that later key presses do not change page or zoom.
        Edit1 = new QLineEdit(Image1);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit1->setGeometry(0, 0, 0, 0);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(ScrollBox1);

    m_renderer = std::make_unique<TTWD>(Image1, zhuYuanNo, ruYuanCount, *m_context.database,
                                        m_context.StoredHospitalName(), m_context.Profile().chart);
    // Needs the renderer created just above, and leaves the last page selected for the first draw.
    fillWeeks(true);

    if (m_older) {
        // Drawn at once, then at the zoom it opens with.
        setWindowState(windowState() | Qt::WindowMaximized);
        drawChart();
        // Setting the text in code does not emit `activated`, so the redraw has to be called by
        // hand.
        cb_per->setCurrentText(QStringLiteral("125"));
        drawChart();
    } else {
        tmr1 = new QTimer(this);
        tmr1->setObjectName(QStringLiteral("tmr1"));
        tmr1->setSingleShot(true);
        // The first draw waits half a second, which lets the constructor return and the event loop
        // run before the chart is drawn.
        tmr1->setInterval(500);
        connect(tmr1, &QTimer::timeout, this, &Tfm_twd::tmr1Timer);
        tmr1->start();
    }

    // `activated` and `clicked` fire on the user's action only. Refilling the list or setting the
    // zoom in code therefore draws nothing, and each such place calls drawChart itself when it
    // needs to.
    connect(cb_Zhoushu, QOverload<int>::of(&QComboBox::activated), this, &Tfm_twd::cb_ZhoushuChange);
    connect(cb_per, QOverload<int>::of(&QComboBox::activated), this, &Tfm_twd::cb_perChange);
    connect(CheckBox1, &QCheckBox::clicked, this, &Tfm_twd::drawChart);
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_twd::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, [this] { m_renderer->Print(this); });
    if (suiButton3)
        connect(suiButton3, &QPushButton::clicked, this, &Tfm_twd::suiButton3Click);
}

// Defined here, where TTWD is a complete type, as the unique_ptr holding the renderer needs for
// deleting it.
Tfm_twd::~Tfm_twd() = default;

// An empty or unreadable choice falls back to page 1 and zoom 100. That matters after
// fillWeeks(false), which leaves no page selected and the text empty.
void Tfm_twd::drawChart()
{
    bool ok = false;
    int week = cb_Zhoushu->currentText().toInt(&ok);
    if (!ok || week < 1)
        week = 1;
    int zoom = cb_per->currentText().toInt(&ok);
    if (!ok || zoom <= 0)
        zoom = 100;
    m_renderer->Draw(week, zoom, CheckBox1->isChecked());
}

void Tfm_twd::fillWeeks(bool selectLast)
{
    cb_Zhoushu->clear();
    const int weeks = m_renderer->WeekCount();
    for (int i = 1; i <= weeks; ++i)
        cb_Zhoushu->addItem(QString::number(i));
    // With three pages, selectLast picks index 2, the entry "3". With no pages the index becomes
    // -1, which selects nothing, as does passing false.
    cb_Zhoushu->setCurrentIndex(selectLast ? weeks - 1 : -1);
}

// Draws twice: first at the zoom selected in the box, 200 if untouched, then at 100. The first
// call also moves the focus to Edit1.
void Tfm_twd::tmr1Timer()
{
    tmr1->stop();
    cb_ZhoushuChange();
    cb_per->setCurrentText(QStringLiteral("100"));
    drawChart();
}

void Tfm_twd::cb_ZhoushuChange()
{
    drawChart();
    if (Edit1)
        Edit1->setFocus();
}

void Tfm_twd::cb_perChange()
{
    drawChart();
    if (Edit1)
        Edit1->setFocus();
}

// The inner block destroys the entry dialog before the chart is read again. How the dialog was
// closed is not looked at, so a redraw follows in every case. The newer window also refills its
// list, as edits can change the page count, and jumps to the last page; the older one stays on the
// chosen page.
void Tfm_twd::suiButton1Click()
{
    {
        Tfm_twdDateEdt entry(this, m_context, m_ruYuanCount, m_zhuYuanNo);
        entry.exec();
    }
    if (!m_older)
        fillWeeks(true);
    drawChart();
}

// A window of its own simply closes. A hosted one stays alive: it drops the page selection and
// leaves it to the receiver of returnRequested to switch views.
void Tfm_twd::suiButton3Click()
{
    if (!m_hosted) {
        close();
        return;
    }
    fillWeeks(false);
    emit returnRequested();
}

void Tfm_twd::scrollBy(int delta)
{
    // Only the sign of the delta counts, not its size: -120 moves both bars on by 5, while 120
    // moves them back by 5, as does 0. The bars clamp the value to their own range.
    const int step = delta < 0 ? 5 : -5;
    for (QScrollBar *bar : {ScrollBox1->verticalScrollBar(), ScrollBox1->horizontalScrollBar()})
        bar->setValue(bar->value() + step);
}

bool Tfm_twd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        scrollBy(static_cast<QWheelEvent *>(event)->angleDelta().y());
        // Consumes the event; otherwise the scroll area would add its own wheel scrolling to the
        // step just made.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Handles wheel events that reach the dialog itself, such as those over the panel. They are marked
// ignored after scrolling, so a parent widget may receive them too.
void Tfm_twd::wheelEvent(QWheelEvent *event)
{
    scrollBy(event->angleDelta().y());
    event->ignore();
}

/*
 * Builds a strip of tab buttons beside a frame with a title row and a stack of panels. A tab click
 * goes through tabClicked() to rollOut() or rollIn(), which keep the check marks and the frame's
 * visibility in step. The frame's hidden state is the only record of whether a panel is out, and
 * m_locked turns rollIn() into a no-op. The lists of panels, tabs and captions are parallel: one
 * index means the same panel in each.
 */
#include "frame/sidepaneltab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tab caption written downwards, one character a line, as a side tab reads.
QString downwards(const QString &caption)
{
    // Splitting at the empty string gives single characters plus an empty part at both ends, which
    // is skipped: "AB" becomes "A", line feed, "B".
    return caption.split(QString(), Qt::SkipEmptyParts).join(QLatin1Char('\n'));
}

}

SidePanelTab::SidePanelTab(Qt::Edge edge, QWidget *parent) : QWidget(parent)
{
    auto *stripWidget = new QWidget(this);
    stripWidget->setObjectName(QStringLiteral("pnl_tabs"));
    m_strip = new QVBoxLayout(stripWidget);
    m_strip->setContentsMargins(1, 1, 1, 1);
    m_strip->setSpacing(2);
    // This stretch stays the last item and pushes the tabs to the top.
    m_strip->addStretch();

    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("pnl_frame"));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *head = new QWidget(frame);
    head->setAutoFillBackground(true);
    QPalette palette = head->palette();
    palette.setColor(QPalette::Window, QColor(0xd6, 0xe4, 0xf2));
    head->setPalette(palette);
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(6, 2, 2, 2);
    m_title = new QLabel(head);
    m_title->setObjectName(QStringLiteral("lbl_paneltitle"));
    m_pin = new QToolButton(head);
    m_pin->setObjectName(QStringLiteral("btn_pin"));
    m_pin->setText(QStringLiteral("锁定"));
    m_pin->setCheckable(true);
    m_pin->setAutoRaise(true);
    auto *hide = new QToolButton(head);
    hide->setObjectName(QStringLiteral("btn_rollin"));
    hide->setText(QStringLiteral("隐藏"));
    hide->setAutoRaise(true);
    headRow->addWidget(m_title, 1);
    headRow->addWidget(m_pin);
    headRow->addWidget(hide);
    m_panels = new QStackedWidget(frame);
    column->addWidget(head);
    column->addWidget(m_panels, 1);
    // Hidden explicitly, so shownPanel() is null until the first rollOut().
    frame->hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The strip takes the outer side; every edge other than the left is laid out as the right one.
    if (edge == Qt::LeftEdge) {
        row->addWidget(stripWidget);
        row->addWidget(frame, 1);
    } else {
        row->addWidget(frame, 1);
        row->addWidget(stripWidget);
    }
    // setLocked() also lands here through setChecked(), but toggled comes only on a real change,
    // so the two do not loop.
    connect(m_pin, &QToolButton::toggled, this, [this](bool on) { m_locked = on; });
    connect(hide, &QToolButton::clicked, this, [this] {
        // Unlocking comes first, because rollIn() returns at once while locked.
        setLocked(false);
        rollIn();
    });
}

void SidePanelTab::addPanel(QWidget *panel, const QString &caption)
{
    auto *tab = new QToolButton(this);
    tab->setObjectName(panel->objectName() + QStringLiteral("_tab"));
    tab->setText(downwards(caption));
    tab->setToolTip(caption);
    tab->setCheckable(true);
    tab->setAutoRaise(true);
    // count() - 1 is the index of the stretch, so the new tab goes below the earlier ones and
    // above the stretch.
    m_strip->insertWidget(m_strip->count() - 1, tab);
    m_panels->addWidget(panel);
    m_content.append(panel);
    m_tabs.append(tab);
    m_captions.append(caption);
    connect(tab, &QToolButton::clicked, this, [this, panel] { tabClicked(panel); });
}

void SidePanelTab::tabClicked(QWidget *panel)
{
    // The click has already flipped the tab's check mark; both branches set it anew. For a locked
    // panel that is showing, rollOut() checks its tab again.
    if (shownPanel() == panel && !m_locked)
        rollIn();
    else
        rollOut(panel);
}

// Also switches panels while locked, since the lock only blocks rolling in. A panel that was not
// added is ignored.
void SidePanelTab::rollOut(QWidget *panel)
{
    const int index = m_content.indexOf(panel);
    if (index < 0)
        return;
    m_panels->setCurrentWidget(panel);
    m_title->setText(m_captions.at(index));
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs.at(i)->setChecked(i == index);
    m_panels->parentWidget()->show();
}

void SidePanelTab::rollIn()
{
    if (m_locked)
        return;
    m_panels->parentWidget()->hide();
    for (QToolButton *tab : std::as_const(m_tabs))
        tab->setChecked(false);
}

void SidePanelTab::setLocked(bool locked)
{
    m_locked = locked;
    m_pin->setChecked(locked);
}

QWidget *SidePanelTab::shownPanel() const
{
    // isHidden() tells only whether the frame itself was hidden, so the answer holds even before
    // the window is on screen.
    return m_panels->parentWidget()->isHidden() ? nullptr : m_panels->currentWidget();
}

// Null for a panel that was not added.
QToolButton *SidePanelTab::tabOf(QWidget *panel) const
{
    const int index = m_content.indexOf(panel);
    return index < 0 ? nullptr : m_tabs.at(index);
}

#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// A strip of tabs at one edge of a window area with panels that roll out of it: one panel shows at a
// time beside the strip, a click on its tab or "隐藏" rolls it in again. A locked panel stays out
// until it is unlocked (its pin in the panel's title).
class SidePanelTab : public QWidget {
    Q_OBJECT
public:
    SidePanelTab(Qt::Edge edge, QWidget *parent = nullptr);

    // Adds panel (named by its caller) with a title of caption and a tab of the same caption.
    void addPanel(QWidget *panel, const QString &caption);
    void rollOut(QWidget *panel);
    void rollIn();
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    // The panel out of the strip; null when all are rolled in.
    QWidget *shownPanel() const;
    QToolButton *tabOf(QWidget *panel) const;

private:
    void tabClicked(QWidget *panel);

    QVBoxLayout *m_strip;
    QStackedWidget *m_panels;
    QToolButton *m_pin;
    QLabel *m_title;
    QList<QWidget *> m_content;
    QList<QToolButton *> m_tabs;
    QList<QString> m_captions;
    bool m_locked = false;
};

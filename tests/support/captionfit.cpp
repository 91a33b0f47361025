/*
 * Finds texts that a window cannot show whole on a screen of a given size. ShowOnScreen brings the
 * window to its size first, since the measuring relies on a finished layout. FitFaults then has
 * ClippedCaptions compare the width of each text in its widget's font with the part of the widget
 * left visible by its parents, and puts an excessive minimum width in front of that list.
 */
#include "tests/support/captionfit.h"

#include "tests/support/testdatabase.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace {

// What of a child's rectangle its window shows: cut by every parent up to the window, except that
// what lies in a scroll area's viewport can be scrolled into view and is cut by nothing above it.
QRect shownPart(QWidget &child, QWidget &window, QRect rect)
{
    for (QWidget *parent = child.parentWidget(); parent; parent = parent->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(parent->parentWidget());
        if (area && area->viewport() == parent)
            break;
        // The rectangle stays in the child's own coordinates. A child 100 wide at x 150 in a
        // parent 200 wide sees that parent from -150 to 50, which leaves 50 pixels.
        rect &= QRect(child.mapFrom(parent, QPoint(0, 0)), parent->size());
        if (parent == &window)
            break;
    }
    return rect;
}

}

bool ShowOnScreen(QWidget &window, const QSize &screen)
{
    const int titleBar = 31;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // A maximized or full-screen window would not keep the size set next.
    window.setWindowState(Qt::WindowNoState);
    window.resize(screen.width(), screen.height() - titleBar);
    const QSize wanted(screen.width(), screen.height() - titleBar);
    // The window system may apply a resize later, hence the wait. It ends in false when the size
    // is never reached, for instance because the window's minimum is larger.
    const bool sized = QTest::qWaitFor([&] { return window.size() == wanted; });
    QApplication::processEvents();
    return sized;
}

QStringList ClippedCaptions(QWidget &window)
{
    QStringList clipped;
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(&window) || b->text().isEmpty() || qobject_cast<QToolButton *>(b))
            continue;
        // The 8 pixels allow for the button's edges: a text 60 wide needs 68.
        if (b->fontMetrics().horizontalAdvance(b->text()) + 8 > shownPart(*b, window, b->rect()).width())
            clipped << b->objectName() + QLatin1Char(':') + b->text();
    }
    // A choice box shows its current entry in its edit field; one that can be typed in scrolls.
    for (QComboBox *c : window.findChildren<QComboBox *>()) {
        if (!c->isVisibleTo(&window) || c->isEditable() || c->currentText().isEmpty())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(c);
        option.editable = false;
        // The style knows how much the arrow takes from the box; only the rest can show the entry.
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
        const QRect shown = shownPart(*c, window, field);
        if (c->fontMetrics().horizontalAdvance(c->currentText()) > shown.width())
            clipped << c->objectName() + QLatin1Char(':') + c->currentText();
    }
    for (QLabel *l : window.findChildren<QLabel *>()) {
        if (!l->isVisibleTo(&window) || l->text().isEmpty() || l->wordWrap())
            continue;
        if (l->fontMetrics().horizontalAdvance(l->text()) > shownPart(*l, window, l->contentsRect()).width())
            clipped << l->objectName() + QLatin1Char(':') + l->text();
    }
    return clipped;
}

void AddScreenRows()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QSize>("screen");
    const QString backend = TestDatabase::backendNames().first();
    QTest::addRow("%s 1024 x 768", qPrintable(backend)) << backend << QSize(1024, 768);
    QTest::addRow("%s 1600 x 1000", qPrintable(backend)) << backend << QSize(1600, 1000);
}

QString FitFaults(QWidget &window)
{
    QApplication::processEvents();
    QStringList faults = ClippedCaptions(window);
    if (window.minimumSizeHint().width() > 1024)
        faults.prepend(QStringLiteral("minimum width %1").arg(window.minimumSizeHint().width()));
    return faults.join(QStringLiteral(", "));
}

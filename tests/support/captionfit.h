#pragma once

#include <QSize>
#include <QStringList>

class QWidget;

// Shows a main window on a screen of the given size, as a user sees it there (the title bar takes its
// strip), and waits until it has that size.
bool ShowOnScreen(QWidget &window, const QSize &screen);

// The captions of the window's visible buttons, labels and choice boxes that do not show whole inside
// the window, each as "objectName:caption". Tool buttons draw icons and are left out; wrapping labels
// and boxes that can be typed in too.
QStringList ClippedCaptions(QWidget &window);

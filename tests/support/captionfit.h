#pragma once

#include <QSize>
#include <QStringList>

class QWidget;

// Shows a main window on a screen of the given size, as a user sees it there (the title bar takes its
// strip), and waits until it has that size.
bool ShowOnScreen(QWidget &window, const QSize &screen);

// The rows of a data table over the screens the suite runs on, 1024 × 768 and 1600 × 1000 (column
// "screen"), on the first back end (column "backend" too, for the fixtures that read it).
void AddScreenRows();

// What keeps a shown window from fitting the smallest screen: a minimum width over 1024 pixels, the
// captions ClippedCaptions gives; empty when it fits.
QString FitFaults(QWidget &window);

// The captions of the window's visible buttons, labels and choice boxes that do not show whole inside
// the window, each as "objectName:caption". Tool buttons draw icons and are left out; wrapping labels
// and boxes that can be typed in too.
QStringList ClippedCaptions(QWidget &window);

#pragma once

#include <QImage>
#include <QString>

class PageEditor;

// What a page editor's viewport shows on screen (its window's backing store), so a test can
// compare what the editor's own partial repaints left there with a repaint of the whole view.
namespace ViewportShot {
// Lets the pending repaints happen and gives the viewport's pixels as they are shown.
QImage shown(PageEditor &editor);
// The same after the whole viewport was repainted.
QImage repainted(PageEditor &editor);
// Empty when both are the same; otherwise how many pixels differ and where.
QString difference(const QImage &shown, const QImage &repainted);
}

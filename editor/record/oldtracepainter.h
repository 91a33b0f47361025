#pragma once

#include <QRectF>
#include <functional>

class PageEditor;
class QPainter;

// The text-run painter that shows replaced text of the change trail: two lines across every run
// whose style bears the name or the font name "OLDTRACE", 2 pixels above and below its middle, so
// that traced text from the record editor and from the nursing editor both show struck out.
std::function<void(QPainter *painter, const QRectF &run, int styleNo)> OldTracePainter(const PageEditor *editor);

/*
 * Grabs a viewport's pixels from the screen and compares two such grabs. A test takes shown()
 * first and repainted() second, since the latter's full update replaces what the partial repaints
 * left.
 */
#include "tests/pageeditor/viewportshot.h"

#include "pageeditor/pageeditor.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace ViewportShot {

QImage shown(PageEditor &editor)
{
    // The second pass takes up events posted late in the first.
    QApplication::processEvents();
    QApplication::processEvents();
    QWidget *window = editor.window();
    // grabWindow counts from the window's corner, so the viewport's origin is mapped to it.
    const QPoint origin = editor.viewport()->mapTo(window, QPoint());
    const QSize size = editor.viewport()->size();
    return window->windowHandle()
        ->screen()
        ->grabWindow(window->winId(), origin.x(), origin.y(), size.width(), size.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage repainted(PageEditor &editor)
{
    editor.viewport()->update();
    return shown(editor);
}

QString difference(const QImage &shown, const QImage &repainted)
{
    // Two failed grabs have equal sizes, so a null image is reported before the pixels are
    // compared.
    if (shown.isNull() || shown.size() != repainted.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(shown.width()).arg(shown.height()).arg(repainted.width()).arg(repainted.height());
    int count = 0;
    QRect where;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != repainted.pixel(x, y)) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
    if (count == 0)
        return QString();
    return QStringLiteral("%1 pixels differ within %2,%3 %4x%5")
        .arg(count).arg(where.x()).arg(where.y()).arg(where.width()).arg(where.height());
}

}

/*
 * Appends the print and exit items to a file menu and hands back the print item.
 */
#include "templates/editorframe/printexitmenu.h"

#include "templates/editorframe/designerframe.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

QAction *AddPrintAndExit(QMenu *file, DesignerFrame *frame, QWidget *window)
{
    QAction *print = file->addAction(QStringLiteral("打印"), frame, &DesignerFrame::print);
    print->setObjectName(QStringLiteral("Print1"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // The window gets the action too, so Ctrl+P does not depend on the menu alone; the menu still
    // owns it.
    window->addAction(print);
    file->addSeparator();
    file->addAction(QStringLiteral("退出"), window, &QWidget::close)->setObjectName(QStringLiteral("Exit1"));
    return print;
}

#pragma once

class DesignerFrame;
class QAction;
class QMenu;
class QWidget;

// The end of a designer's file menu: "打印" (Ctrl+P, a shortcut of the whole window), a separator
// and "退出", which closes the window. Gives the print item, for items placed before it.
QAction *AddPrintAndExit(QMenu *file, DesignerFrame *frame, QWidget *window);

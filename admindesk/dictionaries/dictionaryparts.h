#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QAbstractItemModel;
class QAction;
class QDialog;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QPlainTextEdit;
class QTableView;
class QToolBar;
class QWidget;

// What the three dictionary editors share: their commands, grids, questions and the name dialog.
namespace admindesk::DictionaryParts {

// The menu bar, beginning with "文件" and its "退出" (Alt+X), which closes the form, and the tool bar.
struct Bars {
    QMenuBar *menus;
    QToolBar *tools;
};
Bars makeBars(QDialog *form);
// The right side: the grid, the memo below it when given, and the search strip above or below.
QWidget *rightPanel(QTableView *grid, QPlainTextEdit *memo, QLayout *search, bool searchFirst);
// Labelled edits in a row, then the button.
QHBoxLayout *searchStrip(const QList<QPair<QString, QLineEdit *>> &boxes, QPushButton *button);
// The buttons at the right end of a row, none of them a default button.
QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons);
// The editors' layout: the bars, the left side beside the right one in a splitter, the buttons.
void layOut(QDialog *form, const Bars &bars, QWidget *left, QWidget *right, const QList<QPushButton *> &buttons);

// An action named `name` in the menu (and the tool bar when given), running on the form.
QAction *addCommand(QWidget *form, const char *name, const QString &caption, QMenu *menu, QToolBar *tools = nullptr);
// A read-only grid of whole rows over the model.
QTableView *makeGrid(QWidget *parent, const char *name, QAbstractItemModel *model);
// The current row of the grid, -1 without one.
int currentRow(const QTableView *grid);
QPlainTextEdit *makeMemo(QWidget *parent, const char *name, bool readOnly);
// A line edit that takes at most `length` characters.
QLineEdit *makeEdit(QWidget *parent, const char *name, int length);
// The question with "确定" and "取消" (caption "提示"); true for "确定".
bool confirmOk(const QString &text);
// Puts the memo's selected text on the clipboard and says "复制成功"; nothing without a selection.
void copySelection(QPlainTextEdit *memo);
// The name dialog: the instruction above an edit preset with the text, "确定" and "取消". True with
// the trimmed name when confirmed with a name that is not empty.
bool askName(QWidget *owner, const QString &instruction, QString *name);

}

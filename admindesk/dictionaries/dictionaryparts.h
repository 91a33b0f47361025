#pragma once

#include <QString>

class QAbstractItemModel;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QToolBar;
class QWidget;

// What the three dictionary editors share: their commands, grids, questions and the name dialog.
namespace admindesk::DictionaryParts {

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

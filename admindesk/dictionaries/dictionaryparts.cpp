/*
 * Builds the widgets, layouts and small questions from which the dictionary dialogs are put
 * together. A form calls makeBars first, because addCommand needs one of its menus, and passes the
 * finished halves to layOut, which sets the form's top layout. The functions keep no state between
 * calls: widgets belong to the parent given, and the layouts returned have no parent until the
 * caller adds them to one.
 */
#include "admindesk/dictionaries/dictionaryparts.h"

#include "core/ui/namedwidget.h"
#include "platform/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace admindesk::DictionaryParts {

// The exit action ends the form through reject, so exec() returns Rejected, the same result as
// closing the window.
Bars makeBars(QDialog *form)
{
    auto *menus = new QMenuBar(form);
    QAction *exit = addCommand(form, "bbExit", QStringLiteral("退出"), menus->addMenu(QStringLiteral("文件")));
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    QObject::connect(exit, &QAction::triggered, form, &QDialog::reject);
    return {menus, makeNamed<QToolBar>(form, QStringLiteral("dxBarManager1Bar1"))};
}

// Grid and memo share the height 3 to 2; without a memo the grid takes all that the search strip
// leaves. The panel has no parent until layOut puts it in the splitter.
QWidget *rightPanel(QTableView *grid, QPlainTextEdit *memo, QLayout *search, bool searchFirst)
{
    auto *right = new QWidget;
    auto *layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    if (searchFirst)
        layout->addLayout(search);
    layout->addWidget(grid, 3);
    if (memo)
        layout->addWidget(memo, 2);
    if (!searchFirst)
        layout->addLayout(search);
    return right;
}

QHBoxLayout *searchStrip(const QList<QPair<QString, QLineEdit *>> &boxes, QPushButton *button)
{
    auto *strip = new QHBoxLayout;
    for (const auto &box : boxes) {
        strip->addWidget(new QLabel(box.first));
        strip->addWidget(box.second, 1);
    }
    // Push buttons in a QDialog are autoDefault from the start, so Enter in a line edit could
    // press one of them.
    button->setAutoDefault(false);
    strip->addWidget(button);
    return strip;
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch stands before the buttons and pushes them to the right.
    row->addStretch(1);
    for (QPushButton *button : buttons) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    return row;
}

void layOut(QDialog *form, const Bars &bars, QWidget *left, QWidget *right, const QList<QPushButton *> &buttons)
{
    auto *splitter = makeNamed<QSplitter>(form, QStringLiteral("Splitter1"));
    left->setMinimumWidth(180);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Index 1 is the right side: it takes the extra width when the form grows, while the left
    // keeps its own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 540});
    auto *layout = new QVBoxLayout(form);
    layout->setMenuBar(bars.menus);
    layout->addWidget(bars.tools);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttonRow(buttons));
    form->resize(780, 560);
}

// The form owns the action; menu and tool bar only show it, so one trigger serves both. The menu
// must not be null, the tool bar may be.
QAction *addCommand(QWidget *form, const char *name, const QString &caption, QMenu *menu, QToolBar *tools)
{
    auto *action = new QAction(caption, form);
    action->setObjectName(QLatin1String(name));
    menu->addAction(action);
    if (tools)
        tools->addAction(action);
    return action;
}

QTableView *makeGrid(QWidget *parent, const char *name, QAbstractItemModel *model)
{
    auto *grid = makeNamed<QTableView>(parent, QLatin1String(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

int currentRow(const QTableView *grid)
{
    const QModelIndex index = grid->currentIndex();
    // The row is checked against the model's count as well, so the result is either -1 or a row
    // the model has at this moment.
    return index.isValid() && index.row() < grid->model()->rowCount() ? index.row() : -1;
}

QPlainTextEdit *makeMemo(QWidget *parent, const char *name, bool readOnly)
{
    auto *memo = makeNamed<QPlainTextEdit>(parent, QLatin1String(name));
    memo->setReadOnly(readOnly);
    // setReadOnly(true) leaves only selection by mouse, so the flags are set after it to bring
    // back selection by keyboard.
    if (readOnly)
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return memo;
}

QLineEdit *makeEdit(QWidget *parent, const char *name, int length)
{
    auto *edit = makeNamed<QLineEdit>(parent, QLatin1String(name));
    edit->setMaxLength(length);
    return edit;
}

// Any answer other than Ok, Cancel included, counts as a no.
bool confirmOk(const QString &text)
{
    return MessageService::ask({QStringLiteral("提示"), text, MessageIcon::Information,
                                {MessageButton::Ok, MessageButton::Cancel}})
        == MessageButton::Ok;
}

void copySelection(QPlainTextEdit *memo)
{
    const QString text = memo->textCursor().selectedText();
    // A selection of blanks alone is not copied. Otherwise the text goes to the clipboard
    // untrimmed, with its outer spaces.
    if (text.trimmed().isEmpty())
        return;
    QClipboard *clipboard = QApplication::clipboard();
    if (!clipboard) {
        MessageService::warn(QStringLiteral("错误"), QStringLiteral("剪贴板不可用"));
        return;
    }
    // The selection holds paragraph separators where the memo has line breaks.
    QString plain = text;
    plain.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    clipboard->setText(plain);
    MessageService::inform(QStringLiteral("提示"), QStringLiteral("复制成功"));
}

// `name` is both input and output: its text fills the edit, and it is overwritten only when the
// result is true. An entry of "  A1 " comes back as "A1".
bool askName(QWidget *owner, const QString &instruction, QString *name)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("fm_NameInput"));
    dialog.setWindowTitle(QStringLiteral("输入"));
    auto *label = makeNamed<QLabel>(&dialog, QStringLiteral("Label1"), instruction);
    auto *edit = makeNamed<QLineEdit>(&dialog, QStringLiteral("Edit1"), *name);
    edit->setMinimumWidth(240);
    auto *ok = makeNamed<QPushButton>(&dialog, QStringLiteral("btn_ok"), QStringLiteral("确定"));
    auto *cancel = makeNamed<QPushButton>(&dialog, QStringLiteral("btn_cancel"), QStringLiteral("取消"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addLayout(buttonRow({ok, cancel}));
    // buttonRow has switched autoDefault off for both buttons, so this one is made the default
    // explicitly and Enter in the edit confirms.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // A blank name that was confirmed ends like a cancel, without a message.
    if (dialog.exec() != QDialog::Accepted || edit->text().trimmed().isEmpty())
        return false;
    *name = edit->text().trimmed();
    return true;
}

}

/*
 * Reaches an editor's widgets, actions and tree nodes by name or text for the tests, where the
 * timer that answerName returns must be held until the dialog has opened, since a destroyed QTimer
 * never fires.
 */
#include "tests/dictionaries/dictionarytesting.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace DictionaryTesting {

void trigger(QWidget *form, const char *action)
{
    if (auto *a = child<QAction>(form, action))
        a->trigger();
}

QStringList gridTexts(QWidget *form)
{
    QStringList texts;
    auto *grid = child<QTableView>(form, "DBGridEh1");
    for (int row = 0; grid && row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, 0).data().toString();
    return texts;
}

QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
{
    // Searches all levels; of several nodes with one text the first match is taken, and no match
    // gives null.
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

std::unique_ptr<QTimer> answerName(const QString &text)
{
    return whenShown(QStringLiteral("fm_NameInput"), [text](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(text);
        dialog->findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    });
}

}

#pragma once

#include "tests/support/child.h"
#include "tests/support/programfixture.h"
#include "tests/support/refusal.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

// What the dictionary editors' tests share: controls by name, the texts a grid shows, a node by its
// text.
namespace DictionaryTesting {

using ::child;

// Triggers the form's action of that name.
void trigger(QWidget *form, const char *action);
// Column 0 of every row of the grid DBGridEh1.
QStringList gridTexts(QWidget *form);
QTreeWidgetItem *node(QTreeWidget *tree, const QString &text);
// Answers the next name dialog with the text ("确定").
std::unique_ptr<QTimer> answerName(const QString &text);

}

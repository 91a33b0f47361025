#pragma once

#include "tests/nursingeditor/nursingfixture.h"

#include <QString>
#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;

// The rows of warddesk's main-window cases on top of the nurse fixture (patient Z200, stay 1,
// department "01", item 601 of category EMR0602 "护理文书").
namespace WardRows {

bool setPatient(NursingWorld &w, const QString &zyh, int count, const QString &column, const QVariant &value);
bool addCategory(NursingWorld &w, const QString &code, const QString &name, int sort);
// An item of the category: bh = category + id.
bool addItem(NursingWorld &w, int id, const QString &category, const QString &name);
// n days of chart data of the stay.
bool addDays(NursingWorld &w, const QString &zyh, int count, int n, int first = 0);
bool addRule(NursingWorld &w, const QString &kindNo, const QString &docNo, const QString &doc,
             const QString &event, int day, int hour, int kind);
// Grants the nurse a right of the ward workstation.
bool grant(NursingWorld &w, const QString &right);

// The node of the text anywhere in the tree; null when there is none.
QTreeWidgetItem *find(QTreeWidget *tree, const QString &text);
// The children's texts of a node.
QStringList texts(const QTreeWidgetItem *node);

} // namespace WardRows

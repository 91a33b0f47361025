/*
 * Shared form helpers: a combo box is filled from a database query, Enter is turned into a posted
 * Tab key, and tree items get icons by their depth.
 */
#include "core/widgets/formhelpers.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

void setLevelIcons(QTreeWidgetItem *item, int level, const QList<QIcon> &icons)
{
    const int index = level == 0 ? 11 : level == 1 ? 8 : 0;
    // A list too short for the index gives an empty icon.
    item->setIcon(0, icons.value(index));
    for (int i = 0; i < item->childCount(); ++i)
        setLevelIcons(item->child(i), level + 1, icons);
}

}

namespace FormHelpers {

int FillCodeList(TDataBase &db, QComboBox *list, const QString &table, const QString &keyColumn,
                 const QString &textColumn, const QString &condition, const SqlParams &params)
{
    list->clear();
    // Table, columns and condition become part of the statement text; only values go through
    // params. For example, columns "code" and "name" of "dept" give "select code, name from dept
    // order by code".
    QString statement = QStringLiteral("select %1, %2 from %3").arg(keyColumn, textColumn, table);
    if (!condition.trimmed().isEmpty())
        statement += QStringLiteral(" where ") + condition;
    statement += QStringLiteral(" order by ") + keyColumn;
    TQuery query;
    db.ExecSql(query, statement, params);
    for (query.First(); !query.Eof(); query.Next())
        list->addItem(query.AsString(textColumn), query.AsString(keyColumn));
    return list->count();
}

bool EnterToTab(QWidget *window, int key)
{
    if (!window || (key != 13 && key != Qt::Key_Return && key != Qt::Key_Enter))
        return false;
    // The event queue takes ownership of a posted event, so it must come from new. The focus moves
    // only after this function has returned.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    return true;
}

void SetTreeIcons(QTreeWidget *tree, const QList<QIcon> &icons)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        setLevelIcons(tree->topLevelItem(i), 0, icons);
}

}

#pragma once

#include <QString>
#include <QStringList>

// How many characters the text columns of the shared tables hold, read from the one definition.
namespace EmrSchema {

// The most characters a text column holds; 0 for a column without a limit, an unknown table or
// column (any case). Forms limit their boxes by it.
int columnWidth(const QString &table, const QString &column);
// The text columns of one table that hold at most width characters, in definition order.
QStringList columnsOfWidth(const QString &table, int width);

}

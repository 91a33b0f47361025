/*
 * Builds cells that start out read-only, so a grid must widen the flags of a row before it can be
 * edited.
 */
#include "recorddesk/scoring/cataloguecells.h"

#include <QTableWidgetItem>

namespace CatalogueCells {

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem *checkCell(bool checked)
{
    QTableWidgetItem *item = cell(QString());
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QString numberText(const QVariant &value)
{
    // At most 15 significant digits, without trailing zeros: 2.50 shows as 2.5.
    return value.isValid() && !value.isNull() ? QString::number(value.toDouble(), 'g', 15) : QString();
}

} // namespace CatalogueCells

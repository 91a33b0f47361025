#pragma once

#include <QString>
#include <QVariant>

class QTableWidgetItem;

// Cells of the catalogue's grids: shown, not edited until their row is being edited.
namespace CatalogueCells {

QTableWidgetItem *cell(const QString &text);
QTableWidgetItem *checkCell(bool checked);
// A stored number as a cell shows it; "" for null.
QString numberText(const QVariant &value);

} // namespace CatalogueCells

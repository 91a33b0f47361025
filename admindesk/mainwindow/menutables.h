#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

class TDataBase;

// The rows of the two menu tables as the main window shows them.
struct TDate_FisrtMean {
    QString firstmenuid;
    QString firstmenuname;
};

struct TDate_SecondMean {
    QString secondmenuid;
    QString secondmenuname;
    QString firstmenuid;
    QString secondmenuinfo;
    QByteArray secondmenuimage;  // BMP file bytes; empty when there is no icon
    bool visible = false;
};

namespace MenuTables {

// Every first-level row in text order of firstmenuid; a failed read is reported by the statement
// runner and gives no rows.
std::vector<TDate_FisrtMean> ReadFirstMenus(TDataBase &db);
// Every item row in text order of secondmenuid.
std::vector<TDate_SecondMean> ReadItems(TDataBase &db);

// The number of tiles of the grid.
constexpr int TileCount = 30;

// The item rows that fill the tiles 0, 1, … in turn. The main page (empty menu id) looks at the first
// 30 rows only and shows the visible ones; a menu shows its visible rows (firstmenuid compared as
// text), at most 30.
QList<int> TileRows(const std::vector<TDate_SecondMean> &items, const QString &firstMenuId);

} // namespace MenuTables

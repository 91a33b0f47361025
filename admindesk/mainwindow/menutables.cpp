/*
 * Loads the two menu tables into plain row vectors and picks the item rows that the tiles show.
 * TileRows returns positions in the vector it was given, not copies, so its result holds only as
 * long as that vector is neither reordered nor reloaded.
 */
#include "admindesk/mainwindow/menutables.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace MenuTables {

std::vector<TDate_FisrtMean> ReadFirstMenus(TDataBase &db)
{
    std::vector<TDate_FisrtMean> rows;
    TQuery query;
    db.ExecSql(query, QStringLiteral("SELECT firstmenuid, firstmenuname FROM Emr_FirstMenu ORDER BY firstmenuid"));
    for (query.First(); !query.Eof(); query.Next())
        rows.push_back({query.AsString(QStringLiteral("firstmenuid")), query.AsString(QStringLiteral("firstmenuname"))});
    return rows;
}

std::vector<TDate_SecondMean> ReadItems(TDataBase &db)
{
    std::vector<TDate_SecondMean> rows;
    TQuery query;
    db.ExecSql(query, QStringLiteral("SELECT secondmenuid, secondmenuname, firstmenuid, secondmenuinfo, "
                                     "secondmenuimage, visible FROM Emr_SecondMenu ORDER BY secondmenuid"));
    rows.reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next()) {
        TDate_SecondMean row;
        row.secondmenuid = query.AsString(QStringLiteral("secondmenuid"));
        row.secondmenuname = query.AsString(QStringLiteral("secondmenuname"));
        row.firstmenuid = query.AsString(QStringLiteral("firstmenuid"));
        row.secondmenuinfo = query.AsString(QStringLiteral("secondmenuinfo"));
        row.secondmenuimage = query.AsBytes(QStringLiteral("secondmenuimage"));
        // Any value other than 0 counts as visible.
        row.visible = query.AsInteger(QStringLiteral("visible")) != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

QList<int> TileRows(const std::vector<TDate_SecondMean> &items, const QString &firstMenuId)
{
    QList<int> rows;
    const int count = int(items.size());
    if (firstMenuId.isEmpty()) {
        // Hidden rows use up places here: with row 0 hidden and 40 rows in all, rows 1 to 29 are
        // returned, 29 tiles, and row 30 is not reached.
        for (int j = 0; j < count && j < TileCount; ++j) {
            if (items[j].visible)
                rows << j;
        }
        return rows;
    }
    // Here the limit is on rows found, so hidden rows and rows of other menus cost no tile and the
    // search may run to the end of the items.
    for (int j = 0; j < count && rows.size() < TileCount; ++j) {
        if (items[j].visible && items[j].firstmenuid == firstMenuId)
            rows << j;
    }
    return rows;
}

} // namespace MenuTables

/*
 * Looks up admissions and deletes records through the database object passed in, keeping no state
 * between calls. Results are copied out of the local query into plain values, and a missing row
 * comes back as an empty optional or false.
 */
#include "nursedesk/mainwindow/stationrecords.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace StationRecords {

std::optional<Admission> ByBarcode(TDataBase &db, const QString &barcode)
{
    TQuery query;
    db.GetPatientByBarcode(query, barcode);
    std::optional<Admission> newest;
    int newestCount = 0;
    for (int i = 0; i < query.RecordCount(); ++i) {
        query.Seek(i);
        const int count = query.AsInteger(QStringLiteral("RuYuanCount"));
        // Keeps the row with the highest count: 1, 3, 2 ends with 3, and of equal counts the first
        // stays. Testing newest first lets the first row in even when its count is 0.
        if (newest && count <= newestCount)
            continue;
        newestCount = count;
        newest = Admission{query.AsString(QStringLiteral("ZhuYuanNo")), query.AsString(QStringLiteral("RuYuanCount")),
                           query.AsString(QStringLiteral("PeopleName")),
                           query.AsString(QStringLiteral("ZhuZhiYiShengUid")),
                           query.AsInteger(QStringLiteral("GuiDang")) != 0};
    }
    return newest;
}

std::optional<Panel> ReadPanel(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    TQuery query;
    if (db.ExecSql(query,
                   QStringLiteral("select PeopleName, Sex, ZhuZhiYiShengName, ZhuYuanNo, BingQu, BingAnHao, ChuangHao,"
                                  " RuYuanDate, RuYuanZhenDuan from EMR_DOC_EMR_INFO"
                                  " where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                   {{QStringLiteral(":zyh"), zhuYuanNo},
                    {QStringLiteral(":count"), QueryBuilders::integerKey(ruYuanCount)}})
        == 0)
        return std::nullopt;
    auto text = [&](const char *column) { return query.AsString(QLatin1String(column)); };
    // The order follows the fields of Panel, not the select list: admitted is declared last, so
    // the date comes after the diagnosis.
    return Panel{text("PeopleName"), text("Sex"),       text("ZhuZhiYiShengName"),
                 text("ZhuYuanNo"),  text("BingQu"),    text("BingAnHao"),
                 text("ChuangHao"),  text("RuYuanZhenDuan"), query.AsDateTime(QStringLiteral("RuYuanDate"))};
}

bool DeleteRecord(TDataBase &db, const QString &recordNo, const QString &zhuYuanNo)
{
    const QVariant number = QueryBuilders::integerKey(recordNo);
    // A record number that does not convert to an integer ends here, before any statement is run.
    if (number.isNull())
        return false;
    TQuery query;
    // Both keys must match, so a record filed under another inpatient number is left alone and the
    // result is false.
    db.ExecSql(query, QStringLiteral("delete from EMR_BGBLB where BH = :bh and ZYH = :zyh"),
               {{QStringLiteral(":bh"), number}, {QStringLiteral(":zyh"), zhuYuanNo}}, false);
    return !query.Failed() && query.RowsAffected() > 0;
}

} // namespace StationRecords

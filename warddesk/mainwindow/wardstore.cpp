/*
 * Reads single admissions from EMR_DOC_EMR_INFO and deletes nursing records from EMR_NURSEHULI.
 * The readers return an empty optional when no row fits, so callers have to test the result before
 * using it. The barcode lookup and the lookup by number and count share one row conversion and so
 * yield the same Admission. Deletion reports a failed statement separately from one that matched
 * nothing.
 */
#include "warddesk/mainwindow/wardstore.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace WardStore {

namespace {

// Reads the row the query currently stands on, so the caller positions it first. The result set
// needs all five columns named here. Any non-zero GuiDang becomes true.
Admission admissionOf(const TQuery &query)
{
    Admission a;
    a.ZhuYuanNo = query.AsString(QStringLiteral("ZhuYuanNo"));
    a.RuYuanCount = query.AsString(QStringLiteral("RuYuanCount"));
    a.PeopleName = query.AsString(QStringLiteral("PeopleName"));
    a.Sex = query.AsString(QStringLiteral("Sex"));
    a.GuiDang = query.AsInteger(QStringLiteral("GuiDang")) != 0;
    return a;
}

} // namespace

std::optional<PatientInfo> ReadPatient(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount,
                                       const QString &deptNo)
{
    TQuery query;
    // A result of 0 ends the lookup before any field is read. The department is part of the
    // condition, so an admission that exists under another department also gives nothing.
    if (db.ExecSql(query,
                   QStringLiteral("select PeopleName, Sex, ZhuZhiYiShengName, ZhuYuanNo, BingQu, BingAnHao, ChuangHao,"
                                  " RuYuanDate, RuYuanZhenDuan, ruyuancount, photo from EMR_DOC_EMR_INFO"
                                  " where ZhuYuanNo = :zyh and ruyuancount = :count and TagReciveUnitID = :dept"),
                   {{QStringLiteral(":zyh"), zhuYuanNo},
                    {QStringLiteral(":count"), QueryBuilders::integerKey(ruYuanCount)},
                    {QStringLiteral(":dept"), deptNo}})
        == 0)
        return std::nullopt;
    PatientInfo p;
    p.PeopleName = query.AsString(QStringLiteral("PeopleName"));
    p.Sex = query.AsString(QStringLiteral("Sex"));
    p.ZhuZhiYiShengName = query.AsString(QStringLiteral("ZhuZhiYiShengName"));
    p.ZhuYuanNo = query.AsString(QStringLiteral("ZhuYuanNo"));
    p.BingQu = query.AsString(QStringLiteral("BingQu"));
    p.BingAnHao = query.AsString(QStringLiteral("BingAnHao"));
    p.ChuangHao = query.AsString(QStringLiteral("ChuangHao"));
    p.RuYuanDate = query.AsDateTime(QStringLiteral("RuYuanDate"));
    p.RuYuanZhenDuan = query.AsString(QStringLiteral("RuYuanZhenDuan"));
    p.ruyuancount = query.AsString(QStringLiteral("ruyuancount"));
    p.photo = query.AsBytes(QStringLiteral("photo"));
    return p;
}

std::optional<Admission> AdmissionByBarcode(TDataBase &db, const QString &barcode, const QString &deptNo)
{
    // An empty barcode returns before the database is asked.
    if (barcode.isEmpty())
        return std::nullopt;
    TQuery query;
    db.GetPatientByBarcode(query, barcode);
    std::optional<Admission> newest;
    int newestCount = 0;
    for (int row = 0; row < query.RecordCount(); ++row) {
        query.Seek(row);
        // The barcode query is not given the department, so rows of other departments are dropped
        // here, before they can compete as the newest.
        if (query.AsString(QStringLiteral("TagReciveUnitID")) != deptNo)
            continue;
        const int count = query.AsInteger(QStringLiteral("RuYuanCount"));
        // The first row that fits is taken whatever its count; later ones replace it only with a
        // higher count. Counts 1, 3, 2 leave the admission with 3, so the result does not depend
        // on row order unless counts are equal, when the earlier row stays.
        if (!newest || count > newestCount) {
            newest = admissionOf(query);
            newestCount = count;
        }
    }
    return newest;
}

std::optional<Admission> ReadAdmission(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    TQuery query;
    if (db.ExecSql(query,
                   QStringLiteral("select ZhuYuanNo, RuYuanCount, PeopleName, Sex, GuiDang from EMR_DOC_EMR_INFO"
                                  " where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                   {{QStringLiteral(":zyh"), zhuYuanNo},
                    {QStringLiteral(":count"), QueryBuilders::integerKey(ruYuanCount)}})
        == 0)
        return std::nullopt;
    return admissionOf(query);
}

Deletion DeleteNursingRecord(TDataBase &db, const QString &recordNo, const QString &zhuYuanNo,
                             const QString &ruYuanCount)
{
    const QVariant number = QueryBuilders::integerKey(recordNo);
    const QVariant count = QueryBuilders::integerKey(ruYuanCount);
    // A record number or count that gives a null key cannot name a row, so the answer is Missing
    // and no statement runs.
    if (number.isNull() || count.isNull())
        return Deletion::Missing;
    TQuery query;
    // The record number alone is not enough: inpatient number and count must match too, so a
    // number belonging to another admission deletes nothing.
    db.ExecSql(query, QStringLiteral("delete from EMR_NURSEHULI where BH = :bh and zyh = :zyh and ruyuancount = :count"),
               {{QStringLiteral(":bh"), number}, {QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":count"), count}},
               false);
    // Tested before the row count, so that a failed statement is not reported as a missing record.
    if (query.Failed())
        return Deletion::Failed;
    return query.RowsAffected() == 0 ? Deletion::Missing : Deletion::Deleted;
}

} // namespace WardStore

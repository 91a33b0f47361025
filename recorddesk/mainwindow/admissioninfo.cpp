/*
 * Reads one admission from EMR_DOC_EMR_INFO into an AdmissionInfo and prepares its date and
 * picture for display. Both look-ups end in the same row reader: a barcode is first resolved to an
 * inpatient number and count, which Read then loads. A result without a row is a default
 * AdmissionInfo with found false, so callers test found before using the values.
 */
#include "recorddesk/mainwindow/admissioninfo.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "patients/cardpictures.h"

namespace AdmissionInfoStore {

namespace {

// fromRow fetches these columns by name, so a field added there needs its column here. The where
// clauses appended in Read start with a space because this text ends without one.
const QString kColumns = QStringLiteral(
    "select PeopleName, Sex, ZhuZhiYiShengName, ZhuYuanNo, BingQu, BingAnHao, ChuangHao, RuYuanDate, RuYuanZhenDuan,"
    " RuYuanCount, GuiDang, Photo from EMR_DOC_EMR_INFO");

// Reads the row the query stands on, so there must be one. This is where found becomes true.
AdmissionInfo fromRow(const TQuery &query)
{
    AdmissionInfo info;
    info.found = true;
    info.name = query.AsString(QStringLiteral("PeopleName"));
    info.sex = query.AsString(QStringLiteral("Sex"));
    info.doctor = query.AsString(QStringLiteral("ZhuZhiYiShengName"));
    info.zhuYuanNo = query.AsString(QStringLiteral("ZhuYuanNo"));
    info.ward = query.AsString(QStringLiteral("BingQu"));
    info.caseNo = query.AsString(QStringLiteral("BingAnHao"));
    info.bed = query.AsString(QStringLiteral("ChuangHao"));
    info.admitted = query.AsDateTime(QStringLiteral("RuYuanDate"));
    info.diagnosis = query.AsString(QStringLiteral("RuYuanZhenDuan"));
    info.ruYuanCount = query.AsString(QStringLiteral("RuYuanCount"));
    info.archived = query.AsInteger(QStringLiteral("GuiDang")) != 0;
    info.photo = query.AsBytes(QStringLiteral("Photo"));
    return info;
}

} // namespace

AdmissionInfo Read(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    TQuery query;
    // A null key means the count is no number: the query then sorts by count downwards, and its
    // first row is the latest admission.
    const QVariant count = QueryBuilders::integerKey(ruYuanCount);
    if (count.isNull())
        db.ExecSql(query, kColumns + QStringLiteral(" where ZhuYuanNo = :zyh order by RuYuanCount desc"),
                   {{QStringLiteral(":zyh"), zhuYuanNo}});
    else
        db.ExecSql(query, kColumns + QStringLiteral(" where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                   {{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":count"), count}});
    return query.RecordCount() > 0 ? fromRow(query) : AdmissionInfo();
}

// Takes the highest count among the barcode's rows: counts 1, 3, 2 lead to admission 3. On equal
// counts the first row wins.
AdmissionInfo ByBarcode(TDataBase &db, const QString &barcode)
{
    if (barcode.isEmpty())
        return {};
    TQuery query;
    db.GetPatientByBarcode(query, barcode);
    QString zhuYuanNo;
    // -1 lies below any real count, so even a count of 0 is accepted, and a value still negative
    // after the loop means no usable row.
    int newest = -1;
    for (query.First(); !query.Eof(); query.Next()) {
        const int count = query.AsInteger(QStringLiteral("RuYuanCount"));
        if (count > newest) {
            newest = count;
            zhuYuanNo = query.AsString(QStringLiteral("ZhuYuanNo"));
        }
    }
    return newest < 0 ? AdmissionInfo() : Read(db, zhuYuanNo, QString::number(newest));
}

QString AdmittedText(const QDateTime &admitted)
{
    if (!admitted.isValid())
        return {};
    // Exactly 00:00:00 counts as a date without a time: 2024-05-03 00:00:00 gives "2024-05-03",
    // while 00:00:30 on that day gives "2024-05-03 00:00".
    if (admitted.time() == QTime(0, 0))
        return admitted.date().toString(QStringLiteral("yyyy-MM-dd"));
    return admitted.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QImage Picture(const QByteArray &photo, const QString &sex)
{
    if (!photo.isEmpty()) {
        const QImage stored = QImage::fromData(photo);
        // Bytes that can't be decoded as an image are treated like a missing photo.
        if (!stored.isNull())
            return stored;
    }
    // Any text other than "男", an empty one included, takes portrait 0.
    return CardPictures::Portrait(sex == QStringLiteral("男") ? 1 : 0);
}

} // namespace AdmissionInfoStore

/*
 * Reads and writes the single BS value kept under ZYH and LOGNO. Load sets the key and finds
 * whether the row exists, and Store chooses update or insert by that, so Load must come first.
 */
#include "orders/orderhistory.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

bool OrderHistory::Load(SqlSession &his, const QString &inpatientNo, int admissionCount)
{
    ZYH = inpatientNo;
    LOGNO = admissionCount;
    // Cleared before the query, so a failed read leaves nothing of an earlier admission.
    BS.clear();
    Stored = false;
    TQuery query;
    const int count = his.ExecSql(query, QStringLiteral("select BS from EMR_YZ where ZYH = :zyh and LOGNO = :logno"),
                                  {{QStringLiteral(":zyh"), ZYH}, {QStringLiteral(":logno"), LOGNO}});
    if (query.Failed())
        return false;
    Stored = count > 0;
    if (Stored)
        BS = query.AsString(QStringLiteral("BS"));
    return true;
}

bool OrderHistory::Store(SqlSession &his, QString *error)
{
    const SqlParams params{{QStringLiteral(":zyh"), ZYH}, {QStringLiteral(":logno"), LOGNO}, {QStringLiteral(":bs"), BS}};
    TQuery query;
    his.ExecSql(query,
                Stored ? QStringLiteral("update EMR_YZ set BS = :bs where ZYH = :zyh and LOGNO = :logno")
                       : QStringLiteral("insert into EMR_YZ (ZYH, LOGNO, BS) values (:zyh, :logno, :bs)"),
                params, false);
    if (query.Failed()) {
        *error = query.ErrorText();
        return false;
    }
    // After the first insert the next save must update; a failed write leaves the flag as it was.
    Stored = true;
    return true;
}

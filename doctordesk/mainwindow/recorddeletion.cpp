/*
 * Removes a doctor's record and its dependent rows as one unit. Delete first turns the numbers
 * into integer keys, then works through record, log row, change trail and data groups inside one
 * transaction. Each early return after the start leaves without Commit, so the steps before it do
 * not take effect.
 */
#include "doctordesk/mainwindow/recorddeletion.h"

#include "doctordesk/mainwindow/recordtree.h"

#include "core/access/loginhooks.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace RecordDeletion {

Result Delete(TDataBase &db, OperationLog &log, const Admission &admission, const TMydate &record,
              const Operator &by)
{
    const QVariant number = QueryBuilders::integerKey(record.blbh);
    const QVariant count = QueryBuilders::integerKey(admission.ruYuanCount);
    // Nursing records live in another table, where the same number may mean a different record, so
    // they are turned away before any SQL runs.
    if (record.nursing || number.isNull() || count.isNull())
        return Result::Missing;
    const SqlParams key{{QStringLiteral(":zyh"), admission.zhuYuanNo}, {QStringLiteral(":count"), count}};
    // The data group statement has no :bh, so the shorter key is kept beside the one with the
    // record number.
    SqlParams recordKey = key;
    recordKey.append({QStringLiteral(":bh"), number});

    TDataBase::Transaction transaction(db);
    if (!transaction.Active())
        return Result::Failed;
    TQuery query;
    db.ExecSql(query, QStringLiteral("delete from EMR_BGBLB where BH = :bh and ZYH = :zyh and RuYuanCount = :count"),
               recordKey, false);
    if (query.Failed())
        return Result::Failed;
    // Checked before the log is written, so a record already gone leaves no log row claiming a
    // deletion.
    if (query.RowsAffected() == 0)
        return Result::Missing;
    log.SetModule(QStringLiteral("病历编辑"));
    if (!log.WriteLog(QStringLiteral("删除"),
                      QStringLiteral("住院号:") + admission.zhuYuanNo + QStringLiteral(" 住院次数:") +
                          admission.ruYuanCount + QStringLiteral(" 的 ") + record.blmc,
                      by.name, by.card))
        return Result::Failed;
    db.ExecSql(query,
               QStringLiteral("delete from EMR_KeyHistory where zhuyuanno = :zyh and ruyuancount = :count and blid = :bh"),
               recordKey, false);
    if (query.Failed())
        return Result::Failed;
    // The data groups are keyed by admission, not by record: deleting one record with ywyno "62"
    // removes all groups of that admission.
    if (record.ywyno.trimmed() == QString::number(RecordTree::kTemplateCopyItem)) {
        db.ExecSql(query, QStringLiteral("delete from EMR_DataGroupInfo where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                   key, false);
        if (query.Failed())
            return Result::Failed;
    }
    return transaction.Commit() ? Result::Deleted : Result::Failed;
}

} // namespace RecordDeletion

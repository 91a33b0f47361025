/*
 * Decides whether a save may overwrite a stored record. Within the saving transaction a lock is
 * taken first, then Read fills the state from the database, and Refusal weighs it against the
 * version the editor loaded. The admission functions do the same by admission number and count,
 * where no record row is at hand.
 */
#include "document/storedrecordstate.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

bool StoredRecordState::Read(TDataBase &db, const QString &table, const QString &zyhColumn, const QString &countColumn,
                             int bh, StoredRecordState *state, QString *error)
{
    *state = StoredRecordState();
    TQuery query;
    // Table and column names cannot be bound as parameters, so they are put into the text and must
    // come from the program, never from input. The left join keeps a record whose admission row is
    // missing, which would otherwise look deleted.
    const int rows = db.ExecSql(query,
                                QStringLiteral("select r.XGBB, r.BBXGR, r.BBXGSJ, i.GuiDang from %1 r"
                                               " left join EMR_DOC_EMR_INFO i on i.ZhuYuanNo = r.%2"
                                               " and i.RuYuanCount = r.%3 where r.BH = :key")
                                    .arg(table, zyhColumn, countColumn),
                                {{QStringLiteral(":key"), bh}});
    if (query.Failed()) {
        *error = db.LastFailure();
        return false;
    }
    // A missing row is an answer, not a failure: exists stays false and Refusal turns that into
    // the deleted text.
    if (rows == 0)
        return true;
    state->exists = true;
    state->version = query.AsInteger(QStringLiteral("XGBB"));
    state->savedBy = query.AsString(QStringLiteral("BBXGR"));
    state->savedAt = query.AsDateTime(QStringLiteral("BBXGSJ"));
    state->archived = query.AsInteger(QStringLiteral("GuiDang")) != 0;
    return true;
}

bool StoredRecordState::LockRecord(TDataBase &db, const QString &table, int bh)
{
    TQuery query;
    // Setting the column to itself changes no value, yet as an update it locks the row. The lock
    // lasts only as long as the transaction, so the caller must have one open.
    db.ExecSql(query, QStringLiteral("update %1 set XGBB = XGBB where BH = :key").arg(table),
               {{QStringLiteral(":key"), bh}}, false);
    return !query.Failed();
}

bool StoredRecordState::AdmissionArchived(TDataBase &db, const QString &zyh, const QString &count, bool *failed)
{
    bool ok = false;
    // A count that is no number is bound as a null integer. In SQL a comparison with null matches
    // no row, so such an admission reads as not archived, without a failure; " 2 " is trimmed and
    // matches 2.
    const int admission = count.trimmed().toInt(&ok);
    TQuery query;
    const int rows = db.ExecSql(query,
                                QStringLiteral("select GuiDang from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh"
                                               " and RuYuanCount = :count"),
                                {{QStringLiteral(":zyh"), zyh},
                                 {QStringLiteral(":count"), ok ? QVariant(admission) : QVariant(QMetaType(QMetaType::Int))}});
    if (failed)
        *failed = query.Failed();
    if (query.Failed())
        return true;
    return rows > 0 && query.AsInteger(QStringLiteral("GuiDang")) != 0;
}

bool StoredRecordState::LockAdmission(TDataBase &db, const QString &zyh, const QString &count)
{
    bool ok = false;
    const int admission = count.trimmed().toInt(&ok);
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("update EMR_DOC_EMR_INFO set GuiDang = GuiDang where ZhuYuanNo = :zyh"
                              " and RuYuanCount = :count"),
               {{QStringLiteral(":zyh"), zyh},
                {QStringLiteral(":count"), ok ? QVariant(admission) : QVariant(QMetaType(QMetaType::Int))}},
               false);
    // True means that the statement ran, not that a row was found: an unknown admission or a count
    // that is no number locks nothing.
    return !query.Failed();
}

QString StoredRecordState::TakenText(const QString &name)
{
    return QStringLiteral("另一工作站刚刚保存了同名病历“%1”，请关闭后重新打开该病历").arg(name);
}

QString StoredRecordState::Refusal(int loadedVersion) const
{
    // The order matters: a deleted record has the default version 0 and would otherwise be
    // reported as changed. A negative loadedVersion skips the comparison. Loaded at 3 and now
    // stored at 4, the save is refused.
    if (!exists)
        return DeletedText();
    if (archived)
        return ArchivedText();
    if (loadedVersion >= 0 && version != loadedVersion)
        return ChangedText();
    return QString();
}

QString StoredRecordState::DeletedText()
{
    return QStringLiteral("该病历已不存在（可能已被他人删除），修改的内容仍在窗口中");
}

QString StoredRecordState::ArchivedText()
{
    return QStringLiteral("患者已归档，病历不能修改");
}

QString StoredRecordState::ChangedText() const
{
    // Both details may be missing from the row: an empty name becomes a general word for another
    // user, and an invalid time is left out.
    const QString who = savedBy.isEmpty() ? QStringLiteral("其他用户") : savedBy;
    const QString when = savedAt.isValid() ? QStringLiteral(" ") + savedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                           : QString();
    return QStringLiteral("该病历已被他人修改（%1%2），请重新打开后再保存").arg(who, when);
}

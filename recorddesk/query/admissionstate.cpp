/*
 * Sets or clears an admission's SFSH and GuiDang flags with conditional updates and turns the
 * number of changed rows into an Outcome. Audit(), Archive() and Unarchive() all go through
 * apply(), which picks the statement, runs it in a transaction and commits. When no row changed,
 * it rolls back and stateFound() reads the row through Read() to tell the caller why.
 */
#include "recorddesk/query/admissionstate.h"

#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace AdmissionState {

namespace {

enum class Change { Audit, Archive, Unarchive };

SqlParams keyParams(const QString &zhuYuanNo, const QString &ruYuanCount)
{
    return AdmissionRow::KeyParams(zhuYuanNo, ruYuanCount);
}

// Why an update changed no row: the state it found.
Outcome stateFound(TDataBase &db, Change change, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    // This is a second look after the update, so it shows the row as it is now, which may differ
    // from what the update met.
    const State state = Read(db, zhuYuanNo, ruYuanCount);
    if (state.failed)
        return Outcome::Failed;
    if (!state.found)
        return Outcome::NoAdmission;
    switch (change) {
    case Change::Audit:
        return Outcome::AlreadyAudited;
    case Change::Archive:
        // An audited, unarchived row should have matched the update, so finding one here gives
        // Failed. It happens when the row changed in between, or when GuiDang holds a value such
        // as 2, which is neither 0 for the update nor 1 for Read().
        return state.archived ? Outcome::AlreadyArchived : (state.audited ? Outcome::Failed : Outcome::NotAudited);
    case Change::Unarchive:
        return Outcome::NotArchived;
    }
    return Outcome::Failed;
}

Outcome apply(TDataBase &db, Change change, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    QString statement;
    switch (change) {
    case Change::Audit:
        // Without coalesce a null SFSH would make the comparison null and the row would be
        // skipped; with it, null counts as not audited.
        statement = QStringLiteral("update EMR_DOC_EMR_INFO set SFSH = 1"
                                   " where ZhuYuanNo = :zyh and RuYuanCount = :count and coalesce(SFSH, 0) <> 1");
        break;
    case Change::Archive:
        statement = QStringLiteral("update EMR_DOC_EMR_INFO set GuiDang = 1 where ZhuYuanNo = :zyh"
                                   " and RuYuanCount = :count and SFSH = 1 and coalesce(GuiDang, 0) = 0");
        break;
    case Change::Unarchive:
        statement = QStringLiteral("update EMR_DOC_EMR_INFO set GuiDang = 0"
                                   " where ZhuYuanNo = :zyh and RuYuanCount = :count and GuiDang = 1");
        break;
    }
    TDataBase::Transaction transaction(db);
    TQuery query;
    db.ExecSql(query, statement, keyParams(zhuYuanNo, ruYuanCount), false);
    if (query.Failed())
        return Outcome::Failed;
    if (query.RowsAffected() == 0) {
        // The transaction ends before the state is read, so the lookup does not run inside it.
        transaction.Rollback();
        return stateFound(db, change, zhuYuanNo, ruYuanCount);
    }
    return transaction.Commit() ? Outcome::Done : Outcome::Failed;
}

} // namespace

State Read(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    TQuery query;
    AdmissionRow::Read(db, query,
                       QStringLiteral("case when SFSH = 1 then 1 else 0 end as audited,"
                                      " case when GuiDang = 1 then 1 else 0 end as archived"),
                       zhuYuanNo, ruYuanCount);
    State state;
    state.failed = query.Failed();
    state.found = query.RecordCount() > 0;
    // With no row found both flags stay false, and no field is asked of an empty result.
    state.audited = state.found && query.AsInteger(QStringLiteral("audited")) == 1;
    state.archived = state.found && query.AsInteger(QStringLiteral("archived")) == 1;
    return state;
}

Outcome Audit(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    return apply(db, Change::Audit, zhuYuanNo, ruYuanCount);
}

Outcome Archive(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    return apply(db, Change::Archive, zhuYuanNo, ruYuanCount);
}

Outcome Unarchive(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    return apply(db, Change::Unarchive, zhuYuanNo, ruYuanCount);
}

} // namespace AdmissionState

/*
 * Lists and edits the rights groups of Emr_Powergroup. Add and Rename first ask nameTaken whether
 * another group has the name and write only when it answers Done. Rename, SetLevel and Remove
 * judge their statement through written. The level is one number in memory but three bit columns
 * in the table, which List and SetLevel translate between.
 */
#include "nursedesk/station/stationgroups.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace StationGroups {

namespace {

// The name as typed; an empty one is stored as the empty text, not as null.
QString typed(const QString &name)
{
    // The same conversion serves the look-up and the write; a null bound in the look-up would
    // equal no row in SQL, so an existing empty name would be missed.
    return name.isNull() ? QStringLiteral("") : name;
}

// Whether another group than ownId has the name exactly; Failed when the look-up failed.
Result nameTaken(TDataBase &db, const QString &name, int ownId)
{
    TQuery query;
    const int found = db.ExecSql(query, QStringLiteral("select groupid from Emr_Powergroup where groupname = :name "
                                                       "and groupid <> :id"),
                                 {{QStringLiteral(":name"), typed(name)}, {QStringLiteral(":id"), ownId}});
    if (query.Failed())
        return Result::Failed;
    // Done here means that the name is free, which lets callers return any other result unchanged.
    return found > 0 ? Result::Duplicate : Result::Done;
}

Result written(const TQuery &query)
{
    // A statement that ran but touched no row is a failure too, so an id that does not exist gives
    // Failed.
    return !query.Failed() && query.RowsAffected() > 0 ? Result::Done : Result::Failed;
}

} // namespace

bool List(TDataBase &db, QVector<Group> *groups)
{
    // The list is emptied before the query, so after a failure the caller holds no groups from an
    // earlier call.
    groups->clear();
    TQuery query;
    db.ExecSql(query, QStringLiteral("select groupid, groupname, power_show, power_edt, power_del from Emr_Powergroup"));
    if (query.Failed())
        return false;
    for (query.First(); !query.Eof(); query.Next()) {
        Group group;
        group.id = query.AsInteger(QStringLiteral("groupid"));
        group.name = query.AsString(QStringLiteral("groupname"));
        const char *const bits[] = {"power_show", "power_edt", "power_del"};
        // The levels are tried in rising order and a later set bit overwrites an earlier one. Bits
        // 1, 0, 1 give level 2, and 0, 0, 0 leave the default -1.
        for (int level = 0; level < 3; ++level)
            if (query.AsInteger(QString::fromLatin1(bits[level])) != 0)
                group.level = level;
        groups->append(group);
    }
    return true;
}

Result Add(TDataBase &db, const QString &name, int *id)
{
    // A new group has no id yet; -1 stands in, so that no group with an ordinary id is left out of
    // the comparison.
    const Result taken = nameTaken(db, name, -1);
    if (taken != Result::Done)
        return taken;
    TQuery query;
    // The insert returns the new id as its one result row, so no second query is needed to find
    // it.
    const int rows = db.ExecSql(query, QStringLiteral("insert into Emr_Powergroup (groupname) values (:name) "
                                                      "returning groupid"),
                                {{QStringLiteral(":name"), typed(name)}});
    if (query.Failed() || rows != 1)
        return Result::Failed;
    if (id)
        *id = query.AsInteger(QStringLiteral("groupid"));
    return Result::Done;
}

Result Rename(TDataBase &db, int id, const QString &name)
{
    // The group's own id is left out, so saving it under its present name is not a duplicate.
    const Result taken = nameTaken(db, name, id);
    if (taken != Result::Done)
        return taken;
    TQuery query;
    db.ExecSql(query, QStringLiteral("update Emr_Powergroup set groupname = :name where groupid = :id"),
               {{QStringLiteral(":name"), typed(name)}, {QStringLiteral(":id"), id}}, false);
    return written(query);
}

Result SetLevel(TDataBase &db, int id, int level)
{
    // The -1 that List reports for a group without a level is refused here, so a level can be
    // changed but not cleared.
    if (level < 0 || level > 2)
        return Result::Failed;
    TQuery query;
    // Exactly one of the three values is 1: level 1 writes show 0, edt 1, del 0.
    db.ExecSql(query, QStringLiteral("update Emr_Powergroup set power_show = :show, power_edt = :edt, power_del = :del "
                                     "where groupid = :id"),
               {{QStringLiteral(":show"), level == 0 ? 1 : 0},
                {QStringLiteral(":edt"), level == 1 ? 1 : 0},
                {QStringLiteral(":del"), level == 2 ? 1 : 0},
                {QStringLiteral(":id"), id}},
               false);
    return written(query);
}

Result Remove(TDataBase &db, int id)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("delete from Emr_Powergroup where groupid = :id"), {{QStringLiteral(":id"), id}},
               false);
    return written(query);
}

} // namespace StationGroups

/*
 * Maintains the nurse station's rights groups in Emr_Powergroup. Add and Rename first ask
 * nameTaken whether another group has the name, and the writing methods use written() to turn a
 * finished statement into a Result. Each public write clears m_error at its start, and nameTaken
 * relies on that to let its callers tell a duplicate from a failed read.
 */
#include "core/access/stationgroupstore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

StationGroupStore::StationGroupStore(TDataBase &db) : m_db(db) {}

bool StationGroupStore::Groups(QVector<Group> *groups)
{
    groups->clear();
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select groupid, groupname, power_show, power_edt, power_del from Emr_Powergroup "
                                       "order by groupid"));
    // Any non-zero number in a power column reads as true, not just 1.
    for (query.First(); !query.Eof(); query.Next())
        groups->append({query.AsInteger(QStringLiteral("groupid")), query.AsString(QStringLiteral("groupname")),
                        query.AsInteger(QStringLiteral("power_show")) != 0,
                        query.AsInteger(QStringLiteral("power_edt")) != 0,
                        query.AsInteger(QStringLiteral("power_del")) != 0});
    return !query.Failed();
}

// The excluded id lets Rename keep a group's present name without meeting its own row. Add passes
// 0 because its row does not exist yet.
bool StationGroupStore::nameTaken(const QString &name, int exceptId)
{
    TQuery query;
    const int rows = m_db.ExecSql(query,
                                  QStringLiteral("select groupid from Emr_Powergroup where groupname = :name "
                                                 "and groupid <> :id"),
                                  {{QStringLiteral(":name"), name}, {QStringLiteral(":id"), exceptId}});
    if (query.Failed())
        m_error = m_db.LastError();
    // Counting a failed read as taken stops the caller from writing a name it could not check; the
    // text left in m_error then turns the answer into Failed instead of Duplicate.
    return rows > 0 || query.Failed();
}

// Must be called before the query object runs another statement, since it reads that statement's
// failure state and row count. An update or delete that ran but touched no row means the id is
// unknown.
StationGroupStore::Result StationGroupStore::written(const TQuery &query)
{
    if (query.Failed()) {
        m_error = m_db.LastError();
        return Result::Failed;
    }
    return query.RowsAffected() == 0 ? Result::Missing : Result::Saved;
}

StationGroupStore::Result StationGroupStore::Add(const QString &name, int *id)
{
    m_error.clear();
    // The transaction spans the name check, the insert and the reading of the new key; leaving
    // early skips the commit.
    TDataBase::Transaction transaction(m_db);
    if (nameTaken(name, 0))
        return m_error.isEmpty() ? Result::Duplicate : Result::Failed;
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("insert into Emr_Powergroup (groupname) values (:name)"),
                 {{QStringLiteral(":name"), name}}, false);
    if (written(query) != Result::Saved)
        return Result::Failed;
    // The key the database gave: the largest of that name, read inside the inserting transaction.
    m_db.ExecSql(query, QStringLiteral("select max(groupid) as id from Emr_Powergroup where groupname = :name"),
                 {{QStringLiteral(":name"), name}});
    if (query.Failed() || !transaction.Commit()) {
        m_error = m_db.LastError();
        return Result::Failed;
    }
    // The caller's variable is set only after the commit succeeded, so it keeps its old value on
    // Duplicate or Failed.
    if (id)
        *id = query.AsInteger(QStringLiteral("id"));
    return Result::Saved;
}

StationGroupStore::Result StationGroupStore::Rename(int id, const QString &name)
{
    m_error.clear();
    if (nameTaken(name, id))
        return m_error.isEmpty() ? Result::Duplicate : Result::Failed;
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update Emr_Powergroup set groupname = :name where groupid = :id"),
                 {{QStringLiteral(":name"), name}, {QStringLiteral(":id"), id}}, false);
    return written(query);
}

// Exactly one of the three columns gets 1. Level::Edit, for example, writes power_show 0,
// power_edt 1 and power_del 0, so a level does not include the others.
StationGroupStore::Result StationGroupStore::SetLevel(int id, Level level)
{
    m_error.clear();
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("update Emr_Powergroup set power_show = :show, power_edt = :edit, power_del = :remove "
                                "where groupid = :id"),
                 {{QStringLiteral(":show"), level == Level::Show ? 1 : 0},
                  {QStringLiteral(":edit"), level == Level::Edit ? 1 : 0},
                  {QStringLiteral(":remove"), level == Level::Delete ? 1 : 0},
                  {QStringLiteral(":id"), id}},
                 false);
    return written(query);
}

StationGroupStore::Result StationGroupStore::Remove(int id)
{
    m_error.clear();
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from Emr_Powergroup where groupid = :id"), {{QStringLiteral(":id"), id}},
                 false);
    return written(query);
}

/*
 * Reads and writes the data groups in Emr_DataGroup and guards their two-level tree. List and Read
 * share one select and one row reader. Add and Change trim their input and pass a parent through
 * parentCheck before writing, and Remove goes through CanRemove first. The outcome travels as a
 * Check, where Stored doubles as "no objection" in the two checking methods. The checks and the
 * write are separate statements, so the write's own result is tested as well.
 */
#include "admindesk/datagroups/datagroupstore.h"

#include "core/datamodule/tdmod.h"
#include "core/db/querybuilders.h"
#include "core/db/serialcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/elementxml.h"

namespace admindesk {

namespace {

// List and Read append their where and order by parts to this text, and readRows fetches the
// fields by these names, so a column dropped here breaks both.
const char columns[] = "select EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, BelongDataGroupid, UID from Emr_DataGroup";

// Without trimming, "S.01 " and "S.01" could pass as two ids, and a name of blanks would not count
// as empty.
DataGroupStore::Row trimmed(const DataGroupStore::Row &row)
{
    DataGroupStore::Row result = row;
    result.id = row.id.trimmed();
    result.name = row.name.trimmed();
    result.parent = row.parent.trimmed();
    return result;
}

// Empties the target first, so a failure leaves no old rows behind. True with no rows means that
// the statement ran and found nothing.
bool readRows(TQuery &query, QVector<DataGroupStore::Row> *rows)
{
    rows->clear();
    if (query.Failed())
        return false;
    // The values follow the member order of Row. The parent is trimmed because an empty parent
    // marks a top group, and a value of blanks has to count as one.
    for (query.First(); !query.Eof(); query.Next())
        rows->append({query.AsString(QStringLiteral("EMR_DataGroupID")), query.AsString(QStringLiteral("EMR_DataGroup")),
                      query.AsInteger(QStringLiteral("IsCustom")) != 0, query.AsInteger(QStringLiteral("IsUse")) != 0,
                      query.AsString(QStringLiteral("BelongDataGroupid")).trimmed(), query.AsString(QStringLiteral("UID"))});
    return true;
}

// Tells a write that hit a row from one that ran but matched nothing, for instance because the
// group has since been deleted.
bool changedRow(const TQuery &query)
{
    return !query.Failed() && query.RowsAffected() != 0;
}

}

// Only the reference is kept, so the module must outlive the store.
DataGroupStore::DataGroupStore(TDMod &module) : m_module(module) {}

bool DataGroupStore::List(const QString &filter, QVector<Row> *rows)
{
    TDataBase &db = *m_module.DataBase;
    QString statement = QLatin1String(columns);
    SqlParams params;
    if (!filter.trimmed().isEmpty()) {
        // In the C++ literal the two backslashes stand for one, so the statement names a single
        // backslash as the escape character.
        statement += QStringLiteral(" where EMR_DataGroup like :name escape '\\'");
        params.append({QStringLiteral(":name"), QueryBuilders::containsPattern(filter)});
    }
    TQuery query;
    db.ExecSql(query, statement + QStringLiteral(" order by EMR_DataGroupID"), params);
    return readRows(query, rows);
}

// False covers both a missing id and a failed statement, and *row is then left untouched.
bool DataGroupStore::Read(const QString &id, Row *row)
{
    TQuery query;
    m_module.DataBase->ExecSql(query, QLatin1String(columns) + QStringLiteral(" where EMR_DataGroupID = :id"),
                               {{QStringLiteral(":id"), id}});
    QVector<Row> rows;
    if (!readRows(query, &rows) || rows.isEmpty())
        return false;
    *row = rows.first();
    return true;
}

// Keeps the tree at two levels; Stored here means that the parent is acceptable. If S.01 is a top
// group, S.01.008 may go under it, but nothing may go under S.01.008, because its own parent is
// not empty. The second query looks the other way: a group that already has children would push
// them to a third level.
DataGroupStore::Check DataGroupStore::parentCheck(const QString &id, const QString &parent)
{
    if (parent.isEmpty())
        return Check::Stored;
    Row parentRow;
    if (parent == id || !Read(parent, &parentRow) || !parentRow.parent.isEmpty())
        return Check::BadParent;
    TQuery query;
    const int children = m_module.DataBase->ExecSql(
        query, QStringLiteral("select EMR_DataGroupID from Emr_DataGroup where BelongDataGroupid = :id"),
        {{QStringLiteral(":id"), id}});
    if (query.Failed())
        return Check::Failed;
    return children > 0 ? Check::ParentOfOthers : Check::Stored;
}

DataGroupStore::Check DataGroupStore::Add(const Row &given, QString *uid)
{
    const Row row = trimmed(given);
    // The checks that need no statement come first, and the database is asked only about an id
    // that could be stored.
    if (row.id.isEmpty() || row.name.isEmpty())
        return Check::Empty;
    // XML names cannot begin with a digit, so an id such as 01.S could not become an element.
    if (!ElementXml::IsElementName(row.id))
        return Check::BadId;
    Row existing;
    if (Read(row.id, &existing))
        return Check::Exists;
    const Check parent = parentCheck(row.id, row.parent);
    if (parent != Check::Stored)
        return parent;
    // The parameters leave out :serial, because the serial comes from SerialCodes::Insert; a uid
    // in the given row is not used. An empty result means that nothing was stored.
    const QString stored = SerialCodes::Insert(
        *m_module.DataBase, QStringLiteral("Emr_DataGroup"), QStringLiteral("UID"), 6, false,
        QStringLiteral("insert into Emr_DataGroup (EMR_DataGroupID, UID, EMR_DataGroup, IsUse, IsCustom, BelongDataGroupid) "
                       "values (:id, :serial, :name, :use, 1, :parent)"),
        {{QStringLiteral(":id"), row.id},
         {QStringLiteral(":name"), row.name},
         {QStringLiteral(":use"), row.inUse ? 1 : 0},
         {QStringLiteral(":parent"), row.parent}});
    if (stored.isEmpty())
        return Check::Failed;
    if (uid)
        *uid = stored;
    return Check::Stored;
}

// The stored row decides whether the group is custom, not the flag in the given one, so a caller
// cannot change a default group's name or parent by setting custom.
DataGroupStore::Check DataGroupStore::Change(const Row &given)
{
    const Row row = trimmed(given);
    Row stored;
    if (row.id.isEmpty() || !Read(row.id, &stored))
        return row.id.isEmpty() ? Check::Empty : Check::Failed;
    TQuery query;
    if (!stored.custom) {
        m_module.DataBase->ExecSql(query, QStringLiteral("update Emr_DataGroup set IsUse = :use where EMR_DataGroupID = :id"),
                                   {{QStringLiteral(":use"), row.inUse ? 1 : 0}, {QStringLiteral(":id"), row.id}}, false);
        return changedRow(query) ? Check::Stored : Check::Failed;
    }
    // Tested only after the default branch, so switching a default group's use flag does not
    // depend on the name passed in.
    if (row.name.isEmpty())
        return Check::Empty;
    const Check parent = parentCheck(row.id, row.parent);
    if (parent != Check::Stored)
        return parent;
    m_module.DataBase->ExecSql(query,
                               QStringLiteral("update Emr_DataGroup set EMR_DataGroup = :name, IsUse = :use, IsCustom = 1, "
                                              "BelongDataGroupid = :parent where EMR_DataGroupID = :id"),
                               {{QStringLiteral(":name"), row.name},
                                {QStringLiteral(":use"), row.inUse ? 1 : 0},
                                {QStringLiteral(":parent"), row.parent},
                                {QStringLiteral(":id"), row.id}},
                               false);
    return changedRow(query) ? Check::Stored : Check::Failed;
}

// The default test comes before the search for children, so a default group with sub-groups is
// reported as Default.
DataGroupStore::Check DataGroupStore::CanRemove(const QString &id)
{
    Row row;
    if (!Read(id, &row))
        return Check::Failed;
    if (!row.custom)
        return Check::Default;
    TQuery query;
    const int children = m_module.DataBase->ExecSql(
        query, QStringLiteral("select EMR_DataGroupID from Emr_DataGroup where BelongDataGroupid = :id"),
        {{QStringLiteral(":id"), id}});
    if (query.Failed())
        return Check::Failed;
    return children > 0 ? Check::HasChildren : Check::Stored;
}

DataGroupStore::Check DataGroupStore::Remove(const QString &id)
{
    // The check is repeated here, so a caller that skips CanRemove cannot delete a default group
    // or leave sub-groups without their parent.
    const Check check = CanRemove(id);
    if (check != Check::Stored)
        return check;
    TQuery query;
    m_module.DataBase->ExecSql(query, QStringLiteral("delete from Emr_DataGroup where EMR_DataGroupID = :id"),
                               {{QStringLiteral(":id"), id}}, false);
    return changedRow(query) ? Check::Stored : Check::Failed;
}

}

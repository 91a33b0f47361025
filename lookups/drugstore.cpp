/*
 * Reads and changes the drug directories and the entries filed in them. The link between the two
 * is an entry's AllPara, a path of directory ids separated by ";", so listing or deleting by
 * directory is a match on that path and not a join. Listing and searching build a statement on
 * entryColumns and hand the result to readEntries. Entries have two sets of writers: AddEntry and
 * ModifyEntry work out the pinyin initials themselves, while AddDrug and ChangeDrug store those
 * the caller gives.
 */
#include "lookups/drugstore.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/access/tpyjm.h"
#include "core/db/tquery.h"

namespace {

// readEntries reads these three columns by name, so the two must change together.
const char entryColumns[] = "select ID, Name_CN, Content from EMR_YAOPINLIST";
// The ";" put before AllPara lets the first id match too: for :dir 12, "12;" becomes ";12;" and
// matches, ";-1;3;12;" matches, and ";-1;112;" does not.
const char memberOf[] = "';' || AllPara like '%;' || :dir || ';%'";

}

DrugStore::DrugStore(TDataBase &db) : m_db(db) {}

bool DrugStore::LoadDirectories(QList<TYanPinDate> *rows)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select ID, paraID, DirName, theLevel from EMR_YAOPINDIRLIST order by ID"));
    // Emptied before the failure test: false comes with an empty list, not with rows of an earlier
    // load.
    rows->clear();
    if (query.Failed())
        return false;
    rows->reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next())
        rows->append({query.AsString(QStringLiteral("ID")), query.AsString(QStringLiteral("paraID")),
                      query.AsString(QStringLiteral("DirName")), query.AsString(QStringLiteral("theLevel"))});
    return true;
}

bool DrugStore::ListDirectory(int directoryId, QVector<DrugEntry> *entries)
{
    // The database object supplies the condition together with its parameters, so both parts of
    // member have to go into the same call.
    const SqlStatement member = m_db.ListHoldsPart(QStringLiteral("AllPara"), QString::number(directoryId));
    TQuery query;
    m_db.ExecSql(query, QLatin1String(entryColumns) + QStringLiteral(" where ") + member.text + QStringLiteral(" order by ID"),
                 member.params);
    return readEntries(query, entries);
}

bool DrugStore::Search(const QString &name, const QString &content, QVector<DrugEntry> *entries)
{
    QStringList conditions;
    SqlParams params;
    // The trim only decides whether the box counts as blank; the pattern is made from the text as
    // given.
    if (!name.trimmed().isEmpty()) {
        conditions << QStringLiteral("(%1 like :name escape '\\' or %2 like :name escape '\\' "
                                     "or %3 like :name escape '\\')")
                          .arg(m_db.FoldedColumn(QStringLiteral("Name_CN")), m_db.FoldedColumn(QStringLiteral("name_cnpy")),
                               m_db.FoldedColumn(QStringLiteral("name_cnpyall")));
        // Lower-cased to meet the folded columns; the one :name value serves all three
        // comparisons.
        params.append({QStringLiteral(":name"), QueryBuilders::containsPattern(name).toLower()});
    }
    if (!content.trimmed().isEmpty()) {
        conditions << m_db.FoldedColumn(QStringLiteral("Content")) + QStringLiteral(" like :content escape '\\'");
        params.append({QStringLiteral(":content"), QueryBuilders::containsPattern(content).toLower()});
    }
    QString statement = QLatin1String(entryColumns);
    // With both boxes blank there is no where clause and every entry is listed.
    if (!conditions.isEmpty())
        statement += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    TQuery query;
    m_db.ExecSql(query, statement + QStringLiteral(" order by ID"), params);
    return readEntries(query, entries);
}

// The insert returns the new ID itself, so no second query has to find the row again.
int DrugStore::AddEntry(const QString &name, const QString &content, const QString &allPara)
{
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("insert into EMR_YAOPINLIST (Name_CN, Name_CNPY, AllPara, Content) "
                                "values (:name, :py, :path, :content) returning ID"),
                 {{QStringLiteral(":name"), name},
                  {QStringLiteral(":py"), TPyjm(m_db).GetPyjm(name)},
                  {QStringLiteral(":path"), allPara},
                  {QStringLiteral(":content"), content}});
    return query.Failed() || query.IsEmpty() ? 0 : query.AsInteger(QStringLiteral("ID"));
}

bool DrugStore::ModifyEntry(int id, const QString &name, const QString &content, const QString &allPara)
{
    TQuery query;
    // The stored name is read first because only a comparison with it shows whether the pinyin is
    // out of date.
    m_db.ExecSql(query, QStringLiteral("select Name_CN from EMR_YAOPINLIST where ID = :id"), {{QStringLiteral(":id"), id}});
    if (query.Failed())
        return false;
    // IsEmpty is tested first, so no field is read from an empty result.
    const bool renamed = query.IsEmpty() || query.AsString(QStringLiteral("Name_CN")) != name;
    SqlParams params{{QStringLiteral(":name"), name},
                     {QStringLiteral(":path"), allPara},
                     {QStringLiteral(":content"), content},
                     {QStringLiteral(":id"), id}};
    QString statement = QStringLiteral("update EMR_YAOPINLIST set Name_CN = :name, AllPara = :path, Content = :content");
    if (renamed) {
        // The full pinyin belongs to the old name; left in place, it would let Search go on
        // finding the row under that name.
        statement += QStringLiteral(", Name_CNPY = :py, name_cnpyall = null");
        // :py joins the parameters only when the statement names it.
        params.append({QStringLiteral(":py"), TPyjm(m_db).GetPyjm(name)});
    }
    m_db.ExecSql(query, statement + QStringLiteral(" where ID = :id"), params, false);
    return !query.Failed();
}

bool DrugStore::DeleteEntry(int id)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_YAOPINLIST where ID = :id"), {{QStringLiteral(":id"), id}}, false);
    // True says the statement ran; an id that was already gone is no failure here, unlike in
    // DeleteDirectory.
    return !query.Failed();
}

int DrugStore::AddDirectory(int parentId, int level, const QString &name)
{
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("insert into EMR_YAOPINDIRLIST (paraID, theLevel, DirName) "
                                "values (:parent, :level, :name) returning ID"),
                 {{QStringLiteral(":parent"), parentId}, {QStringLiteral(":level"), level}, {QStringLiteral(":name"), name}});
    return query.Failed() || query.IsEmpty() ? 0 : query.AsInteger(QStringLiteral("ID"));
}

bool DrugStore::RenameDirectory(int id, const QString &name)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update EMR_YAOPINDIRLIST set DirName = :name where ID = :id"),
                 {{QStringLiteral(":name"), name}, {QStringLiteral(":id"), id}}, false);
    return !query.Failed();
}

// ids should hold the whole subtree, as SubTreeIds gives it: entries below a directory go by their
// path, but a directory row goes only by its own id. A failure returns before Commit, so the
// deletions made up to then are not committed.
bool DrugStore::DeleteDirectories(const QList<int> &ids)
{
    TDataBase::Transaction transaction(m_db);
    TQuery query;
    for (int id : ids) {
        m_db.ExecSql(query, QStringLiteral("delete from EMR_YAOPINLIST where ") + QLatin1String(memberOf),
                     {{QStringLiteral(":dir"), QString::number(id)}}, false);
        if (query.Failed())
            return false;
        m_db.ExecSql(query, QStringLiteral("delete from EMR_YAOPINDIRLIST where ID = :id"), {{QStringLiteral(":id"), id}},
                     false);
        if (query.Failed())
            return false;
    }
    return transaction.Commit();
}

// Shared by ListDirectory and Search; the old entries are dropped even when the query failed.
bool DrugStore::readEntries(TQuery &query, QVector<DrugEntry> *entries)
{
    entries->clear();
    if (query.Failed())
        return false;
    entries->reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next())
        entries->append({query.AsInteger(QStringLiteral("ID")), query.AsString(QStringLiteral("Name_CN")),
                         query.AsString(QStringLiteral("Content"))});
    return true;
}

bool DrugStore::ReadDrug(int id, DrugRow *row)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select ID, Name_CN, Name_CNPY, AllPara, Content from EMR_YAOPINLIST where ID = :id"),
                 {{QStringLiteral(":id"), id}});
    // *row is left untouched when this gives false.
    if (query.Failed() || query.IsEmpty())
        return false;
    *row = {query.AsInteger(QStringLiteral("ID")), query.AsString(QStringLiteral("Name_CN")),
            query.AsString(QStringLiteral("Name_CNPY")), query.AsString(QStringLiteral("AllPara")),
            query.AsString(QStringLiteral("Content"))};
    return true;
}

// row.id is not used: the database gives the key.
int DrugStore::AddDrug(const DrugRow &row)
{
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("insert into EMR_YAOPINLIST (Name_CN, Name_CNPY, AllPara, Content) "
                                "values (:name, :py, :path, :content) returning ID"),
                 {{QStringLiteral(":name"), row.name},
                  {QStringLiteral(":py"), row.pinyin},
                  {QStringLiteral(":path"), row.allPara},
                  {QStringLiteral(":content"), row.content}});
    return query.Failed() || query.IsEmpty() ? 0 : query.AsInteger(QStringLiteral("ID"));
}

bool DrugStore::ChangeDrug(const DrugRow &row)
{
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("update EMR_YAOPINLIST set Name_CN = :name, Name_CNPY = :py, Content = :content where ID = :id"),
                 {{QStringLiteral(":name"), row.name},
                  {QStringLiteral(":py"), row.pinyin},
                  {QStringLiteral(":content"), row.content},
                  {QStringLiteral(":id"), row.id}},
                 false);
    // An unknown id changes no row and gives false, unlike ModifyEntry, which looks only at
    // whether its statements failed.
    return !query.Failed() && query.RowsAffected() != 0;
}

bool DrugStore::DeleteDirectory(int id)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_YAOPINDIRLIST where ID = :id"), {{QStringLiteral(":id"), id}}, false);
    // False also when no row has this id.
    return !query.Failed() && query.RowsAffected() != 0;
}

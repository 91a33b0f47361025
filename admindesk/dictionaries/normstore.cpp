/*
 * Runs the SQL for units and norms and turns the rows into plain structs. Each call uses its own
 * TQuery on the shared database reference, so nothing is cached and a caller must read again after
 * a change to see it. The norm reads share one column list and one row reader, and updates and
 * deletes share one success test.
 */
#include "admindesk/dictionaries/normstore.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace admindesk {

namespace {

// Callers append the where clause. readNorms fetches these columns by name, so a column dropped
// here has to go there too.
const char normColumns[] = "select ID, UnitID, JiBingMingCheng, Content from Emr_ZhenLiaoFangAn";

// A statement can run without error and still match nothing, as when the id is already gone; that
// also counts as not done.
bool changedRow(const TQuery &query)
{
    return !query.Failed() && query.RowsAffected() != 0;
}

// The list is cleared before the check, so after a failed read it is empty and holds no rows of an
// earlier call.
bool readNorms(TQuery &query, QVector<NormStore::Norm> *norms)
{
    norms->clear();
    if (query.Failed())
        return false;
    for (query.First(); !query.Eof(); query.Next())
        norms->append({query.AsInteger(QStringLiteral("ID")), query.AsInteger(QStringLiteral("UnitID")),
                       query.AsString(QStringLiteral("JiBingMingCheng")), query.AsString(QStringLiteral("Content"))});
    return true;
}

}

// Only the reference is kept, so the database must outlive the store.
NormStore::NormStore(TDataBase &db) : m_db(db) {}

bool NormStore::Units(int type, QVector<Unit> *units)
{
    TQuery query;
    QString statement = QStringLiteral("select UnitID, UnitName, UnitType from EMR_ZHENLIAOFANGANUNIT");
    SqlParams params;
    // 0 is a real kind, so only negative values drop the filter: 1 adds "where UnitType = :type",
    // -1 reads every unit.
    if (type >= 0) {
        statement += QStringLiteral(" where UnitType = :type");
        params.append({QStringLiteral(":type"), type});
    }
    m_db.ExecSql(query, statement + QStringLiteral(" order by UnitID"), params);
    units->clear();
    if (query.Failed())
        return false;
    for (query.First(); !query.Eof(); query.Next())
        units->append({query.AsInteger(QStringLiteral("UnitID")), query.AsString(QStringLiteral("UnitName")),
                       query.AsInteger(QStringLiteral("UnitType"))});
    return true;
}

// "returning" makes the insert yield a row with the generated key, which is why an empty result
// counts as failure here.
int NormStore::AddUnit(const QString &name, int type)
{
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("insert into EMR_ZHENLIAOFANGANUNIT (UnitName, UnitType) values (:name, :type) "
                                "returning UnitID"),
                 {{QStringLiteral(":name"), name}, {QStringLiteral(":type"), type}});
    return query.Failed() || query.IsEmpty() ? 0 : query.AsInteger(QStringLiteral("UnitID"));
}

bool NormStore::RenameUnit(int id, const QString &name)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update EMR_ZHENLIAOFANGANUNIT set UnitName = :name where UnitID = :id"),
                 {{QStringLiteral(":name"), name}, {QStringLiteral(":id"), id}}, false);
    return changedRow(query);
}

bool NormStore::DeleteUnit(int id)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_ZHENLIAOFANGANUNIT where UnitID = :id"),
                 {{QStringLiteral(":id"), id}}, false);
    return changedRow(query);
}

bool NormStore::NormsOfUnit(int unitId, QVector<Norm> *norms)
{
    TQuery query;
    m_db.ExecSql(query, QLatin1String(normColumns) + QStringLiteral(" where UnitID = :unit order by ID"),
                 {{QStringLiteral(":unit"), unitId}});
    return readNorms(query, norms);
}

bool NormStore::Search(const QString &name, QVector<Norm> *norms)
{
    // The column is folded in the statement and the pattern lowercased here; the two belong
    // together, and changing one alone could lose matches.
    const QString column = m_db.FoldedColumn(QStringLiteral("JiBingMingCheng"));
    TQuery query;
    // In the SQL the escape character is a single backslash, and it must be the one
    // containsPattern puts before wildcards.
    m_db.ExecSql(query, QLatin1String(normColumns) + QStringLiteral(" where ") + column
                     + QStringLiteral(" like :name escape '\\' order by ID"),
                 {{QStringLiteral(":name"), QueryBuilders::containsPattern(name).toLower()}});
    return readNorms(query, norms);
}

bool NormStore::ReadNorm(int id, Norm *norm)
{
    TQuery query;
    m_db.ExecSql(query, QLatin1String(normColumns) + QStringLiteral(" where ID = :id"), {{QStringLiteral(":id"), id}});
    QVector<Norm> norms;
    // `norm` is left untouched when the read fails or no row has the id.
    if (!readNorms(query, &norms) || norms.isEmpty())
        return false;
    *norm = norms.first();
    return true;
}

bool NormStore::SaveNorm(Norm *norm)
{
    TQuery query;
    // :id stands last on purpose: the insert has no such placeholder and takes the first three
    // through mid(0, 3). A new column's value must go before :id, and the 3 must grow with it.
    const SqlParams params{{QStringLiteral(":unit"), norm->unitId},
                           {QStringLiteral(":name"), norm->name},
                           {QStringLiteral(":content"), norm->content},
                           {QStringLiteral(":id"), norm->id}};
    if (norm->id == 0) {
        m_db.ExecSql(query,
                     QStringLiteral("insert into Emr_ZhenLiaoFangAn (UnitID, JiBingMingCheng, Content) "
                                    "values (:unit, :name, :content) returning ID"),
                     params.mid(0, 3));
        if (query.Failed() || query.IsEmpty())
            return false;
        // The caller's struct now carries the key, so saving it again updates this row and adds no
        // second one.
        norm->id = query.AsInteger(QStringLiteral("ID"));
        return true;
    }
    m_db.ExecSql(query,
                 QStringLiteral("update Emr_ZhenLiaoFangAn set UnitID = :unit, JiBingMingCheng = :name, "
                                "Content = :content where ID = :id"),
                 params, false);
    return changedRow(query);
}

bool NormStore::DeleteNorm(int id)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from Emr_ZhenLiaoFangAn where ID = :id"), {{QStringLiteral(":id"), id}},
                 false);
    return changedRow(query);
}

}

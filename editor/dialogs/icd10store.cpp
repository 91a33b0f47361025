#include "editor/dialogs/icd10store.h"

#include "querybuilders.h"
#include "tdatabase.h"
#include "tquery.h"

namespace {

const char codeColumns[] = "select ID, ICD10, ICD10Name, ICD10HeadPY from EMR_ICD10";

Icd10Store::Entry trimmed(const Icd10Store::Entry &entry)
{
    return {entry.code.trimmed(), entry.name.trimmed(), entry.pinyin.trimmed()};
}

}

Icd10Store::Icd10Store(TDataBase &db) : m_db(db) {}

bool Icd10Store::LoadKinds(QList<TICD10kind> *kinds)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select ID, ParentID, KindName, KindHeadPy, ICDRange, BIGKINDCODE "
                                       "from EMR_ICD10KIND order by ID"));
    kinds->clear();
    if (query.Failed())
        return false;
    kinds->reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next())
        kinds->append({query.AsString(QStringLiteral("ID")), query.AsString(QStringLiteral("ParentID")),
                       query.AsString(QStringLiteral("KindName")), query.AsString(QStringLiteral("KindHeadPy")),
                       query.AsString(QStringLiteral("ICDRange")), query.AsString(QStringLiteral("BIGKINDCODE"))});
    return true;
}

bool Icd10Store::LoadBigKinds(QList<Icd10BigKind> *bigKinds)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select BigKindCode, BigKindName from EMR_ICD10BIGKIND order by BigKindCode"));
    bigKinds->clear();
    if (query.Failed())
        return false;
    for (query.First(); !query.Eof(); query.Next())
        bigKinds->append({query.AsString(QStringLiteral("BigKindCode")), query.AsString(QStringLiteral("BigKindName"))});
    return true;
}

bool Icd10Store::CodesOfKind(int kindId, QVector<Icd10Code> *codes)
{
    TQuery query;
    m_db.ExecSql(query, QLatin1String(codeColumns) + QStringLiteral(" where KindID = :kind order by ID"),
                 {{QStringLiteral(":kind"), kindId}});
    return readCodes(query, codes);
}

bool Icd10Store::Search(const QString &code, const QString &name, const QString &pinyin, QVector<Icd10Code> *codes)
{
    QStringList conditions;
    SqlParams params;
    auto contains = [&](const QString &column, const QString &value) {
        if (value.trimmed().isEmpty())
            return;
        const QString param = QStringLiteral(":p%1").arg(params.size());
        conditions << QStringLiteral("lower(%1) like lower(%2) escape '\\'").arg(column, param);
        params.append({param, QueryBuilders::containsPattern(value)});
    };
    contains(QStringLiteral("ICD10"), code);
    contains(QStringLiteral("ICD10Name"), name);
    contains(QStringLiteral("ICD10HeadPY"), pinyin);
    QString statement = QLatin1String(codeColumns);
    if (!conditions.isEmpty())
        statement += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    statement += QStringLiteral(" order by ID");
    TQuery query;
    m_db.ExecSql(query, statement, params);
    return readCodes(query, codes);
}

Icd10Store::Check Icd10Store::Add(const Entry &entry, int kindId, const QString &bigKindCode, int *newId)
{
    const Entry e = trimmed(entry);
    const Check result = check(e, -1);
    if (result != Check::Stored)
        return result;
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) "
                                "values (:code, :name, :py, :kind, :big) returning ID"),
                 {{QStringLiteral(":code"), e.code},
                  {QStringLiteral(":name"), e.name},
                  {QStringLiteral(":py"), e.pinyin},
                  {QStringLiteral(":kind"), kindId},
                  {QStringLiteral(":big"), bigKindCode}});
    if (query.Failed() || query.IsEmpty())
        return Check::Failed;
    if (newId)
        *newId = query.AsInteger(QStringLiteral("ID"));
    return Check::Stored;
}

Icd10Store::Check Icd10Store::Modify(int id, const Entry &entry)
{
    const Entry e = trimmed(entry);
    const Check result = check(e, id);
    if (result != Check::Stored)
        return result;
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update EMR_ICD10 set ICD10 = :code, ICD10Name = :name, ICD10HeadPY = :py "
                                       "where ID = :id"),
                 {{QStringLiteral(":code"), e.code},
                  {QStringLiteral(":name"), e.name},
                  {QStringLiteral(":py"), e.pinyin},
                  {QStringLiteral(":id"), id}},
                 false);
    return query.Failed() ? Check::Failed : Check::Stored;
}

bool Icd10Store::Remove(int id)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_ICD10 where ID = :id"), {{QStringLiteral(":id"), id}}, false);
    return !query.Failed();
}

Icd10Store::Check Icd10Store::check(const Entry &entry, int ownId)
{
    if (entry.code.isEmpty())
        return Check::EmptyCode;
    if (entry.name.isEmpty())
        return Check::EmptyName;
    if (entry.pinyin.isEmpty())
        return Check::EmptyPinyin;
    TQuery query;
    const int found = m_db.ExecSql(query, QStringLiteral("select ID from EMR_ICD10 where ICD10 = :code and ID <> :id"),
                                   {{QStringLiteral(":code"), entry.code}, {QStringLiteral(":id"), ownId}});
    if (query.Failed())
        return Check::Failed;
    return found > 0 ? Check::Duplicate : Check::Stored;
}

bool Icd10Store::readCodes(TQuery &query, QVector<Icd10Code> *codes)
{
    codes->clear();
    if (query.Failed())
        return false;
    codes->reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next())
        codes->append({query.AsInteger(QStringLiteral("ID")), query.AsString(QStringLiteral("ICD10")),
                       query.AsString(QStringLiteral("ICD10Name")), query.AsString(QStringLiteral("ICD10HeadPY"))});
    return true;
}

/*
 * Reads and changes the ICD-10 codes, their kinds and their big kinds through SQL statements with
 * bound parameters. The reading methods fill the caller's list or record and answer false on
 * failure, while the saving methods validate trimmed input first and answer with a status. Codes
 * can be saved in two ways: Add and Modify demand a pinyin, whereas SaveCode does not and writes
 * the kind on updates too. SaveBigKind alone opens a transaction, because a changed big kind code
 * has to be carried over to the kinds and codes that refer to it.
 */
#include "editor/dialogs/icd10store.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace {

// Shared by the code lists, so the columns readCodes asks for by name are present. It has no
// trailing blank, so whatever is appended must start with one.
const char codeColumns[] = "select ID, ICD10, ICD10Name, ICD10HeadPY from EMR_ICD10";

// Validation and statements both use this copy, so a field of blanks counts as empty and " A00 "
// is compared and stored as "A00".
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
    // Cleared before the failure test, so a failed query leaves an empty list and not the previous
    // kinds.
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
    // Adds a condition for a filled field and skips a blank one. The placeholder is numbered by
    // the parameters already present: with an empty code but a name and a pinyin, the two become
    // :p0 and :p1. The pattern is lowercased to go with the folded column.
    auto contains = [&](const QString &name, const QString &value) {
        if (value.trimmed().isEmpty())
            return;
        const QString param = QStringLiteral(":p%1").arg(params.size());
        conditions << m_db.FoldedColumn(name) + QStringLiteral(" like ") + param + QStringLiteral(" escape '\\'");
        params.append({param, QueryBuilders::containsPattern(value).toLower()});
    };
    contains(QStringLiteral("ICD10"), code);
    contains(QStringLiteral("ICD10Name"), name);
    contains(QStringLiteral("ICD10HeadPY"), pinyin);
    QString statement = QLatin1String(codeColumns);
    // With all three fields blank there is no where clause, and the search lists the whole table.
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
    // A new entry has no ID yet; -1 fills the place of the row to leave out, so stored rows with
    // other IDs all count as possible duplicates.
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
    // The insert hands the new ID back as a result row, so a result without a row counts as a
    // failure too.
    if (query.Failed() || query.IsEmpty())
        return Check::Failed;
    if (newId)
        *newId = query.AsInteger(QStringLiteral("ID"));
    return Check::Stored;
}

Icd10Store::Check Icd10Store::Modify(int id, const Entry &entry)
{
    const Entry e = trimmed(entry);
    // Passing the entry's own id lets it keep its code without being reported as its own
    // duplicate.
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
    // Deleting an id that is no longer there is a success here, as only a failed statement gives
    // false.
    return !query.Failed();
}

// Tests the fields in the order code, name, pinyin and reports the first empty one; the database
// is asked only when all three are filled. Stored means here that nothing stands against writing;
// nothing has been written yet. The entry must already be trimmed.
Icd10Store::Check Icd10Store::check(const Entry &entry, int ownId)
{
    if (entry.code.isEmpty())
        return Check::EmptyCode;
    if (entry.name.isEmpty())
        return Check::EmptyName;
    if (entry.pinyin.isEmpty())
        return Check::EmptyPinyin;
    TQuery query;
    // When row 7 is saved with its code unchanged, only row 7 has that code and ID <> 7 leaves it
    // out, so nothing is found.
    const int found = m_db.ExecSql(query, QStringLiteral("select ID from EMR_ICD10 where ICD10 = :code and ID <> :id"),
                                   {{QStringLiteral(":code"), entry.code}, {QStringLiteral(":id"), ownId}});
    if (query.Failed())
        return Check::Failed;
    return found > 0 ? Check::Duplicate : Check::Stored;
}

// Expects an executed query with the columns of codeColumns. An empty list with true means no
// matches; with false it means the query failed.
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

namespace {

// A row was changed by the executed statement.
bool changedRow(const TQuery &query)
{
    // The comparison is with 0, not "greater than 0", so a negative count would pass as changed.
    return !query.Failed() && query.RowsAffected() != 0;
}

}

bool Icd10Store::CodesOfBigKind(const QString &bigKindCode, QVector<Icd10Code> *codes)
{
    TQuery query;
    m_db.ExecSql(query, QLatin1String(codeColumns) + QStringLiteral(" where BigKindCode = :big order by ID"),
                 {{QStringLiteral(":big"), bigKindCode}});
    return readCodes(query, codes);
}

bool Icd10Store::SearchCodeAndName(const QString &code, const QString &nameOrPinyin, QVector<Icd10Code> *codes)
{
    // Both conditions are always written, unlike in Search. The value :name is bound once and used
    // twice, so one text can match the name or the pinyin. The brackets matter: "and" binds
    // tighter than "or", and without them a pinyin match would ignore the code.
    const QString statement = QLatin1String(codeColumns)
        + QStringLiteral(" where %1 like :code escape '\\' and (%2 like :name escape '\\' or %3 like :name escape '\\')"
                         " order by ID")
              .arg(m_db.FoldedColumn(QStringLiteral("ICD10")), m_db.FoldedColumn(QStringLiteral("ICD10Name")),
                   m_db.FoldedColumn(QStringLiteral("ICD10HeadPY")));
    TQuery query;
    m_db.ExecSql(query, statement,
                 {{QStringLiteral(":code"), QueryBuilders::containsPattern(code).toLower()},
                  {QStringLiteral(":name"), QueryBuilders::containsPattern(nameOrPinyin).toLower()}});
    return readCodes(query, codes);
}

bool Icd10Store::ReadCode(int id, CodeRow *row)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select ID, ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode from EMR_ICD10 "
                                       "where ID = :id"),
                 {{QStringLiteral(":id"), id}});
    // The record is assigned only after this test, so on false the caller's values stay as they
    // were.
    if (query.Failed() || query.IsEmpty())
        return false;
    *row = {query.AsInteger(QStringLiteral("ID")),          query.AsString(QStringLiteral("ICD10")),
            query.AsString(QStringLiteral("ICD10Name")),    query.AsString(QStringLiteral("ICD10HeadPY")),
            query.AsInteger(QStringLiteral("KindID")),      query.AsString(QStringLiteral("BigKindCode"))};
    return true;
}

// Inserts when row->id is 0 and updates otherwise. After an insert the new ID is put into the row,
// so saving the same row again becomes an update. The trimmed texts go only to the table; the row
// keeps what the caller put in. An empty pinyin is accepted.
Icd10Store::Check Icd10Store::SaveCode(CodeRow *row)
{
    const Entry e = trimmed({row->code, row->name, row->pinyin});
    if (e.code.isEmpty())
        return Check::EmptyCode;
    if (e.name.isEmpty())
        return Check::EmptyName;
    TQuery query;
    const int found = m_db.ExecSql(query, QStringLiteral("select ID from EMR_ICD10 where ICD10 = :code and ID <> :id"),
                                   {{QStringLiteral(":code"), e.code}, {QStringLiteral(":id"), row->id}});
    if (query.Failed())
        return Check::Failed;
    if (found > 0)
        return Check::Duplicate;
    // The insert takes the first five parameters through mid(0, 5), which drops :id. A further
    // column's parameter must therefore stand before :id, and the 5 must grow with it.
    const SqlParams params{{QStringLiteral(":code"), e.code},           {QStringLiteral(":name"), e.name},
                           {QStringLiteral(":py"), e.pinyin},           {QStringLiteral(":kind"), row->kindId},
                           {QStringLiteral(":big"), row->bigKindCode},  {QStringLiteral(":id"), row->id}};
    if (row->id == 0) {
        m_db.ExecSql(query,
                     QStringLiteral("insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) "
                                    "values (:code, :name, :py, :kind, :big) returning ID"),
                     params.mid(0, 5));
        if (query.Failed() || query.IsEmpty())
            return Check::Failed;
        row->id = query.AsInteger(QStringLiteral("ID"));
        return Check::Stored;
    }
    m_db.ExecSql(query,
                 QStringLiteral("update EMR_ICD10 set ICD10 = :code, ICD10Name = :name, ICD10HeadPY = :py, "
                                "KindID = :kind, BigKindCode = :big where ID = :id"),
                 params, false);
    // If the row was deleted in the meantime, no row is changed and the result is Failed.
    return changedRow(query) ? Check::Stored : Check::Failed;
}

bool Icd10Store::ReadBigKind(const QString &code, Icd10BigKind *bigKind)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select BigKindCode, BigKindName from EMR_ICD10BIGKIND where BigKindCode = :code"),
                 {{QStringLiteral(":code"), code}});
    if (query.Failed() || query.IsEmpty())
        return false;
    *bigKind = {query.AsString(QStringLiteral("BigKindCode")), query.AsString(QStringLiteral("BigKindName"))};
    return true;
}

// An empty oldCode means a new big kind; otherwise oldCode names the row to change, and bigKind
// may carry a different code for it.
Icd10Store::CategoryCheck Icd10Store::SaveBigKind(const QString &oldCode, const Icd10BigKind &bigKind)
{
    const QString code = bigKind.code.trimmed();
    const QString name = bigKind.name.trimmed();
    if (code.isEmpty() || name.isEmpty())
        return CategoryCheck::Empty;
    // Measured after trimming: " A " passes as "A", while "AB" is too long.
    if (code.size() > 1)
        return CategoryCheck::LongCode;
    TQuery query;
    // An unchanged code would find its own row and look taken, so it is not looked up. A new big
    // kind always gets here, because its code is not empty and oldCode is.
    if (code != oldCode) {
        const int found = m_db.ExecSql(query, QStringLiteral("select BigKindCode from EMR_ICD10BIGKIND where BigKindCode = :code"),
                                       {{QStringLiteral(":code"), code}});
        if (query.Failed())
            return CategoryCheck::Failed;
        if (found > 0)
            return CategoryCheck::TakenCode;
    }
    const SqlParams params{{QStringLiteral(":code"), code}, {QStringLiteral(":name"), name}, {QStringLiteral(":old"), oldCode}};
    if (oldCode.isEmpty()) {
        m_db.ExecSql(query, QStringLiteral("insert into EMR_ICD10BIGKIND (BigKindCode, BigKindName) values (:code, :name)"),
                     params.mid(0, 2), false);
        return changedRow(query) ? CategoryCheck::Stored : CategoryCheck::Failed;
    }
    // Opened before the first update so that the big kind, its kinds and its codes change
    // together; the returns on failure below leave without Commit().
    TDataBase::Transaction transaction(m_db);
    m_db.ExecSql(query, QStringLiteral("update EMR_ICD10BIGKIND set BigKindCode = :code, BigKindName = :name "
                                       "where BigKindCode = :old"),
                 params, false);
    if (!changedRow(query))
        return CategoryCheck::Failed;
    // Changing "A" to "B" moves the kinds and codes that refer to "A". These two updates may match
    // no row, since a big kind can be without kinds or codes, so only a failed statement stops
    // them. A changed name alone needs neither.
    if (code != oldCode) {
        const SqlParams moved{{QStringLiteral(":code"), code}, {QStringLiteral(":old"), oldCode}};
        m_db.ExecSql(query, QStringLiteral("update EMR_ICD10KIND set BIGKINDCODE = :code where BIGKINDCODE = :old"), moved, false);
        if (query.Failed())
            return CategoryCheck::Failed;
        m_db.ExecSql(query, QStringLiteral("update EMR_ICD10 set BigKindCode = :code where BigKindCode = :old"), moved, false);
        if (query.Failed())
            return CategoryCheck::Failed;
    }
    return transaction.Commit() ? CategoryCheck::Stored : CategoryCheck::Failed;
}

bool Icd10Store::RemoveBigKind(const QString &code)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_ICD10BIGKIND where BigKindCode = :code"),
                 {{QStringLiteral(":code"), code}}, false);
    // False also when no big kind has this code.
    return changedRow(query);
}

// ID and ParentID are read as text because TICD10kind holds them as strings; AddKind and
// ModifyKind turn them back with toInt().
bool Icd10Store::ReadKind(int id, TICD10kind *kind)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select ID, ParentID, KindName, KindHeadPy, ICDRange, BIGKINDCODE "
                                       "from EMR_ICD10KIND where ID = :id"),
                 {{QStringLiteral(":id"), id}});
    if (query.Failed() || query.IsEmpty())
        return false;
    *kind = {query.AsString(QStringLiteral("ID")),         query.AsString(QStringLiteral("ParentID")),
             query.AsString(QStringLiteral("KindName")),   query.AsString(QStringLiteral("KindHeadPy")),
             query.AsString(QStringLiteral("ICDRange")),   query.AsString(QStringLiteral("BIGKINDCODE"))};
    return true;
}

// The id in kind is ignored, as the database gives the new one, returned through newId when that
// is not null. A parentid of "-1" is stored as the number -1, the mark of a kind directly under
// its big kind; text that is no number would become 0.
Icd10Store::CategoryCheck Icd10Store::AddKind(const TICD10kind &kind, int level, int *newId)
{
    if (kind.KindName.trimmed().isEmpty() || kind.ICDRANGE.trimmed().isEmpty())
        return CategoryCheck::Empty;
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("insert into EMR_ICD10KIND (ParentID, KindName, KindHeadPy, ICDRange, BIGKINDCODE, thelevel) "
                                "values (:parent, :name, :py, :range, :big, :level) returning ID"),
                 {{QStringLiteral(":parent"), kind.parentid.toInt()},
                  {QStringLiteral(":name"), kind.KindName.trimmed()},
                  {QStringLiteral(":py"), kind.kindheadpy.trimmed()},
                  {QStringLiteral(":range"), kind.ICDRANGE.trimmed()},
                  {QStringLiteral(":big"), kind.Bigkindcode},
                  {QStringLiteral(":level"), level}});
    if (query.Failed() || query.IsEmpty())
        return CategoryCheck::Failed;
    if (newId)
        *newId = query.AsInteger(QStringLiteral("ID"));
    return CategoryCheck::Stored;
}

// Writes name, pinyin and range only. Parent, big kind and level stay as stored, so a kind cannot
// be moved within the tree through this method.
Icd10Store::CategoryCheck Icd10Store::ModifyKind(const TICD10kind &kind)
{
    if (kind.KindName.trimmed().isEmpty() || kind.ICDRANGE.trimmed().isEmpty())
        return CategoryCheck::Empty;
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("update EMR_ICD10KIND set KindName = :name, KindHeadPy = :py, ICDRange = :range "
                                "where ID = :id"),
                 {{QStringLiteral(":name"), kind.KindName.trimmed()},
                  {QStringLiteral(":py"), kind.kindheadpy.trimmed()},
                  {QStringLiteral(":range"), kind.ICDRANGE.trimmed()},
                  {QStringLiteral(":id"), kind.id.toInt()}},
                 false);
    return changedRow(query) ? CategoryCheck::Stored : CategoryCheck::Failed;
}

bool Icd10Store::RemoveKind(int id)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_ICD10KIND where ID = :id"), {{QStringLiteral(":id"), id}}, false);
    // Unlike Remove, this answers false for an id that matches no row.
    return changedRow(query);
}

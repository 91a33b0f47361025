/*
 * Lists, reads, saves and removes the rows of one of two similar tables, wards or departments, as
 * chosen by the kind given at construction. Save checks the name, for a department looks up its
 * ward, and then inserts or updates depending on whether the row has a code. Remove looks for rows
 * that still refer to the code before it deletes. Table and column names are put into the
 * statement text from constants, while values from the caller are bound as parameters.
 */
#include "nursedesk/station/wardstore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

WardStore::WardStore(TDataBase &db, Kind kind)
    : m_db(db), m_kind(kind), m_table(kind == Kind::Ward ? QStringLiteral("EMR_BQ") : QStringLiteral("EMR_KB")),
      m_nameColumn(kind == Kind::Ward ? QStringLiteral("BQMC") : QStringLiteral("KSMC"))
{
}

bool WardStore::List(QVector<Node> *nodes)
{
    // Cleared first, so after a failed statement the caller holds an empty list, not the former
    // one.
    nodes->clear();
    TQuery query;
    // Sorting as text puts code "10" before code "2".
    m_db.ExecSql(query, QStringLiteral("select BH, %1 from %2 order by BH").arg(m_nameColumn, m_table));
    if (query.Failed())
        return false;
    for (query.First(); !query.Eof(); query.Next())
        nodes->append({query.AsString(QStringLiteral("BH")), query.AsString(m_nameColumn)});
    return true;
}

bool WardStore::Read(const QString &code, Row *row)
{
    TQuery query;
    const int rows = m_db.ExecSql(query, QStringLiteral("select * from %1 where BH = :bh").arg(m_table),
                                  {{QStringLiteral(":bh"), code}});
    if (query.Failed() || rows == 0)
        return false;
    *row = Row();
    row->code = query.AsString(QStringLiteral("BH"));
    row->name = query.AsString(m_nameColumn);
    // In the ward table BQMC is the row's own name, already read above; in the department table it
    // is the name of the ward that BQBH refers to.
    if (m_kind == Kind::Department) {
        row->wardCode = query.AsString(QStringLiteral("BQBH"));
        row->wardName = query.AsString(QStringLiteral("BQMC"));
    }
    row->address = query.AsString(QStringLiteral("DZ"));
    row->remark = query.AsString(QStringLiteral("BZ"));
    row->creator = query.AsString(QStringLiteral("CJR"));
    row->created = query.AsDateTime(QStringLiteral("CJRQ"));
    row->modifier = query.AsString(QStringLiteral("ZHXGR"));
    row->modified = query.AsDateTime(QStringLiteral("ZHXGRQ"));
    return true;
}

// Saved here means that the name may be used; nothing has been written yet.
WardStore::Result WardStore::checkName(const Row &row)
{
    if (row.name.trimmed().isEmpty())
        return Result::EmptyName;
    // Both sides are trimmed, so a stored " A " also counts as a duplicate of "A".
    QString statement = QStringLiteral("select BH from %1 where trim(%2) = :name").arg(m_table, m_nameColumn);
    SqlParams params{{QStringLiteral(":name"), row.name.trimmed()}};
    // A row that exists leaves itself out of the search, else saving it under its unchanged name
    // would report a duplicate.
    if (!row.code.isEmpty()) {
        statement += QStringLiteral(" and BH <> :bh");
        params.append({QStringLiteral(":bh"), row.code});
    }
    TQuery query;
    const int found = m_db.ExecSql(query, statement, params);
    if (query.Failed())
        return Result::Failed;
    return found > 0 ? Result::DuplicateName : Result::Saved;
}

// Works on a copy and assigns it to the caller's row at the very end, so any result other than
// Saved leaves that row as it was. The same time goes into the copy and the statement.
WardStore::Result WardStore::Save(Row *row, const QString &user, const QDateTime &now)
{
    const Result check = checkName(*row);
    if (check != Result::Saved)
        return check;
    Row stored = *row;
    stored.name = row->name.trimmed();
    if (m_kind == Kind::Department) {
        TQuery ward;
        // The ward's name is read afresh by its code, so a ward renamed since the combo was filled
        // is stored under its present name; the wardName passed in is not used.
        const int wards = m_db.ExecSql(ward, QStringLiteral("select BQMC from EMR_BQ where BH = :bh"),
                                       {{QStringLiteral(":bh"), row->wardCode}});
        // Tested before the row count, so that a failed statement is not reported as a missing
        // ward.
        if (ward.Failed())
            return Result::Failed;
        if (row->wardCode.isEmpty() || wards == 0)
            return Result::EmptyWard;
        stored.wardName = ward.AsString(QStringLiteral("BQMC"));
    }
    stored.modifier = user;
    stored.modified = now;
    // Parameters that insert and update share; each branch below adds its own.
    SqlParams params{{QStringLiteral(":name"), stored.name},
                     {QStringLiteral(":dz"), stored.address},
                     {QStringLiteral(":bz"), stored.remark},
                     {QStringLiteral(":zhxgr"), user},
                     {QStringLiteral(":zhxgrq"), m_db.DateTimeValue(now)}};
    const bool department = m_kind == Kind::Department;
    if (department) {
        params.append({QStringLiteral(":bqbh"), stored.wardCode});
        params.append({QStringLiteral(":bqmc"), stored.wardName});
    }
    TQuery query;
    if (stored.code.isEmpty()) {
        stored.creator = user;
        stored.created = now;
        params.append({QStringLiteral(":cjr"), user});
        params.append({QStringLiteral(":cjrq"), m_db.DateTimeValue(now)});
        TDataBase::NumberedInsert insert;
        insert.numberStatement = QStringLiteral("select BH from ") + m_table;
        insert.numberField = QStringLiteral("BH");
        // For a ward %3 and %4 are empty. For a department they add ", BQBH, BQMC" and ", :bqbh,
        // :bqmc", so columns and values stay equal in number and order.
        insert.insertStatement =
            QStringLiteral("insert into %1 (BH, %2, DZ, BZ, CJR, CJRQ, ZHXGR, ZHXGRQ%3) values "
                           "(:number, :name, :dz, :bz, :cjr, :cjrq, :zhxgr, :zhxgrq%4)")
                .arg(m_table, m_nameColumn, department ? QStringLiteral(", BQBH, BQMC") : QString(),
                     department ? QStringLiteral(", :bqbh, :bqmc") : QString());
        insert.params = params;
        // Codes are kept as text, so number 12 is stored as "12", the same text that stored.code
        // gets below.
        insert.format = [](int number) { return QVariant(QString::number(number)); };
        // Zero stands for a failed insert.
        const int number = m_db.InsertWithNextNumber(query, insert);
        if (number == 0)
            return Result::Failed;
        stored.code = QString::number(number);
    } else {
        params.append({QStringLiteral(":bh"), stored.code});
        m_db.ExecSql(query,
                     QStringLiteral("update %1 set %2 = :name, DZ = :dz, BZ = :bz, ZHXGR = :zhxgr, ZHXGRQ = :zhxgrq%3 "
                                    "where BH = :bh")
                         .arg(m_table, m_nameColumn,
                              department ? QStringLiteral(", BQBH = :bqbh, BQMC = :bqmc") : QString()),
                     params, false);
        // No affected row, as when the code no longer exists, counts as a failure too.
        if (query.Failed() || query.RowsAffected() == 0)
            return Result::Failed;
    }
    *row = stored;
    return Result::Saved;
}

// False has two meanings, not in use or look-up failed, so the caller must test failed as well. It
// is set on an error but not cleared here, so it has to start as false.
bool WardStore::inUse(const QString &code, bool *failed)
{
    // Each look-up stops at its first row.
    const QStringList lookUps = m_kind == Kind::Ward
        ? QStringList{QStringLiteral("select DQBQ from EMR_ZYBRXX where DQBQ = :bh"),
                      QStringLiteral("select BH from EMR_KB where BQBH = :bh")}
        : QStringList{QStringLiteral("select DQKB from EMR_ZYBRXX where DQKB = :bh"),
                      QStringLiteral("select GZKH from EMR_YHB where KBBH = :bh"),
                      QStringLiteral("select ZhuYuanNo from EMR_DOC_EMR_INFO where TagReciveUnitID = :bh")};
    for (const QString &statement : lookUps) {
        TQuery query;
        const int rows = m_db.ExecSql(query, statement + QStringLiteral(" limit 1"), {{QStringLiteral(":bh"), code}});
        if (query.Failed()) {
            *failed = true;
            return false;
        }
        if (rows > 0)
            return true;
    }
    return false;
}

WardStore::Result WardStore::Remove(const QString &code)
{
    // The look-ups and the delete run within one transaction. Commit() is called at one place,
    // after the delete, so each earlier return leaves without it.
    TDataBase::Transaction transaction(m_db);
    bool failed = false;
    if (inUse(code, &failed))
        return Result::InUse;
    if (failed)
        return Result::Failed;
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from %1 where BH = :bh").arg(m_table), {{QStringLiteral(":bh"), code}},
                 false);
    // The order counts: Commit() is reached only if the statement succeeded and a row was deleted.
    if (query.Failed() || query.RowsAffected() == 0 || !transaction.Commit())
        return Result::Failed;
    return Result::Saved;
}

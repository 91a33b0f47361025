/*
 * Runs the statements behind one small code table, whose name is fixed at construction. Add and
 * Rename trim the name and send it through nameCheck before they write; Remove instead looks for
 * users holding the code, where the table has a column for that. The outcome comes back as one
 * Check value, with Stored also serving inside as the sign that nothing stands in the way. The
 * table name is spliced into the SQL because an identifier cannot be a bound parameter, while
 * names and codes are bound.
 */
#include "lookups/codetablestore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

CodeTableStore::CodeTableStore(TDataBase &db, const QString &table, bool uniqueNames)
    : m_db(db), m_table(table), m_uniqueNames(uniqueNames)
{
    // Decides whether Remove has to look for users first; a table other than these two leaves
    // m_userColumn empty, and its rows are deleted without that look.
    if (table.compare(QLatin1String("EMR_ZW"), Qt::CaseInsensitive) == 0)
        m_userColumn = QStringLiteral("ZWBH");
    else if (table.compare(QLatin1String("EMR_ZC"), Qt::CaseInsensitive) == 0)
        m_userColumn = QStringLiteral("ZCBH");
}

QString CodeTableStore::FormatCode(int number)
{
    // Two is a minimum width, not a limit: 7 gives "07", 11 gives "11" and 100 gives "100".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

bool CodeTableStore::Load(QVector<Row> *rows)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select BH, MC from %1 order by BH").arg(m_table));
    // Cleared before the failure test, so a failed load leaves no old rows with the caller.
    rows->clear();
    if (query.Failed())
        return false;
    for (query.First(); !query.Eof(); query.Next())
        rows->append({query.AsString(QStringLiteral("BH")), query.AsString(QStringLiteral("MC"))});
    return true;
}

CodeTableStore::Check CodeTableStore::nameCheck(const QString &name, const QString &ownCode)
{
    if (name.isEmpty())
        return Check::EmptyName;
    if (!m_uniqueNames)
        return Check::Stored;
    QString statement = QStringLiteral("select BH from %1 where MC = :name").arg(m_table);
    SqlParams params{{QStringLiteral(":name"), name}};
    // On a rename the row's own code is left out, so saving a name unchanged is no duplicate; Add
    // passes an empty code and compares with every row.
    if (!ownCode.isEmpty()) {
        statement += QStringLiteral(" and BH <> :code");
        params.append({QStringLiteral(":code"), ownCode});
    }
    TQuery query;
    const int found = m_db.ExecSql(query, statement, params);
    if (query.Failed())
        return Check::Failed;
    return found > 0 ? Check::DuplicateName : Check::Stored;
}

CodeTableStore::Check CodeTableStore::Add(const QString &name, QString *code)
{
    const QString trimmed = name.trimmed();
    const Check check = nameCheck(trimmed, QString());
    if (check != Check::Stored)
        return check;
    TDataBase::NumberedInsert insert;
    insert.numberStatement = QStringLiteral("select BH from %1").arg(m_table);
    insert.numberField = QStringLiteral("BH");
    insert.insertStatement = QStringLiteral("insert into %1 (BH, MC) values (:number, :name)").arg(m_table);
    insert.params = {{QStringLiteral(":name"), trimmed}};
    insert.format = [](int number) { return QVariant(FormatCode(number)); };
    TQuery query;
    const int number = m_db.InsertWithNextNumber(query, insert);
    if (number == 0)
        return Check::Failed;
    if (code)
        *code = FormatCode(number);
    return Check::Stored;
}

CodeTableStore::Check CodeTableStore::Rename(const QString &code, const QString &name)
{
    const QString trimmed = name.trimmed();
    const Check check = nameCheck(trimmed, code);
    if (check != Check::Stored)
        return check;
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update %1 set MC = :name where BH = :code").arg(m_table),
                 {{QStringLiteral(":name"), trimmed}, {QStringLiteral(":code"), code}}, false);
    // No affected row means there is no such code, which counts as Failed although the statement
    // ran.
    return !query.Failed() && query.RowsAffected() != 0 ? Check::Stored : Check::Failed;
}

CodeTableStore::Check CodeTableStore::Remove(const QString &code)
{
    TQuery query;
    if (!m_userColumn.isEmpty()) {
        const int users = m_db.ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where %1 = :code").arg(m_userColumn),
                                       {{QStringLiteral(":code"), code}});
        if (query.Failed())
            return Check::Failed;
        if (users > 0)
            return Check::InUse;
    }
    m_db.ExecSql(query, QStringLiteral("delete from %1 where BH = :code").arg(m_table), {{QStringLiteral(":code"), code}},
                 false);
    return !query.Failed() && query.RowsAffected() != 0 ? Check::Stored : Check::Failed;
}

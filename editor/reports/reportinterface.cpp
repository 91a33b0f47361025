/*
 * Loads one report interface from the configuration database and builds the outside queries from
 * it. Read must have returned true first: it checks the configured SQL, columns and tables, which
 * are later joined into statements as plain text. Conditions then turns a search into bound
 * conditions, and ReportSql or LabListSql attaches them to the configured SELECT or to a list
 * built over the tables.
 */
#include "editor/reports/reportinterface.h"

#include "core/db/outsidesql.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

bool ReportInterface::Read(SqlSession &jk, const QString &kind, const QStringList &roles, bool tables)
{
    m_columns.clear();
    m_tables.clear();
    TQuery query;
    if (jk.ExecSqlQuiet(query, QStringLiteral("select BH, SQL_WHERE, SQL from JK_LX where LX = :lx"),
                        {{QStringLiteral(":lx"), kind}}) <= 0)
        return false;
    // BH is the key that ties this row to its JK_DZ and JK_TABLE rows in the queries below.
    m_bh = query.AsString(QStringLiteral("BH"));
    m_sql = query.AsString(QStringLiteral("SQL")).trimmed();
    m_where = query.AsString(QStringLiteral("SQL_WHERE")).trimmed();
    if (!OutsideSql::IsSelect(m_sql) || !OutsideSql::IsWhere(m_where))
        return false;
    for (const QString &role : roles) {
        jk.ExecSqlQuiet(query, QStringLiteral("select DZZD from JK_DZ where JKBH = :bh and ZDMC = :role"),
                        {{QStringLiteral(":bh"), m_bh}, {QStringLiteral(":role"), role}});
        const QString column = query.AsString(QStringLiteral("DZZD")).trimmed();
        // One unusable column rejects the whole interface, since Conditions puts column names into
        // the SQL text, where they cannot be bound.
        if (query.Failed() || !OutsideSql::IsIdentifier(column))
            return false;
        m_columns.insert(role, column);
    }
    if (!tables)
        return true;
    jk.ExecSqlQuiet(query, QStringLiteral("select JK_TABLE from JK_TABLE where JKBH = :bh"),
                    {{QStringLiteral(":bh"), m_bh}});
    if (query.Failed() || query.IsEmpty())
        return false;
    for (query.First(); !query.Eof(); query.Next()) {
        const QString table = query.AsString(QStringLiteral("JK_TABLE")).trimmed();
        if (!OutsideSql::IsIdentifier(table))
            return false;
        m_tables << table;
    }
    return true;
}

// dateRole, like BLH and BRXM, must be among the roles passed to Read; for another role Column
// returns an empty name.
SqlStatement ReportInterface::Conditions(const QSqlDatabase &outside, const Search &search, const QString &dateRole) const
{
    SqlStatement s;
    QStringList parts;
    if (!search.number.isEmpty()) {
        parts << Column(QStringLiteral("BLH")) + QStringLiteral(" = :blh");
        s.params.append({QStringLiteral(":blh"), search.number});
    }
    if (!search.name.isEmpty()) {
        parts << Column(QStringLiteral("BRXM")) + QStringLiteral(" = :brxm");
        s.params.append({QStringLiteral(":brxm"), search.name});
    }
    if (!search.anyDate) {
        const QString column = Column(dateRole);
        // The upper bound is exclusive and one day later: with a last day of 5 March the test is
        // "< 6 March", so a report from 5 March 23:59 is still found.
        parts << column + QStringLiteral(" >= :datefrom AND ") + column + QStringLiteral(" < :dateto");
        s.params.append({QStringLiteral(":datefrom"), TDataBase::DateValue(outside, search.from)});
        s.params.append({QStringLiteral(":dateto"), TDataBase::DateValue(outside, search.to.addDays(1))});
    }
    s.text = parts.join(QStringLiteral(" AND "));
    return s;
}

SqlStatement ReportInterface::ReportSql(const SqlStatement &conditions) const
{
    return OutsideSql::WithConditions(m_sql, !m_where.isEmpty(), conditions);
}

SqlStatement ReportInterface::LabListSql(const SqlStatement &conditions) const
{
    // Needs a Read with tables set, or nothing follows FROM. Two tables A and B give "FROM A,B",
    // so relating them is left to SQL_WHERE.
    const QString head = QStringLiteral("select DISTINCT JYH,JYSJ,BLH,SBMC FROM ") + m_tables.join(QLatin1Char(','));
    return OutsideSql::WithConditions(OutsideSql::Base(head, m_where), !m_where.isEmpty(), conditions);
}

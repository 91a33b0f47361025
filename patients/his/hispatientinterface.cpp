/*
 * Reaches the HIS in two hops: the EMR database gives the login of the interface database, and
 * that one gives the HIS connection, the patient query and the field mapping. The calls build on
 * each other: OpenInterface, then ReadKind, then OpenHis. Expression and MappedFields need the
 * interface number from ReadKind, and Query puts its stored texts together without touching a
 * database. Failures come back as text in *error; no message is shown here.
 */
#include "patients/his/hispatientinterface.h"

#include "core/config/outsidedrivers.h"
#include "core/db/outsidesql.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/emrschema.h"

namespace {

const QString admissionTable = QStringLiteral("EMR_DOC_EMR_INFO");

QString refused(const QString &where)
{
    return QStringLiteral("接口配置不正确：") + where;
}

}

HisPatientInterface::HisPatientInterface(TDataBase &emr) : m_emr(emr) {}

bool HisPatientInterface::HasJkRow(TDataBase &emr)
{
    TQuery query;
    return emr.ExecSql(query, QStringLiteral("select BH from EMR_InterfaceConfig where InterfaceName = 'JK'")) > 0;
}

bool HisPatientInterface::OpenInterface(QString *error)
{
    TQuery query;
    m_emr.ExecSql(query, QStringLiteral("select Server, DataBase, \"user\", PassWord from EMR_InterfaceConfig "
                                        "where InterfaceName = 'JK' order by BH"));
    // A failed statement passes on the database's own text, while an empty result names the
    // configuration entry that was looked for. The other reads below use the same split.
    if (query.Failed() || query.IsEmpty()) {
        *error = query.Failed() ? m_emr.LastError() : refused(QStringLiteral("EMR_InterfaceConfig JK"));
        return false;
    }
    // Kept beyond this call because OpenHis falls back to these values.
    m_jk = {query.AsString(QStringLiteral("Server")), query.AsString(QStringLiteral("DataBase")),
            query.AsString(QStringLiteral("user")), query.AsString(QStringLiteral("PassWord"))};
    return m_interface.Open(InterfaceDriverName(), m_jk, error);
}

bool HisPatientInterface::ReadKind(const QString &kind, QString *error)
{
    TQuery query;
    m_interface.ExecSqlQuiet(query, QStringLiteral("select BH, JKLX, SQL, SQL_WHERE from JK_LX where LX = :lx order by BH"),
                       {{QStringLiteral(":lx"), kind}});
    if (query.Failed() || query.IsEmpty()) {
        *error = query.Failed() ? query.ErrorText() : refused(QStringLiteral("JK_LX ") + kind);
        return false;
    }
    m_number = query.AsString(QStringLiteral("BH"));
    m_sql = query.AsString(QStringLiteral("SQL")).trimmed();
    m_where = query.AsString(QStringLiteral("SQL_WHERE")).trimmed();
    const QString jklx = query.AsString(QStringLiteral("JKLX"));
    if (!OutsideSql::IsSelect(m_sql) || !OutsideSql::IsWhere(m_where)) {
        *error = refused(QStringLiteral("JK_LX ") + m_number);
        return false;
    }
    const QString columns = QStringLiteral("select DBLX, SERVER, DATANAME, USID, PASS, connectstring from JK_CON");
    m_interface.ExecSqlQuiet(query, columns + QStringLiteral(" where JKLX = :jklx"), {{QStringLiteral(":jklx"), jklx}});
    // The second read is for an empty result alone; after a failed statement the query is left as
    // it is, so that its error text reaches the check below.
    if (!query.Failed() && query.IsEmpty())
        m_interface.ExecSqlQuiet(query, columns + QStringLiteral(" order by JKLX"), {});
    if (query.Failed() || query.IsEmpty()) {
        *error = query.Failed() ? query.ErrorText() : refused(QStringLiteral("JK_CON"));
        return false;
    }
    m_dblx = query.AsString(QStringLiteral("DBLX")).trimmed();
    m_con = {query.AsString(QStringLiteral("SERVER")).trimmed(), query.AsString(QStringLiteral("DATANAME")),
             query.AsString(QStringLiteral("USID")), query.AsString(QStringLiteral("PASS"))};
    m_connectString = query.AsString(QStringLiteral("connectstring")).trimmed();
    return true;
}

bool HisPatientInterface::OpenHis(QString *error)
{
    // The comparison is exact apart from outer blanks, so "sql server" takes the connect string
    // branch. The settings are swapped as a whole: an empty SERVER also drops the row's DATANAME,
    // USID and PASS.
    if (m_dblx == QLatin1String("SQL Server"))
        return m_his.Open(InterfaceDriverName(), m_con.Server.isEmpty() ? m_jk : m_con, error);
    if (!m_connectString.isEmpty())
        return m_his.OpenConnectString(m_connectString, error);
    *error = QStringLiteral("SQL 以外的数据库连接没有设置");
    return false;
}

bool HisPatientInterface::Expression(const QString &zdmc, QString *expression, QString *error)
{
    TQuery query;
    m_interface.ExecSqlQuiet(query, QStringLiteral("select DZZD from JK_DZ where JKBH = :bh and ZDMC = :zdmc"),
                       {{QStringLiteral(":bh"), m_number}, {QStringLiteral(":zdmc"), zdmc}});
    if (query.Failed()) {
        *error = query.ErrorText();
        return false;
    }
    *expression = query.AsString(QStringLiteral("DZZD")).trimmed();
    // An empty expression counts as success, so a caller recognises an unmapped field by the empty
    // text and not by the return value.
    if (expression->isEmpty() || OutsideSql::IsIdentifier(*expression))
        return true;
    *error = refused(QStringLiteral("JK_DZ ") + zdmc);
    return false;
}

bool HisPatientInterface::MappedFields(QStringList *fields, QString *error)
{
    fields->clear();
    TQuery query;
    m_interface.ExecSqlQuiet(query, QStringLiteral("select ZDMC, DZZD from JK_DZ where JKBH = :bh order by ZDMC"),
                       {{QStringLiteral(":bh"), m_number}});
    if (query.Failed()) {
        *error = query.ErrorText();
        return false;
    }
    const QStringList columns = EmrSchema::columnNames(admissionTable);
    for (query.First(); !query.Eof(); query.Next()) {
        // Rows without an expression are passed over before the name is checked, so an unknown
        // ZDMC does no harm while it is unmapped.
        if (query.AsString(QStringLiteral("DZZD")).trimmed().isEmpty())
            continue;
        const QString zdmc = query.AsString(QStringLiteral("ZDMC")).trimmed();
        QString column;
        for (const QString &c : columns) {
            // Matching ignores case but keeps the schema's spelling: for a column PeopleName, the
            // entry "PEOPLENAME" yields PeopleName. Two entries differing in case alone therefore
            // meet as duplicates in the next check.
            if (c.compare(zdmc, Qt::CaseInsensitive) == 0)
                column = c;
        }
        // An unknown or repeated column ends the call, with the columns found so far left in the
        // list; use the list after true only.
        if (column.isEmpty() || fields->contains(column)) {
            *error = QStringLiteral("字段对照设置不正确：JK_DZ ") + zdmc;
            return false;
        }
        fields->append(column);
    }
    return true;
}

SqlStatement HisPatientInterface::Query(const SqlStatement &conditions) const
{
    // The flag tells WithConditions whether a configured where text is present in the base
    // statement.
    return OutsideSql::WithConditions(OutsideSql::Base(m_sql, m_where), !m_where.isEmpty(), conditions);
}

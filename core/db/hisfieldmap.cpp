/*
 * Loads the HIS column map of one EMR table and turns it into a select list. Read fetches the
 * stored rows, passes them to Check and fills the members only when Check accepts them; SelectList
 * then joins the names as plain text, relying on that check.
 */
#include "core/db/hisfieldmap.h"

#include "core/db/outsidesql.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/emrschema.h"

namespace {

QString refusal(const QString &emrTable, const QString &filedname)
{
    return QStringLiteral("字段对照设置不正确：") + emrTable + QLatin1Char('.') + filedname;
}

}

QString HisFieldMap::Check(const QString &emrTable, const QList<Row> &rows)
{
    const QStringList columns = EmrSchema::columnNames(emrTable);
    QString hisTable;
    for (const Row &row : rows) {
        // A row without a HIS column counts as unmapped and is skipped before its other names are
        // checked.
        if (row.yourfiled.trimmed().isEmpty())
            continue;
        const bool known = columns.contains(row.filedname.trimmed(), Qt::CaseInsensitive);
        const QString table = row.yourtable.trimmed();
        // The first mapped row sets the HIS table and later rows must repeat it in any case: "Pat"
        // then "PAT" passes, "Pat" then "Bed" is refused.
        if (!known || !OutsideSql::IsIdentifier(table) || !OutsideSql::IsIdentifier(row.yourfiled.trimmed())
            || (!hisTable.isEmpty() && hisTable.compare(table, Qt::CaseInsensitive) != 0))
            return refusal(emrTable, row.filedname);
        hisTable = table;
    }
    return {};
}

bool HisFieldMap::Read(TDataBase &db, const QString &emrTable)
{
    // Cleared first, so a failed read or a refused map leaves the object empty instead of keeping
    // the previous table's map.
    m_columns.clear();
    m_hisColumns.clear();
    m_hisTable.clear();
    m_error.clear();
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("select filedname, yourtable, yourfiled from Emr_HisInterfaceSet where emrtable = :t "
                              "order by seq"),
               {{QStringLiteral(":t"), emrTable}});
    if (query.Failed()) {
        m_error = query.ErrorText();
        return false;
    }
    QList<Row> rows;
    for (query.First(); !query.Eof(); query.Next())
        rows.append({query.AsString(QStringLiteral("filedname")).trimmed(),
                     query.AsString(QStringLiteral("yourtable")).trimmed(),
                     query.AsString(QStringLiteral("yourfiled")).trimmed()});
    m_error = Check(emrTable, rows);
    if (!m_error.isEmpty())
        return false;
    const QStringList columns = EmrSchema::columnNames(emrTable);
    for (const Row &row : rows) {
        if (row.yourfiled.isEmpty())
            continue;
        for (const QString &column : columns) {
            if (column.compare(row.filedname, Qt::CaseInsensitive) == 0)
                m_columns << column;
        }
        // Check has already matched filedname to a column, so both lists grow together and
        // SelectList can pair them by index.
        m_hisColumns << row.yourfiled;
        m_hisTable = row.yourtable;
    }
    return true;
}

QString HisFieldMap::SelectList() const
{
    QStringList items;
    for (int i = 0; i < m_columns.size(); ++i)
        items << m_hisTable + QLatin1Char('.') + m_hisColumns.at(i) + QStringLiteral(" as ") + m_columns.at(i);
    return items.join(QLatin1Char(','));
}

/*
 * Collects rows as one flat list of named values and sends them as a single multi-row insert,
 * either when Add finds the batch full or when the caller asks. Nothing writes the remainder on
 * destruction, so the caller has to finish with Write().
 */
#include "core/db/rowbatch.h"

#include "core/db/pgbinaryparams.h"
#include "core/db/querybuilders.h"
#include "core/db/sqlsession.h"

namespace {

constexpr int BatchParams = 900;
constexpr qsizetype BatchBytes = 16 * 1024 * 1024;

// About the memory a bound value takes.
qsizetype sizeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size();
    if (value.typeId() == qMetaTypeId<PgBinaryBytes>())
        return value.value<PgBinaryBytes>().bytes.size();
    if (value.typeId() == QMetaType::QString)
        return value.toString().size() * 2;
    return 8;
}

} // namespace

RowBatch::RowBatch(SqlSession &db, const QString &table, const QStringList &columns)
    : m_db(db), m_table(table), m_columns(columns)
{
}

bool RowBatch::Add(const QVariantList &values)
{
    for (const QVariant &value : values) {
        m_params.append({QStringLiteral(":p%1").arg(m_params.size()), value});
        m_bytes += sizeOf(value);
    }
    ++m_rows;
    // Tests whether one more row would still fit: with 4 columns the batch goes out at 900 values
    // (225 rows), since another row would make 904.
    if (m_params.size() + m_columns.size() > BatchParams || m_bytes >= BatchBytes)
        return Write();
    return true;
}

bool RowBatch::Write()
{
    if (m_rows == 0)
        return true;
    m_db.ExecSql(m_query, QueryBuilders::rowsInsert(m_table, m_columns, m_rows), m_params, false);
    const bool written = !m_query.Failed();
    m_params.clear();
    m_bytes = 0;
    m_rows = 0;
    return written;
}

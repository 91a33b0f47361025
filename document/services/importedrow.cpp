#include "document/services/importedrow.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/columnwidths.h"
#include "core/schema/emrschema.h"

namespace {

bool fitsKind(EmrSchema::ValueKind kind, const QVariant &value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return true;
    bool ok = true;
    switch (kind) {
    case EmrSchema::ValueKind::Integer:
        value.toString().trimmed().toLongLong(&ok);
        return ok;
    case EmrSchema::ValueKind::Real:
        value.toString().trimmed().toDouble(&ok);
        return ok;
    default:
        return true;
    }
}

} // namespace

ImportedRow::ImportedRow(TDataBase &db, QString table, QString itemColumn, QStringList bodyColumns, qint64 cap)
    : m_db(db)
    , m_table(std::move(table))
    , m_itemColumn(std::move(itemColumn))
    , m_bodyColumns(std::move(bodyColumns))
    , m_cap(cap)
{
}

QString ImportedRow::Refusal(const TQuery &row)
{
    for (const QString &column : m_bodyColumns) {
        if (row.HasField(column) && row.AsBytes(column).size() > m_cap)
            return QStringLiteral("%1 超过 %2 字节").arg(column).arg(m_cap);
    }
    for (const QString &column : row.FieldNames()) {
        EmrSchema::ValueKind kind;
        if (!EmrSchema::columnKind(m_table, column, &kind) || m_bodyColumns.contains(column, Qt::CaseInsensitive))
            continue;
        const QVariant value = row.Value(column);
        if (!fitsKind(kind, value))
            return QStringLiteral("%1 不是数字（%2）").arg(column, value.toString());
        const int width = EmrSchema::columnWidth(m_table, column);
        if (width > 0 && !value.isNull() && value.toString().size() > width)
            return QStringLiteral("%1 超过 %2 个字").arg(column).arg(width);
    }
    const QVariant item = row.Value(m_itemColumn);
    if (item.isNull() || item.toString().trimmed().isEmpty())
        return QString();
    const qlonglong id = item.toString().trimmed().toLongLong();
    auto known = m_items.constFind(id);
    if (known == m_items.constEnd()) {
        TQuery found;
        const int rows = m_db.ExecSql(found, QStringLiteral("select id from Emr_ywhdMx where id = :id"),
                                      {{QStringLiteral(":id"), id}});
        if (found.Failed())
            return m_db.LastError();
        known = m_items.insert(id, rows > 0);
    }
    return *known ? QString() : QStringLiteral("业务项 %1 不存在").arg(item.toString());
}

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

QString ImportedRow::Refusal(TDataBase &db, const QString &table, const TQuery &row, const QString &itemColumn,
                             const QStringList &bodyColumns, qint64 cap)
{
    for (const QString &column : bodyColumns) {
        if (row.HasField(column) && row.AsBytes(column).size() > cap)
            return QStringLiteral("%1 超过 %2 字节").arg(column).arg(cap);
    }
    for (const QString &column : row.FieldNames()) {
        EmrSchema::ValueKind kind;
        if (!EmrSchema::columnKind(table, column, &kind) || bodyColumns.contains(column, Qt::CaseInsensitive))
            continue;
        const QVariant value = row.Value(column);
        if (!fitsKind(kind, value))
            return QStringLiteral("%1 不是数字（%2）").arg(column, value.toString());
        const int width = EmrSchema::columnWidth(table, column);
        if (width > 0 && !value.isNull() && value.toString().size() > width)
            return QStringLiteral("%1 超过 %2 个字").arg(column).arg(width);
    }
    const QVariant item = row.Value(itemColumn);
    if (item.isNull() || item.toString().trimmed().isEmpty())
        return QString();
    TQuery found;
    const int rows = db.ExecSql(found, QStringLiteral("select id from Emr_ywhdMx where id = :id"),
                                {{QStringLiteral(":id"), item.toString().trimmed().toLongLong()}});
    if (found.Failed())
        return db.LastError();
    return rows > 0 ? QString() : QStringLiteral("业务项 %1 不存在").arg(item.toString());
}

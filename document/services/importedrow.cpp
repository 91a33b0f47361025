/*
 * Decides whether a row may be imported, giving the reason for refusal or an empty string. Refusal
 * tests blob sizes first, then numbers and text widths by the schema, then the business item, and
 * last the stored document. Documents can be handed over ahead of time: StartDocuments returns
 * tickets, Refusal takes the verdict for one, and Drop gives up those no longer needed. Column
 * facts and item lookups are kept in the object, so it pays to use one object for many rows.
 */
#include "document/services/importedrow.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/columnwidths.h"
#include "core/schema/emrschema.h"
#include "document/storedbody.h"

namespace {

// Null and blank values pass for every kind. "12.5" fails as Integer but passes as Real, and
// surrounding spaces are ignored.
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

ImportedRow::ImportedRow(TDataBase &db, const QString &table, const Columns &columns, qint64 cap)
    : m_db(db), m_table(table), m_columns(columns), m_cap(cap)
{
}

const QVector<ImportedRow::Column> &ImportedRow::columnsOf(const QStringList &fields)
{
    // The comparison includes the order of the fields, because Refusal reads values by position.
    // The returned reference shows other columns once a row with different fields comes in.
    if (fields == m_fields && m_fieldColumns.size() == fields.size())
        return m_fieldColumns;
    m_fields = fields;
    m_fieldColumns.clear();
    for (const QString &name : fields) {
        Column column;
        column.name = name;
        column.known = EmrSchema::columnKind(m_table, name, &column.kind);
        column.width = column.known ? EmrSchema::columnWidth(m_table, name) : 0;
        m_fieldColumns << column;
    }
    return m_fieldColumns;
}

QString ImportedRow::Refusal(const TQuery &row, int ticket)
{
    // The columns in the order of the row's fields, so each value is read by its place.
    const QVector<Column> &columns = columnsOf(row.FieldNames());
    // A separate pass over all blobs, so an oversized body is refused before any document is
    // opened. A size equal to the cap passes.
    for (int i = 0; i < columns.size(); ++i) {
        const Column &column = columns.at(i);
        if (column.known && column.kind == EmrSchema::ValueKind::Blob && row.Value(i).toByteArray().size() > m_cap)
            return QStringLiteral("%1 超过 %2 字节").arg(column.name).arg(m_cap);
    }
    for (int i = 0; i < columns.size(); ++i) {
        const Column &column = columns.at(i);
        if (!column.known || column.kind == EmrSchema::ValueKind::Blob)
            continue;
        const QVariant value = row.Value(i);
        if (!fitsKind(column.kind, value))
            return QStringLiteral("%1 不是数字（%2）").arg(column.name, value.toString());
        // The size counts UTF-16 units, not bytes: a width of 10 takes ten common Chinese
        // characters. Width 0 means no limit is checked.
        if (column.width > 0 && !value.isNull() && value.toString().size() > column.width)
            return QStringLiteral("%1 超过 %2 个字").arg(column.name).arg(column.width);
    }
    if (!m_columns.item.isEmpty()) {
        const QString refused = itemRefusal(row.Value(m_columns.item));
        if (!refused.isEmpty())
            return refused;
    }
    if (m_columns.body.isEmpty())
        return QString();
    // A negative ticket has the document opened right here. The refusals above return before Take,
    // so their tickets are still held and are left for Drop.
    const DocumentChecks::Verdict verdict =
        ticket >= 0 && m_documents
            ? m_documents->Take(ticket)
            : DocumentChecks::Open(m_bodies, row.AsBytes(m_columns.xml), row.AsBytes(m_columns.body));
    switch (verdict.part) {
    case DocumentChecks::Verdict::Part::Elements:
        return m_columns.xml + QLatin1Char(' ') + verdict.why;
    case DocumentChecks::Verdict::Part::Body:
        return m_columns.body + QLatin1Char(' ') + verdict.why;
    case DocumentChecks::Verdict::Part::None:
        break;
    }
    return QString();
}

// The ticket at position i belongs to row i. The list is empty when no body column is set, so
// callers must not index it blindly.
QVector<int> ImportedRow::StartDocuments(const TQuery &rows)
{
    QVector<int> tickets;
    if (m_columns.body.isEmpty())
        return tickets;
    if (!m_documents)
        m_documents = std::make_unique<DocumentChecks>();
    auto bytes = [&rows](int row, const QString &column) {
        const QVariant value = rows.Value(row, column);
        return value.isNull() ? QByteArray() : value.toByteArray();
    };
    for (int row = 0; row < rows.RecordCount(); ++row)
        tickets << m_documents->Add(bytes(row, m_columns.xml), bytes(row, m_columns.body));
    return tickets;
}

void ImportedRow::Drop(const QVector<int> &tickets)
{
    for (int ticket : tickets)
        if (m_documents)
            m_documents->Drop(ticket);
}

QString ImportedRow::itemRefusal(const QVariant &item)
{
    // A row that names no item is accepted without a lookup.
    if (item.isNull() || item.toString().trimmed().isEmpty())
        return QString();
    const qint64 id = item.toString().trimmed().toLongLong();
    auto known = m_items.constFind(id);
    if (known == m_items.constEnd()) {
        TQuery found;
        const int rows = m_db.ExecSql(found, QStringLiteral("select id from Emr_ywhdMx where id = :id"),
                                      {{QStringLiteral(":id"), id}});
        // A failed query is returned as the reason but not remembered, so the next row with this
        // id asks again. Found and missing ids are both remembered.
        if (found.Failed())
            return m_db.LastError();
        known = m_items.insert(id, rows > 0);
    }
    return known.value() ? QString() : QStringLiteral("业务项 %1 不存在").arg(item.toString());
}

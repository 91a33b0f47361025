/*
 * Reads and writes the rows of one of two tables, chosen by the kind given to the constructor.
 * Rows loads the table into Row values, Save inserts or updates a single row, and Remove deletes
 * by code. Save and Remove clear m_error on entry and fill it on failure, so a caller that gets
 * false from them finds the reason in LastError. The database is held by reference and must
 * outlive the store.
 */
#include "admindesk/places/placestore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace {

// A typed null keeps "no ward" apart from an empty string in BQBH; the other texts are bound as
// they are, even when empty.
QVariant nullable(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

}

PlaceStore::PlaceStore(TDataBase &db, Kind kind) : m_db(db), m_kind(kind) {}

bool PlaceStore::Rows(QVector<Row> *rows)
{
    // Emptied before the query, so the caller's earlier rows are gone even when false is returned.
    rows->clear();
    const bool department = m_kind == Kind::Department;
    TQuery query;
    m_db.ExecSql(query, department ? QStringLiteral("select BH, KSMC, BQBH, BQMC, DZ, CJR, CJRQ, ZHXGR, ZHXGRQ, BZ "
                                                    "from EMR_KB order by BH")
                                   : QStringLiteral("select BH, BQMC, DZ, CJR, CJRQ, ZHXGR, ZHXGRQ, BZ "
                                                    "from EMR_BQ order by BH"));
    for (query.First(); !query.Eof(); query.Next()) {
        Row row;
        row.code = query.AsString(QStringLiteral("BH"));
        // BQMC is the ward's own name in EMR_BQ but the name of the department's ward in EMR_KB,
        // so the column for name depends on the kind.
        row.name = query.AsString(department ? QStringLiteral("KSMC") : QStringLiteral("BQMC"));
        if (department) {
            row.wardCode = query.AsString(QStringLiteral("BQBH"));
            row.wardName = query.AsString(QStringLiteral("BQMC"));
        }
        row.address = query.AsString(QStringLiteral("DZ"));
        row.creator = query.AsString(QStringLiteral("CJR"));
        row.created = query.AsDateTime(QStringLiteral("CJRQ"));
        row.modifier = query.AsString(QStringLiteral("ZHXGR"));
        row.modified = query.AsDateTime(QStringLiteral("ZHXGRQ"));
        row.remark = query.AsString(QStringLiteral("BZ"));
        rows->append(row);
    }
    return !query.Failed();
}

bool PlaceStore::Save(const Row &row, const QString &originalCode)
{
    m_error.clear();
    const bool department = m_kind == Kind::Department;
    // An invalid QDateTime, such as a stamp that was never set, is bound as a null of date-time
    // type.
    const auto when = [this](const QDateTime &value) {
        return value.isValid() ? m_db.DateTimeValue(value) : QVariant(QMetaType::fromType<QDateTime>());
    };
    // The remark (BZ) is in none of the statements below, so an update leaves the stored one as it
    // was.
    SqlParams params{{QStringLiteral(":bh"), row.code},
                     {QStringLiteral(":mc"), row.name},
                     {QStringLiteral(":dz"), row.address},
                     {QStringLiteral(":cjr"), row.creator},
                     {QStringLiteral(":cjrq"), when(row.created)},
                     {QStringLiteral(":zhxgr"), row.modifier},
                     {QStringLiteral(":zhxgrq"), when(row.modified)}};
    QString statement;
    if (department) {
        params.append({QStringLiteral(":bqbh"), nullable(row.wardCode)});
        params.append({QStringLiteral(":bqmc"), row.wardName});
        // An update finds the row by its old code while BH takes the new one, so a code can be
        // changed: with originalCode "01" and row.code "02", row 01 becomes 02.
        statement = originalCode.isEmpty()
            ? QStringLiteral("insert into EMR_KB (BH, KSMC, BQBH, BQMC, DZ, CJR, CJRQ, ZHXGR, ZHXGRQ) "
                             "values (:bh, :mc, :bqbh, :bqmc, :dz, :cjr, :cjrq, :zhxgr, :zhxgrq)")
            : QStringLiteral("update EMR_KB set BH = :bh, KSMC = :mc, BQBH = :bqbh, BQMC = :bqmc, DZ = :dz, CJR = :cjr, "
                             "CJRQ = :cjrq, ZHXGR = :zhxgr, ZHXGRQ = :zhxgrq where BH = :old");
    } else {
        statement = originalCode.isEmpty()
            ? QStringLiteral("insert into EMR_BQ (BH, BQMC, DZ, CJR, CJRQ, ZHXGR, ZHXGRQ) "
                             "values (:bh, :mc, :dz, :cjr, :cjrq, :zhxgr, :zhxgrq)")
            : QStringLiteral("update EMR_BQ set BH = :bh, BQMC = :mc, DZ = :dz, CJR = :cjr, CJRQ = :cjrq, "
                             "ZHXGR = :zhxgr, ZHXGRQ = :zhxgrq where BH = :old");
    }
    // The insert has no :old placeholder, so the value is bound for an update alone.
    if (!originalCode.isEmpty())
        params.append({QStringLiteral(":old"), originalCode});
    TQuery query;
    m_db.ExecSql(query, statement, params, false);
    if (query.Failed()) {
        m_error = m_db.LastError();
        return false;
    }
    // A statement that ran without error but touched no row means that no row has the old code any
    // more; the database has no error text for this, so one is set here.
    if (query.RowsAffected() == 0) {
        m_error = QStringLiteral("记录已不存在。");
        return false;
    }
    return true;
}

bool PlaceStore::Remove(const QString &code)
{
    m_error.clear();
    TQuery query;
    m_db.ExecSql(query,
                 m_kind == Kind::Department ? QStringLiteral("delete from EMR_KB where BH = :bh")
                                            : QStringLiteral("delete from EMR_BQ where BH = :bh"),
                 {{QStringLiteral(":bh"), code}}, false);
    // A code that matches no row still counts as success: unlike in Save, the number of affected
    // rows plays no part.
    if (query.Failed())
        m_error = m_db.LastError();
    return !query.Failed();
}

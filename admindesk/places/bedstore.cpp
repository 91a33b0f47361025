/*
 * Keeps the bed catalogue in EMR_CWSET and looks up wards in EMR_BQ. Add and Change run the same
 * check before they write, and store both the ward's name and the code found for it. Expected
 * refusals come back as Result values with LastError empty; a statement that fails goes through
 * fail(), which takes the database's text. Record numbers are handled as text throughout, and
 * Change and Remove address a row by that number alone.
 */
#include "admindesk/places/bedstore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

BedStore::BedStore(TDataBase &db) : m_db(db) {}

// Copies the text at once, before another statement on the same database can replace it. It
// returns the result so that callers can write "return fail()".
BedStore::Result BedStore::fail()
{
    m_error = m_db.LastError();
    return Result::Failed;
}

// A failed read is told by the return value only; m_error is left as it was.
bool BedStore::Rows(QVector<Row> *rows)
{
    rows->clear();
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select BH, CWH, BQBH, BQMC, DZ, CJR, CJRQ, ZHXGR, ZHXGRQ, BZ from EMR_CWSET "
                                       "order by BQMC, CWH, BH"));
    rows->reserve(query.RecordCount());
    // The values are given by position, so they must follow the order of the fields in Row.
    for (query.First(); !query.Eof(); query.Next())
        rows->append({query.AsString(QStringLiteral("BH")), query.AsString(QStringLiteral("CWH")),
                      query.AsString(QStringLiteral("BQBH")), query.AsString(QStringLiteral("BQMC")),
                      query.AsString(QStringLiteral("DZ")), query.AsString(QStringLiteral("CJR")),
                      query.AsString(QStringLiteral("CJRQ")), query.AsString(QStringLiteral("ZHXGR")),
                      query.AsString(QStringLiteral("ZHXGRQ")), query.AsString(QStringLiteral("BZ"))});
    return !query.Failed();
}

QStringList BedStore::WardNames()
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select BQMC from EMR_BQ order by BH"));
    QStringList names;
    for (query.First(); !query.Eof(); query.Next())
        names << query.AsString(QStringLiteral("BQMC"));
    return names;
}

// Names may occur twice in EMR_BQ; the order by BH makes the lowest code win each time. The value
// is read without First(), relying on ExecSql to leave the query on its first row.
QString BedStore::wardCode(const QString &ward)
{
    TQuery query;
    if (m_db.ExecSql(query, QStringLiteral("select BH from EMR_BQ where BQMC = :name order by BH"),
                     {{QStringLiteral(":name"), ward}})
        == 0)
        return QStringLiteral("");
    return query.AsString(QStringLiteral("BH"));
}

// Saved means here that the row may be written; nothing is stored yet. An empty bed number is
// reported before an empty ward.
BedStore::Result BedStore::check(const Row &row, const QString &ownNumber)
{
    if (row.bed.trimmed().isEmpty())
        return Result::NoBed;
    if (row.ward.trimmed().isEmpty())
        return Result::NoWard;
    TQuery query;
    // The ward plays no part in the test, so a bed number is unique over all wards. With bed "12"
    // stored under BH 3, a change of number "3" finds no other row and passes, while a new bed
    // "12" finds one and is refused.
    const int rows = m_db.ExecSql(query, QStringLiteral("select BH from EMR_CWSET where CWH = :cwh and BH <> :bh"),
                                  {{QStringLiteral(":cwh"), row.bed.trimmed()},
                                   // A new bed has no number of its own: every row counts (not null,
                                   // which would compare with none).
                                   {QStringLiteral(":bh"), ownNumber.isEmpty() ? QStringLiteral("") : ownNumber}});
    if (query.Failed())
        return fail();
    return rows > 0 ? Result::BedTaken : Result::Saved;
}

BedStore::Result BedStore::Add(const Row &row, const QString &now, QString *number)
{
    // Cleared first, so that a refusal such as NoBed does not carry the text of an earlier
    // failure.
    m_error.clear();
    const Result checked = check(row, QString());
    if (checked != Result::Saved)
        return checked;
    const QString ward = row.ward.trimmed();
    TDataBase::NumberedInsert insert;
    insert.numberStatement = QStringLiteral("select BH from EMR_CWSET");
    insert.numberField = QStringLiteral("BH");
    insert.insertStatement = QStringLiteral(
        "insert into EMR_CWSET (BH, CWH, BQBH, BQMC, DZ, CJR, CJRQ, ZHXGR, ZHXGRQ, BZ) "
        "values (:number, :cwh, :bqbh, :bqmc, :dz, :cjr, :cjrq, :zhxgr, :zhxgrq, :bz)");
    insert.params = {{QStringLiteral(":cwh"), row.bed.trimmed()},
                     {QStringLiteral(":bqbh"), wardCode(ward)},
                     {QStringLiteral(":bqmc"), ward},
                     {QStringLiteral(":dz"), row.address.trimmed()},
                     {QStringLiteral(":cjr"), row.creator.trimmed()},
                     {QStringLiteral(":zhxgr"), row.modifier.trimmed()},
                     {QStringLiteral(":cjrq"), now},
                     {QStringLiteral(":zhxgrq"), now},
                     {QStringLiteral(":bz"), row.remark.trimmed()}};
    // BH holds text, so the number chosen for the insert is turned into a string before it is
    // bound to :number.
    insert.format = [](int value) { return QVariant(QString::number(value)); };
    TQuery query;
    const int stored = m_db.InsertWithNextNumber(query, insert);
    // Zero is the sign of failure, which works because numbering starts at 1.
    if (stored == 0)
        return fail();
    if (number)
        *number = QString::number(stored);
    return Result::Saved;
}

BedStore::Result BedStore::Change(const QString &number, const Row &row, const QString &now)
{
    m_error.clear();
    // Opened before the check so that the test for a taken bed number and the update belong to one
    // transaction. Every return above the Commit leaves the change uncommitted.
    TDataBase::Transaction transaction(m_db);
    if (!transaction.Active())
        return fail();
    const Result checked = check(row, number);
    if (checked != Result::Saved)
        return checked;
    const QString ward = row.ward.trimmed();
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("update EMR_CWSET set CWH = :cwh, BQBH = :bqbh, BQMC = :bqmc, DZ = :dz, BZ = :bz, "
                                "ZHXGR = :zhxgr, ZHXGRQ = :now where BH = :bh"),
                 {{QStringLiteral(":cwh"), row.bed.trimmed()},
                  {QStringLiteral(":bqbh"), wardCode(ward)},
                  {QStringLiteral(":bqmc"), ward},
                  {QStringLiteral(":dz"), row.address.trimmed()},
                  {QStringLiteral(":bz"), row.remark.trimmed()},
                  {QStringLiteral(":zhxgr"), row.modifier.trimmed()},
                  {QStringLiteral(":now"), now},
                  {QStringLiteral(":bh"), number}},
                 false);
    if (query.Failed())
        return fail();
    // The update ran but matched nothing: the row was removed after the caller had read it.
    if (query.RowsAffected() == 0)
        return Result::Missing;
    return transaction.Commit() ? Result::Saved : fail();
}

BedStore::Result BedStore::Remove(const QString &number)
{
    m_error.clear();
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_CWSET where BH = :bh"), {{QStringLiteral(":bh"), number}}, false);
    if (query.Failed())
        return fail();
    // Saved stands for a row really deleted, Missing for a number that no longer had one.
    return query.RowsAffected() == 0 ? Result::Missing : Result::Saved;
}

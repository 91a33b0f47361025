/*
 * Reads what the template set dialog offers and replaces a department's set as a whole. The reads
 * each run one ordered select and leave the rows to readEntries, which makes them entries of key
 * and text. Store deletes and inserts again in one transaction under a write lock. False means
 * that a step failed.
 */
#include "admindesk/templates/templatesetstore.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/db/writelock.h"

#include <QSet>

namespace admindesk {

namespace {

// Keeps the first row of each key, so the entries follow the statement's order without duplicates.
bool readEntries(TQuery &query, const QString &key, const QString &text, QVector<TemplateSetStore::Entry> *entries)
{
    // Emptied before the failure test, so a caller that ignores the result sees no entries of an
    // earlier read.
    entries->clear();
    if (query.Failed())
        return false;
    QSet<QString> seen;
    for (query.First(); !query.Eof(); query.Next()) {
        // Keys are trimmed before they are compared, so "7 " and "7" are one entry; the text stays
        // as stored.
        TemplateSetStore::Entry entry{query.AsString(key).trimmed(), query.AsString(text)};
        if (!seen.contains(entry.key)) {
            seen.insert(entry.key);
            entries->append(entry);
        }
    }
    return true;
}

}

TemplateSetStore::TemplateSetStore(TDataBase &db) : m_db(db) {}

bool TemplateSetStore::BusinessItems(QVector<Entry> *items)
{
    TQuery query;
    // A null enable is left out as well, since the comparison is not true for it.
    m_db.ExecSql(query, QStringLiteral("select id, mc from Emr_ywhdMx where enable <> 0 order by id"));
    return readEntries(query, QStringLiteral("id"), QStringLiteral("mc"), items);
}

bool TemplateSetStore::Departments(QVector<Entry> *departments)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select BH, KSMC from EMR_KB order by BH"));
    return readEntries(query, QStringLiteral("BH"), QStringLiteral("KSMC"), departments);
}

bool TemplateSetStore::Search(int itemId, const QString &filter, QVector<Entry> *templates)
{
    QString statement = QStringLiteral("select gsbh, gsmc from Emr_BlGSNew where YWHDNO = :item");
    SqlParams params{{QStringLiteral(":item"), itemId}};
    // A blank filter adds no condition and finds all templates of the item. Only this test trims;
    // the pattern is built from the filter as given.
    if (!filter.trimmed().isEmpty()) {
        // The database receives a single backslash here, the sign that makes a following % or _ in
        // the pattern literal.
        statement += QStringLiteral(" and gsmc like :name escape '\\'");
        params.append({QStringLiteral(":name"), QueryBuilders::containsPattern(filter)});
    }
    TQuery query;
    m_db.ExecSql(query, statement + QStringLiteral(" order by gsbh"), params);
    return readEntries(query, QStringLiteral("gsbh"), QStringLiteral("gsmc"), templates);
}

bool TemplateSetStore::Set(const QString &department, QVector<Entry> *templates)
{
    TQuery query;
    // The join drops set rows whose template no longer exists. Rows without a sortno come last: 2,
    // null, 1 are read as 1, 2, null, and id settles ties.
    m_db.ExecSql(query,
                 QStringLiteral("select s.mbno, g.gsmc from Emr_KbMbSet s join Emr_BlGSNew g on g.gsbh = s.mbno "
                                "where s.kbno = :dept order by case when s.sortno is null then 1 else 0 end, s.sortno, s.id"),
                 {{QStringLiteral(":dept"), department}});
    return readEntries(query, QStringLiteral("mbno"), QStringLiteral("gsmc"), templates);
}

bool TemplateSetStore::Store(const QString &department, const QStringList &templates)
{
    TDataBase::Transaction transaction(m_db);
    if (!transaction.Active())
        return false;
    // Seats storing one department's set go one after the other: the delete of the second then
    // meets the rows the first stored, and the set is one seat's whole.
    if (!HoldWriteLock(m_db, QStringLiteral("template set\n") + department))
        return false;
    TQuery query;
    // The whole set goes first, so an empty list of templates simply clears it.
    m_db.ExecSql(query, QStringLiteral("delete from Emr_KbMbSet where kbno = :dept"),
                 {{QStringLiteral(":dept"), department}}, false);
    if (query.Failed())
        return false;
    // Raised before each use, so numbering starts at 1: templates 12, 5, 9 get sortno 1, 2, 3, the
    // order in which Set reads them back.
    int position = 0;
    for (const QString &gsbh : templates) {
        m_db.ExecSql(query, QStringLiteral("insert into Emr_KbMbSet (kbno, mbno, sortno) values (:dept, :mbno, :sortno)"),
                     {{QStringLiteral(":dept"), department},
                      {QStringLiteral(":mbno"), QueryBuilders::integerKey(gsbh)},
                      {QStringLiteral(":sortno"), ++position}},
                     false);
        if (query.Failed() || query.RowsAffected() != 1)
            return false;
    }
    // Only here does the new set take effect; each earlier return leaves the stored one in place.
    return transaction.Commit();
}

}

/*
 * Reads the admissions a nurse's beds are chosen from, reads the beds one nurse has, and rewrites
 * that nurse's rows. Each method runs its own queries on the shared connection and keeps no rows
 * between calls. The two reads report failure to the caller directly and leave m_error alone, so
 * LastError speaks only of the latest Replace.
 */
#include "admindesk/users/nursebedstore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/db/writelock.h"


NurseBedStore::NurseBedStore(TDataBase &db) : m_db(db) {}

bool NurseBedStore::Admissions(QVector<Admission> *admissions)
{
    admissions->clear();
    TQuery query;
    // Many thousands of rows: read one at a time rather than kept twice.
    query.SetRowReader([admissions](const TQuery::Row &row) {
        // The values are taken by position: the column order of the select below must stay that of
        // Admission's fields.
        admissions->append({row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                            row.value(3).toString(), row.value(4).toString()});
    });
    m_db.ExecSql(query, QStringLiteral("select ChuangHao, PeopleName, Sex, ZhuYuanNo, ZhuZhiYiShengName "
                                       "from EMR_DOC_EMR_INFO order by ChuangHao, ZhuYuanNo, RuYuanCount"));
    return !query.Failed();
}

QStringList NurseBedStore::Beds(const QString &nurseCard, bool *failed)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select Chuanghao from EMR_NURSEBRLIST where NurseGZKH = :card"),
                 {{QStringLiteral(":card"), nurseCard}});
    // Set on every call that passes the flag, so the caller need not initialise it; an empty list
    // alone does not prove that the nurse has no beds.
    if (failed)
        *failed = query.Failed();
    QStringList beds;
    for (query.First(); !query.Eof(); query.Next())
        beds << query.AsString(QStringLiteral("Chuanghao"));
    return beds;
}

bool NurseBedStore::Replace(const QString &nurseCard, const QString &nurseName, const QVector<Assignment> &assignments)
{
    m_error.clear();
    TDataBase::Transaction transaction(m_db);
    // Seats replacing one nurse's rows go one after the other, so the rows are one seat's whole.
    bool ok = transaction.Active() && HoldWriteLock(m_db, QStringLiteral("nurse beds\n") + nurseCard);
    TQuery query;
    // The delete comes before the inserts, so an empty assignment list simply leaves the nurse
    // without rows.
    if (ok) {
        m_db.ExecSql(query, QStringLiteral("delete from EMR_NURSEBRLIST where NurseGZKH = :card"),
                     {{QStringLiteral(":card"), nurseCard}}, false);
        ok = !query.Failed();
    }
    for (const Assignment &assignment : assignments) {
        if (!ok)
            break;
        m_db.ExecSql(query,
                     QStringLiteral("insert into EMR_NURSEBRLIST (NurseGZKH, NurseXM, PeopleName, Chuanghao) "
                                    "values (:card, :name, :patient, :bed)"),
                     {{QStringLiteral(":card"), nurseCard},
                      {QStringLiteral(":name"), nurseName},
                      {QStringLiteral(":patient"), assignment.patient},
                      {QStringLiteral(":bed"), assignment.bed}},
                     false);
        ok = !query.Failed();
    }
    // Commit is reached only when the lock, the delete and every insert succeeded; one failed
    // insert ends the loop above and skips it.
    if (ok && transaction.Commit())
        return true;
    // Fetched while the transaction object is still in scope, before its destructor runs on the
    // same connection.
    m_error = m_db.LastError();
    return false;
}

/*
 * Reads and edits the rights catalogue and the rights groups in the database. The reading methods
 * fill lists and report a failed query apart from an empty result. The writing methods clear
 * m_error first and record a failure through fail(), so LastError speaks of the latest write.
 * SetRights and Remove touch several rows and therefore work inside a transaction that is
 * committed as their last step.
 */
#include "core/access/rightsgroupstore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/db/writelock.h"

#include <QSet>

RightsGroupStore::RightsGroupStore(TDataBase &db) : m_db(db) {}

// Copies the database's error text and returns Failed, so callers can write "return fail()". The
// copy is made before a local Transaction is destroyed, so whatever its end does to the connection
// cannot change the text kept here.
RightsGroupStore::Result RightsGroupStore::fail()
{
    m_error = m_db.LastError();
    return Result::Failed;
}

bool RightsGroupStore::Catalogue(const QString &workstation, QVector<Right> *rights)
{
    // The list is emptied before the query, so entries from an earlier call never remain after a
    // failure.
    rights->clear();
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select qxid, qxmc from EMR_QX where workstation = :workstation order by seq"),
                 {{QStringLiteral(":workstation"), workstation}});
    for (query.First(); !query.Eof(); query.Next())
        rights->append({query.AsString(QStringLiteral("qxid")), query.AsString(QStringLiteral("qxmc"))});
    return !query.Failed();
}

bool RightsGroupStore::Groups(QVector<Group> *groups)
{
    groups->clear();
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select qxzid, qxzmc from EMR_QXZ order by qxzid"));
    for (query.First(); !query.Eof(); query.Next())
        groups->append({query.AsInteger(QStringLiteral("qxzid")), query.AsString(QStringLiteral("qxzmc"))});
    return !query.Failed();
}

QStringList RightsGroupStore::Rights(int number, bool *failed)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select qxid from EMR_QXZQX where qxzid = :qxzid"),
                 {{QStringLiteral(":qxzid"), number}});
    // An empty list can mean a group without rights or a failed read; the flag is what separates
    // them.
    if (failed)
        *failed = query.Failed();
    QStringList rights;
    for (query.First(); !query.Eof(); query.Next())
        rights << query.AsString(QStringLiteral("qxid"));
    return rights;
}

int RightsGroupStore::Add(const QString &name)
{
    m_error.clear();
    TQuery query;
    TDataBase::NumberedInsert insert;
    insert.numberStatement = QStringLiteral("select qxzid from EMR_QXZ");
    insert.numberField = QStringLiteral("qxzid");
    insert.insertStatement = QStringLiteral("insert into EMR_QXZ (qxzid, qxzmc) values (:number, :name)");
    insert.params = {{QStringLiteral(":name"), name}};
    const int number = m_db.InsertWithNextNumber(query, insert);
    // InsertWithNextNumber signals failure by 0. Here fail() is called just to keep the error
    // text; its result is not needed.
    if (number == 0)
        fail();
    return number;
}

// Default groups can be renamed too, since IsDefault is consulted in Remove alone.
RightsGroupStore::Result RightsGroupStore::Rename(int number, const QString &name)
{
    m_error.clear();
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update EMR_QXZ set qxzmc = :name where qxzid = :qxzid"),
                 {{QStringLiteral(":name"), name}, {QStringLiteral(":qxzid"), number}}, false);
    if (query.Failed())
        return fail();
    return query.RowsAffected() == 0 ? Result::Missing : Result::Saved;
}

RightsGroupStore::Result RightsGroupStore::SetRights(int number, const QStringList &rights)
{
    m_error.clear();
    // Each early return below leaves the transaction uncommitted, so the old rights are not
    // replaced by a partial set.
    TDataBase::Transaction transaction(m_db);
    // Seats setting one group's rights go one after the other, so the rights are one seat's whole.
    if (!transaction.Active() || !HoldWriteLock(m_db, QStringLiteral("rights group\n") + QString::number(number)))
        return fail();
    TQuery query;
    // The old rows go first and the list is then written afresh; an empty list therefore leaves
    // the group with no rights.
    m_db.ExecSql(query, QStringLiteral("delete from EMR_QXZQX where qxzid = :qxzid"),
                 {{QStringLiteral(":qxzid"), number}}, false);
    if (query.Failed())
        return fail();
    QSet<QString> written;
    for (const QString &right : rights) {
        // Repeated ids are written once, at their first place: for 7, 3, 7 the statements insert 7
        // and then 3, and the second 7 is skipped.
        if (written.contains(right))
            continue;
        written.insert(right);
        m_db.ExecSql(query, QStringLiteral("insert into EMR_QXZQX (qxzid, qxid) values (:qxzid, :qxid)"),
                     {{QStringLiteral(":qxzid"), number}, {QStringLiteral(":qxid"), right}}, false);
        if (query.Failed())
            return fail();
    }
    return transaction.Commit() ? Result::Saved : fail();
}

RightsGroupStore::Result RightsGroupStore::Remove(int number)
{
    m_error.clear();
    if (IsDefault(number))
        return Result::Default;
    TDataBase::Transaction transaction(m_db);
    if (!transaction.Active())
        return fail();
    TQuery query;
    // The group row is deleted first because its affected-row count shows whether the group
    // exists. With 0 rows the method returns Missing before it touches EMR_QXZQX.
    m_db.ExecSql(query, QStringLiteral("delete from EMR_QXZ where qxzid = :qxzid"),
                 {{QStringLiteral(":qxzid"), number}}, false);
    if (query.Failed())
        return fail();
    if (query.RowsAffected() == 0)
        return Result::Missing;
    m_db.ExecSql(query, QStringLiteral("delete from EMR_QXZQX where qxzid = :qxzid"),
                 {{QStringLiteral(":qxzid"), number}}, false);
    if (query.Failed())
        return fail();
    return transaction.Commit() ? Result::Saved : fail();
}

/*
 * Gives the time limit form its data: the limits, the business items to choose from and the
 * archiving limit, plus adding and deleting limits. ItemHeld, AddLimit and DeleteLimit set m_error
 * on failure and empty it on success, so it describes the latest of these three calls. The three
 * reading methods leave it untouched.
 */
#include "admindesk/settings/timelimitstore.h"

#include "core/datamodule/tdmod.h"
#include "core/db/serialcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

QList<TimeLimitStore::Limit> TimeLimitStore::ReadLimits()
{
    QList<Limit> limits;
    TQuery query;
    m_module.DataBase->ExecSql(query, QStringLiteral("SELECT BH, SXXM, Event, SX FROM EMR_BlWriteControl ORDER BY BH"));
    for (query.First(); !query.Eof(); query.Next())
        limits.append({query.AsString(QStringLiteral("BH")), query.AsString(QStringLiteral("SXXM")),
                       query.AsString(QStringLiteral("Event")), query.AsFloat(QStringLiteral("SX"))});
    return limits;
}

QList<TimeLimitStore::BusinessItem> TimeLimitStore::ReadBusinessItems()
{
    QList<BusinessItem> items;
    TQuery query;
    m_module.DataBase->ExecSql(query, QStringLiteral("SELECT id, mc FROM Emr_ywhdMx ORDER BY sort, bh"));
    // The query's order, sort and then bh, is kept in the list and so becomes the order of choices
    // in the form.
    for (query.First(); !query.Eof(); query.Next())
        items.append({query.AsInteger(QStringLiteral("id")), query.AsString(QStringLiteral("mc"))});
    return items;
}

QString TimeLimitStore::ArchivingLimit()
{
    TQuery query;
    m_module.DataBase->ExecSql(query, QStringLiteral("SELECT SX FROM EMR_BlGDControl WHERE id = 1"));
    // A null string tells "no limit stored" from a stored 0, which comes back as "0.00".
    if (query.Eof())
        return QString();
    return QString::number(query.AsFloat(QStringLiteral("SX")), 'f', 2);
}

bool TimeLimitStore::ItemHeld(const QString &name)
{
    TQuery query;
    m_module.DataBase->ExecSql(query, QStringLiteral("SELECT BH FROM EMR_BlWriteControl WHERE SXXM = :name"),
                               {{QStringLiteral(":name"), name}});
    m_error = query.Failed() ? m_module.DataBase->LastError() : QString();
    // A failed query counts as held, which stops the caller from adding a second limit unchecked;
    // m_error tells the two cases apart. The match is on the item's name, not its id.
    return query.Failed() || !query.IsEmpty();
}

QString TimeLimitStore::AddLimit(const BusinessItem &item, double hours, const QString &event)
{
    // The list below has no value for :serial: Insert supplies the code itself and returns it, or
    // an empty string when no row was added.
    const QString bh = SerialCodes::Insert(
        *m_module.DataBase, QStringLiteral("EMR_BlWriteControl"), QStringLiteral("BH"), 6, false,
        QStringLiteral("INSERT INTO EMR_BlWriteControl (BH, SXXM, SXYWYNO, SX, Event) "
                       "VALUES (:serial, :item, :itemId, :hours, :event)"),
        {{QStringLiteral(":item"), item.name},
         {QStringLiteral(":itemId"), item.id},
         {QStringLiteral(":hours"), hours},
         {QStringLiteral(":event"), event}});
    m_error = bh.isEmpty() ? m_module.DataBase->LastError() : QString();
    return bh;
}

bool TimeLimitStore::DeleteLimit(const QString &bh)
{
    TQuery query;
    m_module.DataBase->ExecSql(query, QStringLiteral("DELETE FROM EMR_BlWriteControl WHERE BH = :bh"),
                               {{QStringLiteral(":bh"), bh}}, false);
    m_error = query.Failed() ? m_module.DataBase->LastError() : QString();
    // Tells whether the statement ran, not whether a row was removed: a code that is already gone
    // gives true.
    return !query.Failed();
}

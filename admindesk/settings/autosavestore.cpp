/*
 * Keeps the autosave setting in the row of Emr_Gconfig with ID 1: Read falls back to defaults
 * without it, and Write creates it when needed.
 */
#include "admindesk/settings/autosavestore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace AutosaveStore {

Setting Read(TDataBase &db)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("SELECT BlZDBC, BLZDBCSJ FROM Emr_Gconfig WHERE ID = 1"));
    // No row yet: the defaults of Setting apply, off and 0 minutes.
    if (query.Eof())
        return {};
    return {query.AsInteger(QStringLiteral("BlZDBC")) != 0, query.AsInteger(QStringLiteral("BLZDBCSJ"))};
}

bool Write(TDataBase &db, const Setting &setting, QString *error)
{
    const SqlParams params{{QStringLiteral(":on"), setting.on ? 1 : 0}, {QStringLiteral(":minutes"), setting.minutes}};
    TQuery query;
    db.ExecSql(query, QStringLiteral("UPDATE Emr_Gconfig SET BlZDBC = :on, BLZDBCSJ = :minutes WHERE ID = 1"), params,
               false);
    // The update touched nothing, so the row is added. Both statements use the same placeholders
    // and share params; Failed below then speaks for whichever ran last.
    if (!query.Failed() && query.RowsAffected() == 0)
        db.ExecSql(query, QStringLiteral("INSERT INTO Emr_Gconfig (ID, BlZDBC, BLZDBCSJ) VALUES (1, :on, :minutes)"),
                   params, false);
    if (!query.Failed())
        return true;
    *error = db.LastError();
    return false;
}

} // namespace AutosaveStore

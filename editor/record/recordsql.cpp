/*
 * Runs the record editor's small reads and writes on whatever database object the caller hands in.
 * Most reads go through Open, which turns a missing database into a row count of 0, so one test
 * for 0 covers both no database and no row. Each function keeps its own TQuery and copies the
 * values out before that query ends.
 */
#include "editor/record/recordsql.h"

#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace RecordSql {

// The 0 does not tell a missing database from an empty result; a caller that needs the difference
// has to look at db and query.Failed() itself, as RecordItemAndName does.
int Open(TDataBase *db, TQuery &query, const QString &statement, const SqlParams &params)
{
    return db ? db->ExecSql(query, statement, params) : 0;
}

int ReadAdmission(TDataBase *db, TQuery &query, const QString &columns, const QString &zhuYuanNo,
                  const QString &ruYuanCount)
{
    return db ? AdmissionRow::Read(*db, query, columns, zhuYuanNo, ruYuanCount) : 0;
}

bool Exec(TDataBase *db, const QString &statement, const SqlParams &params)
{
    if (!db)
        return false;
    TQuery query;
    db->ExecSql(query, statement, params, false);
    return !query.Failed();
}

QString TemplateItem(TDataBase *db, int templateNo)
{
    TQuery query;
    if (Open(db, query, QStringLiteral("select YWHDNO from Emr_BlGSNew where GSBH = :no"),
             {{QStringLiteral(":no"), templateNo}})
        == 0)
        return QString();
    return query.AsString(QStringLiteral("YWHDNO"));
}

bool TemplateAllowsCopies(TDataBase *db, int templateNo)
{
    TQuery query;
    if (Open(db, query, QStringLiteral("select issingle from Emr_BlGSNew where GSBH = :no"),
             {{QStringLiteral(":no"), templateNo}})
        == 0)
        return false;
    return query.AsInteger(QStringLiteral("issingle")) != 0;
}

QString RecordItem(TDataBase *db, const QString &table, int recordNo)
{
    // Both stay empty when the read finds nothing, so a missing record gives an empty text here.
    QString item, name;
    RecordItemAndName(db, table, recordNo, &item, &name);
    return item;
}

// A record that does not exist still counts as a successful read: the result is true and item and
// name keep what the caller put in them, so they need a starting value. The table name is put into
// the text because a bound parameter cannot stand for a table.
bool RecordItemAndName(TDataBase *db, const QString &table, int recordNo, QString *item, QString *name)
{
    TQuery query;
    if (Open(db, query, QStringLiteral("select ywyno, blmc from %1 where BH = :bh").arg(table),
             {{QStringLiteral(":bh"), recordNo}})
        == 0)
        return db && !query.Failed();
    *item = query.AsString(QStringLiteral("ywyno"));
    *name = query.AsString(QStringLiteral("blmc"));
    return true;
}

bool AutoSaveOn(TDataBase *db)
{
    TQuery query;
    // Only the first row by ID decides; without a row autosave counts as off.
    if (Open(db, query, QStringLiteral("select BlZDBC from Emr_Gconfig order by ID"), {}) == 0)
        return false;
    return query.AsInteger(QStringLiteral("BlZDBC")) != 0;
}

QString TraceHint(TDataBase *db, const QString &traceId)
{
    if (traceId.isEmpty())
        return QString();
    TQuery query;
    if (Open(db, query, QStringLiteral("select docname, operatertime from EMR_Trace where gdui = :id"),
             {{QStringLiteral(":id"), traceId}})
        == 0)
        return QString();
    return query.AsString(QStringLiteral("docname")) + QLatin1Char(' ')
           + query.AsString(QStringLiteral("operatertime"));
}

void PatientDoctorAndDepartment(TDataBase *db, const QString &zhuYuanNo, const QString &ruYuanCount, QString *doctorCard,
                                QString *department)
{
    // Without an admission row both outputs keep the caller's values.
    TQuery query;
    if (ReadAdmission(db, query, QStringLiteral("zhuzhiyishenguid, TagReciveUnitID"), zhuYuanNo, ruYuanCount) == 0)
        return;
    *doctorCard = query.AsString(QStringLiteral("zhuzhiyishenguid"));
    *department = query.AsString(QStringLiteral("TagReciveUnitID"));
}

} // namespace RecordSql

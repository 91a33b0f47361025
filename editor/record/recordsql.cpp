#include "editor/record/recordsql.h"

#include "core/datamodule/tdmod.h"
#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace {

TDataBase *db()
{
    return DMod ? DMod->DataBase.get() : nullptr;
}

} // namespace

namespace RecordSql {

int Open(TQuery &query, const QString &statement, const SqlParams &params)
{
    TDataBase *database = db();
    return database ? database->ExecSql(query, statement, params) : 0;
}

int ReadAdmission(TQuery &query, const QString &columns, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    TDataBase *database = db();
    return database ? AdmissionRow::Read(*database, query, columns, zhuYuanNo, ruYuanCount) : 0;
}

bool Exec(const QString &statement, const SqlParams &params)
{
    TDataBase *database = db();
    if (!database)
        return false;
    TQuery query;
    database->ExecSql(query, statement, params, false);
    return !query.Failed();
}

QString TemplateItem(int templateNo)
{
    TQuery query;
    if (Open(query, QStringLiteral("select YWHDNO from Emr_BlGSNew where GSBH = :no"),
             {{QStringLiteral(":no"), templateNo}})
        == 0)
        return QString();
    return query.AsString(QStringLiteral("YWHDNO"));
}

bool TemplateAllowsCopies(int templateNo)
{
    TQuery query;
    if (Open(query, QStringLiteral("select issingle from Emr_BlGSNew where GSBH = :no"),
             {{QStringLiteral(":no"), templateNo}})
        == 0)
        return false;
    return query.AsInteger(QStringLiteral("issingle")) != 0;
}

QString RecordItem(const QString &table, int recordNo)
{
    QString item, name;
    RecordItemAndName(table, recordNo, &item, &name);
    return item;
}

void RecordItemAndName(const QString &table, int recordNo, QString *item, QString *name)
{
    TQuery query;
    if (Open(query, QStringLiteral("select ywyno, blmc from %1 where BH = :bh").arg(table),
             {{QStringLiteral(":bh"), recordNo}})
        == 0)
        return;
    *item = query.AsString(QStringLiteral("ywyno"));
    *name = query.AsString(QStringLiteral("blmc"));
}

bool AutoSaveOn()
{
    TQuery query;
    if (Open(query, QStringLiteral("select BlZDBC from Emr_Gconfig order by ID"), {}) == 0)
        return false;
    return query.AsInteger(QStringLiteral("BlZDBC")) != 0;
}

QString TraceHint(const QString &traceId)
{
    if (traceId.isEmpty())
        return QString();
    TQuery query;
    if (Open(query, QStringLiteral("select docname, operatertime from EMR_Trace where gdui = :id"),
             {{QStringLiteral(":id"), traceId}})
        == 0)
        return QString();
    return query.AsString(QStringLiteral("docname")) + QLatin1Char(' ')
           + query.AsString(QStringLiteral("operatertime"));
}

void PatientDoctorAndDepartment(const QString &zhuYuanNo, const QString &ruYuanCount, QString *doctorCard,
                                QString *department)
{
    TQuery query;
    if (ReadAdmission(query, QStringLiteral("zhuzhiyishenguid, TagReciveUnitID"), zhuYuanNo, ruYuanCount) == 0)
        return;
    *doctorCard = query.AsString(QStringLiteral("zhuzhiyishenguid"));
    *department = query.AsString(QStringLiteral("TagReciveUnitID"));
}

} // namespace RecordSql

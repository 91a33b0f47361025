#pragma once

#include "core/db/sqlstatement.h"

#include <QString>

class TDataBase;
class TQuery;

// The small statements of the record editor, on the database object given (none: nothing is read or
// written); the nursing editor's statements run through the same two runners.
namespace RecordSql {
// Runs one query; its row count as the statement runner gives it, 0 without a database.
int Open(TDataBase *db, TQuery &query, const QString &statement, const SqlParams &params);
// The columns of an admission's row (AdmissionRow::Read); 0 without a database or a row.
int ReadAdmission(TDataBase *db, TQuery &query, const QString &columns, const QString &zhuYuanNo,
                  const QString &ruYuanCount);
// Runs one statement; false when it failed (reported by the statement runner).
bool Exec(TDataBase *db, const QString &statement, const SqlParams &params);
// YWHDNO of a template; "" without a row.
QString TemplateItem(TDataBase *db, int templateNo);
// issingle of a template: a patient may have several records of it.
bool TemplateAllowsCopies(TDataBase *db, int templateNo);
QString RecordItem(TDataBase *db, const QString &table, int recordNo);
// ywyno and blmc of a record; false without a database or when the read failed (reported by the
// statement runner).
bool RecordItemAndName(TDataBase *db, const QString &table, int recordNo, QString *item, QString *name);
// Emr_Gconfig.blzdbc.
bool AutoSaveOn(TDataBase *db);
// What a traced change's hint shows: the doctor and the time, or nothing for no trace.
QString TraceHint(TDataBase *db, const QString &traceId);
// zhuzhiyishenguid and TagReciveUnitID of a patient's admission.
void PatientDoctorAndDepartment(TDataBase *db, const QString &zhuYuanNo, const QString &ruYuanCount, QString *doctorCard,
                                QString *department);
} // namespace RecordSql

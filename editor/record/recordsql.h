#pragma once

#include "core/db/sqlstatement.h"

#include <QString>

class TQuery;

// The small statements of the record editor, on the data module's database object; the nursing
// editor's statements run through the same two runners.
namespace RecordSql {
// Runs one query; its row count as the statement runner gives it, 0 without a database.
int Open(TQuery &query, const QString &statement, const SqlParams &params);
// The columns of an admission's row (AdmissionRow::Read); 0 without a database or a row.
int ReadAdmission(TQuery &query, const QString &columns, const QString &zhuYuanNo, const QString &ruYuanCount);
// Runs one statement; false when it failed (reported by the statement runner).
bool Exec(const QString &statement, const SqlParams &params);
// YWHDNO of a template; "" without a row.
QString TemplateItem(int templateNo);
// issingle of a template: a patient may have several records of it.
bool TemplateAllowsCopies(int templateNo);
QString RecordItem(const QString &table, int recordNo);
void RecordItemAndName(const QString &table, int recordNo, QString *item, QString *name);
// Emr_Gconfig.blzdbc.
bool AutoSaveOn();
// What a traced change's hint shows: the doctor and the time, or nothing for no trace.
QString TraceHint(const QString &traceId);
// zhuzhiyishenguid and TagReciveUnitID of a patient's admission.
void PatientDoctorAndDepartment(const QString &zhuYuanNo, const QString &ruYuanCount, QString *doctorCard,
                                QString *department);
} // namespace RecordSql

#pragma once

#include "core/db/sqlstatement.h"

#include <QString>
#include <QVariant>

class TDataBase;
class TQuery;

// One admission's row of EMR_DOC_EMR_INFO, found by inpatient number and admission count: the one
// reader of it for windows and stores alike.
namespace AdmissionRow {

// ":zyh" and ":count" of the admission. A count given as text is bound as a number, and as a null
// number (matching nothing) when it is none.
SqlParams KeyParams(const QString &zhuYuanNo, const QVariant &ruYuanCount);

// Reads the columns (a select list: names, expressions or "*") of the admission's row into query:
// 1 when it was found, 0 when not or when the statement failed (query.Failed() tells which; the
// database layer has reported the failure).
int Read(TDataBase &db, TQuery &query, const QString &columns, const QString &zhuYuanNo, const QVariant &ruYuanCount);
// As Read, for the inpatient number's admissions, the latest first.
int ReadLatestFirst(TDataBase &db, TQuery &query, const QString &columns, const QString &zhuYuanNo);

} // namespace AdmissionRow

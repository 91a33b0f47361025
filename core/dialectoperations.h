#pragma once

#include "emrschema.h"
#include "querybuilders.h"

class TDataBase;
class TQuery;

// The operations of the two dialects that run more than one statement. Each dialect class passes its
// own dialect; the statements come from QueryBuilders.
namespace DialectOperations {

using Dialect = EmrSchema::Dialect;

// The signed-in user of the data module; empty texts without one.
TemplateUser signedInUser();

// Opens a built statement in query; an empty statement leaves query closed and empty.
void open(TDataBase &db, TQuery &query, const SqlStatement &statement);

// Adds the default documents first when defaultDocuments is 0 (one transaction that keeps other seats
// off the admission meanwhile), then opens the document list of the program's form.
void patientDocuments(TDataBase &db, Dialect dialect, TQuery &query, const QString &zhuYuanNo,
                      const QString &ruYuanCount, int defaultDocuments, const QString &recordKind);

// Inserts a row of EMR_KB or EMR_BQ under the next number (numeric order, unique key, one retry) and
// opens query on it.
bool appendNumbered(TDataBase &db, TQuery &query, const QString &table);

// Replaces the day rows of one admission in Emr_TWDMAIN in one transaction and opens query on them;
// other admissions' rows stay.
void buildTemperatureChart(TDataBase &db, Dialect dialect, TQuery &query, const QString &zhuYuanNo,
                           int ruYuanCount);

} // namespace DialectOperations

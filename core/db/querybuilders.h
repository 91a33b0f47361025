#pragma once

#include "core/db/databasecontext.h"
#include "core/db/sqlstatement.h"
#include "core/db/tdatabase.h"
#include "core/schema/emrschema.h"

#include <QDate>
#include <QString>

struct ProgramProfile;

// Statements of the patient, document, catalogue, template and header-footer operations of the two
// dialects. The server and the local file accept the same text except where a builder takes the
// dialect; every value is a named parameter.
namespace QueryBuilders {

using Dialect = EmrSchema::Dialect;

// "%" + the trimmed value with "\", "%" and "_" escaped + "%", for "like ... escape '\'".
QString containsPattern(const QString &value);
// The value as typed with "\", "%" and "_" escaped + "%": names or numbers that begin with it.
QString prefixPattern(const QString &value);
// A date typed as "yyyy-MM-dd", in the workstation's short form or as "yyyy/M/d"; invalid otherwise.
QDate parseDate(const QString &text);
// The bound form of midnight of a day: a timestamp for the server, "yyyy-MM-dd 00:00:00" for the file.
QVariant dayStart(Dialect dialect, const QDate &day);
// A timestamp column read as the text "yyyy-MM-dd HH:mm:ss": the server formats it, which spares
// the client a date conversion per value; the file stores that text already.
QString timeText(Dialect dialect, const QString &column);
// An integer key given as text; a null integer (matching nothing) when it is no number.
QVariant integerKey(const QString &text);
// The insert of rows rows into the columns, their values named :p0, :p1, ... row after row.
QString rowsInsert(const QString &table, const QStringList &columns, int rows);

SqlStatement patientDocuments(const ProgramProfile &profile, const QString &zhuYuanNo, const QString &ruYuanCount,
                              const QString &recordKind);
// One record per business item that lacks one, from the department's default templates.
SqlStatement defaultDocuments(const QString &zhuYuanNo, const QString &ruYuanCount, const QString &deptNo);
// Holds other seats off the same key (e.g. one admission's records) until the transaction ends; empty
// where the database lets one writer in at a time anyway.
SqlStatement writeLock(Dialect dialect, const QString &key);
SqlStatement patientByBarcode(const QString &barcode);
SqlStatement countItemDocuments(int itemId, const QString &zhuYuanNo, const QString &ruYuanCount, bool oneAdmission);
SqlStatement itemCategory(int itemId);
SqlStatement queryPatients(Dialect dialect, const TDataBase::PatientFilter &filter, bool byDoctor);

SqlStatement templateList(const ProgramProfile &profile, const TemplateUser &user, int level,
                          const QString &rootText, const QString &code);
SqlStatement itemTemplates(const ProgramProfile &profile, int itemId);
SqlStatement templateQuery(const ProgramProfile &profile, const TemplateUser &user, int level, const QString &code);

// With own categories (the nursing programs) only those enabled categories, in place of the department test.
SqlStatement categories(const QString &deptNo, bool restrict, const QStringList &ownCategories);
SqlStatement subItems(const QString &categoryCode, bool onlyEnabled, bool codes);
SqlStatement allSubItems(const QStringList &ownCategories);
SqlStatement headerFooterList(const QString &levelName, const QString &kindName);

} // namespace QueryBuilders

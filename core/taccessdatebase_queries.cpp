/*
 * Answers data requests by taking a statement from QueryBuilders and running it with ExecSql,
 * which leaves the result in the caller's TQuery. The methods that return a SqlStatement stop one
 * step earlier and leave the running to the caller. ProgramProfile::current() is asked again at
 * each call, so nothing of the profile is kept in the object. Document lists, numbered appends and
 * the temperature chart go to DialectOperations routines, which are handed this object.
 */
#include "taccessdatebase.h"

#include "dialectoperations.h"
#include "programprofile.h"
#include "querybuilders.h"
#include "tquery.h"

// The patient, document, catalogue, template, header-footer, numbering and chart operations of the
// local-file dialect (SQLite). Their statements are shared with the other dialect where both databases
// accept the same text; QueryBuilders takes the dialect where they differ.
namespace {
// The unnamed namespace keeps this constant private to the SQLite side; the PostgreSQL side has
// one of the same name with the other value.
constexpr EmrSchema::Dialect dialect = EmrSchema::Dialect::Sqlite;
}

void TAccessDateBase::GetPatientDocuments(TQuery &query, const QString &zhuYuanNo, const QString &ruYuanCount,
                                  int defaultDocuments, const QString &recordKind)
{
    DialectOperations::patientDocuments(*this, dialect, query, zhuYuanNo, ruYuanCount, defaultDocuments, recordKind);
}

void TAccessDateBase::GetPatientByBarcode(TQuery &query, const QString &barcode)
{
    ExecSql(query, QueryBuilders::patientByBarcode(barcode));
}

// The caller gives the admission number in every case; the profile's countsOneAdmission goes along
// with it as a separate switch to the builder.
void TAccessDateBase::CountItemDocuments(TQuery &query, int itemId, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    ExecSql(query, QueryBuilders::countItemDocuments(itemId, zhuYuanNo, ruYuanCount,
                                                     ProgramProfile::current().countsOneAdmission));
}

void TAccessDateBase::GetItemCategory(TQuery &query, int itemId)
{
    ExecSql(query, QueryBuilders::itemCategory(itemId));
}

void TAccessDateBase::QueryPatients(TQuery &query, const PatientFilter &filter)
{
    ExecSql(query, QueryBuilders::queryPatients(dialect, filter, ProgramProfile::current().patientListByDoctor));
}

// Just one of the two texts reaches the builder. With level 0, nodeText "A" and rootText "B" it
// gets "A"; with level 2 it gets "B" and nodeText goes unused.
SqlStatement TAccessDateBase::GetTemplateListSql(int level, const QString &nodeText, const QString &rootText,
                                         const QString &code)
{
    // At a root the node is its own root.
    return QueryBuilders::templateList(ProgramProfile::current(), DialectOperations::signedInUser(), level,
                                       level == 0 ? nodeText : rootText, code);
}

SqlStatement TAccessDateBase::GetItemTemplatesSql(int itemId)
{
    return QueryBuilders::itemTemplates(ProgramProfile::current(), itemId);
}

// The profile's own categories are passed only when ownCategoriesEverywhere is set; otherwise the
// builder gets an empty list. GetEnabledCategories passes them regardless of that switch.
void TAccessDateBase::GetCategories(TQuery &query, const QString &deptNo, bool restrict)
{
    const ProgramProfile &profile = ProgramProfile::current();
    ExecSql(query, QueryBuilders::categories(deptNo, restrict,
                                             profile.ownCategoriesEverywhere ? profile.ownCategories : QStringList()));
}

// Differs from GetSubItems in the last builder argument alone: true here, false there.
void TAccessDateBase::GetSubItemCodes(TQuery &query, const QString &categoryCode, bool onlyEnabled)
{
    ExecSql(query, QueryBuilders::subItems(categoryCode, onlyEnabled, true));
}

void TAccessDateBase::GetSubItems(TQuery &query, const QString &categoryCode, bool onlyEnabled)
{
    ExecSql(query, QueryBuilders::subItems(categoryCode, onlyEnabled, false));
}

void TAccessDateBase::GetEnabledCategories(TQuery &query, const QString &deptNo, bool restrict)
{
    ExecSql(query, QueryBuilders::categories(deptNo, restrict, ProgramProfile::current().ownCategories));
}

// Builds the same statement as GetSubItems. The caller's onlyEnabled is passed on as given, so the
// method's name does not force it to true.
void TAccessDateBase::GetEnabledSubItems(TQuery &query, const QString &categoryCode, bool onlyEnabled)
{
    ExecSql(query, QueryBuilders::subItems(categoryCode, onlyEnabled, false));
}

SqlStatement TAccessDateBase::GetTemplateQuerySql(int level, const QString &code)
{
    return QueryBuilders::templateQuery(ProgramProfile::current(), DialectOperations::signedInUser(), level, code);
}

void TAccessDateBase::GetHeaderFooterList(TQuery &query, const QString &levelName, const QString &kindName)
{
    ExecSql(query, QueryBuilders::headerFooterList(levelName, kindName));
}

// Passes the profile's own categories without asking ownCategoriesEverywhere, as
// GetEnabledCategories does.
void TAccessDateBase::GetAllSubItems(TQuery &query)
{
    ExecSql(query, QueryBuilders::allSubItems(ProgramProfile::current().ownCategories));
}

// The table name is all that sets this apart from AppendNewWard; the result of the shared routine
// is returned unchanged.
bool TAccessDateBase::AppendNewDept(TQuery &query)
{
    return DialectOperations::appendNumbered(*this, query, QStringLiteral("EMR_KB"));
}

bool TAccessDateBase::AppendNewWard(TQuery &query)
{
    return DialectOperations::appendNumbered(*this, query, QStringLiteral("EMR_BQ"));
}

void TAccessDateBase::BuildTemperatureChart(TQuery &query, const QString &zhuYuanNo)
{
    DialectOperations::buildTemperatureChart(*this, dialect, query, zhuYuanNo, 1);
}

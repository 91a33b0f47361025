/*
 * Serves the same requests as the SQLite class, with PostgreSQL as the dialect handed on. A call
 * goes one of three ways: a QueryBuilders statement is run into the caller's TQuery, a
 * SqlStatement is returned unrun, or a DialectOperations routine does the work through this
 * object. The dialect constant is passed only for patient documents, the patient search and the
 * temperature chart. The method bodies match those of the SQLite class, so a change in shared
 * behaviour belongs in both.
 */
#include "tsqldatebase.h"

#include "dialectoperations.h"
#include "programprofile.h"
#include "querybuilders.h"
#include "tquery.h"

// The patient, document, catalogue, template, header-footer, numbering and chart operations of the
// server dialect (PostgreSQL). Their statements are shared with the other dialect where both databases
// accept the same text; QueryBuilders takes the dialect where they differ.
namespace {
// Having the same name as the SQLite constant lets the method bodies read alike; the unnamed
// namespace keeps the two from clashing.
constexpr EmrSchema::Dialect dialect = EmrSchema::Dialect::PostgreSql;
}

void TSqlDateBase::GetPatientDocuments(TQuery &query, const QString &zhuYuanNo, const QString &ruYuanCount,
                                  int defaultDocuments, const QString &recordKind)
{
    DialectOperations::patientDocuments(*this, dialect, query, zhuYuanNo, ruYuanCount, defaultDocuments, recordKind);
}

void TSqlDateBase::GetPatientByBarcode(TQuery &query, const QString &barcode)
{
    ExecSql(query, QueryBuilders::patientByBarcode(barcode));
}

// Whether countsOneAdmission applies is read from the profile at the time of the call, so callers
// need not know the setting.
void TSqlDateBase::CountItemDocuments(TQuery &query, int itemId, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    ExecSql(query, QueryBuilders::countItemDocuments(itemId, zhuYuanNo, ruYuanCount,
                                                     ProgramProfile::current().countsOneAdmission));
}

void TSqlDateBase::GetItemCategory(TQuery &query, int itemId)
{
    ExecSql(query, QueryBuilders::itemCategory(itemId));
}

void TSqlDateBase::QueryPatients(TQuery &query, const PatientFilter &filter)
{
    ExecSql(query, QueryBuilders::queryPatients(dialect, filter, ProgramProfile::current().patientListByDoctor));
}

// The level picks the text for the builder: 0 sends nodeText and ignores rootText, while any other
// value sends rootText and ignores nodeText. The signed-in user is taken from DialectOperations,
// not from the caller.
SqlStatement TSqlDateBase::GetTemplateListSql(int level, const QString &nodeText, const QString &rootText,
                                         const QString &code)
{
    // At a root the node is its own root.
    return QueryBuilders::templateList(ProgramProfile::current(), DialectOperations::signedInUser(), level,
                                       level == 0 ? nodeText : rootText, code);
}

SqlStatement TSqlDateBase::GetItemTemplatesSql(int itemId)
{
    return QueryBuilders::itemTemplates(ProgramProfile::current(), itemId);
}

// An empty list stands in for the own categories unless the profile sets ownCategoriesEverywhere.
// That condition is the sole difference from GetEnabledCategories.
void TSqlDateBase::GetCategories(TQuery &query, const QString &deptNo, bool restrict)
{
    const ProgramProfile &profile = ProgramProfile::current();
    ExecSql(query, QueryBuilders::categories(deptNo, restrict,
                                             profile.ownCategoriesEverywhere ? profile.ownCategories : QStringList()));
}

// The closing true separates this from GetSubItems, which passes false with otherwise equal
// arguments.
void TSqlDateBase::GetSubItemCodes(TQuery &query, const QString &categoryCode, bool onlyEnabled)
{
    ExecSql(query, QueryBuilders::subItems(categoryCode, onlyEnabled, true));
}

void TSqlDateBase::GetSubItems(TQuery &query, const QString &categoryCode, bool onlyEnabled)
{
    ExecSql(query, QueryBuilders::subItems(categoryCode, onlyEnabled, false));
}

void TSqlDateBase::GetEnabledCategories(TQuery &query, const QString &deptNo, bool restrict)
{
    ExecSql(query, QueryBuilders::categories(deptNo, restrict, ProgramProfile::current().ownCategories));
}

// Gives the same statement as GetSubItems for equal arguments; a caller that wants only enabled
// rows must still pass onlyEnabled as true.
void TSqlDateBase::GetEnabledSubItems(TQuery &query, const QString &categoryCode, bool onlyEnabled)
{
    ExecSql(query, QueryBuilders::subItems(categoryCode, onlyEnabled, false));
}

// Unlike GetTemplateListSql this needs no node or root text: the profile, user, level and code are
// enough.
SqlStatement TSqlDateBase::GetTemplateQuerySql(int level, const QString &code)
{
    return QueryBuilders::templateQuery(ProgramProfile::current(), DialectOperations::signedInUser(), level, code);
}

void TSqlDateBase::GetHeaderFooterList(TQuery &query, const QString &levelName, const QString &kindName)
{
    ExecSql(query, QueryBuilders::headerFooterList(levelName, kindName));
}

void TSqlDateBase::GetAllSubItems(TQuery &query)
{
    ExecSql(query, QueryBuilders::allSubItems(ProgramProfile::current().ownCategories));
}

bool TSqlDateBase::AppendNewDept(TQuery &query)
{
    return DialectOperations::appendNumbered(*this, query, QStringLiteral("EMR_KB"));
}

bool TSqlDateBase::AppendNewWard(TQuery &query)
{
    return DialectOperations::appendNumbered(*this, query, QStringLiteral("EMR_BQ"));
}

// The closing argument is a fixed 1, the same as in the SQLite class.
void TSqlDateBase::BuildTemperatureChart(TQuery &query, const QString &zhuYuanNo)
{
    DialectOperations::buildTemperatureChart(*this, dialect, query, zhuYuanNo, 1);
}

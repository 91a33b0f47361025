/*
 * Carries out the program's database operations for the dialect given at construction. Typically a
 * method takes what it needs from the profile and the signed-in user, has QueryBuilders make the
 * statement and runs it with ExecSql() into the caller's query; methods ending in Sql return the
 * statement without running it. The profile is asked for on each call, so a change takes effect
 * with the next one. Checking a login, listing documents and adding a department or ward can also
 * write.
 */
#include "core/db/dialectoperations.h"

#include "core/db/querybuilders.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"
#include "core/profile/programprofile.h"

namespace {

// An empty statement leaves query closed and empty.
void open(TDataBase &db, TQuery &query, const SqlStatement &statement)
{
    if (statement.text.isEmpty()) {
        // The query may still hold rows of an earlier call, which would otherwise pass for the new
        // result.
        query.Close();
        return;
    }
    db.ExecSql(query, statement);
}

} // namespace

DialectOperations::DialectOperations(Dialect dialect, const ConnectionSettings &settings,
                                     const DatabaseContext &context)
    : TDataBase(settings, context), m_dialect(dialect)
{
}

bool DialectOperations::CheckLogin(const QString &card, const QString &password)
{
    TQuery query;
    // A failed statement gives 0 as well, so an unknown card and a database error both refuse the
    // login.
    if (ExecSql(query, QStringLiteral("select GZKH, Mm from EMR_YHB where GZKH = :gzkh") + loginColumnTest(true),
                {{QStringLiteral(":gzkh"), card}}) == 0)
        return false;
    const QString stored = query.AsString(QStringLiteral("Mm"));
    const PasswordMatch match = MatchWorkPassword(stored, password);
    // A plain value or a form of an earlier iteration count is stored anew once it verified.
    if (match == PasswordMatch::PlainMatch || (match == PasswordMatch::Match && StoredPasswordOutdated(stored)))
        ExecSql(query, QStringLiteral("update EMR_YHB set Mm = :mm where GZKH = :gzkh"),
                {{QStringLiteral(":mm"), MakeStoredPassword(password)}, {QStringLiteral(":gzkh"), card}}, false);
    // A renewal that failed does not refuse the login: the old stored value stays and can be
    // checked again next time.
    return match != PasswordMatch::NoMatch;
}

void DialectOperations::GetDeptName(TQuery &query, const QString &card)
{
    // Only a user whose 状态 is 启用 is found; for other cards the query has no rows.
    ExecSql(query, QStringLiteral("select 科室名称 from VIEW_EMR_YHB where 状态 = :zt and 工作卡号 = :gzkh"),
            {{QStringLiteral(":zt"), QStringLiteral("启用")}, {QStringLiteral(":gzkh"), card}});
}

void DialectOperations::GetUserName(TQuery &query, const QString &card)
{
    ExecSql(query, QStringLiteral("select 姓名 from VIEW_EMR_YHB where 状态 = :zt and 工作卡号 = :gzkh"),
            {{QStringLiteral(":zt"), QStringLiteral("启用")}, {QStringLiteral(":gzkh"), card}});
}

QDateTime DialectOperations::readTime(const QString &statement)
{
    TQuery query;
    // The statement has to name its result column dt. No row and a failed statement both give an
    // invalid time.
    if (ExecSql(query, statement) == 0)
        return QDateTime();
    return query.AsDateTime(QStringLiteral("dt"));
}

void DialectOperations::lock(const QString &key)
{
    const SqlStatement statement = QueryBuilders::writeLock(m_dialect, key);
    // An empty text means that this dialect has nothing to run for the lock.
    if (statement.text.isEmpty())
        return;
    TQuery query;
    ExecSql(query, statement);
}

void DialectOperations::GetPatientDocuments(TQuery &query, const QString &zhuYuanNo, const QString &ruYuanCount,
                                            int defaultDocuments, const QString &recordKind)
{
    // Listing can write first: with the AdmissionWithDefaults profile and defaultDocuments 0, the
    // default records are inserted before the list is read. Another value of defaultDocuments
    // skips that.
    const ProgramProfile &program = profile();
    // Default documents need a readable admission count: they are records of that one admission.
    if (program.documentList == ProgramProfile::DocumentList::AdmissionWithDefaults && defaultDocuments == 0
        && !QueryBuilders::integerKey(ruYuanCount).isNull()) {
        // The enclosing block ends the transaction, committed or not, before the list is read.
        Transaction transaction(*this);
        // The lock comes before the insertion and its key names one admission, so work on other
        // admissions has a different key. Trimming makes "2 " and "2" the same, and the line
        // breaks keep number 12 with count 3 apart from number 1 with count 23.
        lock(QStringLiteral("documents\n") + zhuYuanNo + QLatin1Char('\n') + ruYuanCount.trimmed());
        TQuery insert;
        ExecSql(insert, QueryBuilders::defaultDocuments(zhuYuanNo, ruYuanCount, signedInUser().deptNo), false);
        // A failed insertion is rolled back and reported by the runner; the list is shown all the same.
        if (!insert.Failed())
            transaction.Commit();
    }
    open(*this, query, QueryBuilders::patientDocuments(program, zhuYuanNo, ruYuanCount, recordKind));
}

void DialectOperations::GetPatientByBarcode(TQuery &query, const QString &barcode)
{
    ExecSql(query, QueryBuilders::patientByBarcode(barcode));
}

void DialectOperations::CountItemDocuments(TQuery &query, int itemId, const QString &zhuYuanNo,
                                           const QString &ruYuanCount)
{
    ExecSql(query, QueryBuilders::countItemDocuments(itemId, zhuYuanNo, ruYuanCount,
                                                     profile().countsOneAdmission));
}

void DialectOperations::GetItemCategory(TQuery &query, int itemId)
{
    ExecSql(query, QueryBuilders::itemCategory(itemId));
}

void DialectOperations::QueryPatients(TQuery &query, const PatientFilter &filter)
{
    ExecSql(query, QueryBuilders::queryPatients(m_dialect, filter, profile().patientListByDoctor));
}

// At level 0 rootText is ignored; for deeper levels the caller has to pass the root the node
// belongs to.
SqlStatement DialectOperations::GetTemplateListSql(int level, const QString &nodeText, const QString &rootText,
                                                   const QString &code)
{
    // At a root the node is its own root.
    return QueryBuilders::templateList(profile(), signedInUser(), level,
                                       level == 0 ? nodeText : rootText, code);
}

SqlStatement DialectOperations::GetItemTemplatesSql(int itemId)
{
    return QueryBuilders::itemTemplates(profile(), itemId);
}

void DialectOperations::GetCategories(TQuery &query, const QString &deptNo, bool restrict)
{
    const ProgramProfile &program = profile();
    // The profile's own categories count here only with ownCategoriesEverywhere set, while
    // GetEnabledCategories() passes them on regardless.
    ExecSql(query, QueryBuilders::categories(deptNo, restrict,
                                             program.ownCategoriesEverywhere ? program.ownCategories : QStringList()));
}

void DialectOperations::GetSubItemCodes(TQuery &query, const QString &categoryCode, bool onlyEnabled)
{
    // The last argument is the sole difference from GetSubItems().
    ExecSql(query, QueryBuilders::subItems(categoryCode, onlyEnabled, true));
}

void DialectOperations::GetSubItems(TQuery &query, const QString &categoryCode, bool onlyEnabled)
{
    ExecSql(query, QueryBuilders::subItems(categoryCode, onlyEnabled, false));
}

void DialectOperations::GetEnabledCategories(TQuery &query, const QString &deptNo, bool restrict)
{
    ExecSql(query, QueryBuilders::categories(deptNo, restrict, profile().ownCategories));
}

void DialectOperations::GetEnabledSubItems(TQuery &query, const QString &categoryCode, bool onlyEnabled)
{
    // Runs the same statement as GetSubItems().
    ExecSql(query, QueryBuilders::subItems(categoryCode, onlyEnabled, false));
}

SqlStatement DialectOperations::GetTemplateQuerySql(int level, const QString &code)
{
    return QueryBuilders::templateQuery(profile(), signedInUser(), level, code);
}

void DialectOperations::GetHeaderFooterList(TQuery &query, const QString &levelName, const QString &kindName)
{
    ExecSql(query, QueryBuilders::headerFooterList(levelName, kindName));
}

void DialectOperations::GetAllSubItems(TQuery &query)
{
    ExecSql(query, QueryBuilders::allSubItems(profile().ownCategories));
}

bool DialectOperations::AppendNewDept(TQuery &query)
{
    return appendNumbered(query, QStringLiteral("EMR_KB"));
}

bool DialectOperations::AppendNewWard(TQuery &query)
{
    return appendNumbered(query, QStringLiteral("EMR_BQ"));
}

// Adds a row that holds nothing but a new BH, then opens that row in query for the caller.
bool DialectOperations::appendNumbered(TQuery &query, const QString &table)
{
    NumberedInsert insert;
    // A placeholder can stand for a value but not for a table, so the name is joined into the
    // text; the callers above pass fixed names.
    insert.numberStatement = QStringLiteral("select BH from ") + table;
    insert.numberField = QStringLiteral("BH");
    insert.insertStatement = QStringLiteral("insert into ") + table + QStringLiteral(" (BH) values (:number)");
    // BH is written as text without leading zeros, 12 as "12". The select below has to use the
    // same form to find the row again.
    insert.format = [](int number) { return QVariant(QString::number(number)); };
    const int number = InsertWithNextNumber(query, insert);
    // 0 means that no row was added. Closing the query keeps the caller from taking older rows for
    // the new one.
    if (number == 0) {
        query.Close();
        return false;
    }
    ExecSql(query, QStringLiteral("select * from ") + table + QStringLiteral(" where BH = :bh"),
            {{QStringLiteral(":bh"), QString::number(number)}});
    // With two rows of the same BH it would be unclear which one is new, so exactly one is
    // required.
    return !query.Failed() && query.RecordCount() == 1;
}

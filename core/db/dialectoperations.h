#pragma once

#include "core/db/tdatabase.h"
#include "core/schema/emrschema.h"

// The dialect operations written once for both databases. Their statements come from QueryBuilders,
// which takes the dialect where the server and the file need different text; the dialect classes
// derive from here, supply their dialect and override the operations whose statements are their own.
class DialectOperations : public TDataBase {
public:
    using Dialect = EmrSchema::Dialect;

    DialectOperations(Dialect dialect, const ConnectionSettings &settings, const DatabaseContext &context);

    bool CheckLogin(const QString &card, const QString &password) override;
    void GetDeptName(TQuery &query, const QString &card) override;
    void GetUserName(TQuery &query, const QString &card) override;
    // Adds the default documents first when defaultDocuments is 0 (one transaction that keeps other
    // seats off the admission meanwhile), then opens the document list of the program's form.
    void GetPatientDocuments(TQuery &query, const QString &zhuYuanNo, const QString &ruYuanCount,
                             int defaultDocuments, const QString &recordKind) override;
    void GetPatientByBarcode(TQuery &query, const QString &barcode) override;
    void CountItemDocuments(TQuery &query, int itemId, const QString &zhuYuanNo, const QString &ruYuanCount) override;
    void GetItemCategory(TQuery &query, int itemId) override;
    void QueryPatients(TQuery &query, const PatientFilter &filter) override;
    SqlStatement GetTemplateListSql(int level, const QString &nodeText, const QString &rootText,
                                    const QString &code) override;
    SqlStatement GetItemTemplatesSql(int itemId) override;
    void GetCategories(TQuery &query, const QString &deptNo, bool restrict) override;
    void GetSubItemCodes(TQuery &query, const QString &categoryCode, bool onlyEnabled) override;
    void GetSubItems(TQuery &query, const QString &categoryCode, bool onlyEnabled) override;
    void GetEnabledCategories(TQuery &query, const QString &deptNo, bool restrict) override;
    void GetEnabledSubItems(TQuery &query, const QString &categoryCode, bool onlyEnabled) override;
    SqlStatement GetTemplateQuerySql(int level, const QString &code) override;
    void GetHeaderFooterList(TQuery &query, const QString &levelName, const QString &kindName) override;
    void GetAllSubItems(TQuery &query) override;
    // Inserts a row of EMR_KB or EMR_BQ under the next number (numeric order, unique key, one retry).
    bool AppendNewDept(TQuery &query) override;
    bool AppendNewWard(TQuery &query) override;
    // Replaces the day rows of the admission in Emr_TWDMAIN in one transaction; other admissions' rows
    // stay.
    void BuildTemperatureChart(TQuery &query, const QString &zhuYuanNo) override;

protected:
    // The column dt of the one row of statement; an invalid value when the statement failed.
    QDateTime readTime(const QString &statement);

private:
    // Holds other seats off the same key (e.g. one admission's records) until the transaction ends.
    void lock(const QString &key);
    bool appendNumbered(TQuery &query, const QString &table);

    Dialect m_dialect;
};

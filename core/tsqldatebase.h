#pragma once

#include "tdatabase.h"

// The server dialect: statements in PostgreSQL SQL. The operations are implemented by subject in
// tsqldatebase.cpp (users, server clock) and tsqldatebase_*.cpp.
class TSqlDateBase : public TDataBase {
public:
    using TDataBase::TDataBase;

    bool CheckLogin(const QString &card, const QString &password) override;
    void GetUserCards(TQuery &query) override;
    void GetDeptName(TQuery &query, const QString &card) override;
    void GetUserName(TQuery &query, const QString &card) override;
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
    bool AppendNewDept(TQuery &query) override;
    bool AppendNewWard(TQuery &query) override;
    void BuildTemperatureChart(TQuery &query, const QString &zhuYuanNo) override;
    QDateTime GetServerTime() override;
};

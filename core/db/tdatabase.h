#pragma once

#include "core/db/connectionsettings.h"
#include "core/db/databasecontext.h"
#include "core/db/sqlsession.h"
#include "core/db/sqlstatement.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class TQuery;

// The one database object of a program: the main connection to the shared database, a second
// connection for a side database (the migration file of the schema upgrade), the statement
// runners, table and field tests, numeric keys, the symbol set, and the dialect operations whose
// statements differ between the server (TSqlDateBase, PostgreSQL) and the local file
// (TAccessDateBase, SQLite "emr.mdb"). The runner, transactions and savepoints are those of every
// connection (SqlSession); execution errors are reported per program profile.
class TDataBase : public SqlSession {
public:
    // The twelve filter texts of QueryPatients, in the order of the patient export form.
    struct PatientFilter {
        QString BingAnHao;          // case number
        QString ZhuYuanNo;          // inpatient number
        QString PeopleName;         // name
        QString RuYuanDateFrom;     // admission from, "yyyy-MM-dd"
        QString ChuangHao;          // bed
        QString RuYuanDateTo;       // admission to (the whole day counts)
        QString State;              // "全部" or a state text
        QString BingAnHao2;         // second case number
        QString Department;         // TagReciveUnitID
        QString ChuYuanDateFrom;    // discharge from
        QString ChuYuanDateTo;      // discharge to (the whole day counts)
        QString ZhuZhiYiSheng;      // attending doctor
    };

    explicit TDataBase(const ConnectionSettings &settings, const DatabaseContext &context = {});
    virtual ~TDataBase();
    TDataBase(const TDataBase &) = delete;
    TDataBase &operator=(const TDataBase &) = delete;

    // The dialect object for a connection kind: 2 gives TAccessDateBase, every other kind
    // TSqlDateBase. Not connected yet.
    static std::unique_ptr<TDataBase> Create(int kind, const ConnectionSettings &settings,
                                             const DatabaseContext &context = {});

    // Connects the main connection: 1 the server (PostgreSQL), 2 the file "emr.mdb" of the program
    // folder (SQLite; never created here), 0 the local instance (profiles that know it). Failures
    // show their message and give false; any other kind gives false without a message.
    bool Connect(int kind);
    void Close();
    int kind() const;              // the kind of the last successful Connect; -1 before
    bool isConnected() const;
    const ConnectionSettings &settings() const;
    const DatabaseContext &context() const { return m_context; }
    const ProgramProfile &profile() const { return *m_context.profile; }

    // The handles, for callers that work on the connection itself (backup, schema upgrade).
    QSqlDatabase connection() const override;
    // The second connection: a SQLite connection that its user points at an existing file.
    QSqlDatabase secondConnection() const;
    // Opens the second connection on an existing SQLite file (never creates it); false when missing,
    // unreadable or no SQLite database, without a message.
    bool OpenSecond(const QString &file);
    void CloseSecond();

    // ExecSql runs on the main connection. Execution errors are reported per program profile
    // ("数据库错误", silent, or every execution in a transaction rolled back silently); preparing and
    // opening errors show "提示".
    // As ExecSql on the second connection; an execution runs inside a transaction of that
    // connection and an error rolls back silently.
    int ExecSqlTrans(TQuery &query, const QString &statement, const SqlParams &params = {}, bool open = true);

    // Names matched without regard to case; views count as tables. FieldExists on a missing table
    // gives false without a message.
    bool TableExists(const QString &table);
    bool FieldExists(const QString &table, const QString &field);

    // Largest number in field over the rows of statement plus one, compared as numbers (values that
    // are not whole numbers are skipped); 1 when there is none.
    int NextNumber(TQuery &query, const QString &statement, const QString &field, const SqlParams &params = {});

    // An insert that takes the next number, for keys with a unique constraint: when another seat took
    // the number meanwhile the insert fails on the constraint and is tried again with a fresh number,
    // NumberAttempts times in all; then it fails with NumberTakenText, never with a duplicate.
    struct NumberedInsert {
        QString numberStatement;      // select of the existing numbers
        QString numberField;          // their column
        SqlParams numberParams;       // parameters of numberStatement
        QString insertStatement;      // the insert; the new number is the parameter numberParam
        SqlParams params;             // the insert's other parameters
        QString numberParam = QStringLiteral(":number");
        std::function<QVariant(int)> format; // how the number is bound; the integer itself when empty
    };
    // The number used, 0 when the insert failed (reported as ExecSql reports).
    int InsertWithNextNumber(TQuery &query, const NumberedInsert &insert);
    // Writes that take the next number try this often before they give up.
    static constexpr int NumberAttempts = 8;
    // "编号已被其他工作站同时取用，试了 N 次仍未保存，请重新保存" (N = NumberAttempts).
    static QString NumberTakenText();
    // The pause before attempt `attempt` (2 and on) of a write whose number another seat took: a few
    // milliseconds, growing and drawn at random, so that two seats do not meet again at once.
    static void PauseAfterNumberClash(int attempt);
    // The numbers this connection's inserts had to take again because another seat took them first.
    int NumberRetries() const { return m_numberRetries; }

    // The symbol set in EMR_SYMBOL (first row). Errors give false silently.
    bool LoadSymbols(QIODevice &stream);
    bool SaveSymbols(QIODevice &stream);

    // Binding forms of dates and times: a timestamp value for PostgreSQL, the text
    // "yyyy-MM-dd HH:mm:ss" ("yyyy-MM-dd" for a date) for SQLite.
    QVariant DateTimeValue(const QDateTime &value) const;
    QVariant DateValue(const QDate &value) const;
    static QVariant DateTimeValue(const QSqlDatabase &db, const QDateTime &value);
    static QVariant DateValue(const QSqlDatabase &db, const QDate &value);

    // The dialect operations. The base versions do nothing and give false, nothing or empty.
    // A TQuery argument is owned by the caller and left open on the operation's result.
    virtual bool CheckLogin(const QString &card, const QString &password);
    virtual void GetUserCards(TQuery &query);
    virtual void GetDeptName(TQuery &query, const QString &card);
    virtual void GetUserName(TQuery &query, const QString &card);
    // doctordesk passes the admission count and the default-documents flag; recorddesk and warddesk
    // the record kind ("住院病历" or "护理记录"); admindesk and nursedesk only the inpatient number.
    virtual void GetPatientDocuments(TQuery &query, const QString &zhuYuanNo, const QString &ruYuanCount,
                                     int defaultDocuments, const QString &recordKind);
    virtual void GetPatientByBarcode(TQuery &query, const QString &barcode);
    // ruYuanCount restricts the count to one admission in warddesk only.
    virtual void CountItemDocuments(TQuery &query, int itemId, const QString &zhuYuanNo, const QString &ruYuanCount);
    virtual void GetItemCategory(TQuery &query, int itemId);
    virtual void QueryPatients(TQuery &query, const PatientFilter &filter);
    virtual SqlStatement GetTemplateListSql(int level, const QString &nodeText, const QString &rootText,
                                            const QString &code);
    virtual SqlStatement GetItemTemplatesSql(int itemId);
    virtual void GetCategories(TQuery &query, const QString &deptNo, bool restrict);
    virtual void GetSubItemCodes(TQuery &query, const QString &categoryCode, bool onlyEnabled);
    virtual void GetSubItems(TQuery &query, const QString &categoryCode, bool onlyEnabled);
    virtual void GetEnabledCategories(TQuery &query, const QString &deptNo, bool restrict);
    virtual void GetEnabledSubItems(TQuery &query, const QString &categoryCode, bool onlyEnabled);
    virtual SqlStatement GetTemplateQuerySql(int level, const QString &code);
    virtual void GetHeaderFooterList(TQuery &query, const QString &levelName, const QString &kindName);
    virtual void GetAllSubItems(TQuery &query);
    // Insert a row with the next number (unique key, retried as InsertWithNextNumber) and leave
    // query open on that row; false when the insert failed.
    virtual bool AppendNewDept(TQuery &query);
    virtual bool AppendNewWard(TQuery &query);
    // The day table of the temperature chart for the inpatient number (admission count 1).
    virtual void BuildTemperatureChart(TQuery &query, const QString &zhuYuanNo);
    // The database server's clock; an invalid value when the statement failed.
    virtual QDateTime GetServerTime();

protected:
    // The error text shown or kept, with the connection password removed.
    QString cleanError(const QString &text) const override;
    int runStatement(TQuery &query, const QString &statement, const SqlParams &params, bool open,
                     Messages messages) override;
    // " and coalesce(<login column>, 0) <> 0" for the program's login column; "" when the program has
    // none, or (inCheckLogin) when its login check does not test it.
    QString loginColumnTest(bool inCheckLogin) const;
    // The signed-in user of the context; empty texts without one.
    TemplateUser signedInUser() const;

private:
    QSqlDatabase freshMain(const QString &driver);
    bool connectServer(int kind);
    bool connectFile();
    bool connectLocalInstance();
    // Runs one statement, inside a transaction of its own when asked: committed when it succeeded,
    // rolled back when it or the commit failed.
    void showPlain(const QString &text) const;
    static int runOwnTransaction(QSqlDatabase &db, TQuery &query, const QString &statement, const SqlParams &params,
                                 bool open, bool ownTransaction);

    ConnectionSettings m_settings;
    DatabaseContext m_context;
    QString m_mainName;
    QString m_secondName;
    int m_kind = -1;
    int m_numberRetries = 0;
};

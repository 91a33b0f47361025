#pragma once

#include "core/db/sqlstatement.h"
#include "core/upgrade/schemaupgrade.h"

#include <QString>
#include <functional>

class TDataBase;

// The fixed steps of the schema upgrade: tables, columns and views that older databases lack, and
// their seeded rows (doctordesk runs them on the local file only, nursedesk a shorter list on both). Tables are made in the layout of the schema definition, so a
// file that has them already (every file made by the schema tool) is left as it is; each step tests
// its table or column first and does its work in one transaction, so a run after a failure repeats
// only what is still missing. A few steps depend on the database version alone.
class BuiltinSteps {
public:
    enum class Scope {
        Full,           // doctordesk on the local file
        ThroughUseCount // nursedesk on either back end: up to Emr_BlGSNew.usecount, without ver's later
                        // columns and UpdateSql
    };

    BuiltinSteps(TDataBase &db, SchemaUpgrade::Progress &progress, const QString &databaseVersion,
                 Scope scope = Scope::Full);

    SchemaUpgrade::Outcome Run();
    QString AbortText() const { return m_abortText; }

    // The default super password of a new Emr_SuperPassWord table: four digits kept protected in
    // "ConfigEMR.ini" (section Upgrade, key SuperPassword); "" when the installation has none.
    static QString DefaultSuperPassword();

private:
    using Work = std::function<bool()>;

    // Creates the table from the schema definition when it is missing, then runs fill in the same
    // transaction. True when the table was made.
    bool createTable(const QString &table, const QString &status, bool advance, const Work &fill = {});
    // Adds the column to an existing table that lacks it, then runs fill in the same transaction.
    bool addColumn(const QString &table, const QString &column, const QString &definition, const QString &status,
                   bool advance, const Work &fill = {});
    void recreateView(const QString &view, const QString &status);
    // The stored definition of the view contains text (compared without regard to case).
    bool viewDefinitionHas(const QString &view, const QString &text);
    bool versionBelow(const char *threshold) const;
    // Runs work in one transaction; a failure rolls it back and marks the run as failed.
    bool inTransaction(const Work &work);
    bool exec(const QString &statement, const SqlParams &params = {});
    bool copyFromFile(const QString &table);
    void done(const QString &status, bool advance);

    void seedSuperPassword();

    TDataBase &m_db;
    SchemaUpgrade::Progress &m_progress;
    QString m_databaseVersion;
    const Scope m_scope;
    bool m_failed = false;
    bool m_aborted = false;
    QString m_abortText;
};

#pragma once

#include "core/upgrade/schemaupgrade.h"

#include <QString>

class TDataBase;
class TQuery;

// Applies the migration steps of table UpdateTable in the migration file (the database object's
// second connection) that the shared database has not seen yet, and records each applied step in
// the database's table UpdateSql. Each step runs in one transaction of the main connection together
// with its log row, so a step that fails leaves nothing behind and is not logged: it runs again at
// the next upgrade.
class MigrationRunner {
public:
    enum class Form {
        Current, // doctordesk's runner: SQL建表 on the server, a guard per step, kind 3 copies
        Older    // the runner of admindesk, recorddesk and warddesk on the local file
    };

    MigrationRunner(TDataBase &db, SchemaUpgrade::Progress &progress, Form form = Form::Current);

    // databaseVersion: the version text the upgrade was given. Databases of version 4.6.2 and older
    // take the steps that their version selects and then count every step of the file as applied;
    // newer and new databases take every step not applied yet, one by one.
    SchemaUpgrade::Outcome Run(const QString &databaseVersion);

    // UpdateSql holds a row with this step id.
    bool IsUpdateApplied(const QString &id);

    // Appends every row of the migration file's table source to the database's table target, column
    // by column of the same name; skipFirst leaves out the source's first column (an automatic number
    // the target assigns itself). False with *error set when a name is unusable, a table or column is
    // missing or an insert failed (*reported then tells that the statement runner has shown it).
    static bool CopyRows(TDataBase &db, SchemaUpgrade::Progress &progress, const QString &source,
                         const QString &target, bool skipFirst, QString *error, bool *reported = nullptr);

    QString AbortText() const { return m_abortText; }

private:
    struct Step;

    SchemaUpgrade::Outcome runFirstForm(const QString &databaseVersion);
    SchemaUpgrade::Outcome runSecondForm(const QString &databaseVersion);
    // One step of the second form in its own transaction; false when it failed.
    bool applyStep(const Step &step, const QString &databaseVersion);
    // One step of the older form; false when it failed, *aborted when the upgrade cannot go on.
    bool applyOlderStep(const Step &step, bool *aborted);
    bool runStatement(const QString &statement);
    bool logStep(const Step &step);
    void removeFirstFileTemplate();

    TDataBase &m_db;
    SchemaUpgrade::Progress &m_progress;
    const Form m_form;
    QString m_abortText;
};

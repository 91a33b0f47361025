#pragma once

#include <QString>

class TDataBase;

// The versioned schema upgrade of the shared database: the built-in steps on the local file, the
// migration steps of "update.mdb", then the program's row of table ver. Versions compare as plain
// text, so every release keeps one digit per dotted part.
class SchemaUpgrade {
public:
    // Where the steps report: the upgrade window's status line and progress bar.
    class Progress {
    public:
        virtual ~Progress() = default;
        virtual void Status(const QString &text) = 0;
        virtual void Advance() = 0;
        // Lets pending window messages be handled so the window repaints while the steps work.
        virtual void Pump() = 0;
    };

    // How a list of steps ended.
    enum class Outcome {
        Done,       // every step that had work did it
        SomeFailed, // a step failed and left nothing behind; it runs again at the next upgrade
        Aborted     // an error the steps cannot go on after (the failure guard ends the program)
    };

    enum class Result {
        NothingToDo,          // the program's version does not sort after the database's
        Upgraded,             // every step done and the version row written
        StepsFailed,          // some step failed; the version row is left so the next start retries
        MigrationFileMissing, // "update.mdb" could not be opened; nothing changed
        Aborted               // see Outcome::Aborted
    };

    SchemaUpgrade(TDataBase &db, Progress &progress, const QString &databaseVersion);

    // True when a sorts before b: character code by character code, a text that begins a longer one
    // first, so "" < "4.4.10" < "4.4.6" and "4.6.1" < "4.6.1.0".
    static bool VersionBefore(const QString &a, const QString &b);

    // The database version as a login window reads it for a product: "" without table ver; with the
    // column product the ver of that product's first row ("" when there is none); without it the
    // ver of the first row; "" on any error.
    static QString DatabaseVersion(TDataBase &db, int product);

    // "update.mdb" in the program folder.
    static QString MigrationFile();

    // The whole upgrade in the form of the program of the database object's profile: doctordesk's on both
    // back ends; admindesk's, recorddesk's and warddesk's (migration steps only, measured against
    // doctordesk's version); nursedesk's (its shorter built-in list, then every row of ver).
    Result Run();
    // Writes the program's row of ver: its version, the database version found, the local time.
    // False when the write failed (the runner has reported it).
    bool SaveVersion();

    // The text of the error that aborted the run.
    QString AbortText() const { return m_abortText; }

private:
    Result runFullForm();
    Result runMigrationOnlyForm();
    Result runNurseStationForm();
    bool ensureUpdateLog();
    bool createExpressionIndexes();
    bool createIndexes(); // the later plain indexes, then the unique ones
    bool createUniqueIndexes();
    bool runAll(const QStringList &statements);

    TDataBase &m_db;
    Progress &m_progress;
    QString m_databaseVersion;
    QString m_abortText;
};

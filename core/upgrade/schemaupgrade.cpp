/*
 * Decides whether a database is behind the running program and, if so, takes it through the
 * upgrade form its program's profile names. Run opens the migration file as second connection
 * first, because MigrationRunner reads its steps there. Each form then works in the same order:
 * built-in or migration steps, indexes, and the version row at the very end. That row is what the
 * next comparison reads, so writing it early would hide unfinished work. StepsFailed leaves the
 * version as it was, while Aborted also fills m_abortText.
 */
#include "core/upgrade/schemaupgrade.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/loginprofile.h"
#include "core/profile/programprofile.h"
#include "core/schema/emrschema.h"
#include "core/upgrade/builtinsteps.h"
#include "core/upgrade/migrationrunner.h"
#include "platform/messageservice.h"
#include "platform/programfolder.h"

#include <QDateTime>

SchemaUpgrade::SchemaUpgrade(TDataBase &db, Progress &progress, const QString &databaseVersion)
    : m_db(db), m_progress(progress), m_databaseVersion(databaseVersion)
{
}

// Compares as text, character by character: "4.6.1" is before "4.6.2", equal texts are not before
// each other, and an empty version is before any other.
bool SchemaUpgrade::VersionBefore(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// Returns the row with the lowest id, the same one SaveVersion updates. Older tables have no
// product column, so their first row serves whatever product is asked for. An empty result means
// no version could be read.
QString SchemaUpgrade::DatabaseVersion(TDataBase &db, int product)
{
    if (!db.TableExists(QStringLiteral("ver")))
        return QString();
    TQuery query;
    if (db.FieldExists(QStringLiteral("ver"), QStringLiteral("product")))
        db.ExecSql(query, QStringLiteral("select ver from ver where product = :product order by id"),
                   {{QStringLiteral(":product"), product}});
    else
        db.ExecSql(query, QStringLiteral("select ver from ver order by id"));
    if (db.LastFailed() || query.IsEmpty())
        return QString();
    return query.AsString(QStringLiteral("ver"));
}

QString SchemaUpgrade::MigrationFile()
{
    return ProgramFolder::file(QStringLiteral("update.mdb"));
}

SchemaUpgrade::Result SchemaUpgrade::Run()
{
    // Closed first so that a file left open by an earlier run does not stay attached.
    m_db.CloseSecond();
    // Comes before the version test, so a missing file is reported even when the database is up to
    // date.
    if (!m_db.OpenSecond(MigrationFile())) {
        MessageService::warn(QStringLiteral("提示"), QStringLiteral("无法打开升级文件 %1").arg(MigrationFile()));
        return Result::MigrationFileMissing;
    }
    // An equal or newer database needs nothing. An empty version sorts before the program's, so
    // such a database is upgraded.
    if (!VersionBefore(m_databaseVersion, m_db.profile().version))
        return Result::NothingToDo;
    switch (LoginProfile::forProgram(m_db.profile().program).upgrade) {
    case LoginProfile::Upgrade::BothBackEnds:
        return runFullForm();
    case LoginProfile::Upgrade::FileOnly:
        return runMigrationOnlyForm();
    case LoginProfile::Upgrade::FirstRow:
        return runNurseStationForm();
    }
    return Result::NothingToDo;
}

// The version row goes last and only after every step, so a failed step is retried at the next
// start instead of waiting for a newer program.
SchemaUpgrade::Result SchemaUpgrade::runFullForm()
{
    const int kind = m_db.kind();
    if (kind != 1 && kind != 2)
        return Result::NothingToDo;
    bool allDone = true;
    // On kind 1 the built-in steps are left out and the run starts with the indexes. SomeFailed
    // does not stop the run here; it only keeps the version from being saved.
    if (kind == 2) {
        BuiltinSteps steps(m_db, m_progress, m_databaseVersion);
        const Outcome outcome = steps.Run();
        if (outcome == Outcome::Aborted) {
            m_abortText = steps.AbortText();
            return Result::Aborted;
        }
        allDone = outcome == Outcome::Done;
    }
    // The call stands left of && so that the indexes are tried even when a built-in step has
    // failed.
    allDone = createExpressionIndexes() && allDone;
    MigrationRunner runner(m_db, m_progress);
    const Outcome outcome = runner.Run(m_databaseVersion);
    if (outcome == Outcome::Aborted) {
        m_abortText = runner.AbortText();
        return Result::Aborted;
    }
    if (!allDone || outcome != Outcome::Done)
        return Result::StepsFailed;
    return SaveVersion() ? Result::Upgraded : Result::StepsFailed;
}

// Databases made before an expression index of their dialect, a later plain index or a unique index
// get it; a failure is reported by the runner and retried at the next start.
bool SchemaUpgrade::createExpressionIndexes()
{
    // First link of a chain: expression indexes, then createIndexes, then createUniqueIndexes. A
    // failure in one link skips those after it. The other forms enter at createIndexes.
    const EmrSchema::Dialect dialect = m_db.dialect();
    return runAll(EmrSchema::expressionIndexStatements(dialect, [this](const QString &table) {
               return m_db.TableExists(table);
           }))
        && createIndexes();
}

bool SchemaUpgrade::createIndexes()
{
    return runAll(EmrSchema::laterIndexStatements([this](const QString &table) { return m_db.TableExists(table); }))
        && createUniqueIndexes();
}

// Stops at the first failed statement; those before it are not undone here, and an empty list
// counts as success.
bool SchemaUpgrade::runAll(const QStringList &statements)
{
    for (const QString &statement : statements) {
        TQuery query;
        m_db.ExecSql(query, statement, {}, false);
        if (query.Failed())
            return false;
    }
    return true;
}

// A unique index is made only where the stored rows already keep it; where they do not, the index
// is left out (and said so in the status), and the checks of the writers stay the only guard.
bool SchemaUpgrade::createUniqueIndexes()
{
    for (const EmrSchema::UniqueIndexStep &step : EmrSchema::uniqueIndexSteps()) {
        if (!m_db.TableExists(step.table))
            continue;
        TQuery duplicates;
        // The query lists stored rows that would break the index, so a result above 0 means the
        // create statement would fail.
        const int found = m_db.ExecSql(duplicates, step.duplicates);
        if (duplicates.Failed())
            return false;
        // Leaving an index out is not a failure: the function can still return true, and duplicate
        // data does not hold back the version row.
        if (found > 0) {
            const QString text = QStringLiteral("表 %1 中已有重复的行，未建立唯一索引 %2").arg(step.table, step.name);
            qWarning("%s", qUtf8Printable(text));
            m_progress.Status(text);
            continue;
        }
        TQuery query;
        m_db.ExecSql(query, step.create, {}, false);
        if (query.Failed())
            return false;
    }
    return true;
}

// The other programs of the local file apply the migration steps from doctordesk's version, and
// make the plain and unique indexes a database made before them lacks.
SchemaUpgrade::Result SchemaUpgrade::runMigrationOnlyForm()
{
    // Must come before the runner, which looks up each step in UpdateSql.
    if (!ensureUpdateLog())
        return Result::StepsFailed;
    // Both the version lookup for product 0 and SaveVersion depend on this column, so the run ends
    // before any step is applied.
    if (!m_db.FieldExists(QStringLiteral("ver"), QStringLiteral("product"))) {
        m_abortText = QStringLiteral("表 ver 没有列 product");
        return Result::Aborted;
    }
    MigrationRunner runner(m_db, m_progress, MigrationRunner::Form::Older);
    // The steps follow the version stored for product 0, not m_databaseVersion, which decided in
    // Run whether to upgrade at all.
    const Outcome outcome = runner.Run(DatabaseVersion(m_db, 0));
    if (outcome == Outcome::Aborted) {
        m_abortText = runner.AbortText();
        return Result::Aborted;
    }
    if (outcome != Outcome::Done || !createIndexes())
        return Result::StepsFailed;
    return SaveVersion() ? Result::Upgraded : Result::StepsFailed;
}

// Uses no migration steps, only the shorter built-in list. Since that scope leaves out the later
// columns of ver, the update below names ver alone and SaveVersion is not used.
SchemaUpgrade::Result SchemaUpgrade::runNurseStationForm()
{
    BuiltinSteps steps(m_db, m_progress, m_databaseVersion, BuiltinSteps::Scope::ThroughUseCount);
    const Outcome outcome = steps.Run();
    if (outcome == Outcome::Aborted) {
        m_abortText = steps.AbortText();
        return Result::Aborted;
    }
    if (outcome != Outcome::Done || !createIndexes())
        return Result::StepsFailed;
    m_progress.Status(QStringLiteral("正在升级版本号..."));
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update ver set ver = :ver"),
                 {{QStringLiteral(":ver"), m_db.profile().version}}, false);
    return m_db.LastFailed() ? Result::StepsFailed : Result::Upgraded;
}

bool SchemaUpgrade::ensureUpdateLog()
{
    if (m_db.TableExists(QStringLiteral("UpdateSql")))
        return true;
    const auto dialect = m_db.dialect();
    TQuery query;
    m_db.ExecSql(query, EmrSchema::createTableStatement(QStringLiteral("UpdateSql"), dialect), {}, false);
    return !m_db.LastFailed();
}

// The program file is not stored in the row: nothing reads it back, and a database is no place to
// distribute executables from.
bool SchemaUpgrade::SaveVersion()
{
    const ProgramProfile &program = m_db.profile();
    TQuery rows;
    // Finds this product's own row, so the versions of other products in the table stay untouched.
    m_db.ExecSql(rows, QStringLiteral("select id from ver where product = :product order by id"),
                 {{QStringLiteral(":product"), program.product}});
    if (m_db.LastFailed())
        return false;
    // oldver receives the version the upgrade started from, as given to the constructor.
    SqlParams params{{QStringLiteral(":ver"), program.version},
                     {QStringLiteral(":oldver"), m_databaseVersion},
                     {QStringLiteral(":updateDate"), m_db.DateTimeValue(QDateTime::currentDateTime())},
                     {QStringLiteral(":product"), program.product}};
    TQuery write;
    if (rows.IsEmpty()) {
        m_db.ExecSql(write,
                     QStringLiteral("insert into ver (ver, oldver, UpdateDAte, Product) "
                                    "values (:ver, :oldver, :updateDate, :product)"),
                     params, false);
    } else {
        // Added only here because the insert statement has no :id placeholder.
        params.append({QStringLiteral(":id"), rows.Value(QStringLiteral("id"))});
        m_db.ExecSql(write,
                     QStringLiteral("update ver set ver = :ver, oldver = :oldver, UpdateDAte = :updateDate, "
                                    "Product = :product where id = :id"),
                     params, false);
    }
    return !m_db.LastFailed();
}

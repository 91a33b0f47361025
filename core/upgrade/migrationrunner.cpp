/*
 * Brings a database up to date by reading steps from UpdateTable on the second connection and
 * running them on the main one, with UpdateSql as the memory of what was done. Run picks one of
 * two paths by the version text: the first form runs selected steps and then rewrites the log as a
 * whole, the second logs step by step through applyStep or applyOlderStep. Both paths use
 * runStatement for SQL text and CopyRows for rows carried over from the file. UpdateSql is
 * expected to exist before Run, since both paths ask IsUpdateApplied before a step. When the
 * outcome is Aborted, m_abortText holds the reason.
 */
#include "core/upgrade/migrationrunner.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/emrschema.h"
#include "core/schema/schema_definition.h"
#include "platform/messageservice.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace {

const QString kPrompt = QStringLiteral("提示");
// Callers append their own where and order by, so the text ends without either. The results are
// read back by these column names, which must match the migration file letter for letter.
const QString kStepSelect = QStringLiteral(
    "select id, 表名, 建表, SQL建表, 类型, 存在自增, sroucetable from UpdateTable");

// Table and column names from the migration file become identifiers of statements, so only plain
// names (letters of any script, digits, "_") are accepted.
bool plainName(const QString &name)
{
    // The loop below accepts an empty name, which would leave "select * from " without a table, so
    // it is refused here.
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

// Looks the table up in the driver's list, so a missing table gives a plain false and not a failed
// statement.
bool fileHasTable(const QSqlDatabase &file, const QString &table)
{
    for (const QString &name : file.tables()) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The list is static because the returned pointer points into it and is used after the call. A
// table outside the shared definition gives nullptr, which callers must check.
const EmrSchema::Definition::Table *sharedTable(const QString &name)
{
    static const QList<EmrSchema::Definition::Table> tables = EmrSchema::Definition::sharedTables();
    for (const auto &table : tables) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

// Always returns false, so a check can store its message and leave in one return statement. A null
// error drops the text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

}

// One row of UpdateTable. Both forms share the meaning of kinds 0 to 2 but differ in their guards,
// so a change to a kind has to be checked in runFirstForm, applyStep and applyOlderStep.
struct MigrationRunner::Step {
    QString id;
    QString table;
    // Taken from 建表 or SQL建表, depending on the form and back end; empty means there is no SQL to
    // run.
    QString statement;
    // 0 runs the statement when the table is missing, 1 runs it regardless of the table, 2 runs it
    // and then copies the table's rows from the file, 3 copies from sourceTable in applyStep.
    int kind = 0;
    // Passed to CopyRows as skipFirst, so the first column of the file's table is not copied.
    bool autoIncrement = false;
    // Read by kind 3 alone; runFirstForm leaves it empty because it has no case for that kind.
    QString sourceTable;
};

MigrationRunner::MigrationRunner(TDataBase &db, SchemaUpgrade::Progress &progress, Form form)
    : m_db(db), m_progress(progress), m_form(form)
{
}

// An empty version takes the second form. "4.6.2" is not after itself and takes the first form,
// while "4.6.3" takes the second.
SchemaUpgrade::Outcome MigrationRunner::Run(const QString &databaseVersion)
{
    if (!databaseVersion.isEmpty() && !SchemaUpgrade::VersionBefore(QStringLiteral("4.6.2"), databaseVersion))
        return runFirstForm(databaseVersion);
    return runSecondForm(databaseVersion);
}

bool MigrationRunner::IsUpdateApplied(const QString &id)
{
    TQuery query;
    return m_db.ExecSql(query, QStringLiteral("select id from UpdateSql where id = :id"), {{QStringLiteral(":id"), id}})
        > 0;
}

// Runs on the main connection and opens no transaction, so the caller's transaction decides
// whether the effect stays.
bool MigrationRunner::runStatement(const QString &statement)
{
    TQuery query;
    m_db.ExecSql(query, statement, {}, false);
    return !m_db.LastFailed();
}

// The row must be written inside the step's own transaction: a log row without its step would make
// IsUpdateApplied skip that step from then on.
bool MigrationRunner::logStep(const Step &step)
{
    TQuery query;
    m_db.ExecSql(query,
                 QStringLiteral("insert into UpdateSql (id, 表名, 建表, 类型, 存在自增) "
                                "values (:id, :tableName, :statement, :kind, :autoIncrement)"),
                 {{QStringLiteral(":id"), step.id},
                  {QStringLiteral(":tableName"), step.table},
                  {QStringLiteral(":statement"), step.statement},
                  {QStringLiteral(":kind"), step.kind},
                  {QStringLiteral(":autoIncrement"), step.autoIncrement ? 1 : 0}},
                 false);
    return !m_db.LastFailed();
}

// Databases of version 4.6.2 and older: the steps their version selects, then the log is replaced
// by the file's whole list, so the steps left out count as applied. A step that failed stays out of
// the log.
SchemaUpgrade::Outcome MigrationRunner::runFirstForm(const QString &databaseVersion)
{
    const QString v461 = QStringLiteral("4.6.1");
    QString statement = kStepSelect;
    SqlParams params;
    // "4.6.1" takes steps with a later ver or none, and "4.6.2" only those without a ver. An older
    // version such as "4.6.0" matches neither branch and takes the whole list.
    if (databaseVersion == v461) {
        statement += QStringLiteral(" where ver > :ver or ver is null or ver = ''");
        params.append({QStringLiteral(":ver"), v461});
    } else if (!SchemaUpgrade::VersionBefore(databaseVersion, v461)) {
        statement += QStringLiteral(" where ver is null or ver = ''");
    }
    const QString order = m_form == Form::Current ? QStringLiteral(" order by id") : QStringLiteral(" order by rowid");
    TQuery steps;
    m_db.ExecSqlTrans(steps, statement + order, params);
    if (m_db.LastFailed()) {
        m_abortText = m_db.LastError();
        return SchemaUpgrade::Outcome::Aborted;
    }
    QStringList failed;
    for (steps.First(); !steps.Eof(); steps.Next()) {
        const Step step{steps.AsString(QStringLiteral("id")), steps.AsString(QStringLiteral("表名")),
                        steps.AsString(QStringLiteral("建表")), steps.AsInteger(QStringLiteral("类型")),
                        steps.AsInteger(QStringLiteral("存在自增")) != 0, QString()};
        if (IsUpdateApplied(step.id))
            continue;
        m_progress.Advance();
        m_progress.Pump();
        // Tested before the statement runs, because afterwards the table exists and kind 2 could
        // no longer tell a new table from one that already holds rows.
        const bool missing = !m_db.TableExists(step.table);
        TDataBase::Transaction transaction(m_db);
        bool ok = true;
        switch (step.kind) {
        case 0:
            if (missing && !step.statement.isEmpty())
                ok = runStatement(step.statement);
            break;
        case 1:
            if (!step.statement.isEmpty())
                ok = runStatement(step.statement);
            break;
        case 2:
            if (missing) {
                if (!step.statement.isEmpty())
                    ok = runStatement(step.statement);
                QString error;
                // In this form a failed copy of any sort ends the upgrade, a failed insert
                // included, and the log is not rewritten. A failed statement just adds the id to
                // failed.
                if (ok && !CopyRows(m_db, m_progress, step.table, step.table, step.autoIncrement, &error)) {
                    m_abortText = error;
                    return SchemaUpgrade::Outcome::Aborted;
                }
            }
            break;
        default:
            break;
        }
        if (ok && transaction.Commit())
            continue;
        failed << step.id;
    }

    // Reads the list again without the version filter, so that the log also covers steps the first
    // query did not select.
    TQuery all;
    m_db.ExecSqlTrans(all, kStepSelect + order);
    if (m_db.LastFailed()) {
        m_abortText = m_db.LastError();
        return SchemaUpgrade::Outcome::Aborted;
    }
    // The delete and the inserts share one transaction, so the old log is not given up before the
    // new one is complete.
    TDataBase::Transaction transaction(m_db);
    bool ok = runStatement(QStringLiteral("delete from UpdateSql"));
    for (all.First(); ok && !all.Eof(); all.Next()) {
        const Step step{all.AsString(QStringLiteral("id")), all.AsString(QStringLiteral("表名")),
                        all.AsString(QStringLiteral("建表")), all.AsInteger(QStringLiteral("类型")),
                        all.AsInteger(QStringLiteral("存在自增")) != 0, QString()};
        if (!failed.contains(step.id))
            ok = logStep(step);
    }
    if (!ok || !transaction.Commit())
        return SchemaUpgrade::Outcome::SomeFailed;
    return failed.isEmpty() ? SchemaUpgrade::Outcome::Done : SchemaUpgrade::Outcome::SomeFailed;
}

SchemaUpgrade::Outcome MigrationRunner::runSecondForm(const QString &databaseVersion)
{
    TQuery steps;
    // The file's own order: the order in which its steps were written.
    m_db.ExecSqlTrans(steps, kStepSelect + QStringLiteral(" order by rowid"));
    if (m_db.LastFailed()) {
        m_abortText = m_db.LastError();
        return SchemaUpgrade::Outcome::Aborted;
    }
    // The older form reads 建表 whatever the back end; the current form takes SQL建表 on anything but
    // kind 2.
    const bool localFile = m_db.kind() == 2 || m_form == Form::Older;
    bool allDone = true;
    for (steps.First(); !steps.Eof(); steps.Next()) {
        const Step step{steps.AsString(QStringLiteral("id")),
                        steps.AsString(QStringLiteral("表名")),
                        steps.AsString(localFile ? QStringLiteral("建表") : QStringLiteral("SQL建表")),
                        steps.AsInteger(QStringLiteral("类型")),
                        steps.AsInteger(QStringLiteral("存在自增")) != 0,
                        steps.AsString(QStringLiteral("sroucetable"))};
        if (IsUpdateApplied(step.id))
            continue;
        m_progress.Advance();
        m_progress.Pump();
        if (m_form == Form::Current) {
            // The call stands left of && so that it runs even after an earlier step has failed;
            // swapped, the first failure would silently skip the rest.
            allDone = applyStep(step, databaseVersion) && allDone;
            continue;
        }
        bool aborted = false;
        allDone = applyOlderStep(step, &aborted) && allDone;
        if (aborted)
            return SchemaUpgrade::Outcome::Aborted;
    }
    return allDone ? SchemaUpgrade::Outcome::Done : SchemaUpgrade::Outcome::SomeFailed;
}

bool MigrationRunner::applyStep(const Step &step, const QString &databaseVersion)
{
    const bool hasStatement = !step.statement.isEmpty();
    // Nothing to run for this back end. The step counts as done but gets no log row, so it is
    // looked at again at the next upgrade.
    if (!hasStatement && step.kind != 3)
        return true;
    // Step "43" adds the automatic-backup columns, which databases made since carry already.
    if (hasStatement && step.kind == 1 && step.id == QLatin1String("43")
        && m_db.FieldExists(QStringLiteral("Emr_Backup"), QStringLiteral("isautobackup")))
        return true;

    TDataBase::Transaction transaction(m_db);
    QString error;
    bool reported = false;
    bool ok = true;
    if (hasStatement) {
        switch (step.kind) {
        case 0:
            if (!m_db.TableExists(step.table))
                ok = runStatement(step.statement);
            break;
        case 1:
            ok = runStatement(step.statement);
            break;
        case 2:
            ok = runStatement(step.statement);
            // "5.5.1" passes this test; "5.5.0" itself and an empty version do not. It must come
            // before CopyRows, which reads the rows the file holds at that moment.
            if (ok && SchemaUpgrade::VersionBefore(QStringLiteral("5.5.0"), databaseVersion))
                removeFirstFileTemplate();
            if (ok)
                ok = CopyRows(m_db, m_progress, step.table, step.table, step.autoIncrement, &error, &reported);
            break;
        default:
            break;
        }
        // A failed statement leaves error empty and counts as already shown; a failed copy brings
        // its own text, and CopyRows has set reported for it.
        reported = reported || (!ok && error.isEmpty());
    }
    // Stands outside the block above because kind 3 needs no statement. If it has one, the switch
    // does not run it.
    if (ok && step.kind == 3)
        ok = CopyRows(m_db, m_progress, step.sourceTable, step.table, step.autoIncrement, &error, &reported);
    // The log row goes in before the commit, so the step and its record become permanent together.
    if (ok)
        ok = logStep(step) && transaction.Commit();
    if (ok)
        return true;
    // Also reached when the log row or the commit failed. The transaction is ended before the
    // warning is shown.
    transaction.Rollback();
    if (!reported && !error.isEmpty())
        MessageService::warn(kPrompt, error);
    return false;
}

// The older form logs every step it visits, whatever its statement and kind; kinds 0 and 2 act only
// on a missing table and kind 3 does nothing. An error outside a statement ends the upgrade.
bool MigrationRunner::applyOlderStep(const Step &step, bool *aborted)
{
    const bool hasStatement = !step.statement.isEmpty();
    // The one visited step that can count as done without a log row: when the column is already
    // there, the function leaves before logStep.
    if (step.kind == 1 && step.id == QLatin1String("43")
        && m_db.FieldExists(QStringLiteral("Emr_Backup"), QStringLiteral("isautobackup")))
        return true;
    const bool missing = !m_db.TableExists(step.table);
    TDataBase::Transaction transaction(m_db);
    bool ok = true;
    switch (step.kind) {
    case 0:
        if (missing && hasStatement)
            ok = runStatement(step.statement);
        break;
    case 1:
        if (hasStatement)
            ok = runStatement(step.statement);
        break;
    case 2:
        if (missing) {
            if (hasStatement)
                ok = runStatement(step.statement);
            QString error;
            bool reported = false;
            if (ok && !CopyRows(m_db, m_progress, step.table, step.table, step.autoIncrement, &error, &reported)) {
                ok = false;
                // An insert error was already shown and fails just this step. Other copy errors,
                // such as a missing column, or a missing target table because the step had no
                // statement, stop the whole run.
                if (!reported) {
                    m_abortText = error;
                    *aborted = true;
                }
            }
        }
        break;
    default:
        break;
    }
    if (ok && logStep(step) && transaction.Commit())
        return true;
    transaction.Rollback();
    return false;
}

// Kind 2 steps on databases newer than 5.5.0 drop the first template row of the migration file
// before their copy; a failure here is rolled back silently and the step goes on.
void MigrationRunner::removeFirstFileTemplate()
{
    const QString table = QStringLiteral("Emr_BlGSNew");
    // Without the table the delete would be a failed statement, so a file lacking it is passed
    // over.
    if (!fileHasTable(m_db.secondConnection(), table))
        return;
    TQuery query;
    m_db.ExecSqlTrans(query,
                      QStringLiteral("delete from Emr_BlGSNew where GSBH in "
                                     "(select GSBH from Emr_BlGSNew order by rowid limit 1)"),
                      {}, false);
}

// Opens no transaction of its own: rows inserted before a failure are undone only by the caller's
// rollback, so call it inside one.
bool MigrationRunner::CopyRows(TDataBase &db, SchemaUpgrade::Progress &progress, const QString &source,
                               const QString &target, bool skipFirst, QString *error, bool *reported)
{
    if (reported)
        *reported = false;
    // Must precede the queries below, which join both names into their text unquoted.
    if (!plainName(source) || !plainName(target))
        return fail(error, QStringLiteral("迁移步骤的表名无效：%1 → %2").arg(source, target));
    if (!fileHasTable(db.secondConnection(), source))
        return fail(error, QStringLiteral("升级文件中没有表 %1").arg(source));
    if (!db.TableExists(target))
        return fail(error, QStringLiteral("数据库中没有表 %1").arg(target));

    TQuery rows;
    db.ExecSqlTrans(rows, QStringLiteral("select * from ") + source);
    if (db.LastFailed())
        return fail(error, db.LastError());
    // The condition is true for no row, so this fetches the target's column names without reading
    // its data.
    TQuery targetColumns;
    db.ExecSql(targetColumns, QStringLiteral("select * from ") + target + QStringLiteral(" where 1 = 0"));
    if (db.LastFailed())
        return fail(error, db.LastError());

    // For a table outside the shared definition types stays empty: every column then counts as
    // Text, with no yes/no conversion and no identity to move.
    const auto *definition = sharedTable(target);
    QHash<QString, EmrSchema::Definition::Type> types;
    if (definition) {
        for (const auto &column : definition->columns)
            types.insert(column.name.toLower(), column.type);
    }

    QStringList names;
    QStringList placeholders;
    QList<int> sourceFields;
    QList<bool> flags;
    QStringList copiedKeys;
    const QStringList sourceNames = rows.FieldNames();
    // With skipFirst and source columns id, name, flag, the loop starts at field 1 and builds the
    // placeholders :c1 and :c2, numbered by source position.
    for (int field = skipFirst ? 1 : 0; field < sourceNames.size(); ++field) {
        const QString &name = sourceNames.at(field);
        if (!plainName(name))
            return fail(error, QStringLiteral("升级文件表 %1 的列名无效：%2").arg(source, name));
        if (!targetColumns.HasField(name))
            return fail(error, QStringLiteral("表 %1 没有列 %2").arg(target, name));
        // Keys were stored in lower case, so a column that the file spells in another case still
        // finds its type.
        const auto type = types.value(name.toLower(), EmrSchema::Definition::Type::Text);
        if (type == EmrSchema::Definition::Type::AutoKey)
            copiedKeys << name;
        names << EmrSchema::identifier(name);
        placeholders << QStringLiteral(":c%1").arg(field);
        sourceFields << field;
        flags << (type == EmrSchema::Definition::Type::Flag);
    }
    // A source with a single column and skipFirst set leaves nothing to insert, which counts as
    // success.
    if (names.isEmpty())
        return true;
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(target, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));

    for (rows.First(); !rows.Eof(); rows.Next()) {
        SqlParams params;
        for (int i = 0; i < sourceFields.size(); ++i) {
            QVariant value = rows.Value(sourceFields.at(i));
            // Yes/no values of older files: empty is no, any non-zero (-1 included) is yes.
            if (flags.at(i))
                value = (!value.isNull() && value.toLongLong() != 0) ? 1 : 0;
            params.append({placeholders.at(i), value});
        }
        TQuery query;
        db.ExecSql(query, insert, params, false);
        if (db.LastFailed()) {
            if (reported)
                *reported = true;
            return fail(error, db.LastError());
        }
        progress.Advance();
    }

    // Explicit keys leave a PostgreSQL identity behind; move it past the largest key copied.
    for (const QString &key : copiedKeys) {
        if (!db.MoveIdentityPastKeys(target, key))
            return fail(error, db.LastError());
    }
    return true;
}

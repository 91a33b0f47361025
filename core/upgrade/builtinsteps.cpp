/*
 * Brings an older database up to the current schema in a fixed order of steps. Run lists them;
 * most look at the database first and act when a table or column is missing, while some go by the
 * old version number. The work of a step runs in its own transaction through inTransaction, and a
 * failure sets m_failed and lets the following steps go on. An unusable reference file sets
 * m_aborted instead, which ends the run. Because existing tables and columns are skipped, a run
 * can be repeated after a partial failure.
 */
#include "core/upgrade/builtinsteps.h"

#include "core/config/configmanage.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"
#include "core/schema/emrschema.h"
#include "core/schema/schema_definition.h"
#include "core/upgrade/migrationrunner.h"

#include <QRegularExpression>

namespace {

QString u(const char *text) { return QString::fromUtf8(text); }

const char *const kInfo = "正在修改表 EMR_DOC_EMR_INFO....";
const char *const kTemplates = "正在修改表 Emr_BlGSNew....";
const char *const kRecords = "正在修改表 EMR_BGBLB....";
const char *const kUsers = "正在修改表 EMR_YHB....";
const char *const kBackup = "正在修改表 [Emr_Backup] ....";

// The backup folders of a new settings row, beside the program as the base schema seeds them.
const char *const kBackupFolder = "dbbak";

// Rows already in the table need a value for a NOT NULL column, hence the default 0. For iszip the
// result is INTEGER NOT NULL DEFAULT 0 CHECK (iszip IN (0, 1)).
QString flagColumn(const char *name)
{
    return QStringLiteral("INTEGER NOT NULL DEFAULT 0 CHECK (%1 IN (0, 1))").arg(u(name));
}

// The check holds the width even where a database treats varchar(n) as a mere hint. For
// webusername and 50 the result is varchar(50) CHECK (length(webusername) <= 50).
QString textColumn(const char *name, int width)
{
    return QStringLiteral("varchar(%2) CHECK (length(%1) <= %2)").arg(u(name)).arg(width);
}

}

BuiltinSteps::BuiltinSteps(TDataBase &db, SchemaUpgrade::Progress &progress, const QString &databaseVersion,
                           Scope scope)
    : m_db(db), m_progress(progress), m_databaseVersion(databaseVersion), m_scope(scope)
{
}

// Gives the configured value if it is exactly four digits, else an empty string, which makes
// seedSuperPassword insert nothing. "427" and "12a4" both come back empty.
QString BuiltinSteps::DefaultSuperPassword()
{
    const QString value = ReadConnectionPassword(QStringLiteral("Upgrade"), QStringLiteral("SuperPassword")).trimmed();
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(value).hasMatch() ? value : QString();
}

// The order matters: a table is created before the steps that fill it or add columns to it.
// Results of single steps are mostly ignored here, since failures collect in m_failed.
SchemaUpgrade::Outcome BuiltinSteps::Run()
{
    createTable(QStringLiteral("ver"), u("正在创建表 ver...."), true,
                [this] { return exec(QStringLiteral("insert into ver (ver) values ('1')")); });
    addColumn(QStringLiteral("EMR_DOC_EMR_INFO"), QStringLiteral("GuiDang"), flagColumn("GuiDang"), u(kInfo), true);
    addColumn(QStringLiteral("Emr_BlGSNew"), QStringLiteral("SpecialistName"), textColumn("SpecialistName", 50),
              QString(), false);
    for (const QString &table : {QStringLiteral("sfz"), QStringLiteral("EMR_ZY")}) {
        // The rows are copied inside the transaction that creates the table. Were the empty table
        // committed first, a later run would find it present and skip the copy for good.
        createTable(table, u("正在创建表") + table, true, [this, table] {
            if (!copyFromFile(table))
                return false;
            done(u("正在导入表") + table, true);
            return true;
        });
        if (m_aborted)
            return SchemaUpgrade::Outcome::Aborted;
    }
    createTable(QStringLiteral("EMR_CustPageSet"), QString(), true);
    createTable(QStringLiteral("EMR_Trace"), u("正在修改表 EMR_Trace...."), true);
    addColumn(QStringLiteral("Emr_BlGSNew"), QStringLiteral("showPageNo"), flagColumn("showPageNo"), u(kTemplates),
              true);
    addColumn(QStringLiteral("Emr_BlGSNew"), QStringLiteral("CustPageNo"), QStringLiteral("INTEGER"), u(kTemplates),
              true);
    addColumn(QStringLiteral("EMR_BGBLB"), QStringLiteral("showPageNo"), flagColumn("showPageNo"), u(kRecords), true);
    createTable(QStringLiteral("Emr_Powergroup"), u("正在创建表 Emr_Powergroup...."), true);
    createTable(QStringLiteral("Emr_SuperPassWord"), u("正在创建表 [Emr_SuperPassWord] ...."), true);
    addColumn(QStringLiteral("EMR_YHB"), QStringLiteral("powergroupid"), QStringLiteral("INTEGER"), u(kUsers), true);
    // The existence of a view does not show whether its definition is current, so the old version
    // number decides.
    if (versionBelow("4.4.6"))
        recreateView(QStringLiteral("VIEW_EMR_YHB"), u("正在更新视图VIEW_EMR_YHB..."));
    if (versionBelow("4.4.8"))
        seedSuperPassword();
    // True here means the table was made and its first row inserted, so the second message appears
    // just for a new table. The one :path value fills both folder columns.
    if (createTable(QStringLiteral("Emr_Backup"), u("正在创建表 [Emr_Backup] ...."), false, [this] {
            return exec(QStringLiteral("insert into Emr_Backup (id, backupdbpath, manualbackupdbpath) "
                                       "values (1, :path, :path)"),
                        {{QStringLiteral(":path"), u(kBackupFolder)}});
        }))
        done(u(kBackup), true);
    addColumn(QStringLiteral("EMR_BGBLB"), QStringLiteral("iszip"), flagColumn("iszip"), u(kRecords), true);
    addColumn(QStringLiteral("Emr_BlGSNew"), QStringLiteral("iszip"), flagColumn("iszip"), u(kTemplates), true);
    // Adding a column leaves it null in existing rows, so the update gives them the default
    // folder. A table made by the step above already has the column and is passed over.
    if (addColumn(QStringLiteral("Emr_Backup"), QStringLiteral("manualbackupdbpath"),
                  textColumn("manualbackupdbpath", 260), u("正在修改表 Emr_Backup...."), false, [this] {
                      return exec(QStringLiteral("update Emr_Backup set manualbackupdbpath = :path"),
                                  {{QStringLiteral(":path"), u(kBackupFolder)}});
                  }))
        done(u(kBackup), true);
    addColumn(QStringLiteral("EMR_YHB"), QStringLiteral("webusername"), textColumn("webusername", 50), u(kUsers), true);
    createTable(QStringLiteral("EMR_TWDB"), u("正在创建表 [EMR_TWDB] ...."), true);
    createTable(QStringLiteral("EMR_TWDB_DT"), u("正在创建表 [EMR_TWDB_DT] ...."), true);
    if (createTable(QStringLiteral("EMR_TWDLXB"), u("正在创建表 [EMR_TWDLXB] ...."), false, [this] {
            // The rows come from the shared schema definition and are read by position: 0 is BH, 1
            // is MC, 2 is LX. The first failed insert returns false, which rolls back the whole
            // step.
            for (const auto &seed : EmrSchema::Definition::seeds()) {
                if (seed.table != QLatin1String("EMR_TWDLXB"))
                    continue;
                for (const QVariantList &row : seed.rows) {
                    if (!exec(QStringLiteral("insert into EMR_TWDLXB (BH, MC, LX) values (:bh, :mc, :lx)"),
                              {{QStringLiteral(":bh"), row.value(0)},
                               {QStringLiteral(":mc"), row.value(1)},
                               {QStringLiteral(":lx"), row.value(2)}}))
                        return false;
                }
            }
            return true;
        }))
        done(QString(), true);
    createTable(QStringLiteral("Emr_TWDMAIN"), u("正在创建表 [Emr_TWDMAIN] ...."), true);
    if (versionBelow("4.5.3"))
        recreateView(QStringLiteral("VIEW_TWDB"), u("正在创建视图VIEW_TWDB..."));
    // The deduction sums of older files counted ticked lines only.
    if (viewDefinitionHas(QStringLiteral("EMR_ZKPF_Total"), QStringLiteral("XZ <>")))
        recreateView(QStringLiteral("EMR_ZKPF_Total"), QString());
    // Sets a fixed text for one BH, so running it again from the same old version changes nothing
    // more.
    if (versionBelow("4.5.4") && m_db.TableExists(QStringLiteral("EMR_ZC")))
        inTransaction([this] {
            return exec(QStringLiteral("update EMR_ZC set MC = :mc where BH = :bh"),
                        {{QStringLiteral(":mc"), u("住院主治医师")}, {QStringLiteral(":bh"), QStringLiteral("02")}});
        });
    if (versionBelow("4.5.5")) {
        createTable(QStringLiteral("Emr_TwdDate"), QString(), false);
        createTable(QStringLiteral("Erm_TwdSub"), QString(), false);
    }
    createTable(QStringLiteral("EMR_SUBMB"), QString(), false);
    addColumn(QStringLiteral("EMR_DOC_EMR_INFO"), QStringLiteral("PhotoType"), textColumn("PhotoType", 50), u(kInfo),
              true);
    addColumn(QStringLiteral("EMR_YHB"), QStringLiteral("MMquestion"), textColumn("MMquestion", 50), u(kUsers), true);
    // The answer is kept in the one-way form, longer than the 50 characters of older files.
    addColumn(QStringLiteral("EMR_YHB"), QStringLiteral("MManswer"), QStringLiteral("TEXT"), u(kUsers), true);
    addColumn(QStringLiteral("Emr_BlGSNew"), QStringLiteral("usecount"), QStringLiteral("INTEGER"), u(kTemplates),
              true);
    // Columns the record editor writes that databases made before it lack.
    addColumn(QStringLiteral("EMR_Trace"), QStringLiteral("blKind"), QStringLiteral("INTEGER"), QString(), false);
    addColumn(QStringLiteral("EMR_PrintHistory"), QStringLiteral("PrintBlNo"), QStringLiteral("INTEGER"), QString(),
              false);
    // The save count and last saver that let a save refuse to write over another seat's save.
    for (const QString &table : {QStringLiteral("EMR_BGBLB"), QStringLiteral("EMR_NURSEHULI")}) {
        addColumn(table, QStringLiteral("XGBB"), QStringLiteral("INTEGER"), QString(), false);
        addColumn(table, QStringLiteral("BBXGR"), textColumn("BBXGR", 40), QString(), false);
        addColumn(table, QStringLiteral("BBXGSJ"), m_db.DateTimeColumnType(),
                  QString(), false);
    }
    if (m_scope == Scope::Full) {
        // The column product stands for all four: they are added in one transaction, so its
        // presence is taken to mean that the others are there too.
        if (m_db.TableExists(QStringLiteral("ver")) && !m_db.FieldExists(QStringLiteral("ver"), QStringLiteral("product")))
            inTransaction([this] {
                return exec(QStringLiteral("alter table ver add column product INTEGER"))
                    && exec(QStringLiteral("alter table ver add column productexe BLOB"))
                    && exec(QStringLiteral("alter table ver add column updateDate TEXT"))
                    && exec(QStringLiteral("alter table ver add column oldver ") + textColumn("oldver", 50));
            });
        createTable(QStringLiteral("UpdateSql"), QString(), false);
    }

    // Tested before m_failed, because an abort inside a step also makes inTransaction set
    // m_failed.
    if (m_aborted)
        return SchemaUpgrade::Outcome::Aborted;
    return m_failed ? SchemaUpgrade::Outcome::SomeFailed : SchemaUpgrade::Outcome::Done;
}

// Returns true just when the table was made and filled in this call. False may mean that it
// existed, that the run is aborted or that the step failed; m_failed tells the last case apart.
bool BuiltinSteps::createTable(const QString &table, const QString &status, bool advance, const Work &fill)
{
    m_progress.Pump();
    if (m_aborted || m_db.TableExists(table))
        return false;
    const bool made = inTransaction([&] {
        const auto dialect = m_db.dialect();
        if (!exec(EmrSchema::createTableStatement(table, dialect)))
            return false;
        // Shown before fill runs, so the user sees which table is being worked on during a long
        // copy. The text and bar are not taken back if fill then fails.
        if (!status.isEmpty())
            m_progress.Status(status);
        if (advance)
            m_progress.Advance();
        // Without a fill function, creating the table is enough for success.
        return !fill || fill();
    });
    return made;
}

// Unlike createTable, this reports its status after the commit, so a failed column shows no
// message and does not move the bar. The optional fill runs in the same transaction as the alter
// statement.
bool BuiltinSteps::addColumn(const QString &table, const QString &column, const QString &definition,
                             const QString &status, bool advance, const Work &fill)
{
    m_progress.Pump();
    // A file without the table has nothing to add to; a table made later has the column already.
    if (m_aborted || !m_db.TableExists(table) || m_db.FieldExists(table, column))
        return false;
    const bool added = inTransaction([&] {
        return exec(QStringLiteral("alter table %1 add column %2 %3").arg(table, column, definition))
            && (!fill || fill());
    });
    if (added)
        done(status, advance);
    return added;
}

// The select text is looked up by name in the schema definition; a name not found there does
// nothing and does not count as a failure.
void BuiltinSteps::recreateView(const QString &view, const QString &status)
{
    m_progress.Pump();
    for (const auto &definition : EmrSchema::Definition::views()) {
        if (definition.name != view)
            continue;
        // Drop and create share a transaction, so that a failed create can be rolled back together
        // with the drop instead of leaving no view.
        if (inTransaction([&] {
                return exec(QStringLiteral("drop view if exists ") + view)
                    && exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(view, definition.select));
            }))
            done(status, false);
    }
}

bool BuiltinSteps::viewDefinitionHas(const QString &view, const QString &text)
{
    m_progress.Pump();
    TQuery query;
    // A view that does not exist yields no row and so counts as not containing the text.
    if (m_db.ExecSql(query, m_db.ViewDefinitionStatement(), {{QStringLiteral(":view"), view}}) == 0)
        return false;
    return query.AsString(QStringLiteral("definition")).contains(text, Qt::CaseInsensitive);
}

void BuiltinSteps::seedSuperPassword()
{
    m_progress.Pump();
    if (!m_db.TableExists(QStringLiteral("Emr_SuperPassWord")))
        return;
    // One default row only: a second upgrade from the same old version must not add another.
    TQuery rows;
    m_db.ExecSql(rows, QStringLiteral("select id from Emr_SuperPassWord"));
    const QString password = DefaultSuperPassword();
    // After a failed select the row count proves nothing, so the step ends without inserting. None
    // of these exits marks the step as failed.
    if (m_db.LastFailed() || rows.RecordCount() > 0 || password.isEmpty())
        return;
    if (inTransaction([&] {
            return exec(QStringLiteral("insert into Emr_SuperPassWord (password) values (:password)"),
                        {{QStringLiteral(":password"), MakeStoredPassword(password)}});
        }))
        done(u("正在修改表 [Emr_SuperPassWord] ...."), true);
}

// Compares the version handed to the constructor, so the thresholds are judged by the state before
// the upgrade, whatever steps have run since.
bool BuiltinSteps::versionBelow(const char *threshold) const
{
    return SchemaUpgrade::VersionBefore(m_databaseVersion, QString::fromLatin1(threshold));
}

// The tests run in order: work is skipped if the transaction did not start, and the commit is
// skipped if work returned false. Work must therefore return false for any statement whose failure
// should undo the step.
bool BuiltinSteps::inTransaction(const Work &work)
{
    TDataBase::Transaction transaction(m_db);
    if (transaction.Active() && work() && transaction.Commit())
        return true;
    transaction.Rollback();
    m_failed = true;
    return false;
}

bool BuiltinSteps::exec(const QString &statement, const SqlParams &params)
{
    TQuery query;
    m_db.ExecSql(query, statement, params, false);
    // Success is read from LastFailed and not from a row count, because an update that touches no
    // rows is still a success.
    return !m_db.LastFailed();
}

// Rows of a reference table of the migration file; an unusable file ends the upgrade.
bool BuiltinSteps::copyFromFile(const QString &table)
{
    QString error;
    bool reported = false;
    if (MigrationRunner::CopyRows(m_db, m_progress, table, table, false, &error, &reported))
        return true;
    // A failure already reported is an ordinary failed step and the run goes on. An unreported one
    // stops the upgrade and keeps its text in m_abortText.
    if (!reported) {
        m_aborted = true;
        m_abortText = error;
    }
    return false;
}

void BuiltinSteps::done(const QString &status, bool advance)
{
    // An empty status leaves the previous text on the line, as quiet steps need.
    if (!status.isEmpty())
        m_progress.Status(status);
    if (advance)
        m_progress.Advance();
}

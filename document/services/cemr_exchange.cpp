/*
 * Moves templates and sub-templates between the main database and exchange files. Exports write
 * rows into a temporary file that is put in place when complete. Imports list the chosen files,
 * read rows from one of them, settle every replace question and then write all accepted rows in
 * one transaction. The calls share the single exchange connection and m_exportKind, which each
 * export, listing, reading or import sets first and which CreateTemplateTable, CopyTemplateRows
 * and CheckTemplateExists rely on. The reading methods leave the file open on success, and
 * ImportTemplates closes it.
 */
#include "document/services/cemr.h"

#include "core/access/cemrerror.h"
#include "core/access/unsavedinput.h"
#include "core/db/pgbinaryparams.h"
#include "core/db/rowbatch.h"
#include "core/db/serialcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "core/schema/emrschema.h"
#include "document/filedialogs.h"
#include "document/services/exchangefile.h"
#include "document/services/importedrow.h"
#include "platform/messageservice.h"
#include "platform/placedfile.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidget>
#include <QVector>


namespace {

const QString kHint = QStringLiteral("提示：");

const ProgramProfile::TemplateExchange &exchangeProfile(const DocumentContext &context)
{
    // The connected database's profile wins; the context's own profile serves when there is no
    // database.
    return (context.database ? context.database->profile() : context.Profile()).templateExchange;
}

int effectiveKind(const DocumentContext &context, int kind)
{
    // Sub-templates need the profile's consent. Without it, and for any other number, the kind
    // falls back to Templates, so later code has just two kinds to handle.
    return kind == ExchangeFile::SubTemplates && exchangeProfile(context).subTemplates ? ExchangeFile::SubTemplates
                                                                                        : ExchangeFile::Templates;
}

// The folder of the program where the kind's files are kept, made when missing; false (reported)
// when it cannot be made.
bool programSubfolder(int kind, QString *folder)
{
    const QString path = ProgramFolder::file(ExchangeFile::folderName(kind));
    if (!QDir().mkpath(path)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("创建目录失败！"));
        return false;
    }
    *folder = path;
    return true;
}

// Where the file dialogs start: the kind's folder where the program keeps one, else the default.
bool dialogFolder(const DocumentContext &context, int kind, QString *folder)
{
    folder->clear();
    // With the sub-template profile off, the folder stays empty and the result is still true.
    // False means that the folder could not be made, which has been reported by then.
    return !exchangeProfile(context).subTemplates || programSubfolder(kind, folder);
}

QString withSuffix(const QString &path, int kind)
{
    // Any extension the user typed is kept: backup gets the kind's suffix, but v1.2 stays as it is
    // because 2 counts as its extension.
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + ExchangeFile::suffix(kind) : path;
}

// A file of its own for a template or sub-template name: always with the kind's extension, so that
// the open dialog's filter lists it, whatever dots the name holds.
QString perFileName(const QString &name, int kind)
{
    const QString suffix = QLatin1Char('.') + ExchangeFile::suffix(kind);
    // Unlike withSuffix, this looks for the kind's own suffix, so a template named v1.2 still gets
    // it appended.
    return name.endsWith(suffix) ? name : name + suffix;
}

bool confirmReplaceFile(const QString &path, bool namesPath)
{
    const QString question = QStringLiteral("文件已存在，是否替换?");
    return CEmrError::Confirm(kHint, namesPath ? QDir::toNativeSeparators(path) + question : question);
}

void startProgress(QProgressBar *progress, int maximum)
{
    // Callers may pass no bar; progress is then skipped.
    if (!progress)
        return;
    progress->setMaximum(maximum);
    progress->setValue(0);
}

void stepProgress(QProgressBar *progress)
{
    if (progress)
        progress->setValue(progress->value() + 1);
}

// A bar over the two passes of an import, its checks and its writes, that lets its window repaint
// a few times a second while the work goes on; the user's input waits until the import is over.
// The bar moves by a thousandth of the work at the least (each move measures the bar's groove
// again), and shows the work done whenever the window repaints and at the end.
class ImportProgress {
public:
    // Each row counts twice, once per pass: 3000 rows give a total of 6000 and a stride of 6,
    // while fewer than 1000 rows give a stride of 1.
    ImportProgress(QProgressBar *bar, int rows)
        : m_bar(bar)
        , m_total(2 * rows)
        , m_stride(qMax(1, m_total / 1000))
    {
        startProgress(m_bar, m_total);
        m_painted.start();
    }
    void step(int rows = 1)
    {
        // Without a bar the event loop is not run either, so the window does not repaint during
        // the import.
        if (!m_bar)
            return;
        m_done = qMin(m_total, m_done + rows);
        const bool paint = m_painted.elapsed() >= 50;
        if (paint || m_done == m_total || m_done - m_bar->value() >= m_stride)
            m_bar->setValue(m_done);
        if (paint) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            m_painted.restart();
        }
    }

private:
    QProgressBar *m_bar;
    int m_total;
    int m_stride;
    int m_done = 0;
    QElapsedTimer m_painted;
};

// The key as the table binds it: template numbers are integers, sub-template numbers text.
QVariant keyValue(int kind, const QString &key, bool *ok)
{
    // An empty sub-template number is refused. For templates, toInt clears ok when the text is no
    // integer.
    if (kind == ExchangeFile::SubTemplates) {
        *ok = !key.isEmpty();
        return key;
    }
    const int number = key.toInt(ok);
    return number;
}

// The row of that key in the main database; false when it is missing or the read failed.
bool readMainRow(TDataBase *db, TQuery &row, int kind, const QString &key)
{
    bool ok = false;
    // A key that does not fit the kind is turned down here, before any statement is sent.
    const QVariant value = keyValue(kind, key, &ok);
    if (!db || !ok)
        return false;
    return db->ExecSql(row, QStringLiteral("select * from %1 where %2 = :key")
                                .arg(ExchangeFile::table(kind), ExchangeFile::keyColumn(kind)),
                       {{QStringLiteral(":key"), value}}) > 0;
}

// The first main row of that name and business item: 1 found (its key in *key), 0 none, -1 failed.
int findExisting(TDataBase *db, int kind, const QString &name, const QVariant &item, QVariant *key)
{
    if (!db)
        return -1;
    const QString table = ExchangeFile::table(kind);
    const QString keyColumn = ExchangeFile::keyColumn(kind);
    SqlParams params{{QStringLiteral(":name"), name}};
    // A missing item needs its own test, since in SQL a comparison with null by the equals sign
    // never matches.
    QString itemTest = ExchangeFile::itemColumn(kind) + QStringLiteral(" is null");
    if (!item.isNull()) {
        itemTest = ExchangeFile::itemColumn(kind) + QStringLiteral(" = :item");
        params.append({QStringLiteral(":item"), item});
    }
    TQuery query;
    // Ordering by key makes the lowest key win when several rows share the name and item, the same
    // choice readExisting makes.
    const int rows = db->ExecSql(query,
                                 QStringLiteral("select %1 from %2 where %3 = :name and %4 order by %1 limit 1")
                                     .arg(keyColumn, table, ExchangeFile::nameColumn(kind), itemTest),
                                 params);
    if (query.Failed())
        return -1;
    if (rows < 1)
        return 0;
    if (key)
        *key = query.Value(keyColumn);
    return 1;
}

// What names a template for the replace question: its name and business item.
QString identityOf(const QString &name, const QVariant &item)
{
    // The equals sign keeps a null item apart from an empty one: the name A gives A and the
    // separator for null, but A, the separator and = for empty text. The control character keeps
    // name and item from running together.
    return name + QChar(0x1F) + (item.isNull() ? QString() : QLatin1Char('=') + item.toString());
}

// The stored rows of the kind by name and business item, each with the first key that has them,
// read in one statement; false when the read failed.
bool readExisting(TDataBase *db, int kind, QHash<QString, QVariant> *existing)
{
    if (!db)
        return false;
    const QString keyColumn = ExchangeFile::keyColumn(kind);
    TQuery rows;
    db->ExecSql(rows, QStringLiteral("select %1, %2, %3 from %4 order by %1")
                          .arg(keyColumn, ExchangeFile::nameColumn(kind), ExchangeFile::itemColumn(kind),
                               ExchangeFile::table(kind)));
    if (rows.Failed())
        return false;
    // Column places are looked up once, before the loop over all stored rows.
    const int key = rows.FieldIndex(keyColumn);
    const int name = rows.FieldIndex(ExchangeFile::nameColumn(kind));
    const int item = rows.FieldIndex(ExchangeFile::itemColumn(kind));
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString identity = identityOf(rows.Value(name).toString(), rows.Value(item));
        // Rows come in key order, so keeping the first entry keeps the lowest key for each
        // identity.
        if (!existing->contains(identity))
            existing->insert(identity, rows.Value(key));
    }
    return true;
}

bool plainIdentifier(const QString &name)
{
    // Column names are joined into the statement text, where they cannot be bound as parameters,
    // so names needing quotes are left out.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// Writes the rows into a new file at path: the file is made complete under a temporary name of the
// same folder and then put in place, so a failure never leaves a half file or spoils an existing one.
bool writeExchangeFile(CEmr &emr, const QString &path, TQuery &rows, QProgressBar *progress)
{
    const QFileInfo target(path);
    if (target.isDir())
        return false;
    PlacedFile placed(path);
    if (!placed.Create())
        return false;
    QSqlDatabase &file = *emr.Context().exchange;
    // Each step runs only if the one before succeeded. The table must exist before rows are
    // copied, and both calls take the kind from m_exportKind, which the caller has set.
    const bool written = ExchangeFile::openForWriting(file, placed.FileName()) && emr.CreateTemplateTable()
                         && emr.CopyTemplateRows(rows, progress);
    // CopyTemplateRows closes the file itself; this close covers a chain that stopped earlier. It
    // has to come before Place, so that the finished file is no longer open when it is moved.
    ExchangeFile::close(file);
    return written && placed.Place();
}

QString sexText(int kind, int value)
{
    switch (value) {
    case 0: return QStringLiteral("通用");
    case 1: return QStringLiteral("男");
    case 2: return QStringLiteral("女");
    // Numbers other than 0, 1 and 2 show as 女 for sub-templates and as blank for templates.
    default: return kind == ExchangeFile::SubTemplates ? QStringLiteral("女") : QString();
    }
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("是") : QStringLiteral("否");
}

void listRows(QTreeWidget *list, TQuery &rows, int kind, const QString &path)
{
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList texts;
        if (kind == ExchangeFile::SubTemplates) {
            // The sub-template listing has no columns for the two yes/no fields, so they are
            // filled with fixed values to keep both kinds in the same column order.
            texts << rows.AsString(QStringLiteral("SUBMBMC")) << yesNo(true)
                  << sexText(kind, rows.AsInteger(QStringLiteral("sexfiter"))) << yesNo(false);
        } else {
            texts << rows.AsString(QStringLiteral("GsMc")) << yesNo(rows.AsInteger(QStringLiteral("IsSingle")) != 0)
                  << sexText(kind, rows.AsInteger(QStringLiteral("SexFiter")))
                  << yesNo(rows.AsInteger(QStringLiteral("MustFiter")) != 0);
        }
        // Remark, key and path end the seven columns; key and path are what ReadTemplateFileRow
        // needs to find the row again.
        texts << rows.AsString(QStringLiteral("BZ")) << rows.AsString(ExchangeFile::keyColumn(kind)) << path;
        new QTreeWidgetItem(list, texts);
    }
}

} // namespace

// Returns 0 when the file was written, 2 when the user cancelled the save dialog and 1 for
// everything else, including a declined replacement.
int CEmr::ExportTemplates(TQuery &templates, QProgressBar *progress, const QString &key, int kind)
{
    m_exportKind = effectiveKind(m_context, kind);
    QString folder;
    if (!m_context.exchange || !dialogFolder(m_context, m_exportKind, &folder))
        return 1;
    QString proposed;
    TQuery row;
    // The proposed name is a convenience: if the profile does not want it, or the row cannot be
    // read, the dialog opens without one.
    if (exchangeProfile(m_context).proposesName && !key.isEmpty() && readMainRow(db(), row, m_exportKind, key))
        proposed = ExchangeFile::safeFileName(row.AsString(ExchangeFile::nameColumn(m_exportKind)));
    QString path = FileDialogs::saveFile(nullptr, QString(), folder, ExchangeFile::filter(m_exportKind), proposed);
    if (path.isEmpty())
        return 2;
    // The suffix is added before the existence check, so the question concerns the file that will
    // really be written.
    path = withSuffix(path, m_exportKind);
    if (QFileInfo::exists(path) && !confirmReplaceFile(path, exchangeProfile(m_context).subTemplates))
        return 1;
    return writeExchangeFile(*this, path, templates, progress) ? 0 : 1;
}

// Writes one file per key. A key without a row, without a usable file name or with a declined
// replacement is skipped and the others go on; the result is 0 as soon as one file was written.
// Cancelling the folder dialog gives 1 here, not 2.
int CEmr::ExportTemplatesToFolder(const QStringList &keys, QProgressBar *progress, int kind)
{
    m_exportKind = effectiveKind(m_context, kind);
    QString folder;
    if (!m_context.exchange || !programSubfolder(m_exportKind, &folder))
        return 1;
    const QString chosen = FileDialogs::folder(nullptr, QStringLiteral("导出子模板到:"), folder);
    if (chosen.isEmpty())
        return 1;
    int written = 0;
    for (const QString &key : keys) {
        TQuery row;
        if (!readMainRow(db(), row, m_exportKind, key))
            continue;
        const QString name = ExchangeFile::safeFileName(row.AsString(ExchangeFile::nameColumn(m_exportKind)));
        if (name.isEmpty())
            continue;
        const QString path = QDir(chosen).filePath(perFileName(name, m_exportKind));
        // Two keys with the same template name lead to the same path, so the second one asks
        // before it replaces the file written for the first.
        if (QFileInfo::exists(path) && !confirmReplaceFile(path, true))
            continue;
        if (writeExchangeFile(*this, path, row, progress))
            ++written;
    }
    return written > 0 ? 0 : 1;
}

bool CEmr::CreateTemplateTable()
{
    if (!m_context.exchange)
        return false;
    QString error;
    // Depends on m_exportKind, so the exporting method must have set the kind before this is
    // called.
    const EmrSchema::FileKind file = m_exportKind == ExchangeFile::SubTemplates ? EmrSchema::FileKind::SubTemplateFile
                                                                                : EmrSchema::FileKind::TemplateFile;
    return EmrSchema::createExchangeFile(*m_context.exchange, file, &error);
}

// Copies the columns that the file's table and the given rows have in common, in one transaction,
// and closes the exchange file at the end whatever the outcome. A set without rows still succeeds
// and leaves an empty table.
bool CEmr::CopyTemplateRows(TQuery &templates, QProgressBar *progress)
{
    if (!m_context.exchange)
        return false;
    QSqlDatabase &acs = *m_context.exchange;
    const QString table = ExchangeFile::table(m_exportKind);
    TQuery fileColumns;
    // Asks for no rows; the statement serves to learn the column names of the file's table.
    TDataBase::ExecOn(acs, fileColumns, QStringLiteral("select * from %1 limit 0").arg(table));
    QStringList columns;
    QStringList values;
    for (const QString &column : fileColumns.FieldNames()) {
        // The key column is left out, so the database's own numbers are not copied into the file.
        if (column.compare(ExchangeFile::keyColumn(m_exportKind), Qt::CaseInsensitive) == 0
            || !templates.HasField(column))
            continue;
        // Named by the column's index before the column is added, so both lists stay parallel: the
        // first column binds :p0, the second :p1.
        values << QStringLiteral(":p%1").arg(columns.size());
        columns << column;
    }
    // The transaction comes last in the chain, so it is not begun when there is nothing that could
    // be copied.
    bool copied = !fileColumns.Failed() && !columns.isEmpty() && acs.transaction();
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    startProgress(progress, templates.RecordCount());
    TQuery query;
    for (templates.First(); copied && !templates.Eof(); templates.Next()) {
        SqlParams params;
        for (int i = 0; i < columns.size(); ++i) {
            QVariant value = ExchangeFile::storedValue(columns.at(i), templates.Value(columns.at(i)), acs);
            // The sub-template file keeps 50 characters of a remark the database allows 200 of.
            if (m_exportKind == ExchangeFile::SubTemplates && !value.isNull()
                && columns.at(i).compare(QLatin1String("BZ"), Qt::CaseInsensitive) == 0)
                value = value.toString().left(50);
            params.append({values.at(i), value});
        }
        TDataBase::ExecOn(acs, query, insert, params, false);
        // The first failed row ends the loop, and the rollback below then takes back the rows
        // before it.
        copied = !query.Failed();
        stepProgress(progress);
    }
    // A failed commit counts as a failed copy, so writeExchangeFile will not put the file in
    // place.
    copied = copied && acs.commit();
    if (!copied && acs.isOpen())
        acs.rollback();
    ExchangeFile::close(acs);
    // Sets the bar back to zero and keeps its maximum.
    startProgress(progress, progress ? progress->maximum() : 0);
    return copied;
}

// Returns 0 when all chosen files were listed, 1 when at least one was refused or no dialog could
// be shown, and 2 when none was chosen. A refused file is reported and the remaining ones are
// still listed.
int CEmr::OpenTemplateFiles(QTreeWidget *list, int kind)
{
    m_exportKind = effectiveKind(m_context, kind);
    QString folder;
    if (!m_context.exchange || !dialogFolder(m_context, m_exportKind, &folder))
        return 1;
    const QString filter = ExchangeFile::filter(m_exportKind);
    QStringList files;
    if (exchangeProfile(m_context).listsOneFile) {
        const QString file = FileDialogs::openFile(nullptr, QString(), folder, filter);
        if (!file.isEmpty())
            files << withSuffix(file, m_exportKind);
    } else {
        files = FileDialogs::openFiles(nullptr, QString(), folder, filter);
    }
    if (files.isEmpty())
        return 2;
    // Cleared only after a choice was made, so cancelling keeps the previous listing.
    list->clear();
    // listRows fills seven columns; a list that already has more keeps them.
    list->setColumnCount(qMax(list->columnCount(), 7));
    const QString listing =
        m_exportKind == ExchangeFile::SubTemplates
            ? QStringLiteral("select SUBMBMC, sexfiter, BZ, SUBMBBH, ywyNo, Kind from EMR_SUBMB order by SUBMBBH")
            : QStringLiteral("select GsMc, IsSingle, SexFiter, MustFiter, BZ, gsbh, YWHDNO from Emr_BlGSNew"
                             " order by gsbh");
    int result = 0;
    for (const QString &file : files) {
        const QString path = QFileInfo(file).absoluteFilePath();
        TQuery rows;
        // A file that is no exchange file of the kind (damaged, empty, text, another table's) is named.
        const QString refused = ExchangeFile::notReadableText(
            path, m_exportKind == ExchangeFile::SubTemplates ? QStringLiteral("子模板") : QStringLiteral("模板"));
        // The final false says that this file has not been checked yet; openListedFile passes true
        // for a file it recognizes.
        if (!ExchangeFile::openForReading(*m_context.exchange, path, m_exportKind, false)) {
            CEmrError::ShowError(kHint, refused);
            result = 1;
            continue;
        }
        // One signature is kept, so after several files the last one opened is remembered.
        m_checkedFile = ExchangeFile::signature(path, m_exportKind);
        TDataBase::ExecOn(*m_context.exchange, rows, listing);
        // The file is closed before its rows are listed, which works because the query keeps its
        // result. The connection is then free for the next file.
        ExchangeFile::close(*m_context.exchange);
        if (rows.Failed()) {
            CEmrError::ShowError(kHint, refused);
            result = 1;
            continue;
        }
        listRows(list, rows, m_exportKind, path);
    }
    return result;
}

// Opens a file for the reading methods and tells openForReading whether its signature equals the
// remembered one. A different signature, such as that of another listed file, leads to an opening
// marked as unchecked and is remembered once that succeeds.
bool CEmr::openListedFile(const QString &path)
{
    if (!m_context.exchange)
        return false;
    const QString signature = ExchangeFile::signature(path, m_exportKind);
    if (!ExchangeFile::openForReading(*m_context.exchange, path, m_exportKind, signature == m_checkedFile))
        return false;
    m_checkedFile = signature;
    return true;
}

// Leaves the exchange file open when the row was found, and ImportTemplates closes it after use.
// On failure the file is closed here.
bool CEmr::ReadTemplateFileRow(TQuery &rows, const QString &path, const QString &key, int kind)
{
    m_exportKind = effectiveKind(m_context, kind);
    bool ok = false;
    const QVariant value = keyValue(m_exportKind, key, &ok);
    // The key is tested first, so an unusable one never opens the file.
    if (!ok || !openListedFile(path))
        return false;
    if (TDataBase::ExecOn(*m_context.exchange, rows, QStringLiteral("select * from %1 where %2 = :key")
                                    .arg(ExchangeFile::table(m_exportKind), ExchangeFile::keyColumn(m_exportKind)),
                          {{QStringLiteral(":key"), value}}) > 0)
        return true;
    ExchangeFile::close(*m_context.exchange);
    return false;
}

// Follows the same rule as ReadTemplateFileRow: open on success, closed on failure. A table
// without rows counts as success.
bool CEmr::ReadTemplateFileRows(TQuery &rows, const QString &path, int kind)
{
    m_exportKind = effectiveKind(m_context, kind);
    if (!openListedFile(path))
        return false;
    TDataBase::ExecOn(*m_context.exchange, rows, QStringLiteral("select * from %1 order by %2")
                                .arg(ExchangeFile::table(m_exportKind), ExchangeFile::keyColumn(m_exportKind)));
    if (!rows.Failed())
        return true;
    ExchangeFile::close(*m_context.exchange);
    return false;
}

// Looks in the kind set by the last call that set m_exportKind. The result is the code of
// replaceDecision: -1 failed, 0 replace, 1 new, 2 leave alone.
int CEmr::CheckTemplateExists(const QString &name, const QVariant &item)
{
    QVariant key;
    return replaceDecision(findExisting(db(), m_exportKind, name, item, &key), name, key);
}

int CEmr::replaceDecision(int found, const QString &name, const QVariant &key)
{
    if (found < 0)
        return -1;
    if (found == 0)
        return 1;
    // The installed check can forbid replacing this row. The user is then told and the template is
    // left out, without the replace question.
    if (m_replaceCheck && !m_replaceCheck(m_exportKind, key)) {
        CEmrError::ShowError(kHint, QStringLiteral("不能替换模板") + name);
        return 2;
    }
    return askReplace(name);
}

int CEmr::askReplace(const QString &name)
{
    // Zero means that replacing was already agreed to for everything, so no question appears.
    if (m_askBeforeReplace == 0)
        return 0;
    MessageRequest question;
    question.caption = kHint;
    question.text = QStringLiteral("已存在模板") + name + QStringLiteral(",是否替换?");
    question.buttons = {MessageButton::Yes, MessageButton::No, MessageButton::All};
    switch (MessageService::ask(question)) {
    case MessageButton::Yes:
        return 0;
    case MessageButton::All:
        // Remembered in the object rather than for one import; ImportTemplates does not set it
        // back.
        m_askBeforeReplace = 0;
        return 0;
    // No, and any other way of ending the question, leaves the stored template alone.
    default:
        return 2;
    }
}

// Works in two passes: the first checks rows and asks questions, the second writes. An empty key
// set takes every row. Returns 0 when all accepted rows were committed and 1 otherwise, which
// includes an import where no row was accepted. m_refused names the rejected rows with reasons,
// and m_written counts the rows stored.
int CEmr::ImportTemplates(TQuery &rows, QProgressBar *progress, int kind, const QSet<QString> &keys)
{
    m_exportKind = effectiveKind(m_context, kind);
    m_refused.clear();
    m_written = 0;
    TDataBase *db = this->db();
    if (!db) {
        if (m_context.exchange)
            ExchangeFile::close(*m_context.exchange);
        return 1;
    }
    const QString table = ExchangeFile::table(m_exportKind);
    const QString keyColumn = ExchangeFile::keyColumn(m_exportKind);
    const QString nameColumn = ExchangeFile::nameColumn(m_exportKind);
    const QString itemColumn = ExchangeFile::itemColumn(m_exportKind);

    // Every question first, so that no transaction waits on the user; a template met twice is
    // asked about the second time as an existing one.
    struct Step {
        int row;
        int decision;
    };
    QList<Step> steps;
    QSet<QString> planned;
    // Looked up once for all rows: a file of thousands of templates asks no statement per row.
    QHash<QString, QVariant> existing;
    if (!readExisting(db, m_exportKind, &existing)) {
        ExchangeFile::close(*m_context.exchange);
        return 1;
    }
    const int taken = keys.isEmpty() ? rows.RecordCount() : int(keys.size());
    ImportProgress bar(progress, taken);
    ImportedRow checker(*db, table,
                        {itemColumn, ExchangeFile::documentColumn(m_exportKind), ExchangeFile::elementColumn()},
                        m_bodyCap);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (!keys.isEmpty() && !keys.contains(rows.AsString(keyColumn)))
            continue;
        // Counted before the checks, so refused and declined rows move the bar as well.
        bar.step();
        const QString name = rows.AsString(nameColumn);
        const QVariant item = rows.Value(itemColumn);
        const QString identity = identityOf(name, item);
        const QString refusal = checker.Refusal(rows);
        if (!refusal.isEmpty()) {
            m_refused << name + QStringLiteral("（") + refusal + QStringLiteral("）");
            continue;
        }
        const auto stored = existing.constFind(identity);
        // A template already planned in this import is only asked about: the stored row had its
        // check the first time, or there was none yet. An unknown template gets 1 without a
        // question.
        const int decision = planned.contains(identity)
                                 ? askReplace(name)
                                 : replaceDecision(stored == existing.constEnd() ? 0 : 1, name,
                                                   stored == existing.constEnd() ? QVariant() : *stored);
        if (decision < 0)
            break;
        if (decision != 2) {
            // Keeps the record number instead of the data; the second pass seeks back to it. A
            // declined row is not marked as planned, so a later one of the same name is treated as
            // a first meeting.
            steps.append({rows.RecNo(), decision});
            planned.insert(identity);
        }
    }

    TQuery mainColumns;
    // The false condition returns no rows, just the columns of the main table.
    db->ExecSql(mainColumns, QStringLiteral("select * from %1 where 1 = 0").arg(table));
    QStringList columns;
    QStringList valueNames;
    QStringList assignments;
    for (const QString &column : mainColumns.FieldNames()) {
        // Takes the columns both sides have, so a file with fewer or extra columns still imports.
        // The key is never copied from the file, since it belongs to another numbering.
        if (column.compare(keyColumn, Qt::CaseInsensitive) == 0 || !rows.HasField(column) || !plainIdentifier(column))
            continue;
        valueNames << QStringLiteral(":p%1").arg(columns.size());
        assignments << column + QStringLiteral(" = ") + valueNames.last();
        columns << column;
    }
    // A sub-template is numbered as it goes in; templates take the number the table gives.
    const QString numberedInsert = QStringLiteral("insert into %1 (%2, %3) values (:serial, %4)")
                                       .arg(table, keyColumn, columns.join(QStringLiteral(", ")),
                                            valueNames.join(QStringLiteral(", ")));
    // Uses the same placeholders as the insert, so one list of values serves both statements.
    const QString update = QStringLiteral("update %1 set %2 where %3 = :key")
                               .arg(table, assignments.join(QStringLiteral(", ")), keyColumn);
    const QString userName = m_context.User().name;
    // Bodies go to the server as binary values, not as text twice their size; asked outside the transaction.
    const QSet<QString> bytea = PgBinaryParams::ByteaColumns(db->connection(), table);
    QVector<bool> binary;
    QVector<int> fields; // each column's place in the file's rows
    for (const QString &column : columns) {
        // The set is searched in lower case, whatever case the table reports its columns in.
        binary << bytea.contains(column.toLower());
        fields << rows.FieldIndex(column);
    }

    // One transaction for the templates of the call: none of them is left half written.
    bar.step(taken - steps.size());
    TDataBase::Transaction transaction(*db);
    // With no accepted rows, no common columns or no transaction, nothing is written and the
    // result is 1.
    bool stored = !steps.isEmpty() && !columns.isEmpty() && transaction.Active();
    // New templates go in several to a statement; the rows waiting are written before a template of
    // theirs is looked for again.
    RowBatch added(*db, table, columns);
    TQuery query;
    QSet<QString> written;
    for (int i = 0; stored && i < steps.size(); ++i) {
        rows.Seek(steps.at(i).row);
        const QString name = rows.AsString(nameColumn);
        const QString identity = identityOf(name, rows.Value(itemColumn));
        // A template met again in the file replaces the row this import wrote for it.
        QVariant key = existing.value(identity);
        const bool again = written.contains(identity);
        // Take a new template A that occurs twice: the first goes into the batch, and at the
        // second the batch is written so that findExisting can see the row and return its key. For
        // sub-templates the batch is empty, and Write has to count that as success.
        const int found = again ? (added.Write() ? findExisting(db, m_exportKind, name, rows.Value(itemColumn), &key) : -1)
                                : (key.isValid() ? 1 : 0);
        written.insert(identity);
        // Needs both the agreement and a row to replace; if the row is not found, the template
        // goes in as new.
        const bool replace = steps.at(i).decision == 0 && found == 1;
        QVariantList values;
        for (int c = 0; c < columns.size(); ++c) {
            const QString &column = columns.at(c);
            // A replaced row gets the current user in this column, while a new row keeps the value
            // from the file.
            const bool owner = replace && column.compare(QLatin1String("zhxgr"), Qt::CaseInsensitive) == 0;
            const QVariant value = owner ? QVariant(userName)
                                         : ExchangeFile::storedValue(column, rows.Value(fields.at(c)), db->connection());
            // Only byte arrays meant for a bytea column are wrapped; null and text values are
            // bound as they are.
            values << (binary.at(c) && value.typeId() == QMetaType::QByteArray
                           ? PgBinaryParams::Bytea(db->connection(), value.toByteArray())
                           : value);
        }
        if (found < 0) {
            stored = false;
        } else if (replace) {
            SqlParams params{{QStringLiteral(":key"), key}};
            for (int c = 0; c < columns.size(); ++c)
                params.append({valueNames.at(c), values.at(c)});
            db->ExecSql(query, update, params, false);
            // An update that touches no row fails the import, for instance when the row was
            // deleted after the user agreed to replace it.
            stored = !query.Failed() && query.RowsAffected() > 0;
        } else if (m_exportKind == ExchangeFile::SubTemplates) {
            SqlParams params;
            for (int c = 0; c < columns.size(); ++c)
                params.append({valueNames.at(c), values.at(c)});
            // The params hold no :serial; that number is supplied by Insert, whose empty result
            // means failure.
            stored = !SerialCodes::Insert(*db, table, keyColumn, 6, false, numberedInsert, params).isEmpty();
        } else {
            stored = added.Add(values);
        }
        bar.step();
    }
    // Writes the templates still waiting in the batch, which must happen before the commit or they
    // would be lost.
    stored = stored && added.Write();
    stored = stored && transaction.Commit();
    // Counts accepted rows, so a template that replaced an earlier one from the same file counts
    // twice.
    m_written = stored ? int(steps.size()) : 0;
    // A write the database refused takes every row of the call back: each is named with the reason.
    if (!stored && !steps.isEmpty()) {
        // The reason is the database's last error and is the same for all rows, including those
        // that had already been written before the failure.
        const QString reason = UnsavedInput::SaveFailureText(db->LastError());
        for (const Step &step : steps) {
            rows.Seek(step.row);
            m_refused << rows.AsString(nameColumn) + QStringLiteral("（") + reason + QStringLiteral("）");
        }
    }
    // The file left open by the reading methods is closed here on success and failure alike, so
    // rows must be read again before another import.
    if (m_context.exchange)
        ExchangeFile::close(*m_context.exchange);
    startProgress(progress, progress ? progress->maximum() : 0);
    return stored ? 0 : 1;
}

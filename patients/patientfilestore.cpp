/*
 * Moves admissions and their records between the database and patient files over one file
 * connection, m_file, which is opened per path and reused while the file's signature stays the
 * same. Export creates the tables of a new file and copies rows into it in one transaction. Import
 * first plans each admission (open, find, check, ask), then reads and writes the planned ones in
 * turn, reading one ahead of the one being written. Each write runs in its own savepoint inside
 * one transaction. Members remember which file was checked, its record keys and the numbers whose
 * records already came in.
 */
#include "patients/patientfilestore.h"

#include "core/db/pgbinaryparams.h"
#include "core/db/querybuilders.h"
#include "core/db/rowbatch.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/emrschema.h"
#include "document/services/exchangefile.h"
#include "document/services/importedrow.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

namespace {

bool isDateTimeColumn(const QString &column)
{
    static const QSet<QString> columns{QStringLiteral("ruyuandate"), QStringLiteral("bingshicaijidate"),
                                       QStringLiteral("chuyuandate"), QStringLiteral("guidangdate"),
                                       QStringLiteral("csny"),        QStringLiteral("cjrq"),
                                       QStringLiteral("zhxgrq")};
    // The set holds lower-case names, so the column is lowered before the lookup; a name added to
    // the set with a capital would not match.
    return columns.contains(column.toLower());
}

// A value as the target connection stores it: the archive flag 0 or 1 (null as 0), date-times
// bound as date-times, everything else unchanged (bodies byte for byte).
QVariant stored(const QString &column, const QVariant &value, const QSqlDatabase &target)
{
    if (column.compare(QLatin1String("GuiDang"), Qt::CaseInsensitive) == 0)
        return value.toLongLong() != 0 ? 1 : 0;
    // A null date passes through to the last return unchanged; only a value that is present is
    // converted.
    if (isDateTimeColumn(column) && !value.isNull()) {
        QDateTime time = value.toDateTime();
        // Text that QVariant does not convert by itself gets a second try in this fixed layout. If
        // that fails too, the column is stored as null and the row is still written, so an
        // unreadable date does not refuse an admission here.
        if (!time.isValid())
            time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return time.isValid() ? TDataBase::DateTimeValue(target, time) : QVariant();
    }
    return value;
}

// Column names are put into the insert as text and cannot be bound like values, so sharedColumns()
// lets through only letters, digits and underscores, not starting with a digit: "RuYuanCount"
// passes, "a b" and "1x" do not.
bool plainIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// Path, size and modification time: a file of the same signature was found sound already.
QString signatureOf(const QString &path)
{
    const QFileInfo file(path);
    return QStringList{file.absoluteFilePath(), QString::number(file.size()),
                       QString::number(file.lastModified().toMSecsSinceEpoch())}
        .join(QLatin1Char('|'));
}

// The condition 1 = 0 matches no row, so the query costs no data and still gives the field names.
// The names are of use only when *ok is true.
QStringList columnsOf(SqlSession &db, const QString &table, bool *ok)
{
    TQuery probe;
    db.ExecSqlQuiet(probe, QStringLiteral("select * from %1 where 1 = 0").arg(table));
    *ok = !probe.Failed();
    return probe.FieldNames();
}

// The target's columns (but the key) that the source also has.
QStringList sharedColumns(const QStringList &target, const TQuery &source)
{
    QStringList columns;
    for (const QString &column : target) {
        // BH is left out of the inserts, so a copied row does not bring its key along and the
        // target has to supply one. A column that only one side has is dropped silently, which
        // lets files and databases with differing columns exchange rows.
        if (column.compare(QLatin1String("BH"), Qt::CaseInsensitive) != 0 && source.HasField(column)
            && plainIdentifier(column))
            columns << column;
    }
    return columns;
}

// A value as the import binds it: as stored() gives it, and bytes into a bytea column of the server
// sent as they are (PgBinaryParams).
QVariant imported(const QString &column, const QVariant &value, const QSqlDatabase &target, const QSet<QString> &bytea)
{
    const QVariant bound = stored(column, value, target);
    // The column is looked up in lower case, so the bytea set must hold lower-case names. The type
    // is tested after stored() has run, because that is the value that gets bound.
    if (bound.typeId() == QMetaType::QByteArray && bytea.contains(column.toLower()))
        return PgBinaryParams::Bytea(target, bound.toByteArray());
    return bound;
}

// An admission count as the file is asked for it: a number as one, any other text as it stands, so
// that the row of a count that is no number is found and refused by its check.
QVariant countValue(const QString &text)
{
    bool ok = false;
    // " 2 " and "02" both become the number 2, while "2a" stays the text "2a".
    const int count = text.trimmed().toInt(&ok);
    return ok ? QVariant(count) : QVariant(text);
}

// How a patient of the file is named to the user: "name(number)", or the number alone.
QString patientName(const TQuery &patient, const QString &zhuYuanNo)
{
    const QString name = patient.AsString(QStringLiteral("PeopleName")).trimmed();
    return name.isEmpty() ? zhuYuanNo : name + QLatin1Char('(') + zhuYuanNo + QLatin1Char(')');
}

QString refusedText(const QString &name, const QString &why)
{
    return why.isEmpty() ? name : name + QStringLiteral("（") + why + QStringLiteral("）");
}

} // namespace

PatientFileStore::PatientFileStore(TDataBase &db, const Importer &importer) : m_db(db), m_importer(importer) {}

PatientFileStore::~PatientFileStore() = default;

// The whole-file check reads every page, so a file is checked once and then only opened while it
// stays unchanged (m_checkedFile holds the signature of the last file found sound).
bool PatientFileStore::openForReading(const QString &path)
{
    const QFileInfo file(path);
    const QString signature = signatureOf(path);
    const QString name = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)
                         + QStringLiteral("?mode=ro");
    const QSqlDatabase open = m_file.connection();
    // The open connection is kept only if its name, the file's signature and the file's
    // readability all still agree. A changed size or modification time makes the signature differ,
    // so the file is closed, opened again and checked anew. A connection name that differs from
    // the one built here only costs a reopening.
    if (open.isOpen() && open.databaseName() == name && signature == m_checkedFile && file.isFile()
        && file.isReadable())
        return true;
    m_file.Close();
    if (!file.isFile() || !file.isReadable() || !m_file.OpenFile(path, OutsideDatabase::FileAccess::ReadOnly))
        return false;
    const QSqlDatabase db = m_file.connection();
    // The signature spares only the whole-file check; the tests for the two tables and their
    // needed columns run at each new opening.
    const bool sound = (signature == m_checkedFile || ExchangeFile::isWhole(db))
        && ExchangeFile::holdsTable(db, QStringLiteral("EMR_DOC_EMR_INFO"),
                                    {QStringLiteral("ZhuYuanNo"), QStringLiteral("RuYuanCount")})
        && ExchangeFile::holdsTable(db, QStringLiteral("EMR_BGBLB"), {QStringLiteral("ZYH")});
    if (!sound)
        m_file.Close();
    // An unsound file clears the signature, so the next call for it runs the full check again.
    m_checkedFile = sound ? signature : QString();
    return sound;
}

bool PatientFileStore::Export(const QString &path, TQuery &admissions, const Progress &progress)
{
    // Reading may have left the connection open on a file, even on this path, so it is closed
    // before the file is opened for writing.
    m_file.Close();
    QString error;
    bool written = m_file.OpenFile(path, OutsideDatabase::FileAccess::ReadWrite);
    if (written) {
        QSqlDatabase file = m_file.connection();
        // The tables must exist before copyRows() runs, since it asks the file itself for the
        // columns it can fill.
        written = EmrSchema::createExchangeFile(file, EmrSchema::FileKind::PatientFile, &error)
                  && copyRows(admissions, progress);
    }
    m_file.Close();
    return written;
}

bool PatientFileStore::List(const QString &path, TQuery &rows)
{
    if (!openForReading(path))
        return false;
    m_file.ExecSqlQuiet(rows, QStringLiteral("select PeopleName, ZhuYuanNo, BingAnHao, Sex, chuanghao, PeopleEmrState,"
                                             " ruyuancount, ZhuZhiYiShengUid from EMR_DOC_EMR_INFO"));
    // The connection is closed before the caller looks at rows, so the caller works on the result
    // already held there and cannot query the file further through it.
    m_file.Close();
    return !rows.Failed();
}

bool PatientFileStore::copyRows(TQuery &admissions, const Progress &step)
{
    // Calling an empty std::function throws, so a missing callback is replaced by one that does
    // nothing and the calls below need no test.
    const Progress progress = step ? step : Progress([](int, int) {});
    OutsideDatabase &file = m_file;
    bool ok = false;
    const QStringList admissionColumns = columnsOf(file, QStringLiteral("EMR_DOC_EMR_INFO"), &ok);
    bool recordsOk = false;
    const QStringList recordColumns = columnsOf(file, QStringLiteral("EMR_BGBLB"), &recordsOk);
    if (!ok || !recordsOk)
        return false;
    SqlSession::Transaction transaction(file);
    if (!transaction.Active())
        return false;
    int done = 0;
    progress(done, admissions.RecordCount());
    // Inserts the current row of source, so the caller must Seek first. The names :p0, :p1 and so
    // on follow the order of columns and have to match the placeholders that rowsInsert() produces
    // for one row.
    auto insertRow = [&file](const QStringList &target, const QString &table, const TQuery &source) {
        const QStringList columns = sharedColumns(target, source);
        const QString insert = QueryBuilders::rowsInsert(table, columns, 1);
        SqlParams params;
        for (int i = 0; i < columns.size(); ++i)
            params.append(
                {QStringLiteral(":p%1").arg(i), stored(columns.at(i), source.Value(columns.at(i)), file.connection())});
        TQuery query;
        file.ExecSqlQuiet(query, insert, params, false);
        return !query.Failed();
    };
    // The records of several admissions come in one statement: on a server each statement is a
    // round trip, and a batch stays small enough to hold.
    constexpr int Batch = 20;
    bool copied = true;
    // With 45 admissions the batches cover rows 0 to 19, 20 to 39 and 40 to 44. A failed batch
    // ends the loop through copied.
    for (int first = 0; copied && first < admissions.RecordCount(); first += Batch) {
        const int last = qMin(first + Batch, admissions.RecordCount());
        QStringList tests;
        SqlParams params;
        for (int row = first; row < last; ++row) {
            // Both places marked %1 take the same number, so row 22 of the second batch gives :z2
            // and :c2. Numbering starts again at 0 in each batch, which keeps a statement at 40
            // parameters or fewer.
            tests << QStringLiteral("(ZYH = :z%1 and RuYuanCount = :c%1)").arg(row - first);
            params.append({QStringLiteral(":z%1").arg(row - first), admissions.Value(row, QStringLiteral("ZhuYuanNo")).toString()});
            params.append({QStringLiteral(":c%1").arg(row - first), admissions.Value(row, QStringLiteral("RuYuanCount")).toInt()});
        }
        TQuery records;
        m_db.ExecSql(records,
                           QStringLiteral("select * from EMR_BGBLB where %1 order by BH").arg(tests.join(QStringLiteral(" or "))),
                           params);
        copied = !records.Failed();
        // Sorts the batch's records back to their admissions by number and count. The separator
        // U+001F keeps number "12" with count 3 apart from number "1" with count 23. Each list
        // keeps the BH order of the query, so records are inserted in that order.
        QHash<QString, QList<int>> rowsOf;
        for (records.First(); copied && !records.Eof(); records.Next())
            rowsOf[records.AsString(QStringLiteral("ZYH")) + QChar(0x1F)
                   + QString::number(records.AsInteger(QStringLiteral("RuYuanCount")))]
                << records.RecNo();
        for (int row = first; copied && row < last; ++row) {
            // insertRow() and the key below read the current row, so the admission is made current
            // first.
            admissions.Seek(row);
            copied = insertRow(admissionColumns, QStringLiteral("EMR_DOC_EMR_INFO"), admissions);
            const QString key = admissions.AsString(QStringLiteral("ZhuYuanNo")) + QChar(0x1F)
                                + QString::number(admissions.AsInteger(QStringLiteral("RuYuanCount")));
            // An admission without records finds an empty list here and is exported alone.
            for (int recordRow : rowsOf.value(key)) {
                records.Seek(recordRow);
                copied = copied && insertRow(recordColumns, QStringLiteral("EMR_BGBLB"), records);
            }
            progress(++done, admissions.RecordCount());
        }
    }
    // Commit is reached only when each read and insert succeeded; one failure leaves the whole
    // copy uncommitted.
    copied = copied && transaction.Commit();
    progress(0, 0);
    return copied;
}

// Expects m_file to be open on path already. A null result means the keys could not be read, and
// the caller then queries without them; an empty list means the number has no records. The pointer
// leads into the cache and must not be kept past a call for another file.
const QList<qint64> *PatientFileStore::recordKeys(const QString &path, const QString &zhuYuanNo)
{
    const QString signature = signatureOf(path);
    if (signature != m_keyedFile) {
        // The old keys and their signature go before the query, and the new signature is set only
        // after all keys are in. A failed read therefore leaves no half-filled cache that a later
        // call would take as valid.
        m_keyedFile.clear();
        m_recordKeys.clear();
        TQuery keys;
        m_file.ExecSqlQuiet(keys, QStringLiteral("select BH, ZYH from EMR_BGBLB"));
        if (keys.Failed())
            return nullptr;
        for (keys.First(); !keys.Eof(); keys.Next())
            m_recordKeys[keys.Value(QStringLiteral("ZYH")).toString()].append(keys.Value(QStringLiteral("BH")).toLongLong());
        m_keyedFile = signature;
    }
    static const QList<qint64> none;
    const auto found = m_recordKeys.constFind(zhuYuanNo);
    return found == m_recordKeys.constEnd() ? &none : &found.value();
}

int PatientFileStore::Import(const QList<FileAdmission> &admissions, const ReplaceQuestion &replace,
                             const Progress &step, QStringList *failed)
{
    const Progress progress = step ? step : Progress([](int, int) {});
    // The patient file stays open from one admission to the next of the same file, and is closed
    // when the run ends.
    const auto closeAtEnd = qScopeGuard([this] { m_file.Close(); });
    // The memory of records taken lasts for one run, so importing the same file again brings its
    // records in again.
    m_recordsTaken.clear();
    TDataBase &db = m_db;
    ImportedRow admissionCheck(db, QStringLiteral("EMR_DOC_EMR_INFO"), {}, ExchangeFile::MaxBodySize);
    ImportedRow recordCheck(db, QStringLiteral("EMR_BGBLB"),
                            {QStringLiteral("YwyNo"), QStringLiteral("BLNR"), QStringLiteral("ZSK")},
                            ExchangeFile::MaxBodySize);
    QList<PlannedAdmission> planned;
    QSet<QString> seen;
    QStringList refused;
    for (const FileAdmission &item : admissions) {
        PlannedAdmission plan{item.first, item.second, false};
        const QString key = item.second.first + QChar(0x1F) + item.second.second;
        QString refusal;
        // All admissions are planned, and all questions asked, before the transaction begins, so
        // it does not wait for the user. A key planned earlier in this run counts as existing:
        // taking the same admission from two files asks about the second as a replacement, and its
        // write deletes what the first one wrote.
        if (planAdmission(&plan, seen.contains(key), admissionCheck, replace, &refusal)) {
            planned.append(plan);
            seen.insert(key);
        } else if (!refusal.isEmpty()) {
            // An empty refusal marks an admission left out without a reason to report, such as one
            // the user chose to skip; it does not appear in failed.
            refused << refusal;
        }
    }
    // Set here already for the return below when nothing is planned; the end of the run sets it
    // again with the refusals met while writing.
    if (failed)
        *failed = refused;
    if (planned.isEmpty())
        return 0;
    bool ok = false;
    const TargetTable admissionTable{columnsOf(db, QStringLiteral("EMR_DOC_EMR_INFO"), &ok),
                                     PgBinaryParams::ByteaColumns(db.connection(), QStringLiteral("EMR_DOC_EMR_INFO"))};
    bool recordsOk = false;
    const TargetTable recordTable{columnsOf(db, QStringLiteral("EMR_BGBLB"), &recordsOk),
                                  PgBinaryParams::ByteaColumns(db.connection(), QStringLiteral("EMR_BGBLB"))};
    int finished = 0;
    progress(finished, planned.size());
    // One transaction for the run, each admission in a part of its own: one commit instead of one per
    // admission, and a refused admission goes back alone.
    TDataBase::Transaction transaction(db);
    QStringList written;
    std::unique_ptr<FileRows> next;
    for (int i = 0; i < planned.size(); ++i) {
        const PlannedAdmission &plan = planned.at(i);
        // Only the first admission is read here; each later one was read during the round before
        // it.
        const std::unique_ptr<FileRows> rows = next ? std::move(next) : readAdmission(plan, recordCheck);
        // The next admission is read before this one is written: its documents open on other
        // threads while the database takes this one.
        if (i + 1 < planned.size())
            next = readAdmission(planned.at(i + 1), recordCheck);
        // Runs at the end of each round, whatever its outcome, so documents begun for a refused
        // admission are dropped too. It is declared after rows and so runs while rows still
        // exists.
        const auto dropDocuments = qScopeGuard([&] { recordCheck.Drop(rows->documents); });
        QString name = plan.admission.first;
        QString refusal;
        TDataBase::Savepoint part(db);
        // The steps depend on their order: without the column lists or an active savepoint nothing
        // is written, and the admission counts as done only once its savepoint is released. If the
        // column lists failed, each planned admission ends up refused.
        const bool done = ok && recordsOk && part.Active()
                          && writeAdmission(plan, *rows, admissionTable, recordTable, recordCheck, &name, &refusal)
                          && part.Release();
        if (done)
            written << name;
        else
            refused << refusedText(name, refusal);
        progress(++finished, planned.size());
    }
    // With nothing written there is nothing to commit, and the result is 0.
    const bool committed = !written.isEmpty() && transaction.Commit();
    progress(0, 0);
    // A failed commit loses the admissions already counted as written, so their names join the
    // failed ones. With three written and one refused, failed then holds four names and the result
    // is 0.
    if (!committed)
        refused = written + refused;
    if (failed)
        *failed = refused;
    return committed ? written.size() : 0;
}

// Decides whether an admission is to be written, without changing the database. The cheap tests on
// the file come first, so the user is asked only about an admission that the file really holds and
// whose row passed its check.
bool PatientFileStore::planAdmission(PlannedAdmission *plan, bool plannedAlready, ImportedRow &check,
                                     const ReplaceQuestion &replace, QString *refusal)
{
    const Admission &admission = plan->admission;
    if (!openForReading(plan->path)) {
        *refusal = refusedText(admission.first, ExchangeFile::notReadableText(plan->path, QStringLiteral("病人")));
        return false;
    }
    TQuery patient;
    m_file.ExecSqlQuiet(patient, QStringLiteral("select * from EMR_DOC_EMR_INFO where ZhuYuanNo = :z and RuYuanCount = :c"),
                        {{QStringLiteral(":z"), admission.first}, {QStringLiteral(":c"), countValue(admission.second)}});
    if (patient.Failed() || patient.RecordCount() < 1) {
        *refusal = refusedText(admission.first, QStringLiteral("文件中没有这次住院"));
        return false;
    }
    const QString why = check.Refusal(patient);
    if (!why.isEmpty()) {
        *refusal = refusedText(patientName(patient, admission.first), why);
        return false;
    }
    const SqlParams key{{QStringLiteral(":z"), admission.first}, {QStringLiteral(":c"), admission.second.toInt()}};
    TQuery existing;
    m_db.ExecSql(
        existing, QStringLiteral("select ZhuZhiYiShengUid from EMR_DOC_EMR_INFO where ZhuYuanNo = :z and RuYuanCount = :c"),
        key);
    if (existing.Failed())
        return false;
    const bool inDatabase = existing.RecordCount() > 0;
    // Also true for an admission planned earlier in this run, which the database does not hold
    // yet; writeAdmission() deletes the old rows by this flag.
    plan->exists = inDatabase || plannedAlready;
    // Without a question function each admission is taken as if the answer were yes. A yes does
    // not override the doctor test below.
    if (replace && !replace(admission.first, admission.second, plan->exists))
        return false;
    // Only an admission the user may delete is replaced.
    return !inDatabase || existing.AsString(QStringLiteral("ZhuZhiYiShengUid")).trimmed() == m_importer.card;
}

// Gathers all that writeAdmission() needs from the file. A failure is not reported here: the
// result comes back with read still false, and writeAdmission() turns it down.
std::unique_ptr<PatientFileStore::FileRows> PatientFileStore::readAdmission(const PlannedAdmission &plan,
                                                                            ImportedRow &check)
{
    auto rows = std::make_unique<FileRows>();
    const QString &path = plan.path;
    const Admission &admission = plan.admission;
    if (!openForReading(path))
        return rows;
    const SqlParams key{{QStringLiteral(":z"), admission.first}, {QStringLiteral(":c"), admission.second.toInt()}};
    m_file.ExecSqlQuiet(rows->patient,
                        QStringLiteral("select * from EMR_DOC_EMR_INFO where ZhuYuanNo = :z and RuYuanCount = :c"), key);
    // Older or newer layouts differ in whether a record carries its admission's count; limit 0
    // gives the field names without reading a record.
    TQuery probe;
    m_file.ExecSqlQuiet(probe, QStringLiteral("select * from EMR_BGBLB limit 0"));
    rows->recordsCarryAdmission = probe.HasField(QStringLiteral("RuYuanCount"));
    // Records without their admission's count belong to the number: they come in once, with the
    // first admission of that number taken from the file.
    rows->numberKey = QFileInfo(path).absoluteFilePath() + QChar(0x1F) + admission.first;
    rows->recordsRead = rows->recordsCarryAdmission || !m_recordsTaken.contains(rows->numberKey);
    if (rows->recordsRead) {
        QString statement = rows->recordsCarryAdmission
                                ? QStringLiteral("select * from EMR_BGBLB where ZYH = :z and RuYuanCount = :c")
                                : QStringLiteral("select * from EMR_BGBLB where ZYH = :z");
        // A statement without :c gets only the number, so that the parameters match its
        // placeholders.
        SqlParams params = rows->recordsCarryAdmission ? key : SqlParams{key.first()};
        // The file has no index on the inpatient number: each admission's scan would read every
        // record, so the records' keys by number are read once per file and the rows taken by key.
        if (const QList<qint64> *keys = recordKeys(path, admission.first)) {
            // Keys 7 and 12 give " and BH in (:k0, :k1)" with both bound. The test on the number
            // stays in the statement, so the keys only narrow the search.
            QStringList names;
            for (qint64 number : *keys) {
                names << QStringLiteral(":k%1").arg(names.size());
                params.append({names.last(), number});
            }
            // For a number without records the query still runs and succeeds with no rows, so the
            // admission is imported without records and is not taken for a failed read.
            statement += names.isEmpty() ? QStringLiteral(" and 1 = 0")
                                         : QStringLiteral(" and BH in (%1)").arg(names.join(QStringLiteral(", ")));
        }
        m_file.ExecSqlQuiet(rows->records, statement + QStringLiteral(" order by BH"), params);
    }
    rows->read = !rows->patient.Failed() && rows->patient.RecordCount() > 0
                 && !(rows->recordsRead && rows->records.Failed());
    // The documents are begun only for an admission that can be written. Their order follows the
    // records, and writeAdmission() finds them by record position.
    if (rows->read && rows->recordsRead)
        rows->documents = check.StartDocuments(rows->records);
    return rows;
}

bool PatientFileStore::writeAdmission(const PlannedAdmission &plan, FileRows &rows, const TargetTable &admissionTable,
                                      const TargetTable &recordTable, ImportedRow &check, QString *name,
                                      QString *refusal)
{
    const Admission &admission = plan.admission;
    if (!rows.read)
        return false;
    // Read before the admission before this one came in: its records may have come in meanwhile.
    const bool takeRecords =
        rows.recordsRead && (rows.recordsCarryAdmission || !m_recordsTaken.contains(rows.numberKey));
    TQuery &patient = rows.patient;
    TQuery &records = rows.records;
    patient.First();
    *name = patientName(patient, admission.first);
    // This first pass checks all records before the deletes below, so a refused record costs no
    // database work. The inserts need a second pass from First().
    for (records.First(); takeRecords && !records.Eof(); records.Next()) {
        const QString why = check.Refusal(records, rows.documents.value(records.RecNo(), -1));
        if (!why.isEmpty()) {
            *refusal = records.AsString(QStringLiteral("BLMC")) + QStringLiteral("：") + why;
            return false;
        }
    }

    const SqlParams key{{QStringLiteral(":z"), admission.first}, {QStringLiteral(":c"), admission.second.toInt()}};
    TDataBase &db = m_db;
    TQuery query;
    bool written = true;
    // The records go before their admission. If a later step fails, the caller does not release
    // the savepoint, and the old rows are not given up for a half-written admission.
    if (plan.exists) {
        db.ExecSql(query, QStringLiteral("delete from EMR_BGBLB where ZYH = :z and RuYuanCount = :c"), key, false);
        written = !query.Failed();
        db.ExecSql(query, QStringLiteral("delete from EMR_DOC_EMR_INFO where ZhuYuanNo = :z and RuYuanCount = :c"), key,
                   false);
        written = written && !query.Failed();
    }
    const QSqlDatabase target = db.connection();
    if (written) {
        const QStringList columns = sharedColumns(admissionTable.columns, patient);
        SqlParams params;
        for (int i = 0; i < columns.size(); ++i) {
            const QString &column = columns.at(i);
            // The file's doctor and department are overwritten with the importer's, so the
            // imported admission belongs to the user who took it. This works per shared column:
            // one that the file lacks is not in the insert at all.
            QVariant value = imported(column, patient.Value(column), target, admissionTable.bytea);
            if (column.compare(QLatin1String("ZhuZhiYiShengUid"), Qt::CaseInsensitive) == 0)
                value = m_importer.card;
            else if (column.compare(QLatin1String("ZhuZhiYiShengName"), Qt::CaseInsensitive) == 0)
                value = m_importer.name;
            else if (column.compare(QLatin1String("TagReciveUnitID"), Qt::CaseInsensitive) == 0)
                value = m_importer.deptNo;
            params.append({QStringLiteral(":p%1").arg(i), value});
        }
        db.ExecSql(query, QueryBuilders::rowsInsert(QStringLiteral("EMR_DOC_EMR_INFO"), columns, 1), params, false);
        written = !query.Failed();
    }
    QStringList columns = sharedColumns(recordTable.columns, records);
    // Marks where the file's columns end. With 10 shared columns and no count in the file,
    // RuYuanCount is added at index 10, and the loop below fills it with the count of the
    // admission being written.
    const int fromFile = int(columns.size());
    if (!rows.recordsCarryAdmission)
        columns << QStringLiteral("RuYuanCount");
    RowBatch batch(db, QStringLiteral("EMR_BGBLB"), columns);
    for (records.First(); written && takeRecords && !records.Eof(); records.Next()) {
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i) {
            const QString &column = columns.at(i);
            const QVariant source = i < fromFile ? records.Value(column) : QVariant(admission.second.toInt());
            values << imported(column, source, target, recordTable.bytea);
        }
        // Values must follow the order of columns given to the batch. A false result ends the loop
        // and fails the admission.
        written = batch.Add(values);
    }
    // Write has to follow the last Add, and its result counts as much as theirs.
    written = written && batch.Write();
    // The number is marked only after its records were written, so a failed admission leaves them
    // for the next one of the same number. For files whose records carry a count the mark has no
    // effect, as the tests on it are skipped.
    if (written && takeRecords)
        m_recordsTaken.insert(rows.numberKey);
    return written;
}

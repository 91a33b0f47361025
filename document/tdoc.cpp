/*
 * Moves templates, sub-templates and medical records between their database rows and a page
 * document. A load runs from readRow to loadRow, which checks the element XML, lets unpack turn
 * the stored body into a plain stream and then replaces document and elements. A save runs through
 * packDocument, which produces the compressed body and the XML, and then one SQL statement that
 * writes both. Two members keyed by table name and row key tie the directions together: m_damaged
 * makes the savers that update a loaded row refuse one that could not be read, and m_versions
 * holds the XGBB a record was loaded or stored at, so that SaveRecord notices a change by another
 * seat.
 */
#include "document/tdoc.h"

#include "document/domwriter.h"
#include "document/elementxml.h"
#include "document/storedrecordstate.h"
#include "document/zlibbytes.h"

#include "core/access/cemrerror.h"
#include "core/access/unsavedinput.h"
#include "pageeditor/model/documentstream.h"
#include "platform/messageservice.h"
#include "pageeditor/model/pagedocument.h"
#include "core/db/tdatabase.h"
#include "codec/client/tplcodecclient.h"
#include "core/db/tquery.h"

namespace {
const QString kError = QStringLiteral("错误：");
const QString kNote = QStringLiteral("提示：");
const QString kCodecMissing = QStringLiteral("不能找到tplcodec.dll文件");
const QString kInflateFailed = QStringLiteral("模板解压缩失败！");
const QString kTooLarge = QStringLiteral("模板太大，请更换模板！");

// Wraps a bare database in a context, because the delegating constructor needs a complete
// DocumentContext as one expression. The other members keep their defaults.
DocumentContext onDatabase(TDataBase &database)
{
    DocumentContext context;
    context.database = &database;
    return context;
}

// Names that differ between the two record tables. They are put into the SQL text with arg(),
// since table and column names cannot be bound as parameters; the values are bound.
struct RecordTable {
    QString table;
    QString ywyno;
    QString zyh;
    QString ruyuancount;
    QString gsbh;
};

RecordTable recordTable(TDoc::RecordKind kind)
{
    if (kind == TDoc::RecordKind::Nursing)
        return {QStringLiteral("EMR_NURSEHULI"), QStringLiteral("ywyno"), QStringLiteral("zyh"),
                QStringLiteral("ruyuancount"), QStringLiteral("gsbh")};
    return {QStringLiteral("EMR_BGBLB"), QStringLiteral("YwyNo"), QStringLiteral("ZYH"),
            QStringLiteral("RuYuanCount"), QStringLiteral("GSBH")};
}

// Key of m_damaged and m_versions. The table name is lower-cased so that spellings of one table
// meet in one entry: "Emr_BlGSNew" with key 12 gives "emr_blgsnew/12". The table has to be part of
// the key because the tables number their rows separately.
QString rowName(const QString &table, const QVariant &key)
{
    return table.toLower() + QLatin1Char('/') + key.toString();
}

const QString kDamaged = QStringLiteral("存储的内容已损坏，无法读取，不能覆盖保存");
// A step of the save gave up without a reason of the database's.
const QString kNotStored = QStringLiteral("内容未能写入数据库");

// Numbers that arrive as text: bound as integers, an empty text as null.
QVariant number(const QString &text)
{
    // Text that is no whole number, such as "12a", becomes a null integer just like an empty text,
    // while " 12 " is trimmed and gives 12. In a comparison with "=", SQL null matches no row, so
    // FindRecord finds nothing for such a value.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? QVariant(value) : QVariant(QMetaType(QMetaType::Int));
}
}

// The text must match exactly; spaces are not trimmed, and any other text gives nullopt instead of
// a default kind.
std::optional<TDoc::RecordKind> TDoc::RecordKindFromText(const QString &text)
{
    if (text == QStringLiteral("住院病历"))
        return RecordKind::Doctor;
    if (text == QStringLiteral("护理记录"))
        return RecordKind::Nursing;
    return std::nullopt;
}

TDoc::TDoc(const ProgramProfile &profile, const DocumentContext &context, const QString &codecLibrary)
    : DateXML(std::make_unique<TDateXML>()), m_profile(profile), m_context(context)
{
    // A codec object is created in both branches, so unpack, SaveTemplate and Codec() can
    // dereference m_codec without a null test. Whether the library can be used is asked separately
    // through isLoaded().
    if (!profile.loadsCodecLibrary)
        m_codec = std::make_unique<TplCodecClient>(QString());
    else
        m_codec = std::make_unique<TplCodecClient>(codecLibrary.isEmpty() ? TplCodecClient::defaultLibraryPath()
                                                                           : codecLibrary);
}

TDoc::TDoc(TDataBase &database, const ProgramProfile &profile, const QString &codecLibrary)
    : TDoc(profile, onDatabase(database), codecLibrary)
{
}

// Defined here and not in the header, where TplCodecClient is only declared: destroying the
// unique_ptr needs the complete type.
TDoc::~TDoc() = default;

TDataBase *TDoc::db() const
{
    return m_context.database;
}

// Fetches body and XML of one row without interpreting them. The result starts as NotFound and
// becomes Loaded once a row has arrived; with several rows, the current row of the query is the
// one used.
TDoc::Row TDoc::readRow(const QString &statement, const QVariant &key, const QString &bodyColumn,
                        const QString &xmlColumn, SqlSession *exchangeFile)
{
    Row row;
    TQuery query;
    int rows = 0;
    // An exchange file takes precedence over the database, and its statement runs without
    // parameters, so it must not contain :key.
    if (exchangeFile) {
        rows = exchangeFile->ExecSql(query, statement);
    } else if (TDataBase *database = db()) {
        rows = database->ExecSql(query, statement, {{QStringLiteral(":key"), key}});
    } else {
        row.result = LoadResult::Failed;
        return row;
    }
    // Tested before the row count, so that a failed query is reported as Failed and not mistaken
    // for a missing row.
    if (query.Failed()) {
        row.result = LoadResult::Failed;
        return row;
    }
    if (rows == 0)
        return row;
    row.result = LoadResult::Loaded;
    row.body = query.AsBytes(bodyColumn);
    row.xml = query.AsBytes(xmlColumn);
    // Statements that do not select XGBB leave the version at -1.
    if (query.HasField(QStringLiteral("XGBB")))
        row.version = query.AsInteger(QStringLiteral("XGBB"));
    return row;
}

// Accepts three stored forms and recognises them from the bytes: Base64 text, which the codec
// library decodes first, a plain document stream, and zlib data. Decoded text goes through the
// same test as a binary body, so it may itself hold a plain stream or zlib data.
bool TDoc::unpack(const QByteArray &body, TextStep textStep, QByteArray *stream, const QString &inflateError)
{
    QByteArray data = body;
    if (TplCodecClient::isBase64ZlibBody(body)) {
        // The limit applies when the caller asks for WithLimit and the profile sets a value above
        // 0. It counts the characters of the stored text, not the bytes after decoding.
        if (textStep == TextStep::WithLimit && m_profile.templateTextLimit > 0
            && body.size() > m_profile.templateTextLimit) {
            CEmrError::ShowError(kError, kTooLarge);
            return false;
        }
        if (!m_codec->isLoaded()) {
            MessageService::inform(QString(), kCodecMissing);
            return false;
        }
        // The library cuts a damaged text short; only a whole, clean text is a body.
        if (!QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors)) {
            CEmrError::ShowError(kError, inflateError);
            return false;
        }
        data.clear();
        const TplCodecClient::Result decoded = m_codec->decode(body, data);
        if (decoded == TplCodecClient::Result::LibraryMissing) {
            MessageService::inform(QString(), kCodecMissing);
            return false;
        }
        if (decoded != TplCodecClient::Result::Done)
            return false;
    }
    // A body that is already a plain stream skips the inflate step, which would reject it.
    if (data.size() > 3 && DocumentStream::looksLikeStream(data)) {
        *stream = data;
        return true;
    }
    if (!ZlibBytes::inflate(data, stream)) {
        CEmrError::ShowError(kError, inflateError);
        return false;
    }
    return true;
}

// Turns a fetched row into document content and elements. A result other than Loaded is passed
// straight on, so NotFound and a failed query change nothing here.
TDoc::LoadResult TDoc::loadRow(PageDocument &document, const Row &row, TextStep textStep)
{
    if (row.result != LoadResult::Loaded)
        return row.result;
    // Body and elements are read apart and taken over together, so a failed load leaves both.
    QDomDocument xml;
    if (!ElementXml::parse(row.xml, &xml)) {
        CEmrError::ShowError(kError, kInflateFailed);
        return LoadResult::Failed;
    }
    const ElementXml::Read elements = ElementXml::read(xml);
    if (!elements.ok) {
        CEmrError::ShowError(kError, kInflateFailed);
        return LoadResult::Failed;
    }
    // An empty body is a valid row and not an error: the document is emptied, while the elements
    // of the row are still taken over below.
    if (row.body.isEmpty()) {
        document.clear();
    } else {
        QByteArray stream;
        if (!unpack(row.body, textStep, &stream))
            return LoadResult::Failed;
        if (!DocumentStream::load(document, stream)) {
            CEmrError::ShowError(kError, kInflateFailed);
            return LoadResult::Failed;
        }
    }
    // Reached once body and XML have both been accepted. Assigning earlier would leave the
    // elements of the new row beside the text of the old one if the body then failed.
    DateXML->XMLDocument1 = xml;
    // A row without element XML has no root element; the GUID held so far then stays, whereas
    // Groups is replaced in either case.
    if (!xml.documentElement().isNull())
        GUID = elements.guid;
    Groups = elements.groups;
    document.reformat();
    return LoadResult::Loaded;
}

// Keeps the damage mark of a row in step with its latest load. The old mark is removed first, so a
// later good load makes the row writable again. Damaged means that the row was fetched but loadRow
// failed; a failed query or a missing row does not count. A refusal inside unpack does count, for
// example a missing codec library or a text over the limit.
TDoc::LoadResult TDoc::noteLoad(const QString &table, const QVariant &key, const Row &row, LoadResult result)
{
    const QString name = rowName(table, key);
    m_damaged.remove(name);
    m_lastLoadDamaged = row.result == LoadResult::Loaded && result == LoadResult::Failed;
    if (m_lastLoadDamaged)
        m_damaged.insert(name);
    return result;
}

bool TDoc::IsDamaged(const QString &table, const QString &key) const
{
    return m_damaged.contains(rowName(table, key));
}

// Has to run before anything is packed or written. The document on screen does not come from the
// marked row, so storing it would replace content that nobody has seen.
bool TDoc::refuseDamaged(const QString &table, const QVariant &key) const
{
    if (!m_damaged.contains(rowName(table, key)))
        return false;
    UnsavedInput::ReportSaveFailure(kDamaged);
    return true;
}

// The one loader that applies the profile's text limit, through TextStep::WithLimit.
TDoc::LoadResult TDoc::LoadTemplate(PageDocument &document, int gsbh)
{
    const Row row = readRow(QStringLiteral("select GsRL, XML, iszip from Emr_BlGSNew where GSBH = :key"), gsbh,
                            QStringLiteral("GsRL"), QStringLiteral("XML"));
    return noteLoad(QStringLiteral("Emr_BlGSNew"), gsbh, row, loadRow(document, row, TextStep::WithLimit));
}

TDoc::LoadResult TDoc::LoadWebTemplate(PageDocument &document, int gsbh)
{
    // This loader does not pass through noteLoad, so the flag is reset here; otherwise the result
    // of an earlier load would still show in LastLoadDamaged().
    m_lastLoadDamaged = false;
    const Row row = readRow(QStringLiteral("select GsRL, XML, iszip from Emr_WebBlGSNew where GSBH = :key"), gsbh,
                            QStringLiteral("GsRL"), QStringLiteral("XML"));
    return loadRow(document, row, TextStep::Yes);
}

TDoc::LoadResult TDoc::LoadSubTemplate(PageDocument &document, const QString &submbbh)
{
    const Row row = readRow(QStringLiteral("select SUBMB, XML, iszip from EMR_SUBMB where SUBMBBH = :key"), submbbh,
                            QStringLiteral("SUBMB"), QStringLiteral("XML"));
    return noteLoad(QStringLiteral("EMR_SUBMB"), submbbh, row, loadRow(document, row, TextStep::Yes));
}

TDoc::LoadResult TDoc::LoadRecord(PageDocument &document, int bh, RecordKind kind)
{
    const QString table = recordTable(kind).table;
    // The version is read with the body: a save of another seat between two reads would pair this
    // body with the newer version, and the next save here would write over that seat's text.
    const Row row = readRow(QStringLiteral("select BLNR, ZSK, iszip, XGBB from %1 where BH = :key").arg(table), bh,
                            QStringLiteral("BLNR"), QStringLiteral("ZSK"));
    const LoadResult result = noteLoad(table, bh, row, loadRow(document, row, TextStep::Yes));
    // Remembered after a complete load and not before. When loading fails, the document keeps its
    // former content, and an entry from an earlier load must go on describing that content.
    if (result == LoadResult::Loaded)
        m_versions.insert(rowName(table, bh), row.version);
    return result;
}

TDoc::LoadResult TDoc::LoadTemplateFromExchangeFile(PageDocument &document, SqlSession &file)
{
    // Reset by hand for the same reason as in LoadWebTemplate. The key passed below stays empty
    // because the exchange-file branch of readRow binds nothing.
    m_lastLoadDamaged = false;
    const Row row = readRow(QStringLiteral("select GsRL, XML from Emr_BlGSNew limit 1"), QVariant(),
                            QStringLiteral("GsRL"), QStringLiteral("XML"), &file);
    return loadRow(document, row, TextStep::Yes);
}

// Common first half of the savers. The order matters: unused keys are purged before the element
// XML is written, and that XML must be up to date before it is serialised into xml. Nothing is
// written to the database here, so a failure leaves the row untouched.
bool TDoc::packDocument(PageDocument &document, const QString &compressError, QByteArray *packed, QByteArray *xml)
{
    PurgeUnusedKeys(document);
    WriteElementXml();
    const QByteArray stream = DocumentStream::save(document);
    // What the loaders would refuse is not stored either.
    if (stream.size() > ZlibBytes::InflateCap || !ZlibBytes::compress(stream, packed)) {
        CEmrError::ShowError(kError, compressError);
        return false;
    }
    *xml = DomWriter::toBytes(DateXML->XMLDocument1);
    return true;
}

// Returns the reason for a failure as text instead of showing it, so that callers can end their
// transaction before a message opens.
QString TDoc::storeBody(const QString &statement, const SqlParams &params)
{
    TDataBase *database = db();
    if (!database)
        return QStringLiteral("没有数据库连接");
    TQuery query;
    database->ExecSql(query, statement, params, false);
    if (query.Failed())
        return database->LastFailure();
    // An update without a matching row is no SQL error, so it is caught here. For templates it
    // means that the key is gone; in SaveRecord the statement also compares XGBB, so a changed
    // version ends here too.
    if (query.RowsAffected() == 0)
        return QStringLiteral("内容已不存在（可能已被他人删除或修改）");
    return QString();
}

bool TDoc::reportStored(const QString &failure)
{
    if (failure.isEmpty())
        return true;
    UnsavedInput::ReportSaveFailure(failure);
    return false;
}

// Stores body, XML and whatever alongside writes in one transaction. Each step runs only while
// failure is still empty, so the first reason is the one shown, and nothing is committed after a
// failed step.
bool TDoc::SaveTemplate(PageDocument &document, int gsbh, const std::function<bool()> &alongside)
{
    if (refuseDamaged(QStringLiteral("Emr_BlGSNew"), gsbh))
        return false;
    // A failure below ends the save with one message.
    std::optional<TDataBase::CallerReports> oneMessage;
    // Held in an optional because the object needs a database, which may be absent; it stays in
    // force until the function returns.
    if (TDataBase *database = db())
        oneMessage.emplace(*database);
    QByteArray packed, xml;
    if (!packDocument(document, QStringLiteral("模板压缩失败！"), &packed, &xml))
        return false;
    // The packed bytes are stored as they are unless the profile wants text. In that case the
    // codec encodes them, the reverse of the decoding in unpack.
    QByteArray body = packed;
    if (m_profile.templatesAsText) {
        if (!m_codec->isLoaded()) {
            MessageService::inform(QString(), kCodecMissing);
            return false;
        }
        body.clear();
        const TplCodecClient::Result encoded = m_codec->encode(packed, body);
        if (encoded == TplCodecClient::Result::LibraryMissing)
            MessageService::inform(QString(), kCodecMissing);
        if (encoded != TplCodecClient::Result::Done)
            return false;
        // Measured on the encoded text, just as unpack measures it, so a template that
        // LoadTemplate would refuse as too large under the same profile is not stored.
        if (m_profile.templateTextLimit > 0 && body.size() > m_profile.templateTextLimit) {
            CEmrError::ShowError(kError, kTooLarge);
            return false;
        }
    }
    TDataBase *database = db();
    std::optional<TDataBase::Transaction> transaction;
    // Without a database the transaction stays empty. storeBody then returns a reason, and the
    // tests of failure below keep the null database and the empty optional from being
    // dereferenced.
    if (database)
        transaction.emplace(*database);
    QString failure = storeBody(QStringLiteral("update Emr_BlGSNew set GsRL = :body, XML = :xml, iszip = 1 where GSBH = :key"),
                                {{QStringLiteral(":body"), body}, {QStringLiteral(":xml"), xml}, {QStringLiteral(":key"), gsbh}});
    if (failure.isEmpty() && alongside && !alongside())
        failure = database->LastFailure().isEmpty() ? kNotStored : database->LastFailure();
    // The Rollback below is also reached after a successful commit, so the code relies on it
    // leaving a committed transaction alone.
    if (failure.isEmpty() && !transaction->Commit())
        failure = database->LastFailure().isEmpty() ? kNotStored : database->LastFailure();
    // The transaction ends before the refusal is shown: no lock is held while the message is open.
    if (transaction)
        transaction->Rollback();
    if (!reportStored(failure))
        return false;
    // Cleared after the commit, so that a refused save still counts as unsaved input.
    document.setModified(false);
    return true;
}

// Unlike SaveTemplate, this stores the compressed bytes without the text step or a size limit, and
// opens no transaction of its own because a single update does all the work.
bool TDoc::SaveSubTemplate(PageDocument &document, const QString &submbbh)
{
    if (refuseDamaged(QStringLiteral("EMR_SUBMB"), submbbh))
        return false;
    std::optional<TDataBase::CallerReports> oneMessage;
    if (TDataBase *database = db())
        oneMessage.emplace(*database);
    QByteArray packed, xml;
    if (!packDocument(document, QStringLiteral("子模板压缩失败！"), &packed, &xml))
        return false;
    if (!reportStored(storeBody(QStringLiteral("update EMR_SUBMB set SUBMB = :body, XML = :xml, iszip = 1 where SUBMBBH = :key"),
                   {{QStringLiteral(":body"), packed}, {QStringLiteral(":xml"), xml}, {QStringLiteral(":key"), submbbh}})))
        return false;
    document.setModified(false);
    return true;
}

// Reads the remembered version and does not ask the database, so a save by another seat does not
// show here.
int TDoc::RecordVersion(int bh, RecordKind kind) const
{
    return m_versions.value(rowName(recordTable(kind).table, bh), -1);
}

// Overwrites an existing record if it is still at the version this object knows. The row is
// locked, read and judged, then the update, the caller's alongside and the commit follow; a
// refusal on the way rolls everything back.
bool TDoc::SaveRecord(PageDocument &document, int bh, RecordKind kind, bool tellSuccess,
                      const std::function<bool()> &alongside)
{
    const RecordTable table = recordTable(kind);
    if (refuseDamaged(table.table, bh))
        return false;
    QByteArray packed, xml;
    if (!packDocument(document, QStringLiteral("病历压缩失败！"), &packed, &xml))
        return false;
    TDataBase *database = db();
    if (!database)
        return false;
    // Every failure below ends the save with one message.
    TDataBase::CallerReports oneMessage(*database);
    const QString name = rowName(table.table, bh);
    // The row is read again in the transaction that writes it: deleted, archived or stored by another
    // seat since this one loaded it, it is left as it is and the text stays in the window.
    TDataBase::Transaction transaction(*database);
    // The transaction ends before a refusal is shown: no lock is held while the message is open.
    const auto refuse = [&transaction](const QString &reason) {
        // Rolls back first and reports second, and returns false so that a caller can leave with
        // "return refuse(...)". An empty reason is replaced by the general text, because
        // reportStored takes an empty one for success.
        transaction.Rollback();
        reportStored(reason.isEmpty() ? kNotStored : reason);
        return false;
    };
    StoredRecordState stored;
    QString error;
    if (!transaction.Active())
        return refuse(database->LastFailure());
    // The lock comes before the read, so that the state judged below is still the state of the row
    // when the update runs.
    if (!StoredRecordState::LockRecord(*database, table.table, bh))
        return refuse(database->LastFailure());
    if (!StoredRecordState::Read(*database, table.table, table.zyh, table.ruyuancount, bh, &stored, &error))
        return refuse(error);
    // Passes -1 for a record that this object has neither loaded nor stored.
    const QString refusal = stored.Refusal(m_versions.value(name, -1));
    if (!refusal.isEmpty())
        return refuse(refusal);
    // Read once, so that BBXGSJ and, where it is written, ZHXGRQ get the same moment, taken from
    // the server's clock and not from that of the seat.
    const QVariant now = database->DateTimeValue(database->GetServerTime());
    const QString user = database->context().user ? database->context().user().name : QString();
    // If the row was read at version 4, :loaded is 4 and :next is 5, so the update matches only
    // while XGBB is still 4. A null XGBB counts as 0 in the statement and becomes 1.
    SqlParams params{{QStringLiteral(":body"), packed},         {QStringLiteral(":xml"), xml},
                     {QStringLiteral(":key"), bh},              {QStringLiteral(":next"), stored.version + 1},
                     {QStringLiteral(":loaded"), stored.version}, {QStringLiteral(":user"), user},
                     {QStringLiteral(":now"), now}};
    QString time;
    // The SQL fragment and its parameter are added together; one without the other would leave the
    // statement and its bound values out of step.
    if (m_profile.writesRecordTime && kind == RecordKind::Doctor) {
        time = QStringLiteral(", ZHXGRQ = :time");
        params << SqlParam{QStringLiteral(":time"), now};
    }
    const QString failure = storeBody(QStringLiteral("update %1 set BLNR = :body, ZSK = :xml, iszip = 1%2, XGBB = :next,"
                                                     " BBXGR = :user, BBXGSJ = :now where BH = :key"
                                                     " and coalesce(XGBB, 0) = :loaded")
                                          .arg(table.table, time),
                                      params);
    if (!failure.isEmpty())
        return refuse(failure);
    // Runs inside the same transaction after the body is written, so a false result takes the body
    // back as well.
    if (alongside && !alongside())
        return refuse(database->LastFailure());
    if (!transaction.Commit()) {
        reportStored(database->LastFailure().isEmpty() ? kNotStored : database->LastFailure());
        return false;
    }
    // Moved on after the commit. The next save from this window then compares with the version
    // just stored; without this step it would compare with the older one and take its own save for
    // that of another seat.
    m_versions.insert(name, stored.version + 1);
    document.setModified(false);
    if (tellSuccess)
        MessageService::inform(kNote, QStringLiteral("保存成功！"));
    return true;
}

// Stores a record by admission, name and ywyno instead of by key: a match is replaced, otherwise a
// row is inserted. An archived admission is refused before the search. Nullopt covers a declined
// question as well as a failure.
std::optional<int> TDoc::SaveNewRecord(PageDocument &document, RecordKind kind, const QString &zyh,
                                       const QString &ruyuancount, const QString &ywyno, const QString &blmc,
                                       const QString &gsbh, SaveDialogs dialogs)
{
    if (db() && StoredRecordState::AdmissionArchived(*db(), zyh, ruyuancount)) {
        reportStored(StoredRecordState::ArchivedText());
        return std::nullopt;
    }
    PurgeUnusedKeys(document);
    WriteElementXml();
    int bh = 0;
    const bool found = FindRecord(kind, zyh, ruyuancount, ywyno, blmc, &bh);
    // With SaveDialogs::Caller the question is skipped and a record that was found is replaced
    // straight away, so such a caller must have asked beforehand.
    if (found && dialogs == SaveDialogs::Own
        && !CEmrError::Confirm(kNote, QStringLiteral("已存在") + blmc + QStringLiteral("的病历,确定替换?")))
        return std::nullopt;
    QByteArray packed, xml;
    if (!packDocument(document, QStringLiteral("病历压缩失败！"), &packed, &xml))
        return std::nullopt;
    TDataBase *database = db();
    if (!database)
        return std::nullopt;
    const RecordTable t = recordTable(kind);
    const bool stamp = m_profile.writesRecordTime && kind == RecordKind::Doctor;
    SqlParams params{{QStringLiteral(":body"), packed},        {QStringLiteral(":xml"), xml},
                     {QStringLiteral(":ywyno"), number(ywyno)}, {QStringLiteral(":zyh"), zyh},
                     {QStringLiteral(":count"), number(ruyuancount)}, {QStringLiteral(":blmc"), blmc},
                     {QStringLiteral(":gsbh"), number(gsbh)}};
    // The same condition decides on this parameter and on the ZHXGRQ fragments in both statements,
    // so they have to change together.
    if (stamp)
        params << SqlParam{QStringLiteral(":time"), database->DateTimeValue(database->GetServerTime())};
    TQuery query;
    // The statement itself returns the version it wrote, which a save of another seat cannot change
    // before this one knows it.
    int rows = 0;
    // Replacing does not compare XGBB with a remembered version; it raises the row's current value
    // by one, so 7 becomes 8 and a null becomes 1. The raised number lets a seat that loaded the
    // old text notice the change.
    if (found) {
        params << SqlParam{QStringLiteral(":key"), bh};
        rows = database->ExecSql(
            query,
            QStringLiteral("update %1 set BLNR = :body, ZSK = :xml, iszip = 1, %2 = :ywyno, %3 = :zyh, "
                           "%4 = :count, BLMC = :blmc, %5 = :gsbh%6, XGBB = coalesce(XGBB, 0) + 1 "
                           "where BH = :key returning BH, XGBB")
                .arg(t.table, t.ywyno, t.zyh, t.ruyuancount, t.gsbh,
                     stamp ? QStringLiteral(", ZHXGRQ = :time") : QString()),
            params);
    } else {
        rows = database->ExecSql(
            query,
            QStringLiteral("insert into %1 (BLNR, ZSK, iszip, %2, %3, %4, BLMC, %5%6) "
                           "values (:body, :xml, 1, :ywyno, :zyh, :count, :blmc, :gsbh%7) returning BH, XGBB")
                .arg(t.table, t.ywyno, t.zyh, t.ruyuancount, t.gsbh, stamp ? QStringLiteral(", ZHXGRQ") : QString(),
                     stamp ? QStringLiteral(", :time") : QString()),
            params);
    }
    // The returning clause yields a row when something was written. Zero rows therefore also
    // covers a record that was deleted between FindRecord and the update.
    if (query.Failed() || rows == 0)
        return std::nullopt;
    // For an insert this is the key the new row received, for an update the one already known.
    // Remembering the version under it lets SaveRecord continue from this save without a load in
    // between.
    bh = query.AsInteger(QStringLiteral("BH"));
    m_versions.insert(rowName(t.table, bh), query.AsInteger(QStringLiteral("XGBB")));
    document.setModified(false);
    if (dialogs == SaveDialogs::Own)
        MessageService::inform(kNote, QStringLiteral("保存成功！"));
    return bh;
}

// Looks for a record with the same admission, name and ywyno. If several match, ordering by BH
// makes the lowest number the result. When false is returned, also for lack of a database, *bh is
// left unchanged.
bool TDoc::FindRecord(RecordKind kind, const QString &zyh, const QString &ruyuancount, const QString &ywyno,
                      const QString &blmc, int *bh)
{
    TDataBase *database = db();
    if (!database)
        return false;
    const RecordTable t = recordTable(kind);
    TQuery query;
    const int rows = database->ExecSql(
        query,
        QStringLiteral("select BH from %1 where %2 = :zyh and %3 = :count and BLMC = :blmc and %4 = :ywyno order by BH")
            .arg(t.table, t.zyh, t.ruyuancount, t.ywyno),
        {{QStringLiteral(":zyh"), zyh},
         {QStringLiteral(":count"), number(ruyuancount)},
         {QStringLiteral(":blmc"), blmc},
         {QStringLiteral(":ywyno"), number(ywyno)}});
    if (rows == 0)
        return false;
    *bh = query.AsInteger(QStringLiteral("BH"));
    return true;
}

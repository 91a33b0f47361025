/*
 * Keeps the service's whole template list in m_templates and answers Filter from that memory,
 * while kinds and fields are requested anew on each call. A downloaded file is first tried by
 * WebTemplateFile::check; then its first row is read, matched by column name against
 * Emr_WebBlGSNew and written there in one transaction. The calls to the service share m_call. The
 * pointers Filter hands out lead into m_templates, so another LoadTemplateList makes them invalid.
 */
#include "templates/online/twebmbmanger.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/documentcontext.h"
#include "core/db/outsidedatabase.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/services/exchangefile.h"
#include "platform/messageservice.h"
#include "templates/online/Frm_webdown.h"
#include "templates/online/soapanswer.h"
#include "templates/online/soapcall.h"
#include "templates/online/webtemplatefile.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kError = QStringLiteral("错误");

// Text that is no whole number, such as "" or "1a", counts as 0 and so sorts before the positive
// numbers; " 3 " reads as 3.
int seqOf(const WSKV &entry)
{
    bool ok = false;
    const int seq = entry.Seq.trimmed().toInt(&ok);
    return ok ? seq : 0;
}

// Column names cannot be bound as parameters and go into the insert text as they are, so only
// letters, digits and "_" may pass: "zhxgrq" does, "a b" and "1a" do not.
bool plainIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// "2024-03-05 10:20:30" gives "24-03-05", whether it arrives as a date-time or as text; a value
// readable neither way gives an empty string.
QString shortDate(const QVariant &value)
{
    QDateTime time = value.toDateTime();
    if (!time.isValid())
        time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return time.toString(QStringLiteral("yy-MM-dd"));
}

} // namespace

TWebMbManger::TWebMbManger(const WebTemplateSettings &settings)
    : m_call(std::make_unique<SoapCall>(settings))
{
    QString error;
    m_bound = LoadTemplateList(&error);
    if (!m_bound)
        MessageService::inform(QStringLiteral("提示"), error);
}

// Defined here because unique_ptr needs the complete SoapCall to delete it, and the header only
// declares that class.
TWebMbManger::~TWebMbManger() = default;

bool TWebMbManger::LoadTemplateList(QString *error)
{
    // Cleared before the call, so a failed post leaves no templates of an earlier fetch behind.
    m_templates.clear();
    const SoapCall::Answer answer = m_call->post(QStringLiteral("Download"));
    if (!answer.ok) {
        *error = answer.error;
        return false;
    }
    return SoapAnswer::readTemplates(answer.body, &m_templates, error);
}

bool TWebMbManger::getList(const QString &operation, QList<WSKV> *list, QString *error)
{
    list->clear();
    const SoapCall::Answer answer = m_call->post(operation);
    if (!answer.ok) {
        *error = answer.error;
        return false;
    }
    // The operation's name is used twice: for the request and to find the entries in its answer.
    if (!SoapAnswer::readKeyValues(answer.body, operation, list, error))
        return false;
    SortBySeq(*list);
    return true;
}

bool TWebMbManger::GetKinds(QList<WSKV> *kinds, QString *error)
{
    return getList(QStringLiteral("GetKind"), kinds, error);
}

bool TWebMbManger::GetFields(QList<WSKV> *fields, QString *error)
{
    return getList(QStringLiteral("GetField"), fields, error);
}

void TWebMbManger::SortBySeq(QList<WSKV> &list)
{
    // Compared as numbers, "2", "x", "10" become "x", "2", "10"; compared as text, "10" would come
    // before "2".
    std::stable_sort(list.begin(), list.end(), [](const WSKV &a, const WSKV &b) { return seqOf(a) < seqOf(b); });
}

QList<const WSTemplate *> TWebMbManger::Filter(const QString &kind, const QString &field, const QString &name) const
{
    const QString k = kind.trimmed();
    const QString f = field.trimmed();
    const QString n = name.trimmed();
    QList<const WSTemplate *> out;
    for (const WSTemplate &t : m_templates) {
        // An empty criterion lets every record through; a given one must equal the record's text
        // in full, case included.
        if ((!k.isEmpty() && t.TKind != k) || (!f.isEmpty() && t.TField != f))
            continue;
        if (!n.isEmpty()) {
            // The name is searched only before the first "__": in "Record__12" the text "cor" is
            // found, "12" is not. A record without "__" drops out of every search by name.
            const qsizetype end = t.TName.indexOf(QLatin1String("__"));
            if (end < 0 || !QStringView(t.TName).left(end).contains(n))
                continue;
        }
        out.append(&t);
    }
    return out;
}

bool TWebMbManger::DownloadFile(QWidget *owner, const QString &address, const QString &localPath)
{
    Tfm_WebDown dialog(owner, address, localPath);
    return dialog.exec() == QDialog::Accepted;
}

bool TWebMbManger::ImportTemplateFile(const DocumentContext &context, const QString &localPath)
{
    TDataBase *db = context.database;
    if (!db || !WebTemplateFile::check(context, localPath))
        return false;
    // Declared outside the block because its values are needed further down, after the file's own
    // database object has gone out of scope.
    TQuery row;
    {
        OutsideDatabase file;
        if (!ExchangeFile::openForReading(file, localPath, ExchangeFile::Templates, true))
            return false;
        file.ExecSql(row, QStringLiteral("select * from Emr_BlGSNew order by gsbh limit 1"));
    }
    if (row.Failed() || row.RecordCount() < 1)
        return false;
    const QString name = row.AsString(QStringLiteral("GsMc"));

    TQuery stored;
    db->ExecSql(stored, QStringLiteral("select zhxgrq from Emr_WebBlGSNew where GsMc = :name order by gsbh"),
                {{QStringLiteral(":name"), name}});
    if (stored.Failed())
        return false;
    if (stored.RecordCount() > 0) {
        MessageRequest question;
        // Asked before the transaction starts, so the user's thinking time holds no transaction
        // open. The first date is the stored row's, the second the file's.
        question.caption = QStringLiteral("询问");
        question.text = QStringLiteral("已存在") + name + QLatin1Char('(') + shortDate(stored.Value(QStringLiteral("zhxgrq")))
                        + QStringLiteral(")\n是否用") + name + QLatin1Char('(')
                        + shortDate(row.Value(QStringLiteral("zhxgrq"))) + QStringLiteral(") 替换?");
        question.buttons = {MessageButton::Yes, MessageButton::No};
        if (MessageService::ask(question) != MessageButton::Yes)
            return false;
    }

    TQuery mainColumns;
    // The condition never holds, so no row comes back but the column names do, and the insert
    // follows the table as it is in this database.
    db->ExecSql(mainColumns, QStringLiteral("select * from Emr_WebBlGSNew where 1 = 0"));
    QStringList columns;
    QStringList values;
    SqlParams params;
    const bool standard = row.AsString(QStringLiteral("kind")).trimmed() == QLatin1String("0");
    for (const QString &column : mainColumns.FieldNames()) {
        // SpecialistName is the one column that the file may lack and still have written: a row of
        // kind "0" gets "标准" there. Other columns must exist on both sides, and gsbh is left out.
        const bool specialty = column.compare(QLatin1String("SpecialistName"), Qt::CaseInsensitive) == 0;
        if (column.compare(QLatin1String("gsbh"), Qt::CaseInsensitive) == 0 || !plainIdentifier(column)
            || !(row.HasField(column) || (specialty && standard)))
            continue;
        const QVariant value = specialty && standard
                                   ? QVariant(QStringLiteral("标准"))
                                   : ExchangeFile::storedValue(column, row.Value(column), db->connection());
        // Numbered before the column is appended, so the first is :p0 and names and values stay
        // paired by position.
        values << QStringLiteral(":p%1").arg(columns.size());
        params.append({values.last(), value});
        columns << column;
    }
    // Leaving here, before the delete, keeps the stored rows when there is nothing to insert.
    if (mainColumns.Failed() || columns.isEmpty())
        return false;

    // The rows of the name go only together with the new row's append.
    TDataBase::Transaction transaction(*db);
    bool written = transaction.Active();
    TQuery query;
    if (written) {
        db->ExecSql(query, QStringLiteral("delete from Emr_WebBlGSNew where GsMc = :name"),
                    {{QStringLiteral(":name"), name}}, false);
        written = !query.Failed();
    }
    if (written) {
        db->ExecSql(query,
                    QStringLiteral("insert into Emr_WebBlGSNew (%1) values (%2)")
                        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                    params, false);
        written = !query.Failed();
    }
    written = written && transaction.Commit();
    // A failed delete or insert shows no message here; what remains is a transaction that did not
    // become active or a commit that failed.
    if (!written && !query.Failed())
        CEmrError::ShowError(kError, QStringLiteral("网上模板导入失败：") + name);
    return written;
}

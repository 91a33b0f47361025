/*
 * Turns a SOAP answer into a list of string records or a fault's reason. All three public
 * functions use scan(), which reads the text once from front to back and knows its place by node
 * depth and local name; namespaces are not compared. The field tables tie element names to record
 * members, so the walk itself is the same for both record types. scan() may have added records
 * before it meets an error, which is why the two list readers empty the list unless the outcome is
 * Records.
 */
#include "templates/online/soapanswer.h"

#include <libxml/xmlreader.h>

#include <cstring>

// The answers are read with libxml2's streaming reader: a list of 10,000 templates is read several
// times faster than with Qt's reader. No DTD is loaded, no network reached, no entity of a
// document type declaration taken in: an answer that has one is refused.
namespace {

// One row of a table: an element name and the member that receives its text. Another field of the
// same record needs just another row.
template <typename Record>
struct Field {
    const char *name;
    QString Record::*member;
};

const Field<WSKV> kKeyValueFields[] = {{"Key", &WSKV::Key}, {"Value", &WSKV::Value}, {"Seq", &WSKV::Seq}};

const Field<WSTemplate> kTemplateFields[] = {
    {"TName", &WSTemplate::TName},       {"TKind", &WSTemplate::TKind},
    {"TField", &WSTemplate::TField},     {"TAddDate", &WSTemplate::TAddDate},
    {"TClicks", &WSTemplate::TClicks},   {"LittlePicPath", &WSTemplate::LittlePicPath},
    {"BigPicPath", &WSTemplate::BigPicPath}, {"DownloadPath", &WSTemplate::DownloadPath},
};

enum class Outcome { Records, Fault, Failed };

// The first error the parser met, kept instead of printed.
void keepError(void *target, xmlErrorPtr error)
{
    // One mistake in the XML often causes further errors, so later ones are dropped. The parser's
    // messages end in a line break, which trimmed() removes.
    auto *text = static_cast<QString *>(target);
    if (text->isEmpty() && error && error->message)
        *text = QString::fromUtf8(error->message).trimmed();
}

// The comparison is exact, including case; a missing name matches nothing.
bool named(const xmlChar *name, const char *expected)
{
    return name && std::strcmp(reinterpret_cast<const char *>(name), expected) == 0;
}

QString malformed(const QString &reason)
{
    return QStringLiteral("网上模板服务的应答无法读取：") + reason;
}

// Walks the envelope once: a fault's reason into *error (Fault), the records of operation + "Result"
// into *records (Records), or why the answer cannot be read (Failed).
template <typename Record, size_t N>
Outcome scan(const QByteArray &text, const QByteArray &operation, const char *recordName,
             const Field<Record> (&fields)[N], QList<Record> *records, QString *error)
{
    QString parseError;
    // The encoding given here takes precedence over the one the XML declares. NOCDATA delivers
    // CDATA sections as ordinary text.
    xmlTextReaderPtr reader =
        xmlReaderForMemory(text.constData(), int(text.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOCDATA);
    if (!reader) {
        *error = malformed(QStringLiteral("空的应答"));
        return Outcome::Failed;
    }
    // Set before the first read so that no error is missed. The handler receives the address of
    // parseError, which must therefore live as long as the reader.
    xmlTextReaderSetStructuredErrorHandler(reader, keepError, &parseError);
    const QByteArray response = operation + "Response";
    const QByteArray result = operation + "Result";

    // Unseen becomes Open at the Body element, and the first element inside it settles the state
    // as Response, Fault or Other. Later siblings do not change that choice.
    enum class Body { Unseen, Open, Response, Fault, Other } body = Body::Unseen;
    bool envelope = false;
    bool inResult = false;
    bool sawResult = false;
    Record *record = nullptr;
    QString *target = nullptr;  // the field or fault text being read
    int targetDepth = -1;       // depth of that text's nodes
    bool inReason = false;
    QString reason;
    QString faultString;
    bool refused = false;

    int status = 0;
    // The reader returns 1 for a node, 0 at the end and a negative number on an error. Leaving by
    // break keeps the 1, so those cases need their own flags below.
    while ((status = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        const int depth = xmlTextReaderDepth(reader);
        if (type == XML_READER_TYPE_DOCUMENT_TYPE) {
            refused = true;
            break;
        }
        if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA
            || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE) {
            // Takes only text directly inside the field: with a field at depth 5,
            // <TName>A<b>x</b>B</TName> gives "AB", as x lies at depth 7. Text can arrive in
            // several pieces, hence the append.
            if (target && depth == targetDepth) {
                const QString value = QString::fromUtf8(reinterpret_cast<const char *>(xmlTextReaderConstValue(reader)));
                if (target->isEmpty())
                    *target = value;
                else
                    target->append(value);
            }
            continue;
        }
        // End tags are skipped too, so the end of a field is noticed only at the next element.
        if (type != XML_READER_TYPE_ELEMENT)
            continue;
        const xmlChar *name = xmlTextReaderConstLocalName(reader);
        // With a targetDepth of 6, an element at depth 5 or less ends the field, while a nested
        // one at depth 6 leaves it open for the text that follows.
        if (depth <= targetDepth - 1) {
            target = nullptr;
            targetDepth = -1;
        }
        // The depths of a normal answer are Envelope 0, Body 1, response 2, result 3, record 4,
        // field 5 and the field's text 6.
        if (depth == 0) {
            envelope = named(name, "Envelope");
            if (!envelope)
                break;
        } else if (depth == 1) {
            if (named(name, "Body") && body == Body::Unseen)
                body = Body::Open;
        } else if (depth == 2 && body == Body::Open) {
            body = named(name, "Fault") ? Body::Fault : named(name, response.constData()) ? Body::Response : Body::Other;
        } else if (body == Body::Response) {
            if (depth == 3) {
                inResult = named(name, result.constData());
                sawResult = sawResult || inResult;
                record = nullptr;
            } else if (depth == 4 && inResult) {
                // Cleared for an element of another name as well, so its children are not written
                // into the record before it.
                record = nullptr;
                if (named(name, recordName)) {
                    // Appending may move the list's storage, so record is taken anew each time.
                    // target cannot point into the old storage, because this element at depth 4
                    // has already cleared it.
                    records->append(Record());
                    record = &records->last();
                }
            } else if (depth == 5 && record) {
                for (const Field<Record> &field : fields) {
                    // A field that occurs twice in a record selects the same member again, and the
                    // second text is added to the first.
                    if (named(name, field.name)) {
                        target = &(record->*field.member);
                        targetDepth = 6;
                        break;
                    }
                }
            }
        } else if (body == Body::Fault) {
            if (depth == 3) {
                // SOAP 1.2 keeps the reason in Reason/Text, one level deeper than the faultstring
                // of SOAP 1.1, hence 5 against 4. With several Text elements, the first that has
                // any text is used.
                inReason = named(name, "Reason");
                if (named(name, "faultstring")) {
                    target = &faultString;
                    targetDepth = 4;
                }
            } else if (depth == 4 && inReason && named(name, "Text") && reason.isEmpty()) {
                target = &reason;
                targetDepth = 5;
            }
        }
    }
    xmlFreeTextReader(reader);

    // Tested first: the loop was left with status still 1, and the later tests would describe the
    // answer wrongly.
    if (refused) {
        *error = malformed(QStringLiteral("应答中有文档类型声明"));
        return Outcome::Failed;
    }
    if (status < 0) {
        *error = malformed(parseError.isEmpty() ? QStringLiteral("XML格式错误") : parseError);
        return Outcome::Failed;
    }
    // An envelope whose Body has no child element also ends here, as the state is still Open.
    if (!envelope || body == Body::Unseen || body == Body::Open) {
        *error = QStringLiteral("网上模板服务的应答不是SOAP应答。");
        return Outcome::Failed;
    }
    if (body == Body::Fault) {
        // The SOAP 1.2 reason goes before the faultstring. If both are blank, the error text is
        // empty although the outcome is Fault.
        reason = reason.trimmed();
        *error = reason.isEmpty() ? faultString.trimmed() : reason;
        return Outcome::Fault;
    }
    if (body != Body::Response) {
        *error = QStringLiteral("网上模板服务的应答中没有") + QString::fromUtf8(response) + QStringLiteral("。");
        return Outcome::Failed;
    }
    // A result element without records is a success with an empty list; only a missing result
    // element is an error.
    if (!sawResult) {
        *error = QStringLiteral("网上模板服务的应答中没有") + QString::fromUtf8(result) + QStringLiteral("。");
        return Outcome::Failed;
    }
    return Outcome::Records;
}

} // namespace

bool SoapAnswer::readKeyValues(const QByteArray &xml, const QString &operation, QList<WSKV> *records,
                               QString *error)
{
    // Cleared before and again after a failed scan, so the caller sees neither old records nor
    // part of a list.
    records->clear();
    const bool ok = scan(xml, operation.toUtf8(), "WSKV", kKeyValueFields, records, error) == Outcome::Records;
    if (!ok)
        records->clear();
    return ok;
}

bool SoapAnswer::readTemplates(const QByteArray &xml, QList<WSTemplate> *records, QString *error)
{
    records->clear();
    const bool ok = scan(xml, QByteArrayLiteral("Download"), "WSTemplate", kTemplateFields, records, error)
                    == Outcome::Records;
    if (!ok)
        records->clear();
    return ok;
}

bool SoapAnswer::faultReason(const QByteArray &xml, QString *reason)
{
    QList<WSKV> none;
    QString text;
    // Only the Fault outcome matters here, so the operation and record name can be empty and the
    // table merely supplies a type. *reason is left alone when the text is no fault.
    if (scan(xml, QByteArray(), "", kKeyValueFields, &none, &text) != Outcome::Fault)
        return false;
    *reason = text;
    return true;
}

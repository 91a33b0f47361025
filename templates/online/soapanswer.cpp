#include "templates/online/soapanswer.h"

#include <QXmlStreamReader>

#include <functional>

namespace {

using FieldSetter = std::function<void(QStringView field, const QString &value)>;

QString readFault(QXmlStreamReader &xml)
{
    QString reason;
    QString faultString;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("Reason")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Text") && reason.isEmpty())
                    reason = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else
                    xml.skipCurrentElement();
            }
        } else if (name == QLatin1String("faultstring")) {
            faultString = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else {
            xml.skipCurrentElement();
        }
    }
    reason = reason.trimmed();
    return reason.isEmpty() ? faultString.trimmed() : reason;
}

// Goes down to the first element inside Body; false when the text is no SOAP envelope. Entities
// of a document type declaration are never taken in: an answer with one is refused.
bool enterBody(QXmlStreamReader &xml)
{
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
        if (xml.tokenType() == QXmlStreamReader::DTD) {
            xml.raiseError(QStringLiteral("DTD"));
            return false;
        }
    }
    if (xml.tokenType() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Envelope"))
        return false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Body"))
            return xml.readNextStartElement();
        xml.skipCurrentElement();
    }
    return false;
}

QString malformed(const QXmlStreamReader &xml)
{
    return QStringLiteral("网上模板服务的应答无法读取：") + xml.errorString();
}

bool readRecords(const QByteArray &text, const QString &operation, QLatin1String recordName,
                 const std::function<FieldSetter()> &newRecord, QString *error)
{
    QXmlStreamReader xml(text);
    const bool inBody = enterBody(xml);
    if (xml.hasError() || !inBody) {
        *error = xml.hasError() ? malformed(xml) : QStringLiteral("网上模板服务的应答不是SOAP应答。");
        return false;
    }
    if (xml.name() == QLatin1String("Fault")) {
        *error = readFault(xml);
        return false;
    }
    if (xml.name() != QString(operation + QStringLiteral("Response"))) {
        *error = QStringLiteral("网上模板服务的应答中没有") + operation + QStringLiteral("Response。");
        return false;
    }
    const QString resultName = operation + QStringLiteral("Result");
    bool sawResult = false;
    while (xml.readNextStartElement()) {
        if (xml.name() != resultName) {
            xml.skipCurrentElement();
            continue;
        }
        sawResult = true;
        while (xml.readNextStartElement()) {
            if (xml.name() != recordName) {
                xml.skipCurrentElement();
                continue;
            }
            const FieldSetter set = newRecord();
            while (xml.readNextStartElement()) {
                const QString field = xml.name().toString();
                set(field, xml.readElementText(QXmlStreamReader::SkipChildElements));
            }
        }
    }
    if (xml.hasError()) {
        *error = malformed(xml);
        return false;
    }
    if (!sawResult) {
        *error = QStringLiteral("网上模板服务的应答中没有") + resultName + QStringLiteral("。");
        return false;
    }
    return true;
}

} // namespace

bool SoapAnswer::readKeyValues(const QByteArray &xml, const QString &operation, QList<WSKV> *records,
                               QString *error)
{
    records->clear();
    const bool ok = readRecords(xml, operation, QLatin1String("WSKV"), [records]() -> FieldSetter {
        records->append(WSKV());
        WSKV *record = &records->last();
        return [record](QStringView field, const QString &value) {
            if (field == QLatin1String("Key"))
                record->Key = value;
            else if (field == QLatin1String("Value"))
                record->Value = value;
            else if (field == QLatin1String("Seq"))
                record->Seq = value;
        };
    }, error);
    if (!ok)
        records->clear();
    return ok;
}

bool SoapAnswer::readTemplates(const QByteArray &xml, QList<WSTemplate> *records, QString *error)
{
    records->clear();
    const bool ok = readRecords(xml, QStringLiteral("Download"), QLatin1String("WSTemplate"), [records]() -> FieldSetter {
        records->append(WSTemplate());
        WSTemplate *record = &records->last();
        return [record](QStringView field, const QString &value) {
            if (field == QLatin1String("TName"))
                record->TName = value;
            else if (field == QLatin1String("TKind"))
                record->TKind = value;
            else if (field == QLatin1String("TField"))
                record->TField = value;
            else if (field == QLatin1String("TAddDate"))
                record->TAddDate = value;
            else if (field == QLatin1String("TClicks"))
                record->TClicks = value;
            else if (field == QLatin1String("LittlePicPath"))
                record->LittlePicPath = value;
            else if (field == QLatin1String("BigPicPath"))
                record->BigPicPath = value;
            else if (field == QLatin1String("DownloadPath"))
                record->DownloadPath = value;
        };
    }, error);
    if (!ok)
        records->clear();
    return ok;
}

bool SoapAnswer::faultReason(const QByteArray &text, QString *reason)
{
    QXmlStreamReader xml(text);
    if (!enterBody(xml) || xml.name() != QLatin1String("Fault"))
        return false;
    *reason = readFault(xml);
    return !xml.hasError();
}

/*
 * Tries to open a stored body and its element XML and gives a refusal text when that fails. A body
 * passes through base64 decoding and inflating where it needs them, and is then read into a
 * scratch document. The XML check is static and uses none of that state.
 */
#include "document/storedbody.h"

#include "codec/client/tplcodecclient.h"
#include "document/elementxml.h"
#include "document/zlibbytes.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"

#include <QDomDocument>

namespace {

const QString kUnreadable = QStringLiteral("正文无法打开");

}

StoredBody::StoredBody() = default;

StoredBody::~StoredBody() = default;

QString StoredBody::BodyRefusal(const QByteArray &body)
{
    if (body.isEmpty())
        return QString();
    QByteArray data = body;
    if (TplCodecClient::isBase64ZlibBody(body)) {
        // Without the abort option Qt skips characters outside the alphabet, and a damaged body
        // would go on as different bytes.
        const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return kUnreadable;
        data = decoded.decoded;
    }
    QByteArray stream;
    if (DocumentStream::looksLikeStream(data))
        stream = data;
    else if (!ZlibBytes::inflate(data, &stream))
        return kUnreadable;
    QString error;
    // Made for the first body that gets this far and reused afterwards, so one StoredBody must not
    // check two bodies at the same time.
    if (!m_scratch)
        m_scratch = std::make_unique<PageDocument>(PageDocument::Unlaid());
    if (!DocumentStream::check(*m_scratch, stream, &error))
        return error.isEmpty() ? kUnreadable : kUnreadable + QStringLiteral("（") + error + QStringLiteral("）");
    return QString();
}

QString StoredBody::ElementsRefusal(const QByteArray &xml)
{
    QDomDocument elements;
    if (!ElementXml::parse(xml, &elements) || !ElementXml::read(elements).ok)
        return QStringLiteral("元素无法读取");
    return QString();
}

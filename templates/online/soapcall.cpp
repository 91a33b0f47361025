/*
 * Posts one operation without arguments to the service and waits for the answer in a local event
 * loop, so that the caller sees an ordinary blocking call. post() combines the address, content
 * type and envelope built by the other methods. Its Answer has either ok with a body, or an error
 * text with an empty body.
 */
#include "templates/online/soapcall.h"

#include "templates/online/soapanswer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamWriter>

namespace {

const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

} // namespace

SoapCall::SoapCall(const WebTemplateSettings &settings)
    : m_settings(settings)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
}

SoapCall::~SoapCall() = default;

QString SoapCall::endpoint() const
{
    // All trailing slashes go, so a base ending in "app//" gives "app/ws_manager.asmx".
    QString base = m_settings.baseUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/ws_manager.asmx");
}

// SOAP 1.2 carries the action as a parameter of the content type. The two parts are joined
// directly, so any separator must already end nameSpace.
QString SoapCall::contentType(const QString &nameSpace, const QString &operation)
{
    return QStringLiteral("application/soap+xml; charset=utf-8; action=\"") + nameSpace + operation
           + QLatin1Char('"');
}

QByteArray SoapCall::envelope(const QString &nameSpace, const QString &operation)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Declared ahead of the elements, so both envelope elements are written with the soap12
    // prefix.
    xml.writeNamespace(kSoap12, QStringLiteral("soap12"));
    xml.writeStartElement(kSoap12, QStringLiteral("Envelope"));
    xml.writeStartElement(kSoap12, QStringLiteral("Body"));
    // Declared as an attribute: the writer escapes attribute values, not namespace declarations.
    xml.writeEmptyElement(operation);
    xml.writeAttribute(QStringLiteral("xmlns"), nameSpace);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

SoapCall::Answer SoapCall::post(const QString &operation)
{
    Answer answer;
    const QUrl url(endpoint());
    // An empty or relative address has no scheme and is refused here, before a request is made.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        answer.error = QStringLiteral("网上模板服务的地址无效：") + m_settings.baseUrl;
        return answer;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType(m_settings.nameSpace, operation));
    QNetworkReply *reply = m_network->post(request, envelope(m_settings.nameSpace, operation));

    // The loop is the context of the connections below. They end with it, so a late signal cannot
    // reach the local variables they capture.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    // abort() makes the reply emit finished, which ends the loop; the flag records why.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Testing total as well stops the transfer as soon as a too large size is announced. An
    // unknown total is -1 and passes.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (received > MaxAnswerSize || total > MaxAnswerSize) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The limit covers the whole exchange, not a pause in it: 30 seconds make one timer of 30,000
    // ms.
    timer.start(m_settings.timeoutSeconds * 1000);
    // If the reply had already finished, nothing would be left to quit the loop. User input is
    // held back, so no button can start a second call during the wait.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The flags are tested first, since an aborted reply would otherwise be reported as merely
    // cancelled.
    if (timedOut) {
        answer.error = QStringLiteral("网上模板服务在%1秒内没有应答。").arg(m_settings.timeoutSeconds);
    } else if (tooLarge) {
        answer.error = QStringLiteral("网上模板服务的应答过大。");
    } else {
        answer.body = reply->readAll();
        // A SOAP 1.2 fault comes with a server error status; its reason says more than the status.
        QString fault;
        // The order runs from the most to the least telling: a fault's reason, then the HTTP
        // status, then the network error when no status came at all.
        if (reply->error() == QNetworkReply::NoError && status == 200)
            answer.ok = true;
        else if (status >= 400 && SoapAnswer::faultReason(answer.body, &fault))
            answer.error = fault;
        else if (status != 0)
            answer.error = QStringLiteral("HTTP %1 %2")
                               .arg(status)
                               .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        else
            answer.error = reply->errorString();
    }
    reply->deleteLater();
    if (!answer.ok)
        answer.body.clear();
    return answer;
}

/*
 * Runs a small HTTP server on the loopback address that gives preset replies to SOAP posts and
 * file downloads. Tests register replies with setOperation and setFile, usually built from answer
 * or fault and wrapped by soap or file. A new connection gets a buffer in m_pending; readFrom
 * collects bytes there until a request is complete, records it in m_requests and passes it to
 * respond, which picks the reply and sends it as its mode says. The work is driven by socket
 * signals, so an event loop has to run.
 */
#include "tools/webtemplateserver/webtemplateserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamWriter>

namespace {

const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The operation a SOAP 1.2 content type names in its action parameter, after the namespace.
QString actionOf(const QByteArray &contentType)
{
    // For action="ns/GetList" at position 0 the value starts at 8, past the opening quote, and
    // ends at 18, which gives ns/GetList. Without the closing quote the length is -1 and mid()
    // takes the rest; without the parameter the result is empty.
    const int at = contentType.indexOf("action=\"");
    if (at < 0)
        return QString();
    const int start = at + 8;
    const int end = contentType.indexOf('"', start);
    return QString::fromUtf8(contentType.mid(start, end < 0 ? -1 : end - start));
}

} // namespace

WebTemplateServer::WebTemplateServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &WebTemplateServer::incoming);
}

WebTemplateServer::~WebTemplateServer() = default;

// False when the port cannot be bound. port() and baseUrl() give a usable value only after this
// succeeded, as the port reads 0 until then.
bool WebTemplateServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 WebTemplateServer::port() const
{
    return m_server->serverPort();
}

QString WebTemplateServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// Replaces an earlier reply for the same operation. The name is matched against the end of the
// posted action, so the namespace is left out here.
void WebTemplateServer::setOperation(const QString &operation, const Reply &reply)
{
    m_operations.insert(operation, reply);
}

// The path is compared whole with the request target, including a query part if the client sends
// one.
void WebTemplateServer::setFile(const QByteArray &path, const Reply &reply)
{
    m_files.insert(path, reply);
}

// Builds Envelope, Body, Response and Result, then one element for each record with its fields in
// list order. An empty list leaves the Result element empty.
QByteArray WebTemplateServer::answer(const QString &nameSpace, const QString &operation, const QString &recordName,
                                     const QList<Record> &records)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kSoap12, QStringLiteral("soap"));
    xml.writeStartElement(kSoap12, QStringLiteral("Envelope"));
    xml.writeStartElement(kSoap12, QStringLiteral("Body"));
    xml.writeStartElement(operation + QStringLiteral("Response"));
    // The operation elements are written without a namespace of their own; this default
    // declaration puts them and the records inside them into the service's namespace.
    xml.writeAttribute(QStringLiteral("xmlns"), nameSpace);
    xml.writeStartElement(operation + QStringLiteral("Result"));
    for (const Record &record : records) {
        xml.writeStartElement(recordName);
        for (const auto &field : record)
            xml.writeTextElement(field.first, field.second);
        xml.writeEndElement();
    }
    // Closes the elements still open, from Result out to Envelope.
    xml.writeEndDocument();
    return out;
}

QByteArray WebTemplateServer::fault(const QString &reason)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kSoap12, QStringLiteral("soap"));
    xml.writeStartElement(kSoap12, QStringLiteral("Envelope"));
    xml.writeStartElement(kSoap12, QStringLiteral("Body"));
    xml.writeStartElement(kSoap12, QStringLiteral("Fault"));
    xml.writeStartElement(kSoap12, QStringLiteral("Code"));
    // The value is a qualified name in text, so its prefix has to be the one declared for the
    // envelope above.
    xml.writeTextElement(kSoap12, QStringLiteral("Value"), QStringLiteral("soap:Receiver"));
    // Closes Code, so that Reason becomes its sibling and not its child.
    xml.writeEndElement();
    xml.writeStartElement(kSoap12, QStringLiteral("Reason"));
    xml.writeStartElement(kSoap12, QStringLiteral("Text"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("zh"));
    xml.writeCharacters(reason);
    xml.writeEndDocument();
    return out;
}

WebTemplateServer::Reply WebTemplateServer::soap(const QByteArray &body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

WebTemplateServer::Reply WebTemplateServer::file(const QByteArray &body, int status)
{
    Reply reply;
    reply.status = status;
    reply.contentType = "application/octet-stream";
    reply.body = body;
    return reply;
}

void WebTemplateServer::incoming()
{
    // Takes the connections until none is waiting, so one signal may stand for several.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_pending.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            // Deletion is deferred because this runs inside a signal of the socket itself.
            socket->deleteLater();
        });
    }
}

// Called for each arriving piece and returns without effect until the header block and the
// announced body are there.
void WebTemplateServer::readFrom(QTcpSocket *socket)
{
    QByteArray &data = m_pending[socket];
    data += socket->readAll();
    const int headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    Request request;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes off.
    // value() gives an empty array for a missing part, so a malformed first line ends in the 404
    // reply.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // A missing or unreadable length counts as 0. With the header block ending at 120 and a length
    // of 30, the request is complete at 154 bytes, the 4 being the blank line's separator.
    const int length = request.headers.value("content-length").toInt();
    if (data.size() < headerEnd + 4 + length)
        return;
    request.body = data.mid(headerEnd + 4, length);
    data.clear();
    // Recorded before the reply is chosen, so requests that get a 404 or no answer show up in
    // requests() too.
    m_requests.append(request);
    respond(socket, request);
}

void WebTemplateServer::respond(QTcpSocket *socket, const Request &request)
{
    // The 404 stands unless a registered operation or file matches below.
    Reply reply;
    reply.status = 404;
    reply.contentType = "text/plain";
    reply.body = "not found";
    if (request.method == "POST" && request.path == "/ws_manager.asmx") {
        const QString action = actionOf(request.headers.value("content-type"));
        for (auto it = m_operations.cbegin(); it != m_operations.cend(); ++it)
            if (action.endsWith(it.key()))
                reply = it.value();
    } else if (request.method == "GET" && m_files.contains(request.path)) {
        reply = m_files.value(request.path);
    }
    // Nothing is written and the socket stays open, so the client waits until it gives up or the
    // server goes away.
    if (reply.mode == Reply::Mode::Silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    // The length is that of the full body in the halfway modes as well: for 101 bytes the client
    // is promised 101 and gets 50, which is how it notices a broken or stalled transfer.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    const bool whole = reply.mode == Reply::Mode::Whole;
    socket->write(head + (whole ? reply.body : reply.body.left(reply.body.size() / 2)));
    socket->flush();
    if (reply.mode != Reply::Mode::HoldHalfway)
        socket->disconnectFromHost();
}

/*
 * Finds where a doctor is signed in and sends prepared bytes there as one UDP datagram. A caller
 * takes the address from AddressOf and passes it to Send, which writes at once for a literal IP
 * address and after an asynchronous look-up for a host name. Both ways end in write, which emits
 * Sent.
 */
#include "qcdatagram/qcmessagesender.h"

#include "qcdatagram/qcdatagram.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QUdpSocket>

QcMessageSender::QcMessageSender(QObject *parent) : QObject(parent), m_socket(new QUdpSocket(this)) {}

bool QcMessageSender::AddressOf(TDataBase &db, const QString &card, Address *address)
{
    *address = Address();
    TQuery query;
    const int rows = db.ExecSql(query,
                                QStringLiteral("select o.COMPUTER, c.MESSAGEPORT from Emr_Online o"
                                               " left join Emr_Computer c on c.IP = o.COMPUTER"
                                               " where o.GZKH = :card order by o.BEGIN_TIME desc"),
                                {{QStringLiteral(":card"), card}});
    if (query.Failed())
        return false;
    // Signed in nowhere is no failure: the result is true with an empty host, which Send refuses.
    if (rows == 0 || card.isEmpty())
        return true;
    address->host = query.AsString(QStringLiteral("COMPUTER")).trimmed();
    const int port = query.AsInteger(QStringLiteral("MESSAGEPORT"));
    // A port outside 1 to 65535, such as 0 or 70000, gives way to the default.
    address->port = port > 0 && port <= 65535 ? port : QcDatagram::DefaultPort;
    return true;
}

bool QcMessageSender::Send(const Address &address, const QByteArray &bytes)
{
    if (bytes.size() > QcDatagram::MaxBytes || address.host.isEmpty() || address.port <= 0 || address.port > 65535)
        return false;
    if (!QHostAddress(address.host).isNull())
        return write(bytes, address.host, address.port);
    const int port = address.port;
    // The bytes and port are captured by value because the call has returned by then. The first
    // IPv4 address is used; without one nothing is sent or emitted.
    QHostInfo::lookupHost(address.host, this, [this, bytes, port](const QHostInfo &info) {
        for (const QHostAddress &found : info.addresses())
            if (found.protocol() == QAbstractSocket::IPv4Protocol) {
                write(bytes, found.toString(), port);
                return;
            }
    });
    return true;
}

bool QcMessageSender::write(const QByteArray &bytes, const QString &host, int port)
{
    const qint64 written = m_socket->writeDatagram(bytes, QHostAddress(host), quint16(port));
    if (written != bytes.size())
        return false;
    emit Sent(written);
    return true;
}

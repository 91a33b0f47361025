#include "frame/windowmessages.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int kTimeoutMs = 1000;
// A line is a few digits; a peer sending more without a line end is not one of ours.
constexpr qint64 kLongestLine = 64;
}

WindowMessages::WindowMessages(QLocalServer *server, QObject *parent)
    : QObject(parent), m_server(server)
{
    if (!server)
        return;
    connect(server, &QLocalServer::newConnection, this, &WindowMessages::accept);
}

void WindowMessages::accept()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { readLines(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readLines(socket);
    }
}

void WindowMessages::readLines(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QList<QByteArray> fields = socket->readLine(kLongestLine + 1).trimmed().split(' ');
        bool numberOk = false;
        bool parameterOk = true;
        const int message = fields.value(0).toInt(&numberOk);
        const qint64 parameter = fields.size() > 1 ? fields.at(1).toLongLong(&parameterOk) : 0;
        if (numberOk && parameterOk && fields.size() <= 2)
            emit received(message, parameter);
    }
    if (socket->bytesAvailable() > kLongestLine)
        socket->abort();
}

bool WindowMessages::Post(const QString &socketPath, int message, qint64 parameter)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(QByteArray::number(message) + ' ' + QByteArray::number(parameter) + '\n');
    const bool sent = socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

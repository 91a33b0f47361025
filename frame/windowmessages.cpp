/*
 * Carries one-line messages between programs over a local socket. For receiving, one ChannelReader
 * per server accepts connections, cuts the bytes into lines and hands them to Deliver() of the
 * registered WindowMessages, which parses them and emits a signal. Objects register in their
 * constructor and leave in their destructor. For sending, Post() and PostText() open a short
 * connection for each message.
 */
#include "frame/windowmessages.h"

#include "platform/singlecopyguard.h"

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
constexpr int kTimeoutMs = 1000;
// A numeric line is a few digits.
constexpr qint64 kLongestLine = 64;
// A peer holding more than this without a line end is not one of ours.
constexpr qint64 kLongestPending = 4096;
const char *const kReaderName = "emr_channel_reader";

// On Linux the kernel supplies the peer's user id, so the peer does not state it itself. A failed
// query counts as another user.
bool sameUser(QLocalSocket *socket)
{
#ifdef Q_OS_LINUX
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

// The one reader of a server's connections; it hands each line to every WindowMessages of the server.
class ChannelReader : public QObject {
public:
    // Being a child of the server, the reader is deleted with it.
    explicit ChannelReader(QLocalServer *server) : QObject(server), m_server(server)
    {
        setObjectName(QLatin1String(kReaderName));
        connect(server, &QLocalServer::newConnection, this, [this] { accept(); });
    }

    static ChannelReader *of(QLocalServer *server)
    {
        // Only this class names a child of a server so.
        QObject *reader = server->findChild<QObject *>(QLatin1String(kReaderName), Qt::FindDirectChildrenOnly);
        // The class has no Q_OBJECT, so the object name identifies the reader and a static_cast is
        // enough.
        return reader ? static_cast<ChannelReader *>(reader) : new ChannelReader(server);
    }

    void add(WindowMessages *listener) { m_listeners.append(listener); }
    void remove(WindowMessages *listener) { m_listeners.removeAll(listener); }

private:
    void accept()
    {
        while (m_server->hasPendingConnections()) {
            QLocalSocket *socket = m_server->nextPendingConnection();
            // Connected before the user check, so that a refused socket is deleted after abort()
            // too.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!sameUser(socket)) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { readLines(socket); });
            // Bytes may have arrived before readyRead was connected; without this call they would
            // wait for the next ones.
            readLines(socket);
        }
    }

    void readLines(QLocalSocket *socket)
    {
        while (socket->canReadLine()) {
            QByteArray line = socket->readLine();
            // canReadLine() promised a line end, so exactly the line feed goes.
            line.chop(1);
            // A slot may create or destroy a WindowMessages while the loop runs. The copy keeps
            // the iteration valid, and the QPointer of a destroyed listener becomes null.
            const QList<QPointer<WindowMessages>> listeners = m_listeners;
            for (const QPointer<WindowMessages> &listener : listeners)
                if (listener)
                    listener->Deliver(line);
        }
        // The complete lines are gone by now, so what is left is one unfinished line.
        if (socket->bytesAvailable() > kLongestPending)
            socket->abort();
    }

    QLocalServer *m_server;
    QList<QPointer<WindowMessages>> m_listeners;
};

// Blocks the caller for up to kTimeoutMs in each of the two waits. True means the bytes were
// written, not that a listener understood them.
bool send(const QString &socketPath, const QByteArray &line)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(line);
    const bool sent = socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace

WindowMessages::WindowMessages(QLocalServer *server, QObject *parent)
    : QObject(parent), m_server(server)
{
    if (server)
        ChannelReader::of(server)->add(this);
}

WindowMessages::~WindowMessages()
{
    // If the server went first, m_server is null and the reader has gone with it.
    if (m_server)
        ChannelReader::of(m_server)->remove(this);
}

void WindowMessages::Deliver(const QByteArray &line)
{
    // The blank belongs to the prefix: "740 5" does not match, and a bare "74" is read as a
    // numeric line.
    const QByteArray barcodePrefix = QByteArray::number(Barcode) + ' ';
    if (line.startsWith(barcodePrefix)) {
        QByteArray text = line.mid(barcodePrefix.size());
        // A sender on another system may end its lines with CR LF.
        if (text.endsWith('\r'))
            text.chop(1);
        // Counts bytes before the cut at a NUL, not characters: 34 characters of three bytes each
        // make 102 and are dropped.
        if (text.size() > kLongestText)
            return;
        const qsizetype end = text.indexOf('\0');
        if (end >= 0)
            text.truncate(end);
        emit textReceived(Barcode, QString::fromUtf8(text));
        return;
    }
    if (line.size() > kLongestLine)
        return;
    // trimmed() also removes a CR. "12 5" gives received(12, 5) and "12" gives received(12, 0); a
    // doubled blank makes an empty third field, and the line is dropped.
    const QList<QByteArray> fields = line.trimmed().split(' ');
    bool numberOk = false;
    bool parameterOk = true;
    const int message = fields.value(0).toInt(&numberOk);
    const qint64 parameter = fields.size() > 1 ? fields.at(1).toLongLong(&parameterOk) : 0;
    if (numberOk && parameterOk && fields.size() <= 2)
        emit received(message, parameter);
}

bool WindowMessages::Post(const QString &socketPath, int message, qint64 parameter)
{
    return send(socketPath, QByteArray::number(message) + ' ' + QByteArray::number(parameter) + '\n');
}

bool WindowMessages::PostText(const QString &socketPath, int message, const QByteArray &text)
{
    // The text must hold no line feed, as the reader would take the rest for another line.
    return send(socketPath, QByteArray::number(message) + ' ' + text + '\n');
}

WindowMessages *WindowMessages::OfChannel(SingleCopyGuard *channel, QObject *owner)
{
    if (!channel || !channel->server())
        return nullptr;
    return new WindowMessages(channel->server(), owner);
}

void WindowMessages::ForwardBarcodes(QObject *context, std::function<void(const QString &barcode)> select)
{
    // With context as the receiver, the connection ends when context is destroyed.
    connect(this, &WindowMessages::textReceived, context, [select = std::move(select)](int message, const QString &text) {
        if (message == Barcode)
            select(text);
    });
}

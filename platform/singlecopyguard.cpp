/*
 * Holds a name for one running copy by listening on a local socket derived from it. claim takes a
 * lock, probes for an answering copy and listens only if none answers; the listening server then
 * marks the name as taken until it closes. Copies find one another because socketPath turns the
 * same name into the same path for the same user.
 */
#include "platform/singlecopyguard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {
constexpr int kAnswerTimeoutMs = 500;
}

SingleCopyGuard::SingleCopyGuard(const QString &name, QObject *parent)
    : QObject(parent), m_path(socketPath(name))
{
}

SingleCopyGuard::~SingleCopyGuard()
{
    if (m_server)
        m_server->close();
}

QString SingleCopyGuard::socketPath(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Socket paths are short on Unix; a hash keeps any name, also a long Chinese one, within it.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    // The file name has 28 characters whatever the name: "emr-" and 24 hex digits.
    return QDir(folder).filePath(QStringLiteral("emr-") + QString::fromLatin1(hash));
}

bool SingleCopyGuard::otherCopyAnswers() const
{
    // A running copy sees this probe as a connection that closes without sending anything.
    QLocalSocket socket;
    socket.connectToServer(m_path);
    const bool answered = socket.waitForConnected(kAnswerTimeoutMs);
    if (answered)
        socket.disconnectFromServer();
    return answered;
}

SingleCopyGuard::Claim SingleCopyGuard::claim()
{
    if (isListening())
        return Claim::Claimed;

    // Two copies starting at once must not both find the name free.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // A lock counts as stale after 500 * 10 ms = 5 s, and the wait for it ends after 500 * 4 ms =
    // 2 s.
    lock.setStaleLockTime(kAnswerTimeoutMs * 10);
    if (!lock.tryLock(kAnswerTimeoutMs * 4))
        return otherCopyAnswers() ? Claim::OtherCopy : Claim::Failed;

    if (otherCopyAnswers())
        return Claim::OtherCopy;

    // A socket file left by a crash would make listen fail. The removal must follow the probe and
    // stay under the lock, or it could cut off a copy that is listening.
    QLocalServer::removeServer(m_path);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_path)) {
        delete server;
        return Claim::Failed;
    }
    m_server = server;
    return Claim::Claimed;
}

bool SingleCopyGuard::isListening() const
{
    return m_server && m_server->isListening();
}

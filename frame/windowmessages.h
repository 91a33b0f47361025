#pragma once

#include <QObject>
#include <QPointer>

class QLocalServer;
class QLocalSocket;

// The program's private messages as other programs send them to its channel (the local server
// of the running copy): one line of ASCII per message, the decimal message number, optionally
// followed by a blank and a decimal parameter. Each well-formed line becomes one received();
// anything else is dropped. A connection that sends nothing (the single-copy check) is harmless.
class WindowMessages : public QObject {
    Q_OBJECT
public:
    // Reads the connections of server from now on; the server stays its owner's.
    explicit WindowMessages(QLocalServer *server, QObject *parent = nullptr);

    // Sends one message to the channel at the socket path; false when nobody took it.
    static bool Post(const QString &socketPath, int message, qint64 parameter = 0);

signals:
    void received(int message, qint64 parameter);

private:
    void accept();
    void readLines(QLocalSocket *socket);

    QPointer<QLocalServer> m_server;
};

#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QLocalServer;
class QLocalSocket;
class SingleCopyGuard;

// The program's private messages as other programs send them to its channel (the local server
// of the running copy): one line per message. A numeric line is the decimal message number,
// optionally followed by a blank and a decimal parameter, in ASCII; each well-formed one becomes one
// received(). A text line is a message number that carries text (74, a patient's barcode), one blank
// and the text in UTF-8 up to the line end; a NUL ends the text, blanks stay part of it, and a line
// with more than 100 bytes of text is dropped. Anything else is dropped, and so is every connection
// of another system user. A connection that sends nothing (the single-copy check) is harmless.
//
// Every WindowMessages on one server sees every message, so that the login window and the main
// window can each listen while they are open.
class WindowMessages : public QObject {
    Q_OBJECT
public:
    enum TextMessage { Barcode = 74 };
    static constexpr int kLongestText = 100;

    // Reads the connections of server from now on; the server stays its owner's.
    explicit WindowMessages(QLocalServer *server, QObject *parent = nullptr);
    ~WindowMessages() override;

    // The messages of the program's channel, owned by owner; null when the program has no channel.
    static WindowMessages *OfChannel(SingleCopyGuard *channel, QObject *owner);

    // Calls select in context with every barcode that arrives.
    void ForwardBarcodes(QObject *context, std::function<void(const QString &barcode)> select);

    // Sends one message to the channel at the socket path; false when nobody took it.
    static bool Post(const QString &socketPath, int message, qint64 parameter = 0);
    // Sends one text line; false when nobody took it.
    static bool PostText(const QString &socketPath, int message, const QByteArray &text);

    // The meaning of one line without its line end: emits received() or textReceived(), or nothing.
    void Deliver(const QByteArray &line);

signals:
    void received(int message, qint64 parameter);
    void textReceived(int message, const QString &text);

private:
    QPointer<QLocalServer> m_server;
};

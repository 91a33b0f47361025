#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QUdpSocket;
class TDataBase;

// Announces stored quality-control messages to the computer where their doctor is signed in: one UDP
// socket of a port of the system's choice (never the listeners' port), written on the caller's
// thread, where a send does not block. A host name is looked up first; an address is written at once.
class QcMessageSender : public QObject {
    Q_OBJECT
public:
    struct Address {
        QString host; // empty: the doctor is signed in nowhere
        int port = 0;
    };

    explicit QcMessageSender(QObject *parent = nullptr);

    // The computer of the card's presence row (the latest login) and the port Emr_Computer gives it;
    // false when the statement failed.
    static bool AddressOf(TDataBase &db, const QString &card, Address *address);
    // Sends the bytes once; false when they are longer than a datagram either end handles, the host
    // is unknown or the socket refused them. A host name's look-up goes on after the call.
    bool Send(const Address &address, const QByteArray &bytes);

signals:
    // A datagram left the socket (for a looked-up host name: after the look-up).
    void Sent(qint64 bytes);

private:
    bool write(const QByteArray &bytes, const QString &host, int port);

    QUdpSocket *m_socket;
};

#pragma once

#include "doctordesk/messages/Frm_Message_show.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QUdpSocket;
struct ProgramServices;

// The receiving end of the quality-control messages the medical-record office sends: a UDP socket on
// the computer's message port takes the quality-control datagrams (QcDatagram),
// accepts those addressed to the signed-in doctor whose message exists and concerns a record of an
// admission he attends, and shows each in the popup once however often its id arrives, which pages back and forth through the
// messages received since it was last closed.
//
// Presence (SetOnline) is separate from the receiver: the login window marks the card present and
// absent through the setOnline entry of its services, which InstallPresence sets.
class TEmr_Message : public QObject {
    Q_OBJECT
public:
    // Creates the popup, which starts its slide at once. The owner (the main window) keeps the popup
    // usable while the owner is shown modally; workArea as for the popup.
    explicit TEmr_Message(QWidget *owner = nullptr, Tfm_Message_show::WorkArea workArea = {});
    ~TEmr_Message() override;

    // Listens on the port Emr_Computer gives the local address, on every IPv4 address; false, without
    // a message, when the port cannot be bound (the program then runs without messages and shows
    // PortTakenText where the user sees it).
    bool Start();
    // "消息端口 N 已被占用，收不到质控消息" for the port Start tried.
    QString PortTakenText() const;
    void Stop();
    bool Listening() const;
    int Port() const;

    // Writes (online) or removes the presence row of the card in Emr_Online: the card, the local
    // address and the time of the login. False when a statement failed; an empty card does nothing.
    static bool SetOnline(const QString &card, bool online);
    // Binds SetOnline to the login window's presence hook.
    static void InstallPresence(ProgramServices &services);
    // The first IPv4 address of the computer that is not a loopback address; "127.0.0.1" without one.
    static QString LocalAddress();
    // QcDatagram::MessagePort of the address on the program's database.
    static int GetMessagePort(const QString &address);
    // QcDatagram::Parse.
    static bool ParseMessage(const QString &text, const QString &card, QString *id);

    // Handles one datagram as the socket received it.
    void OnUDPRead(const QByteArray &data);
    void ShowQcMessage(const QString &id);
    void ShowPrevious();
    void ShowNext();
    void OnPopupClose();

    Tfm_Message_show *Popup() const { return m_popup.data(); }
    const QStringList &Ids() const { return m_ids; }
    int Position() const { return m_position; }

signals:
    // An accepted message was put into the popup and the popup shown.
    void MessageShown(const QString &id);

private:
    void readPending();
    void setButtons();
    // True when the message exists and concerns an admission the signed-in user attends.
    bool concernsUser(const QString &id);

    QPointer<Tfm_Message_show> m_popup;
    QUdpSocket *m_socket = nullptr;
    int m_requestedPort = 0;
    QStringList m_ids;
    int m_position = 0;
};

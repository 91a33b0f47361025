/*
 * Takes quality-control datagrams off a UDP socket and pages through them in a popup. A datagram
 * runs from readPending through OnUDPRead, which decodes, parses and checks it, into m_ids and on
 * to ShowQcMessage, which fills the popup. m_ids and m_position are the shared state: paging moves
 * the position, the buttons follow from both, and closing the popup empties the list. The presence
 * row in Emr_Online is written by static methods that need neither socket nor popup.
 */
#include "doctordesk/messages/temr_message.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "frame/programservices.h"
#include "qcdatagram/qcdatagram.h"
#include "qcdatagram/qcinbox.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QUdpSocket>

namespace {

TDataBase *database()
{
    return DMod ? DMod->DataBase.get() : nullptr;
}

QString signedInCard()
{
    return DMod ? DMod->Person->GZKH : QString();
}

// The message number a datagram names; 0 for no number.
qint64 messageNumber(const QString &id)
{
    // The conversion takes the whole text or nothing: " 12 " gives 12, while "12a" fails and gives
    // 0, the value both callers test for.
    bool number = false;
    const qint64 bh = id.trimmed().toLongLong(&number);
    return number ? bh : 0;
}

} // namespace

TEmr_Message::TEmr_Message(QWidget *owner, Tfm_Message_show::WorkArea workArea)
    : QObject(owner), m_popup(new Tfm_Message_show(owner, std::move(workArea)))
{
    connect(m_popup->suiButton1, &QPushButton::clicked, this, &TEmr_Message::ShowPrevious);
    // The popup has bound this button to closing itself; left in place, that binding would close
    // the popup and empty m_ids on the click that should page on.
    disconnect(m_popup->suiButton2, &QPushButton::clicked, m_popup.data(), nullptr);
    connect(m_popup->suiButton2, &QPushButton::clicked, this, &TEmr_Message::ShowNext);
    connect(m_popup.data(), &Tfm_Message_show::closed, this, &TEmr_Message::OnPopupClose);
}

TEmr_Message::~TEmr_Message()
{
    Stop();
    // The QPointer reads null if the popup has already been destroyed, and deleting null does
    // nothing.
    delete m_popup.data();
}

bool TEmr_Message::Start()
{
    // A repeated Start gives up the old socket first, so that its port is free to be bound again.
    Stop();
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &TEmr_Message::readPending);
    // Kept apart from the socket, because PortTakenText has to name the port after a failed bind
    // has deleted the socket.
    m_requestedPort = GetMessagePort(LocalAddress());
    if (!m_socket->bind(QHostAddress::AnyIPv4, quint16(m_requestedPort), QAbstractSocket::DontShareAddress)) {
        delete m_socket;
        m_socket = nullptr;
        return false;
    }
    return true;
}

void TEmr_Message::Stop()
{
    delete m_socket;
    m_socket = nullptr;
}

bool TEmr_Message::Listening() const
{
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

QString TEmr_Message::PortTakenText() const
{
    return QStringLiteral("消息端口 %1 已被占用，收不到质控消息").arg(m_requestedPort);
}

int TEmr_Message::Port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void TEmr_Message::readPending()
{
    // One readyRead may stand for several datagrams, so the queue is drained. m_socket is tested
    // on each pass because a slot on MessageShown may call Stop, which sets it to null.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        // An oversized datagram has already been taken off the queue here, so skipping it does not
        // stall the loop.
        if (datagram.isValid() && datagram.data().size() <= QcDatagram::MaxBytes)
            OnUDPRead(datagram.data());
    }
}

bool TEmr_Message::SetOnline(const QString &card, bool online)
{
    if (card.isEmpty())
        return true;
    TDataBase *db = database();
    if (!db)
        return false;
    const SqlParams key{{QStringLiteral(":card"), card}};
    if (!online) {
        TQuery remove;
        db->ExecSql(remove, QStringLiteral("delete from Emr_Online where GZKH = :card"), key, false);
        return !remove.Failed();
    }
    const SqlParams row{{QStringLiteral(":computer"), LocalAddress()},
                        {QStringLiteral(":begin"), db->DateTimeValue(QDateTime::currentDateTime())},
                        {QStringLiteral(":card"), card}};
    // Update and insert stand in one transaction, which is committed only when the statements that
    // ran succeeded.
    TDataBase::Transaction transaction(*db);
    if (!transaction.Active())
        return false;
    TQuery update;
    db->ExecSql(update,
                QStringLiteral("update Emr_Online set COMPUTER = :computer, BEGIN_TIME = :begin where GZKH = :card"),
                row, false);
    if (update.Failed())
        return false;
    // No row changed means that the card has no presence row yet. A card that has one gets its
    // computer and time replaced instead of a second row.
    if (update.RowsAffected() == 0) {
        TQuery insert;
        db->ExecSql(insert,
                    QStringLiteral("insert into Emr_Online (GZKH, COMPUTER, BEGIN_TIME) values (:card, :computer, :begin)"),
                    row, false);
        if (insert.Failed())
            return false;
    }
    return transaction.Commit();
}

void TEmr_Message::InstallPresence(ProgramServices &services)
{
    services.setOnline = [](const QString &card, bool online) { SetOnline(card, online); };
}

QString TEmr_Message::LocalAddress()
{
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    // With several network adapters the first address listed counts, both for the presence row and
    // for looking up the message port.
    for (const QHostAddress &address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QStringLiteral("127.0.0.1");
}

int TEmr_Message::GetMessagePort(const QString &address)
{
    TDataBase *db = database();
    return db ? QcDatagram::MessagePort(*db, address) : QcDatagram::DefaultPort;
}

bool TEmr_Message::ParseMessage(const QString &text, const QString &card, QString *id)
{
    return QcDatagram::Parse(text, card, id);
}

void TEmr_Message::OnUDPRead(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return;
    // The tests below run from cheap to costly: parsing, the list of known ids, then the database,
    // so a repeated message costs no query.
    QString id;
    // A message sent again (or a datagram repeated on the way) is still one message.
    if (!ParseMessage(text, signedInCard(), &id) || m_ids.contains(id) || !concernsUser(id))
        return;
    // The id has to be in the list before ShowQcMessage looks up its index there. With two ids
    // held, a third gets position 2, which enables "previous" and disables "next".
    m_ids.append(id);
    ShowQcMessage(id);
    emit MessageShown(id);
}

// One statement decides: the message, its record and that record's own admission, which the signed-in
// user must attend.
bool TEmr_Message::concernsUser(const QString &id)
{
    TDataBase *db = database();
    const qint64 bh = messageNumber(id);
    return db && bh != 0 && QcInbox::Concerns(*db, bh, signedInCard());
}

void TEmr_Message::ShowQcMessage(const QString &id)
{
    TDataBase *db = database();
    const qint64 bh = messageNumber(id);
    if (bh != 0 && db) {
        // A message that cannot be found shows the fields of a default Message, so the text of the
        // one before does not stay in the popup.
        const QcInbox::Message message = QcInbox::Find(*db, bh).value_or(QcInbox::Message{});
        m_popup->mmo1->setPlainText(message.patient + QLatin1Char('[') + message.record + QStringLiteral("][")
                                    + message.content + QLatin1Char(']'));
        m_popup->show();
        m_popup->raise();
        // An id that is not in the list leaves the position as it was.
        const int first = m_ids.indexOf(id);
        if (first >= 0)
            m_position = first;
    }
    setButtons();
}

void TEmr_Message::setButtons()
{
    if (m_ids.size() <= 1) {
        m_popup->suiButton1->setEnabled(false);
        m_popup->suiButton2->setEnabled(false);
        return;
    }
    m_popup->suiButton1->setEnabled(m_position != 0);
    m_popup->suiButton2->setEnabled(m_position != m_ids.size() - 1);
}

void TEmr_Message::ShowPrevious()
{
    // ShowQcMessage sets the position again from the id's index; both agree because m_ids holds no
    // id twice.
    if (m_position > 0)
        ShowQcMessage(m_ids.at(--m_position));
}

void TEmr_Message::ShowNext()
{
    if (m_position < m_ids.size() - 1)
        ShowQcMessage(m_ids.at(++m_position));
}

void TEmr_Message::OnPopupClose()
{
    // Once forgotten, an id that arrives again counts as new. m_position keeps its value until the
    // next accepted message, which lands at index 0 and sets it.
    m_ids.clear();
}

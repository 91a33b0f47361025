#pragma once

#include <QByteArray>
#include <QString>

class TDataBase;

// The datagram that tells a doctor's workstation about a stored quality-control message:
// "EMR|01|" + message number + "|" + receiver's card + "#@#" + item + "#@#" + rule, in UTF-8, the
// bytes alone. The receiver reads the stored row back by its number.
namespace QcDatagram {

// The port of a computer without a port of its own in Emr_Computer.
constexpr int DefaultPort = 8100;
// The largest datagram either end handles.
constexpr int MaxBytes = 8192;

QByteArray Build(qint64 bh, const QString &card, const QString &item, const QString &rule);
// True when text is a message for card, with its number (empty when the text has no "|" after the
// prefix). Nothing is trimmed; case counts.
bool Parse(const QString &text, const QString &card, QString *id);
// The port Emr_Computer gives the address; DefaultPort for no row, NULL, 0 or no valid port.
int MessagePort(TDataBase &db, const QString &address);

} // namespace QcDatagram

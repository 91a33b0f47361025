/*
 * Builds and parses the text of a quality-control notice and looks up the port for an address.
 * Parse takes apart what Build joins, so a change to the prefix or separator affects sender and
 * receiver together.
 */
#include "qcdatagram/qcdatagram.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace {

const QString kPrefix = QStringLiteral("EMR|01|");
const QString kSeparator = QStringLiteral("#@#");

} // namespace

namespace QcDatagram {

QByteArray Build(qint64 bh, const QString &card, const QString &item, const QString &rule)
{
    return (kPrefix + QString::number(bh) + QLatin1Char('|') + card + kSeparator + item + kSeparator + rule).toUtf8();
}

bool Parse(const QString &text, const QString &card, QString *id)
{
    if (!text.startsWith(kPrefix))
        return false;
    QString rest = text.mid(kPrefix.size());
    // For "EMR|01|57|A1#@#x#@#y" the number is 57 and the receiver A1. Without a bar the number
    // stays empty and the rest begins with the receiver.
    const int bar = rest.indexOf(QLatin1Char('|'));
    QString found;
    if (bar >= 0) {
        found = rest.left(bar);
        rest = rest.mid(bar + 1);
    }
    const int first = rest.indexOf(kSeparator);
    if (first < 0)
        return false;
    const QString receiver = rest.left(first);
    // Item and rule are not returned, but the separator between them must be there.
    if (rest.indexOf(kSeparator, first + kSeparator.size()) < 0)
        return false;
    if (card.isEmpty() || receiver != card)
        return false;
    // Written only on success, and as text; a refused message leaves id as it was.
    if (id)
        *id = found;
    return true;
}

int MessagePort(TDataBase &db, const QString &address)
{
    TQuery query;
    if (db.ExecSql(query, QStringLiteral("select MESSAGEPORT from Emr_Computer where IP = :ip"),
                   {{QStringLiteral(":ip"), address}}) == 0)
        return DefaultPort;
    const int port = query.AsInteger(QStringLiteral("MESSAGEPORT"));
    // The stored value must fit a port number: 65535 is taken, 65536 gives DefaultPort.
    return port > 0 && port <= 65535 ? port : DefaultPort;
}

} // namespace QcDatagram

#include "qcdatagram/qcinbox.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QTime>

namespace QcInbox {

namespace {

const QString kSelect = QStringLiteral(
    "select m.bh, i.PeopleName, b.BLMC, m.ZKXM, m.ZKRL, m.FSR, m.FSSJ, m.QRJS, m.JSSJ from Emr_Message_ZK m"
    " join EMR_BGBLB b on m.BLBH = b.BH join EMR_DOC_EMR_INFO i on i.ZhuYuanNo = b.ZYH"
    " and i.RuYuanCount = b.RuYuanCount");

Message rowOf(const TQuery &query)
{
    Message message;
    message.bh = query.AsInteger(QStringLiteral("bh"));
    message.patient = query.AsString(QStringLiteral("PeopleName"));
    message.record = query.AsString(QStringLiteral("BLMC"));
    message.item = query.AsString(QStringLiteral("ZKXM"));
    message.content = query.AsString(QStringLiteral("ZKRL"));
    message.sender = query.AsString(QStringLiteral("FSR"));
    message.sentAt = query.AsDateTime(QStringLiteral("FSSJ"));
    message.confirmed = query.AsInteger(QStringLiteral("QRJS")) != 0;
    message.receivedAt = query.AsDateTime(QStringLiteral("JSSJ"));
    return message;
}

QList<Message> messages(TDataBase &db, const QString &where, const SqlParams &params, bool *ok)
{
    TQuery query;
    db.ExecSql(query, kSelect + where, params);
    if (ok)
        *ok = !query.Failed();
    QList<Message> found;
    if (query.Failed())
        return found;
    for (query.First(); !query.Eof(); query.Next())
        found.append(rowOf(query));
    return found;
}

} // namespace

QStringList ItemNames(TDataBase &db)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select XMMC from ZYEmr_ZKPFXM order by XMBH"));
    QStringList names;
    for (query.First(); !query.Eof(); query.Next())
        names.append(query.AsString(QStringLiteral("XMMC")));
    return names;
}

QList<Message> Search(TDataBase &db, const Filter &filter, bool *ok)
{
    QString where = QStringLiteral(" where i.ZhuZhiYiShengUid = :card");
    SqlParams params{{QStringLiteral(":card"), filter.card}};
    if (!filter.name.trimmed().isEmpty()) {
        where += QStringLiteral(" and i.PeopleName like :name escape '\\'");
        params.append({QStringLiteral(":name"), QueryBuilders::prefixPattern(filter.name)});
    }
    if (!filter.item.isEmpty()) {
        where += QStringLiteral(" and m.ZKXM = :item");
        params.append({QStringLiteral(":item"), filter.item});
    }
    if (!filter.content.isEmpty()) {
        where += QStringLiteral(" and m.ZKRL = :content");
        params.append({QStringLiteral(":content"), filter.content});
    }
    if (filter.confirmed) {
        where += QStringLiteral(" and m.QRJS = :confirmed");
        params.append({QStringLiteral(":confirmed"), *filter.confirmed ? 1 : 0});
    }
    where += QStringLiteral(" and m.FSSJ >= :from and m.FSSJ < :to order by m.bh");
    params.append({QStringLiteral(":from"), db.DateTimeValue(QDateTime(filter.from, QTime(0, 0)))});
    params.append({QStringLiteral(":to"), db.DateTimeValue(QDateTime(filter.to.addDays(1), QTime(0, 0)))});
    return messages(db, where, params, ok);
}

std::optional<Message> Find(TDataBase &db, qint64 bh)
{
    const QList<Message> found = messages(db, QStringLiteral(" where m.bh = :bh"), {{QStringLiteral(":bh"), bh}}, nullptr);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

bool Concerns(TDataBase &db, qint64 bh, const QString &card)
{
    bool ok = false;
    return !messages(db, QStringLiteral(" where m.bh = :bh and i.ZhuZhiYiShengUid = :card"),
                     {{QStringLiteral(":bh"), bh}, {QStringLiteral(":card"), card}}, &ok)
                .isEmpty()
        && ok;
}

// The update marks only an unconfirmed message and hands back what it stored: a seat confirming the
// same message at the same moment waits for the first one's row and then finds it confirmed, so the
// first receive time stays, which the second statement then reads.
Receipt Confirm(TDataBase &db, int bh, const QDateTime &now)
{
    Receipt receipt;
    TQuery update;
    const int marked = db.ExecSql(
        update,
        QStringLiteral("update Emr_Message_ZK set JSSJ = :now, QRJS = 1 where bh = :bh and QRJS = 0 returning QRJS, JSSJ"),
        {{QStringLiteral(":now"), db.DateTimeValue(now)}, {QStringLiteral(":bh"), bh}});
    if (update.Failed())
        return receipt;
    receipt.marked = marked > 0;
    TQuery stored;
    if (!receipt.marked
        && (db.ExecSql(stored, QStringLiteral("select QRJS, JSSJ from Emr_Message_ZK where bh = :bh"),
                       {{QStringLiteral(":bh"), bh}})
                == 0
            || stored.Failed()))
        return receipt;
    const TQuery &state = receipt.marked ? update : stored;
    receipt.ok = true;
    receipt.confirmed = state.AsInteger(QStringLiteral("QRJS")) != 0;
    receipt.receivedAt = state.AsDateTime(QStringLiteral("JSSJ"));
    return receipt;
}

} // namespace QcInbox

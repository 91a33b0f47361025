#include "qcdatagram/qcinbox.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QTime>

namespace QcInbox {

namespace {

// The columns a message is shown with, of the table or set named.
QString messageColumns(const QString &from)
{
    QStringList columns;
    for (const char *column : {"bh", "ZKXM", "ZKRL", "FSR", "FSSJ", "QRJS", "JSSJ"})
        columns << from + QLatin1Char('.') + QLatin1String(column);
    return columns.join(QStringLiteral(", "));
}

// One message by its number, with its record and the record's own admission.
const QString kSelect = QStringLiteral("select i.PeopleName, b.BLMC, ") + messageColumns(QStringLiteral("m"))
    + QStringLiteral(" from Emr_Message_ZK m join EMR_BGBLB b on m.BLBH = b.BH join EMR_DOC_EMR_INFO i"
                     " on i.ZhuYuanNo = b.ZYH and i.RuYuanCount = b.RuYuanCount");

// A doctor's search starts from the keys of the doctor's own records, made a set of their own
// ("materialized": the server does not fold it into the join), which the indexes on the doctor and
// on the admission hold without the tables; it reaches their messages by record ("cross join": the
// local file keeps that order), and reads the patient's and the record's names only for the
// messages found. So it costs what the doctor's admissions hold. Left to choose, the planners
// start from the week's messages of the whole hospital when they believe there are few, and then
// read each message's record and admission.
const QString kDoctorsRecords = QStringLiteral(
    "with r as materialized (select b.BH, i.ZhuYuanNo, i.RuYuanCount from EMR_DOC_EMR_INFO i join EMR_BGBLB b"
    " on b.ZYH = i.ZhuYuanNo and b.RuYuanCount = i.RuYuanCount where i.ZhuZhiYiShengUid = :card");
const QString kNamed = QStringLiteral(" select i.PeopleName, b.BLMC, ") + messageColumns(QStringLiteral("f"))
    + QStringLiteral(" from f join EMR_BGBLB b on b.BH = f.BLBH join EMR_DOC_EMR_INFO i on i.ZhuYuanNo = f.ZhuYuanNo"
                     " and i.RuYuanCount = f.RuYuanCount order by f.bh");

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

QList<Message> messages(TDataBase &db, const QString &statement, const SqlParams &params, bool *ok)
{
    TQuery query;
    db.ExecSql(query, statement, params);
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
    QString statement = kDoctorsRecords;
    SqlParams params{{QStringLiteral(":card"), filter.card}};
    if (!filter.name.trimmed().isEmpty()) {
        statement += QStringLiteral(" and i.PeopleName like :name escape '\\'");
        params.append({QStringLiteral(":name"), QueryBuilders::prefixPattern(filter.name)});
    }
    statement += QStringLiteral("), f as materialized (select r.ZhuYuanNo, r.RuYuanCount, m.BLBH, ")
        + messageColumns(QStringLiteral("m"))
        + QStringLiteral(" from r cross join Emr_Message_ZK m where m.BLBH = r.BH");
    if (!filter.item.isEmpty()) {
        statement += QStringLiteral(" and m.ZKXM = :item");
        params.append({QStringLiteral(":item"), filter.item});
    }
    if (!filter.content.isEmpty()) {
        statement += QStringLiteral(" and m.ZKRL = :content");
        params.append({QStringLiteral(":content"), filter.content});
    }
    if (filter.confirmed) {
        statement += QStringLiteral(" and m.QRJS = :confirmed");
        params.append({QStringLiteral(":confirmed"), *filter.confirmed ? 1 : 0});
    }
    statement += QStringLiteral(" and m.FSSJ >= :from and m.FSSJ < :to)") + kNamed;
    params.append({QStringLiteral(":from"), db.DateTimeValue(QDateTime(filter.from, QTime(0, 0)))});
    params.append({QStringLiteral(":to"), db.DateTimeValue(QDateTime(filter.to.addDays(1), QTime(0, 0)))});
    return messages(db, statement, params, ok);
}

std::optional<Message> Find(TDataBase &db, qint64 bh)
{
    const QList<Message> found =
        messages(db, kSelect + QStringLiteral(" where m.bh = :bh"), {{QStringLiteral(":bh"), bh}}, nullptr);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

bool Concerns(TDataBase &db, qint64 bh, const QString &card)
{
    bool ok = false;
    return !messages(db, kSelect + QStringLiteral(" where m.bh = :bh and i.ZhuZhiYiShengUid = :card"),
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

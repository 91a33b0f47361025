/*
 * Supplies the reminder list with admissions, rules and the pairs that lack a record, and computes
 * the texts shown for a pair. Patients and MissingDocuments filter by the same card, Rules and
 * MissingDocuments by the same kind pattern, so the keys of the missing set line up with the two
 * lists. PairKey is the link between them and must be used on both sides. Dates are kept as
 * wall-clock fields marked UTC, and RemainingHours brings both of its times to that form before
 * subtracting.
 */
#include "warddesk/reminders/workremind.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace WorkRemind {

namespace {

const QString kAdmission = QStringLiteral("入院");
const QString kDischarge = QStringLiteral("出院");

// Documents of the rules by the kind codes the ward uses.
const QString kRuleKinds = QStringLiteral("EMR06%");

// A stored date and time with its fields as they stand, held as UTC: a local time looks the time
// zone up at every conversion, which lists of thousands of rows feel. Invalid for null.
QDateTime wallClock(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime t = value.toDateTime();
        // Relabels the fields instead of converting them: a stored 08:00 stays 08:00 whatever the
        // machine's time zone.
        return QDateTime(t.date(), t.time(), Qt::UTC);
    }
    // Text is cut by position: in "2024-03-05 14:30:00" the first ten characters are the date,
    // index 10 is the separator and the time starts at 11. A missing or unreadable time counts as
    // midnight, but an unreadable date makes the whole value invalid.
    const QString text = value.toString().trimmed();
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        return QDateTime();
    const QTime time = QTime::fromString(text.mid(11, 8), Qt::ISODate);
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QDateTime wallClock(const QDateTime &t)
{
    // Gives a local time such as now the same form as the stored dates. A value already in that
    // form comes out unchanged, so applying it twice does no harm.
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

// One day and 12 hours give "1天12小时", 0 days and 8 hours give "8小时", and two zeros give an empty
// text.
QString parts(const TZhiKongYq &rule)
{
    QString text;
    if (rule.eventDay != 0)
        text += QString::number(rule.eventDay) + QStringLiteral("天");
    if (rule.eventHour != 0)
        text += QString::number(rule.eventHour) + QStringLiteral("小时");
    return text;
}

} // namespace

QList<SickInfo> Patients(TDataBase &db, const QString &card)
{
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("select PeopleName, ZhuYuanNo, ruyuancount, ChuangHao, RuYuanDate, ChuYuanDate"
                              " from EMR_DOC_EMR_INFO where ZhuZhiYiShengUid = :card order by ZhuYuanNo, ruyuancount"),
               {{QStringLiteral(":card"), card}});
    QList<SickInfo> patients;
    for (int row = 0; row < query.RecordCount(); ++row) {
        query.Seek(row);
        SickInfo p;
        p.PeopleName = query.AsString(QStringLiteral("PeopleName"));
        p.ZhuYuanNo = query.AsString(QStringLiteral("ZhuYuanNo"));
        p.ruyuancount = query.AsInteger(QStringLiteral("ruyuancount"));
        p.ChuangHao = query.AsString(QStringLiteral("ChuangHao"));
        p.RuYuanDate = wallClock(query.Value(QStringLiteral("RuYuanDate")));
        p.ChuYuanDate = wallClock(query.Value(QStringLiteral("ChuYuanDate")));
        patients.append(p);
    }
    return patients;
}

QList<TZhiKongYq> Rules(TDataBase &db)
{
    TQuery query;
    // The pattern has to stay the same as in MissingDocuments; a rule selected only here would
    // never find its key in the missing set and so never produce a row.
    db.ExecSql(query,
               QStringLiteral("select zkkindNo, zkkind, zkdocNo, zkdoc, event, eventDay, eventHour, eventKind, bz"
                              " from Emr_ZhiKong where zkkindNo like :kinds order by zkdocNo"),
               {{QStringLiteral(":kinds"), kRuleKinds}});
    QList<TZhiKongYq> rules;
    for (int row = 0; row < query.RecordCount(); ++row) {
        query.Seek(row);
        TZhiKongYq r;
        r.zkkindNo = query.AsString(QStringLiteral("zkkindNo"));
        r.zkkind = query.AsString(QStringLiteral("zkkind"));
        r.zkdocNo = query.AsString(QStringLiteral("zkdocNo"));
        r.zkdoc = query.AsString(QStringLiteral("zkdoc"));
        r.event = query.AsString(QStringLiteral("event"));
        r.eventDay = query.AsInteger(QStringLiteral("eventDay"));
        r.eventHour = query.AsInteger(QStringLiteral("eventHour"));
        r.eventKind = query.AsInteger(QStringLiteral("eventKind"));
        r.bz = query.AsString(QStringLiteral("bz"));
        rules.append(r);
    }
    return rules;
}

QString PairKey(const QString &zyh, int ruyuancount, const QString &zkdocNo)
{
    // The line breaks keep the parts apart. Without them number "12" with count 3 and number "1"
    // with count 23 would both begin "123" and could be taken for the same admission.
    return zyh + QLatin1Char('\n') + QString::number(ruyuancount) + QLatin1Char('\n') + zkdocNo;
}

QSet<QString> MissingDocuments(TDataBase &db, const QString &card)
{
    TQuery query;
    // Pairs every admission of the card with every rule, then drops the pairs that have a record.
    // A rule's item may have several Emr_ywhdMx rows, and one record linked to any of them, in
    // either record table, is enough to drop the pair. An item with no Emr_ywhdMx row stays
    // missing for every admission.
    db.ExecSql(query,
               QStringLiteral("select p.ZhuYuanNo as zyh, p.ruyuancount as cnt, z.zkdocNo as doc"
                              " from EMR_DOC_EMR_INFO p, Emr_ZhiKong z"
                              " where p.ZhuZhiYiShengUid = :card and z.zkkindNo like :kinds"
                              " and not exists (select 1 from Emr_ywhdMx m where m.bh = z.zkdocNo and ("
                              " exists (select 1 from EMR_BGBLB b where b.ZYH = p.ZhuYuanNo"
                              " and b.RuYuanCount = p.ruyuancount and b.YwyNo = m.id)"
                              " or exists (select 1 from EMR_NURSEHULI n where n.zyh = p.ZhuYuanNo"
                              " and n.ruyuancount = p.ruyuancount and n.ywyno = m.id)))"),
               {{QStringLiteral(":card"), card}, {QStringLiteral(":kinds"), kRuleKinds}});
    QSet<QString> missing;
    missing.reserve(query.RecordCount());
    for (int row = 0; row < query.RecordCount(); ++row) {
        query.Seek(row);
        // Rules that share a zkdocNo collapse into one key here, and that key then answers for
        // each of them.
        missing.insert(PairKey(query.AsString(QStringLiteral("zyh")), query.AsInteger(QStringLiteral("cnt")),
                               query.AsString(QStringLiteral("doc"))));
    }
    return missing;
}

// With event "入院", 0 days and 8 hours, kind 1 gives " 入院8小时之前". Kind 2 names the event twice, and
// kind 3 leaves it out because it describes an interval.
QString Requirement(const TZhiKongYq &rule)
{
    switch (rule.eventKind) {
    case 1:
        return QLatin1Char(' ') + rule.event + parts(rule) + QStringLiteral("之前");
    case 2:
        return QLatin1Char(' ') + rule.event + parts(rule) + QLatin1Char(' ') + rule.event + QStringLiteral("之后");
    case 3:
        return QStringLiteral(" 每隔") + parts(rule);
    default:
        return QString();
    }
}

QDateTime EventDate(const TZhiKongYq &rule, const SickInfo &patient)
{
    if (rule.event == kAdmission)
        return patient.RuYuanDate;
    // For a patient not yet discharged this date is invalid, which leaves the remaining time
    // blank.
    if (rule.event == kDischarge)
        return patient.ChuYuanDate;
    return QDateTime();
}

QString RemainingHours(const TZhiKongYq &rule, const QDateTime &event, const QDateTime &now)
{
    if (!event.isValid())
        return QString();
    // Widened before the multiplication so that a large day count cannot overflow int. One day and
    // 12 hours make 36.
    const qint64 limit = qint64(rule.eventDay) * 24 + rule.eventHour;
    // Integer division drops the part hour toward zero. With a limit of 24, an event 90 minutes
    // ago counts as 1 hour and leaves 23; an event 90 minutes ahead counts as -1 and leaves 25.
    const qint64 elapsed = wallClock(event).secsTo(wallClock(now)) / 3600;
    return QString::number(elapsed >= limit ? 0 : limit - elapsed) + QStringLiteral("小时");
}

} // namespace WorkRemind

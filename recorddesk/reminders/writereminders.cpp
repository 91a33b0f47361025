/*
 * Pairs the filtered admissions with the limited record items and keeps those still unwritten; it
 * also writes and reads the log of releases. Rows loads the limits first, then two key sets,
 * written and unlocked, and last walks the admissions, testing each pair against the sets. The
 * same conditions and parameters go into the three statements that touch admissions, so the sets
 * cover the admissions listed. Unlock adds a log row, which the next call of Rows finds again
 * through the same key. In Rows a failed statement gives an empty list, which a caller can't tell
 * from having nothing to remind of.
 */
#include "recorddesk/reminders/writereminders.h"

#include "frame/remainingtime.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QHash>
#include <QSet>

namespace WriteReminders {

namespace {

const QString kAdmitted = QStringLiteral("入院之后");
const QString kDischarged = QStringLiteral("出院之后");
const QString kInHospital = QStringLiteral("在院");
const QString kOut = QStringLiteral("出院");

// One limit row, read once and reused for every admission. Both stored and hours come from SX:
// hours is empty when LimitHours finds no number of hours, and such a limit never produces a
// reminder.
struct Limit {
    QString name;
    QString event;
    QString stored;
    std::optional<double> hours;
    int itemId = 0;
};

// Identifies one item of one admission. Rows builds it alike for the written records, the unlocks
// and the candidates, so the order of the parts must stay the same in all three places.
QString key(const QString &zhuYuanNo, const QString &count, int itemId)
{
    // The line breaks keep the parts apart: without them number "1" with count "23" and number
    // "12" with count "3" would both begin with "123".
    return zhuYuanNo + QLatin1Char('\n') + count + QLatin1Char('\n') + QString::number(itemId);
}

// The filter's conditions on the admission alias i, with their values.
QString admissionConditions(const Filter &filter, SqlParams *params)
{
    // The always true condition lets every later one start with "and", whichever filter fields are
    // filled.
    QString conditions = QStringLiteral(" where 1 = 1");
    auto add = [&](const QString &value, const QString &column, const QString &name) {
        // A blank field sets no condition and appends no parameter, so placeholders and values
        // stay in step.
        if (value.trimmed().isEmpty())
            return;
        // The column is a literal from the calls below, while the typed value travels only as a
        // parameter. A bed of " 12 " adds " and i.ChuangHao = :bed" with the value "12".
        conditions += QStringLiteral(" and i.%1 = %2").arg(column, name);
        params->append({name, value.trimmed()});
    };
    add(filter.bed, QStringLiteral("ChuangHao"), QStringLiteral(":bed"));
    add(filter.zhuYuanNo, QStringLiteral("ZhuYuanNo"), QStringLiteral(":zyh"));
    add(filter.name, QStringLiteral("PeopleName"), QStringLiteral(":name"));
    // "全部" means no condition on the state; an empty state is dropped by add as well.
    if (filter.state != QStringLiteral("全部"))
        add(filter.state, QStringLiteral("PeopleEmrState"), QStringLiteral(":state"));
    add(filter.department, QStringLiteral("TagReciveUnitID"), QStringLiteral(":dept"));
    return conditions;
}

// Writes a limit that reads as hours in plain number form, so 48.0 becomes "48"; other content is
// kept as its stored text.
QString limitText(const QVariant &value)
{
    const std::optional<double> hours = LimitHours(value);
    return hours ? QString::number(*hours) : value.toString();
}

} // namespace

QList<Row> Rows(TDataBase &db, const Filter &filter, const QDateTime &now)
{
    SqlParams params;
    const QString conditions = admissionConditions(filter, &params);
    TQuery limits;
    db.ExecSql(limits, QStringLiteral("select SXXM, Event, SX, SXYWYNO from EMR_BlWriteControl order by BH"));
    QList<Limit> limitList;
    // The values follow the field order of Limit. Event is trimmed because it is compared for
    // equality with the two event names further down.
    for (limits.First(); !limits.Eof(); limits.Next())
        limitList.append({limits.AsString(QStringLiteral("SXXM")), limits.AsString(QStringLiteral("Event")).trimmed(),
                          limitText(limits.Value(QStringLiteral("SX"))), LimitHours(limits.Value(QStringLiteral("SX"))),
                          limits.AsInteger(QStringLiteral("SXYWYNO"))});
    if (limits.Failed())
        return {};

    // Items already written, by key. The reader fills the set row by row and addresses the columns
    // by position, so the order in the select list matters.
    QSet<QString> written;
    TQuery records;
    records.SetRowReader([&written](const TQuery::Row &row) {
        written.insert(key(row.value(0).toString(), row.value(1).toString(), row.value(2).toInt()));
    });
    db.ExecSql(records,
               QStringLiteral("select b.ZYH, b.RuYuanCount, b.YwyNo from EMR_BGBLB b join EMR_DOC_EMR_INFO i"
                              " on b.ZYH = i.ZhuYuanNo and b.RuYuanCount = i.RuYuanCount")
                   + conditions,
               params);
    // Released items, by key. In the log table the column logo holds the admission count, as the
    // join shows.
    QSet<QString> unlocked;
    TQuery unlocks;
    unlocks.SetRowReader([&unlocked](const TQuery::Row &row) {
        unlocked.insert(key(row.value(0).toString(), row.value(1).toString(), row.value(2).toInt()));
    });
    db.ExecSql(unlocks,
               QStringLiteral("select j.zyh, j.logo, j.blno from EMR_JSRZ j join EMR_DOC_EMR_INFO i"
                              " on j.zyh = i.ZhuYuanNo and j.logo = i.RuYuanCount")
                   + conditions,
               params);
    // Going on without the written set would report finished items as missing, so either failure
    // ends the list here.
    if (records.Failed() || unlocks.Failed())
        return {};

    // One clock for the whole list, passed through the same conversion as the admission dates so
    // that they can be compared.
    const QDateTime clock = WallClock(now);
    QList<Row> rows;
    TQuery admissions;
    admissions.SetRowReader([&](const TQuery::Row &row) {
        const QString zhuYuanNo = row.value(0).toString();
        const QString count = row.value(2).toString();
        const QDateTime admitted = WallClock(row.value(3));
        const QDateTime discharged = WallClock(row.value(4));
        const bool out = row.value(6).toString().trimmed() == kOut;
        // Picks the moment the limit runs from. The admission event counts from admitted, the
        // discharge event needs a valid discharge date, and a limit with another event is skipped.
        for (const Limit &limit : limitList) {
            QDateTime from;
            if (limit.event == kAdmitted)
                from = admitted;
            else if (limit.event == kDischarged && discharged.isValid())
                from = out ? discharged : clock; // still in hospital: the limit has not begun
            else
                continue;
            const QString itemKey = key(zhuYuanNo, count, limit.itemId);
            // The test for hours also protects the dereference of limit.hours below.
            if (written.contains(itemKey) || !limit.hours)
                continue;
            rows.append({zhuYuanNo, row.value(1).toString(), count, limit.itemId, limit.name, limit.event,
                         limit.stored, RemainingTimeText(*limit.hours, from, clock), unlocked.contains(itemKey),
                         row.value(5).toString()});
        }
    });
    // The reader above uses these columns by position, 0 to 6. The sorting groups the rows by
    // admission, and within one admission they keep the order of limitList.
    db.ExecSql(admissions,
               QStringLiteral("select i.ZhuYuanNo, i.PeopleName, i.RuYuanCount, i.RuYuanDate, i.ChuYuanDate,"
                              " i.ZhuZhiYiShengUid, i.PeopleEmrState from EMR_DOC_EMR_INFO i")
                   + conditions + QStringLiteral(" order by i.ZhuYuanNo, i.RuYuanCount"),
               params);
    // Rows collected before a failure are thrown away, so a partial list is never shown as
    // complete.
    return admissions.Failed() ? QList<Row>() : rows;
}

// Doesn't look for an earlier release of the same item. Should the log hold several, the set in
// Rows folds them into one key.
bool Unlock(TDataBase &db, const Row &row, const QString &operatorName, const QDateTime &when)
{
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("insert into EMR_JSRZ (zyh, xm, blno, blmc, logo, ys, operater, operatetime)"
                              " values (:zyh, :xm, :blno, :blmc, :logo, :ys, :operater, :time)"),
               {{QStringLiteral(":zyh"), row.zhuYuanNo},
                {QStringLiteral(":xm"), row.name},
                {QStringLiteral(":blno"), row.itemId},
                {QStringLiteral(":blmc"), row.itemName},
                {QStringLiteral(":logo"), row.count.toInt()},
                {QStringLiteral(":ys"), row.doctorCard},
                {QStringLiteral(":operater"), operatorName},
                {QStringLiteral(":time"), db.DateTimeValue(when)}},
               false);
    // Success needs both a statement without error and a row count other than zero.
    return !query.Failed() && query.RowsAffected() != 0;
}

// The range is half open: 3 May to 5 May becomes from 3 May 00:00 to before 6 May 00:00, so
// entries late on the last day count whatever their fraction of a second. The left join keeps
// entries whose card has no user, and coalesce then shows the card number.
QList<LogRow> Log(TDataBase &db, const QDate &first, const QDate &last)
{
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("select j.xm, j.blno, j.blmc, j.zyh, j.logo, coalesce(y.XM, j.ys) as doctor, j.operater,"
                              " j.operatetime from EMR_JSRZ j left join EMR_YHB y on y.GZKH = j.ys"
                              " where j.operatetime >= :first and j.operatetime < :after order by j.operatetime"),
               {{QStringLiteral(":first"), db.DateTimeValue(QDateTime(first, QTime(0, 0)))},
                {QStringLiteral(":after"), db.DateTimeValue(QDateTime(last.addDays(1), QTime(0, 0)))}});
    QList<LogRow> rows;
    // The values follow the field order of LogRow, not that of the select list: texts first, then
    // the two numbers, then the time.
    for (query.First(); !query.Eof(); query.Next())
        rows.append({query.AsString(QStringLiteral("xm")), query.AsString(QStringLiteral("blmc")),
                     query.AsString(QStringLiteral("zyh")), query.AsString(QStringLiteral("doctor")),
                     query.AsString(QStringLiteral("operater")), query.AsInteger(QStringLiteral("blno")),
                     query.AsInteger(QStringLiteral("logo")), WallClock(query.Value(QStringLiteral("operatetime")))});
    return rows;
}

} // namespace WriteReminders

/*
 * Stores, replaces, lists, reads and removes temperature-chart days, each a row of Emr_TwdDate
 * whose time points in Erm_TwdSub carry the day's number. Save takes in `replaced` the numbers of
 * the days it may delete, asks DaysOfDate again under a write lock, and refuses when it finds a
 * day not among them. Save and Delete each run in one transaction and share removeDay, so a day
 * and its points go together. ListDays and LoadDay fill queries that belong to the caller.
 */
#include "chart/chartdaystore.h"

#include "chart/chartsql.h"
#include "core/db/querybuilders.h"
#include "core/db/serialcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/db/writelock.h"

namespace {

// A null count gives no condition, so the days of all admissions under the inpatient number match.
// :count must be bound exactly when the count is not null, as DaysOfDate does.
QString admissionCondition(const QVariant &ruYuanCount)
{
    return ruYuanCount.isNull() ? QString() : QStringLiteral(" and ruyuancount = :count");
}

// Opens no transaction of its own: Save and Delete call it inside theirs. The points go first, and
// the day row is left alone when that statement failed.
bool removeDay(TDataBase &db, const QString &number)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("delete from Erm_TwdSub where twdno = :id"), {{QStringLiteral(":id"), number}},
               false);
    if (!query.Failed())
        db.ExecSql(query, QStringLiteral("delete from Emr_TwdDate where idNo = :id"), {{QStringLiteral(":id"), number}},
                   false);
    return !query.Failed();
}

} // namespace

namespace ChartDayStore {

const QStringList &PointColumns()
{
    // The order is binding: Save writes text c of a point into column c of this list, so moving a
    // name here would put readings into another column.
    static const QStringList columns{QStringLiteral("kb"), QStringLiteral("yb"),    QStringLiteral("gb"),
                                     QStringLiteral("mb"), QStringLiteral("hx"),    QStringLiteral("xl"),
                                     QStringLiteral("event"), QStringLiteral("wljw")};
    return columns;
}

bool DaysOfDate(TDataBase &db, const QString &zhuYuanNo, const QVariant &ruYuanCount, const QString &date,
                QStringList *numbers)
{
    SqlParams params{{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":d"), date}};
    if (!ruYuanCount.isNull())
        params.append({QStringLiteral(":count"), ruYuanCount});
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("select idNo from Emr_TwdDate where date = :d and Zyh = :zyh")
                   + admissionCondition(ruYuanCount),
               params);
    // Cleared even when the query failed, so no old numbers stay in the caller's list; the return
    // value tells a failure from a date without days.
    numbers->clear();
    for (query.First(); !query.Eof(); query.Next())
        *numbers << query.AsString(QStringLiteral("idNo"));
    return !query.Failed();
}

bool ListDays(TDataBase &db, const QString &zhuYuanNo, const QString &from, const QString &to,
              const QString &operatorText, TQuery &days)
{
    QString statement = QStringLiteral("select zyh, idNo, date, operator from Emr_TwdDate where Zyh = :zyh"
                                       " and date >= :d1 and date <= :d2");
    SqlParams params{{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":d1"), from}, {QStringLiteral(":d2"), to}};
    if (!operatorText.trimmed().isEmpty()) {
        // The statement names the backslash as escape sign, which the pattern has to use for
        // wildcards that were typed. A blank operator text adds neither the condition nor its
        // parameter.
        statement += QStringLiteral(" and operator like :op escape '\\'");
        params.append({QStringLiteral(":op"), QueryBuilders::containsPattern(operatorText)});
    }
    // The number breaks ties, so several days of one date come in a fixed order.
    statement += QStringLiteral(" order by date, idNo");
    db.ExecSql(days, statement, params);
    return !days.Failed();
}

bool LoadDay(TDataBase &db, const QString &number, TQuery &day, TQuery &points)
{
    if (db.ExecSql(day, QStringLiteral("select * from Emr_TwdDate where idNo = :id"), {{QStringLiteral(":id"), number}})
        == 0)
        return false;
    db.ExecSql(points, QStringLiteral("select * from Erm_TwdSub where twdno = :id order by ") + ChartSql::hourOrder(),
               {{QStringLiteral(":id"), number}});
    return true;
}

QString TakenText()
{
    return QStringLiteral("另一工作站刚刚保存了该日的体温单数据，请关闭后重新打开");
}

QString Save(TDataBase &db, const ChartDayEntry &entry, const QStringList &replaced, QString *error)
{
    TDataBase::Transaction transaction(db);
    // The error text is taken before the rollback, so nothing the rollback does can replace it.
    // The empty text returned is the sign that nothing was stored.
    const auto failed = [&] {
        *error = db.LastError();
        transaction.Rollback();
        return QString();
    };
    // Seats saving the admission's day of one date go one after the other; a day of that date
    // another seat stored since the caller looked is not replaced unasked.
    if (!HoldWriteLock(db, QStringLiteral("chart day\n") + entry.zhuYuanNo + QLatin1Char('\n') + entry.date))
        return failed();
    TQuery query;
    QStringList now;
    // Read only once the lock is held: a list taken earlier could miss a day another seat stores
    // while this one waits.
    if (!DaysOfDate(db, entry.zhuYuanNo, entry.ruYuanCount, entry.date, &now))
        return failed();
    // If `replaced` holds 00012 and the table now has 00012 and 00015, the second number stops the
    // save. An empty `replaced` accepts only a date that has no day yet.
    for (const QString &number : now)
        if (!replaced.contains(number)) {
            transaction.Rollback();
            *error = TakenText();
            return QString();
        }
    // Columns and placeholders pair up by position, so an addition to one list needs its match in
    // the other. :serial has no entry in `day`; it is left open for SerialCodes::Insert.
    QStringList columns{QStringLiteral("idNo"), QStringLiteral("Zyh"), QStringLiteral("ruyuancount"),
                        QStringLiteral("xy1"), QStringLiteral("xy2"), QStringLiteral("date"),
                        QStringLiteral("inputdatetime"), QStringLiteral("operator")};
    QStringList values{QStringLiteral(":serial"), QStringLiteral(":zyh"), QStringLiteral(":count"),
                       QStringLiteral(":xy1"), QStringLiteral(":xy2"), QStringLiteral(":d"),
                       QStringLiteral(":at"), QStringLiteral(":op")};
    // A missing admission count is bound as a null of integer type, not as a variant without a
    // type.
    SqlParams day{{QStringLiteral(":zyh"), entry.zhuYuanNo},
                  {QStringLiteral(":count"), entry.ruYuanCount.isNull() ? QVariant(QMetaType(QMetaType::Int))
                                                                        : entry.ruYuanCount},
                  {QStringLiteral(":xy1"), entry.xy1},
                  {QStringLiteral(":xy2"), entry.xy2},
                  {QStringLiteral(":d"), entry.date},
                  {QStringLiteral(":at"), db.DateTimeValue(entry.inputTime)},
                  {QStringLiteral(":op"), entry.operatorName}};
    // Value columns come from the form's closed list, never from what was typed.
    for (const auto &value : entry.values) {
        // The column name becomes part of the statement while its text is bound. The lower-cased
        // name serves as placeholder (edt_DB gives :edt_db), so it must differ from the fixed ones
        // above, such as :d or :op.
        columns << value.first;
        values << QLatin1Char(':') + value.first.toLower();
        day.append({QLatin1Char(':') + value.first.toLower(), value.second});
    }
    const QString number = SerialCodes::Insert(db, QStringLiteral("Emr_TwdDate"), QStringLiteral("idNo"), 5, true,
                                               QStringLiteral("insert into Emr_TwdDate (")
                                                   + columns.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                                                   + values.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                               day);
    if (number.isEmpty())
        return failed();
    // The days replaced go after the new one took its number: an admission's days of one date are
    // numbered in the order they were stored.
    for (const QString &old : replaced)
        if (!removeDay(db, old))
            return failed();

    // The day's time points in one statement.
    if (!entry.points.isEmpty()) {
        QStringList names{QStringLiteral("twdno"), QStringLiteral("htime"), QStringLiteral("eventtime")};
        names << PointColumns();
        QStringList rows;
        SqlParams params;
        for (int p = 0; p < entry.points.size(); ++p) {
            const ChartDayEntry::Point &point = entry.points[p];
            QList<QVariant> values{number, point.hour, db.TimeValue(point.eventTime)};
            // value(c) gives an empty text past the end of the list, so a point with too few texts
            // still supplies a value for every column.
            for (int c = 0; c < PointColumns().size(); ++c)
                values << point.values.value(c);
            QStringList placeholders;
            for (int v = 0; v < names.size(); ++v) {
                // The point's index keeps the placeholders of the rows apart: the first point
                // binds :htime_0, the second :htime_1.
                placeholders << QStringLiteral(":%1_%2").arg(names[v]).arg(p);
                params.append({placeholders.last(), values[v]});
            }
            rows << QLatin1Char('(') + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        db.ExecSql(query,
                   QStringLiteral("insert into Erm_TwdSub (") + names.join(QStringLiteral(", "))
                       + QStringLiteral(") values ") + rows.join(QStringLiteral(", ")),
                   params, false);
        if (query.Failed())
            return failed();
    }
    if (!transaction.Commit()) {
        *error = db.LastError();
        return QString();
    }
    // Reached only after the commit, so a number returned belongs to a stored day.
    return number;
}

bool Delete(TDataBase &db, const QString &number, QString *error)
{
    TDataBase::Transaction transaction(db);
    // A failed removal skips the commit.
    if (!removeDay(db, number) || !transaction.Commit()) {
        *error = db.LastError();
        return false;
    }
    return true;
}

} // namespace ChartDayStore

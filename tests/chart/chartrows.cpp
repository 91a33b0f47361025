/*
 * Writes the rows that chart tests start from directly into the tables, so stored data can be set
 * up without the code being tested. The full-day function builds on the two smaller ones: it
 * stores the day first and then its time points, which carry the day's idNo as twdno. No
 * transaction is opened here, so a failure part way returns false and leaves the rows written
 * before it.
 */
#include "tests/chart/chartrows.h"

#include "core/db/tdatabase.h"
#include "tests/support/testdatabase.h"

#include <QStringList>

bool ChartRows::addAdmission(TestDatabase &t, const QString &zyh, int count, const QString &name, const QString &bed,
                             const QDate &admitted)
{
    return t.exec(QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ChuangHao, RuYuanDate)"
                                 " values (:zyh, :count, :name, :bed, :at)"),
                  {{QStringLiteral(":zyh"), zyh},
                   {QStringLiteral(":count"), count},
                   {QStringLiteral(":name"), name},
                   {QStringLiteral(":bed"), bed},
                   {QStringLiteral(":at"), TDataBase::DateTimeValue(t.connection(), QDateTime(admitted, QTime(9, 0)))}});
}

bool ChartRows::addDay(TestDatabase &t, const QString &idNo, const QString &zyh, int count, const QString &date,
                       const QMap<QString, QString> &values)
{
    QStringList columns{QStringLiteral("idNo"), QStringLiteral("Zyh"), QStringLiteral("ruyuancount"), QStringLiteral("date")};
    QStringList names{QStringLiteral(":id"), QStringLiteral(":zyh"), QStringLiteral(":count"), QStringLiteral(":d")};
    SqlParams params{{QStringLiteral(":id"), idNo}, {QStringLiteral(":zyh"), zyh}, {QStringLiteral(":count"), count},
                     {QStringLiteral(":d"), date}};
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        // Column names go into the statement text because SQL cannot bind them, while the values
        // are bound. Both lists grow in the same pass, so a single entry xy1 adds column xy1 and
        // placeholder :v0 at matching positions.
        columns << it.key();
        names << QStringLiteral(":v%1").arg(i);
        params.append({QStringLiteral(":v%1").arg(i), it.value()});
    }
    return t.exec(QStringLiteral("insert into Emr_TwdDate (%1) values (%2)")
                      .arg(columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
                  params);
}

bool ChartRows::addPoint(TestDatabase &t, const QString &twdno, const QString &htime,
                         const QMap<QString, QString> &values, const QTime &eventTime)
{
    QStringList columns{QStringLiteral("twdno"), QStringLiteral("htime"), QStringLiteral("eventtime")};
    QStringList names{QStringLiteral(":no"), QStringLiteral(":h"), QStringLiteral(":at")};
    // A null string variant: without a valid event time the column is still named and gets null.
    QVariant at(QMetaType(QMetaType::QString));
    // SQLite gets the time as text such as "14:30:00", the other back end a QTime.
    if (eventTime.isValid())
        at = t.isSqlite() ? QVariant(eventTime.toString(QStringLiteral("HH:mm:ss"))) : QVariant(eventTime);
    SqlParams params{{QStringLiteral(":no"), twdno}, {QStringLiteral(":h"), htime}, {QStringLiteral(":at"), at}};
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        columns << it.key();
        names << QStringLiteral(":v%1").arg(i);
        params.append({QStringLiteral(":v%1").arg(i), it.value()});
    }
    return t.exec(QStringLiteral("insert into Erm_TwdSub (%1) values (%2)")
                      .arg(columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
                  params);
}

bool ChartRows::addFullDay(TestDatabase &t, const QString &idNo, const QString &zyh, int count, const QString &date,
                           const QMap<QString, QMap<QString, QString>> &points)
{
    if (!addDay(t, idNo, zyh, count, date))
        return false;
    QStringList hours{QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("12"), QStringLiteral("16"),
                      QStringLiteral("20"), QStringLiteral("0")};
    // Hours beyond the usual six go after them; the check keeps an hour from being inserted twice.
    for (const QString &h : points.keys())
        if (!hours.contains(h))
            hours << h;
    for (const QString &h : hours) {
        // An hour missing from points yields an empty map, so its row is still written, without
        // values.
        QMap<QString, QString> values = points.value(h);
        QTime at;
        // take() removes the entry from this copy; left in, addPoint would name the eventtime
        // column twice. Text that is not HH:mm gives an invalid time and so null.
        if (values.contains(QStringLiteral("eventtime")))
            at = QTime::fromString(values.take(QStringLiteral("eventtime")), QStringLiteral("HH:mm"));
        if (!addPoint(t, idNo, h, values, at))
            return false;
    }
    return true;
}


/*
 * Fills m_days with the days of week m_week and their time points, then shortens the dates to the
 * labels of the date row. LoadWeek reads the days and the points in two statements and joins them
 * in memory by day number. MakeDayLabels works on that result and must run once per load: a second
 * run would copy the short labels into fulldate and lose the stored dates.
 */
#include "chart/ttwd.h"

#include "chart/chartsql.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QDate>
#include <QHash>

namespace {

// The column may arrive as a time, a date with time, or text, so each form is tried in turn. Text
// must carry seconds: "14:30:00" and "2024-05-01 14:30:00" both give 14:30, while null or text of
// another shape gives an invalid time.
QTime timeOfDay(const TQuery &query, const QString &field)
{
    const QVariant value = query.Value(field);
    if (value.isNull())
        return QTime();
    if (value.metaType().id() == QMetaType::QTime)
        return value.toTime();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().time();
    const QString text = value.toString().trimmed();
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time : QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).time();
}

}

void TTWD::LoadWeek()
{
    m_days.clear();
    // Weeks count from 1; a smaller number would make the offset below negative. The list is
    // already cleared, so the result is an empty week.
    if (m_week < 1)
        return;
    // The days of every admission under the inpatient number form one sequence of weeks.
    const QString week = QStringLiteral("select idNo from Emr_TwdDate where Zyh = :zyh order by date, idNo"
                                        " limit 7 offset :skip");
    // Week 1 skips nothing and week 3 skips 14 days. Both statements embed the same subquery with
    // these values, so they pick the same days; idNo settles the order of equal dates.
    const SqlParams params{{QStringLiteral(":zyh"), m_zhuYuanNo}, {QStringLiteral(":skip"), 7 * (m_week - 1)}};
    TQuery days;
    m_db.ExecSql(days, QStringLiteral("select * from Emr_TwdDate where idNo in (") + week +
                           QStringLiteral(") order by date, idNo"), params);
    if (days.IsEmpty())
        return;
    // The week's time points in one statement, by day and in hour order.
    TQuery subs;
    // The hour order comes from ChartSql because a plain sort would put "0", the day's last point,
    // first.
    m_db.ExecSql(subs, QStringLiteral("select * from Erm_TwdSub where twdno in (") + week +
                           QStringLiteral(") order by twdno, ") + ChartSql::hourOrder(), params);
    QHash<QString, QList<Ttwdatesub>> points;
    for (subs.First(); !subs.Eof(); subs.Next()) {
        Ttwdatesub point;
        point.kb = subs.AsString(QStringLiteral("kb"));
        point.yb = subs.AsString(QStringLiteral("yb"));
        point.gb = subs.AsString(QStringLiteral("gb"));
        point.mb = subs.AsString(QStringLiteral("mb"));
        point.hx = subs.AsString(QStringLiteral("hx"));
        point.xl = subs.AsString(QStringLiteral("xl"));
        point.htime = subs.AsString(QStringLiteral("htime"));
        point.event = subs.AsString(QStringLiteral("event"));
        point.wljw = subs.AsString(QStringLiteral("wljw"));
        point.eventtime = timeOfDay(subs, QStringLiteral("eventtime"));
        // Appending keeps the hour order of the query within each day.
        points[subs.AsString(QStringLiteral("twdno"))] << point;
    }
    for (days.First(); !days.Eof(); days.Next()) {
        TTwdDate day;
        day.idNo = days.AsString(QStringLiteral("idNo"));
        day.date = days.AsString(QStringLiteral("date"));
        day.xy1 = days.AsString(QStringLiteral("xy1"));
        day.xy2 = days.AsString(QStringLiteral("xy2"));
        day.edt_zyts = days.AsString(QStringLiteral("edt_zyts"));
        day.edt_Ryl = days.AsString(QStringLiteral("edt_Ryl"));
        day.edt_YSL = days.AsString(QStringLiteral("edt_YSL"));
        day.edt_RLQT = days.AsString(QStringLiteral("edt_RLQT"));
        day.edt_CLLL = days.AsString(QStringLiteral("edt_CLLL"));
        day.edt_CLYLL = days.AsString(QStringLiteral("edt_CLYLL"));
        day.edt_CLQT = days.AsString(QStringLiteral("edt_CLQT"));
        day.edt_DB = days.AsString(QStringLiteral("edt_DB"));
        day.edt_TZ = days.AsString(QStringLiteral("edt_TZ"));
        day.edt_SSTS = days.AsString(QStringLiteral("edt_SSTS"));
        day.edt_QT = days.AsString(QStringLiteral("edt_QT"));
        day.edt_Hight = days.AsString(QStringLiteral("edt_Hight"));
        if (m_options.olderStation) {
            day.zryl = days.AsString(QStringLiteral("zryl"));
            day.pc_db = days.AsString(QStringLiteral("pc_db"));
            day.pc_nl = days.AsString(QStringLiteral("pc_nl"));
            day.pc_qt = days.AsString(QStringLiteral("pc_qt"));
            day.ps = days.AsString(QStringLiteral("ps"));
            day.qt = days.AsString(QStringLiteral("qt"));
            day.tz = days.AsString(QStringLiteral("tz"));
            day.ssts = days.AsString(QStringLiteral("ssts"));
        }
        // A day without points gets an empty list, and one with missing points a shorter list, so
        // a point's hour is to be read from htime and not from its position.
        day.subs = points.value(day.idNo);
        m_days << day;
    }
}

void TTWD::MakeDayLabels()
{
    int previousYear = 0;
    int previousMonth = 0;
    for (TTwdDate &day : m_days) {
        day.fulldate = day.date;
        // The stored form, never the locale's: labels must not change with the workstation.
        const QDate date = QDate::fromString(day.date.trimmed(), QStringLiteral("yyyy-MM-dd"));
        // An unreadable date keeps its stored text and does not count as the previous day for the
        // next label.
        if (!date.isValid())
            continue;
        // The first day and each new year keep the full date, a new month shows month and day,
        // other days the day alone: 2024-01-30, 2024-01-31, 2024-02-01 become "2024-01-30", "31",
        // "02-01".
        if (date.year() == previousYear)
            day.date = date.month() == previousMonth ? date.toString(QStringLiteral("dd"))
                                                     : date.toString(QStringLiteral("MM-dd"));
        previousYear = date.year();
        previousMonth = date.month();
    }
}

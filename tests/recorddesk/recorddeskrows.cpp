/*
 * Inserts or changes single rows through TestDatabase::exec, with values bound by name, and passes
 * its success back so that a test can stop at the first failure. Records, chart days and scores
 * are tied to an admission by inpatient number and count; setField needs the admission to be there
 * already.
 */
#include "tests/recorddesk/recorddeskrows.h"

#include "tests/support/testdatabase.h"

namespace RecordDeskRows {

bool addCategory(TestDatabase &t, const QString &code, const QString &name, int sort)
{
    return t.exec(QStringLiteral("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) values (:c, :n, 1, :s)"),
                  {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), name}, {QStringLiteral(":s"), sort}});
}

bool addItem(TestDatabase &t, const QString &category, int id, const QString &name)
{
    // The id also serves as sort value, so items sort by id. The code takes its last two digits,
    // padded: id 107 gives 07. Ids of one category that differ by 100 would share a code.
    return t.exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (:id, :bh, :mc, 1, :id)"),
                  {{QStringLiteral(":id"), id},
                   {QStringLiteral(":bh"), category + QStringLiteral("%1").arg(id % 100, 2, 10, QLatin1Char('0'))},
                   {QStringLiteral(":mc"), name}});
}

bool addRecord(TestDatabase &t, int bh, int item, const QString &name, const QString &zyh, int count)
{
    return t.exec(QStringLiteral("insert into EMR_BGBLB (BH, YwyNo, BLMC, ZYH, RuYuanCount) values (:bh, :item, :name,"
                                 " :zyh, :count)"),
                  {{QStringLiteral(":bh"), bh}, {QStringLiteral(":item"), item}, {QStringLiteral(":name"), name},
                   {QStringLiteral(":zyh"), zyh}, {QStringLiteral(":count"), count}});
}

bool addChartDays(TestDatabase &t, const QString &zyh, int count, int days)
{
    // Count 1 starts 100 days after 1 January 2026, on 11 April, and count 2 another 100 days
    // later, so up to 100 days per admission never overlap. The idNo joins number, count and day,
    // as in Z1-1-0. Zero days insert nothing and succeed.
    for (int day = 0; day < days; ++day)
        if (!t.exec(QStringLiteral("insert into Emr_TwdDate (idNo, Zyh, ruyuancount, date) values (:id, :zyh, :count,"
                                   " :date)"),
                    {{QStringLiteral(":id"), zyh + QLatin1Char('-') + QString::number(count) + QLatin1Char('-') +
                                                 QString::number(day)},
                     {QStringLiteral(":zyh"), zyh},
                     {QStringLiteral(":count"), count},
                     {QStringLiteral(":date"), QDate(2026, 1, 1).addDays(day + 100 * count).toString(Qt::ISODate)}}))
            return false;
    return true;
}

bool addScore(TestDatabase &t, const QString &zyh, int count, double score, const QString &grade)
{
    return t.exec(QStringLiteral("insert into ZYEmr_ZKPF (ZYH, RYCS, fs, DJ) values (:zyh, :count, :fs, :dj)"),
                  {{QStringLiteral(":zyh"), zyh}, {QStringLiteral(":count"), count}, {QStringLiteral(":fs"), score},
                   {QStringLiteral(":dj"), grade}});
}

bool setField(TestDatabase &t, const QString &zyh, int count, const QString &column, const QVariant &value)
{
    // A column name cannot be bound, so it is pasted in and must be a fixed name from the test.
    return t.exec(QStringLiteral("update EMR_DOC_EMR_INFO set ") + column +
                      QStringLiteral(" = :v where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                  {{QStringLiteral(":v"), value}, {QStringLiteral(":zyh"), zyh}, {QStringLiteral(":count"), count}});
}

} // namespace RecordDeskRows

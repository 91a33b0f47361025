// The loads of the database benchmarks: rows inserted through one prepared statement, a whole load
// in one transaction followed by fresh planner statistics, and the rows several benchmarks start
// from (business items, chart days).
#pragma once

#include "bench/support/benchdatabase.h"

#include <QDate>
#include <QVariantList>

namespace bench {

// Inserts `count` rows through `statement`, the values of row i being `values(i)`; false, with the
// error on stderr, when one failed.
inline bool insertRows(QSqlDatabase &db, const QString &statement, int count,
                       const std::function<QVariantList(int)> &values)
{
    QSqlQuery query(db);
    if (!query.prepare(statement)) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(query.lastError().text()));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        for (const QVariant &value : values(i))
            query.addBindValue(value);
        if (!loadExec(query))
            return false;
    }
    return true;
}

// Runs `load` on the database's connection in one transaction and refreshes the statistics the
// planner reads; false when the load or the commit failed.
inline bool loadInOneTransaction(TestDatabase &t, const std::function<bool(QSqlDatabase &db)> &load)
{
    QSqlDatabase db = t.connection();
    if (!db.transaction())
        return false;
    if (!load(db)) {
        db.rollback();
        return false;
    }
    if (!db.commit())
        return false;
    QSqlQuery(db).exec(QStringLiteral("analyze"));
    return true;
}

// The code of business item i: `prefix`, its category's two digits (10 to 15) and i in three digits.
inline QString businessItemCode(const QString &prefix, int i)
{
    return prefix + QString::number(10 + i % 6) + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Six categories `prefix` + "10" to "15" and `count` enabled business items with ids from `firstId`,
// named "业务" + i, spread over the categories.
inline bool insertBusinessItems(QSqlDatabase &db, const QString &prefix, int count, int firstId)
{
    return insertRows(db, QStringLiteral("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) values (?, ?, 1, ?)"), 6,
                      [&](int c) -> QVariantList {
                          return {prefix + QString::number(10 + c), QStringLiteral("类别%1").arg(c), c};
                      })
        && insertRows(db, QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (?, ?, ?, 1, ?)"),
                      count, [&](int i) -> QVariantList {
                          return {firstId + i, businessItemCode(prefix, i), QStringLiteral("业务%1").arg(i), i};
                      });
}

// `days` chart days of one stay from `first` on, numbered from 1.
inline bool insertChartDays(QSqlDatabase &db, const QString &zhuYuanNo, int days, const QDate &first)
{
    return insertRows(db, QStringLiteral("insert into Emr_TwdDate (idNo, Zyh, ruyuancount, date) values (?, ?, 1, ?)"),
                      days, [&](int d) -> QVariantList {
                          return {QString::number(d + 1), zhuYuanNo, first.addDays(d).toString(Qt::ISODate)};
                      });
}

} // namespace bench

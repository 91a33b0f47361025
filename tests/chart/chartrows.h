#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QTime>

class TestDatabase;

// The rows a chart case needs: an admission, a chart day, a time point.
namespace ChartRows {

bool addAdmission(TestDatabase &t, const QString &zyh, int count, const QString &name, const QString &bed,
                  const QDate &admitted);
bool addDay(TestDatabase &t, const QString &idNo, const QString &zyh, int count, const QString &date,
            const QMap<QString, QString> &values = {});
// values by column (kb, yb, gb, mb, hx, xl, event, wljw).
bool addPoint(TestDatabase &t, const QString &twdno, const QString &htime, const QMap<QString, QString> &values = {},
              const QTime &eventTime = QTime());
// A day with its six time points, filled from points by hour ("4" => {{"kb", "37"}}), and any
// further hours points names.
bool addFullDay(TestDatabase &t, const QString &idNo, const QString &zyh, int count, const QString &date,
                const QMap<QString, QMap<QString, QString>> &points = {});

} // namespace ChartRows

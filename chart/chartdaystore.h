#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

class TDataBase;
class TQuery;

// One day of the temperature chart as its entry form stores it: the day row (Emr_TwdDate) under a
// number of its own, and its six time points (Erm_TwdSub).
struct ChartDayEntry {
    struct Point {
        QString hour;                    // htime: "4" … "20", and "0" or "24"
        QStringList values;              // kb, yb, gb, mb, hx, xl, event, wljw
        QTime eventTime;                 // invalid: none
    };

    QString zhuYuanNo;
    QVariant ruYuanCount;                // null where the chart keeps no admission count
    QString date;                        // "yyyy-MM-dd"
    QString xy1;
    QString xy2;
    QDateTime inputTime;
    QString operatorName;
    QList<QPair<QString, QString>> values; // the layout's value columns and their texts
    QList<Point> points;
};

namespace ChartDayStore {

// The point columns of a Point's values, in order.
const QStringList &PointColumns();

// The numbers of the admission's days of that date; false when the statement failed.
bool DaysOfDate(TDataBase &db, const QString &zhuYuanNo, const QVariant &ruYuanCount, const QString &date,
                QStringList *numbers);

// Replaces the days `replaced` (with their points) by the entry, in one transaction: the new day's
// number, or an empty text with *error set when nothing was stored. A day of that date that is not
// among `replaced` (another seat stored it meanwhile) refuses the save with TakenText().
QString Save(TDataBase &db, const ChartDayEntry &entry, const QStringList &replaced, QString *error);

QString TakenText();

// The admission's days from `from` to `to` ("yyyy-MM-dd", both included) into days (idNo, date,
// operator), by date and number; with an operator text only the days whose operator contains it.
// False when the statement failed.
bool ListDays(TDataBase &db, const QString &zhuYuanNo, const QString &from, const QString &to,
              const QString &operatorText, TQuery &days);

// The stored day of that number (every column) and its points in the order of the hours; false when
// there is no such day (or its read failed). Points that could not be read are none.
bool LoadDay(TDataBase &db, const QString &number, TQuery &day, TQuery &points);

// Removes the day and its points in one transaction; false with *error set when it failed.
bool Delete(TDataBase &db, const QString &number, QString *error);

} // namespace ChartDayStore

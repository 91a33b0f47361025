#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The day table of the older temperature chart: the readings of one admission, one row per reading,
// turned into one row per day with a column per measurement and daily time band (Emr_TWDMAIN).
class ChartDayTable {
public:
    struct Reading {
        QDate day;               // RQ
        QString time;            // SJ, "HH:MM:SS", compared as text
        bool hasTime = false;    // SJ is not null
        QString kind;            // the kind's name (EMR_TWDLXB.MC)
        QString value;           // CLSZ
        QString remark;          // QTSM
        QString recordTime;      // JLRQSJ
        QString ward;            // BQMC
        QString bed;             // CW
    };

    enum class ValueType { Real, Text, DateTime };

    struct Column {
        QString name;
        ValueType type = ValueType::Real;
        int width = 0;           // text columns: the widest value the table keeps
    };

    struct Day {
        QDate day;
        QVector<QVariant> values; // one per column(); a null QVariant where nothing was found
    };

    // The written columns of a day row beside RQ, in table order.
    static const QList<Column> &columns();

    // Readings must come in the order of day and time; of several readings for one column of a day
    // the first one counts. Days come out in date order.
    static QList<Day> build(const QList<Reading> &readings);
};

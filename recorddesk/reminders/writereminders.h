#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class TDataBase;

// The write-time reminders of the medical-record office without widgets: for the filtered admissions,
// every limited record item not written in that admission, with the time left and whether the office
// unlocked it for that admission; the unlocks and their log.
namespace WriteReminders {

struct Filter {
    QString bed;         // ChuangHao
    QString zhuYuanNo;
    QString name;        // PeopleName
    QString state;       // "全部", "在院" or "出院"
    QString department;  // TagReciveUnitID; "" for every department
};

struct Row {
    QString zhuYuanNo;
    QString name;
    QString count;       // the admission count as text
    int itemId = 0;      // sxywyno
    QString itemName;    // sxxm
    QString event;       // "入院之后" or "出院之后"
    QString limit;       // sx as stored
    QString remaining;   // RemainingTimeText
    bool unlocked = false;
    QString doctorCard;  // ZhuZhiYiShengUid
};

struct LogRow {
    QString name, itemName, zhuYuanNo, doctor, operatorName;
    int itemId = 0;
    int count = 0;
    QDateTime time;
};

// Four statements (admissions, limits, written records and unlocks of those admissions), the rows by
// admission in the order of the limits. now: the server's time.
QList<Row> Rows(TDataBase &db, const Filter &filter, const QDateTime &now);
// One log row for the reminder's admission and item; false when the insert failed.
bool Unlock(TDataBase &db, const Row &row, const QString &operatorName, const QDateTime &when);
// The log of the whole days from first to last, oldest first; the doctor by name where the card is known.
QList<LogRow> Log(TDataBase &db, const QDate &first, const QDate &last);

} // namespace WriteReminders

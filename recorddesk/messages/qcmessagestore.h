#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TDataBase;

// What the quality-control message form reads and writes, without widgets: the catalogue's items and
// rule texts, the record's patient and doctor, and the message rows of Emr_Message_ZK.
namespace QcMessageStore {

struct Item {
    QString code; // xmbh
    QString name; // xmmc
};

struct Admission {
    bool found = false;
    QString name; // PeopleName
    QString card; // ZhuZhiYiShengUid, the attending doctor
};

struct Message {
    QString zyh;      // JSR: the inpatient number
    QString sender;   // FSR: the signed-in user's card
    QDateTime sent;   // FSSJ: the workstation's time
    QString item;     // ZKXM
    QString rule;     // ZKRL
    int record = 0;   // BLBH
};

// Every item of the catalogue, by number.
QList<Item> Items(TDataBase &db);
// The rule texts of the item, by rule number.
QStringList RuleTexts(TDataBase &db, const QString &itemCode);
Admission AdmissionOf(TDataBase &db, const QString &zyh, int count);
QString RecordName(TDataBase &db, int record);
// Stores the message unconfirmed under the next number in a transaction of its own (the largest
// number + 1, taken again once when another seat stored that number first); the number, 0 when
// nothing was stored.
qint64 Store(TDataBase &db, const Message &message);

} // namespace QcMessageStore

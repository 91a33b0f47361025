#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

class TDataBase;

// The reminders' data, read without the form: the admissions of a user, the document rules, the
// (admission, rule document) pairs still without a record, and the texts of a reminder row.
namespace WorkRemind {

// One admission whose attending card is the user's.
struct SickInfo {
    QString PeopleName;
    QString ZhuYuanNo;
    int ruyuancount = 0;
    QString ChuangHao;
    // Wall-clock dates: the stored fields, held as UTC; invalid when empty (not discharged).
    QDateTime RuYuanDate;
    QDateTime ChuYuanDate;
};

// One rule of Emr_ZhiKong: a document of the business item zkdocNo is due relative to an event.
struct TZhiKongYq {
    QString zkkindNo;
    QString zkkind;
    QString zkdocNo; // Emr_ywhdMx.bh of the document
    QString zkdoc;
    QString event;   // "入院" and "出院" have a date
    int eventDay = 0;
    int eventHour = 0;
    int eventKind = 0;
    QString bz;
};

// The admissions with ZhuZhiYiShengUid = card, by inpatient number and count.
QList<SickInfo> Patients(TDataBase &db, const QString &card);
// The rules whose zkkindNo begins with "EMR06", ordered by zkdocNo.
QList<TZhiKongYq> Rules(TDataBase &db);

// Key of a pair in the missing set.
QString PairKey(const QString &zyh, int ruyuancount, const QString &zkdocNo);
// The pairs of the card's admissions and the rules' documents for which the admission holds no record
// of the item, neither a doctor's (EMR_BGBLB) nor a nurse's (EMR_NURSEHULI): one statement.
QSet<QString> MissingDocuments(TDataBase &db, const QString &card);

// "要求": kind 1 " <event><D>天<H>小时之前", kind 2 " <event><D>天<H>小时 <event>之后",
// kind 3 " 每隔<D>天<H>小时", other kinds ""; a part of 0 is left out.
QString Requirement(const TZhiKongYq &rule);
// The date of the rule's event for the patient; invalid when the event has no date.
QDateTime EventDate(const TZhiKongYq &rule, const SickInfo &patient);
// "剩余时间": the limit (days and hours) less the whole wall-clock hours from the event to now, with their sign
// (an event ahead leaves more than the limit), "0小时" once it has run out; "" without an event date.
QString RemainingHours(const TZhiKongYq &rule, const QDateTime &event, const QDateTime &now);

} // namespace WorkRemind

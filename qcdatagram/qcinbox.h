#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TDataBase;

// The doctor's side of the stored quality-control messages (Emr_Message_ZK), without widgets: the
// messages about the records of the admissions a doctor attends, one message as the popup shows it,
// and the confirmation of receipt. A message joins its record's own admission, so an inpatient
// number's earlier stays add no rows.
namespace QcInbox {

struct Message {
    int bh = 0;
    QString patient;        // PeopleName
    QString record;         // BLMC
    QString item;           // ZKXM
    QString content;        // ZKRL
    QString sender;         // FSR
    QDateTime sentAt;       // FSSJ
    bool confirmed = false; // QRJS
    QDateTime receivedAt;   // JSSJ
};

struct Filter {
    QString card;                   // the attending doctor (ZhuZhiYiShengUid)
    QString name;                   // the patient's name from its start; blank: any
    QString item;                   // ZKXM exactly; empty: any
    QString content;                // ZKRL exactly; empty: any
    std::optional<bool> confirmed;  // none: either
    QDate from;                     // sent from the start of this day
    QDate to;                       // to the end of this day
};

// The item names of the catalogue, by item number.
QStringList ItemNames(TDataBase &db);
// The filter's messages by number; *ok false when the statement failed.
QList<Message> Search(TDataBase &db, const Filter &filter, bool *ok = nullptr);
// The message with its record and patient; nullopt without the message, its record or its admission.
std::optional<Message> Find(TDataBase &db, qint64 bh);
// True when the message exists and concerns a record of an admission the card attends.
bool Concerns(TDataBase &db, qint64 bh, const QString &card);

// The message's state after a confirmation.
struct Receipt {
    bool ok = false;        // the statements ran and the message is there
    bool marked = false;    // this confirmation marked it; false when it was confirmed already
    bool confirmed = false;
    QDateTime receivedAt;
};
// Confirms the message once, received at `now`: a message confirmed already (at another seat, or at
// the same moment) keeps its first receive time, which the receipt then carries.
Receipt Confirm(TDataBase &db, int bh, const QDateTime &now);

} // namespace QcInbox

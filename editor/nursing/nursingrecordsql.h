#pragma once

#include "document/tdoc.h"

#include <QString>
#include <QStringList>
#include <optional>

class TDataBase;

class TDataBase;

// The statements of the nursing record editor, on the database object given. A failed
// statement has been reported by the statement runner; the readers then give their empty values.
namespace NursingRecordSql {

QString Table(TDoc::RecordKind kind);

// The admission a record belongs to; without the count it stands for every stay of the number.
struct Admission {
    QString zyh;
    QString ruyuancount;
    bool byCount = true;
};

struct TemplateSettings {
    bool showPageNo = false;
    int sort = 0;
    bool copies = false; // issingle: an admission may hold several records of the template
};
TemplateSettings ReadTemplate(TDataBase *db, const QString &templateNo);

struct RecordSettings {
    bool showPageNo = false;
    int gkbz = 0;
};
RecordSettings ReadRecord(TDataBase *db, TDoc::RecordKind kind, const QString &recordNo);

// mc of the business item; "" without a row.
QString ItemName(TDataBase *db, const QString &item);
// The name a new record of the item is offered: the base followed by the lowest number from the
// count of the admission's records of the item plus one that none of them bears already.
QString NamePreset(TDataBase *db, TDoc::RecordKind kind, const QString &base, const QString &item, const Admission &admission);
// PeopleEmrState reads "出院".
bool IsDischarged(TDataBase *db, const Admission &admission);
// BH of the admission's record of the item (the front page "5"); 0 when there is none.
int FrontPage(TDataBase *db, const QString &item, const QString &zyh);
// ZYH and ruyuancount of a doctor's record.
bool RecordAdmission(TDataBase *db, const QString &recordNo, QString *zyh, QString *ruyuancount);

// showPageNo, and GKBZ when given, of the record's row; false when the statement failed.
bool WritePageFlags(TDataBase *db, TDoc::RecordKind kind, int recordNo, bool showPageNo, std::optional<int> gkbz);

// The change-trail row of one replacement; recordNo empty while the record has no row yet.
struct Trace {
    QString id;
    QString userName;
    QString userCard;
    QString zyh;
    QString ruyuancount;
    QString time;
    QString recordNo;
    TDoc::RecordKind kind = TDoc::RecordKind::Nursing;
};
bool AppendTrace(TDataBase *db, const Trace &trace);
// Gives the trail rows written before the record's first save its number.
bool NumberTraces(TDataBase *db, const QStringList &ids, int recordNo, TDoc::RecordKind kind);

} // namespace NursingRecordSql

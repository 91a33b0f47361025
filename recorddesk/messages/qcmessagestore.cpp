/*
 * Holds the SQL behind the quality-control message form. The read functions fetch the catalogue's
 * items, an item's rule texts, the admission's patient and doctor, and a record's name; Store
 * writes one message row. The functions share no state apart from the database passed in, and
 * Store opens its own transaction.
 */
#include "recorddesk/messages/qcmessagestore.h"

#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace QcMessageStore {

QList<Item> Items(TDataBase &db)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select XMBH, XMMC from ZYEmr_ZKPFXM order by XMBH"));
    QList<Item> items;
    for (query.First(); !query.Eof(); query.Next())
        items.append({query.AsString(QStringLiteral("XMBH")), query.AsString(QStringLiteral("XMMC"))});
    return items;
}

// The code is bound as a parameter and not pasted into the SQL. A code without rules gives an
// empty list.
QStringList RuleTexts(TDataBase &db, const QString &itemCode)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select XMMXMC from ZYEmr_ZKPFXMMX where XMBH = :item order by XMMXBH"),
               {{QStringLiteral(":item"), itemCode}});
    QStringList texts;
    for (query.First(); !query.Eof(); query.Next())
        texts.append(query.AsString(QStringLiteral("XMMXMC")));
    return texts;
}

Admission AdmissionOf(TDataBase &db, const QString &zyh, int count)
{
    TQuery query;
    Admission admission;
    // found reflects whether the admission had a row; the form itself goes by the name and card.
    admission.found = AdmissionRow::Read(db, query, QStringLiteral("PeopleName, ZhuZhiYiShengUid"), zyh, count) > 0;
    admission.name = query.AsString(QStringLiteral("PeopleName"));
    // Trimmed so that a card of blanks becomes empty, which the form takes as "no receiver to look
    // up".
    admission.card = query.AsString(QStringLiteral("ZhuZhiYiShengUid")).trimmed();
    return admission;
}

// The form passes 0 here when its record text was no number.
QString RecordName(TDataBase &db, int record)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select BLMC from EMR_BGBLB where BH = :bh"), {{QStringLiteral(":bh"), record}});
    return query.AsString(QStringLiteral("BLMC"));
}

// Returns the new number only after the commit has succeeded, so a number above 0 stands for a row
// that is really in the table.
qint64 Store(TDataBase &db, const Message &message)
{
    TDataBase::Transaction transaction(db);
    if (!transaction.Active())
        return 0;
    TDataBase::NumberedInsert insert;
    insert.numberStatement = QStringLiteral("select max(bh) as bh from Emr_Message_ZK");
    // Must match the alias in the statement above, as the largest number is read under this name.
    insert.numberField = QStringLiteral("bh");
    insert.insertStatement = QStringLiteral(
        "insert into Emr_Message_ZK (bh, MESSAGEKIND, JSR, FSR, FSSJ, ZKXM, ZKRL, BLBH, QRJS)"
        " values (:number, '01', :jsr, :fsr, :fssj, :zkxm, :zkrl, :blbh, 0)");
    // :number is absent from the list because it becomes known only inside InsertWithNextNumber.
    // The inpatient number goes into JSR, and the closing 0 in the values marks the message
    // unconfirmed.
    insert.params = {{QStringLiteral(":jsr"), message.zyh},
                     {QStringLiteral(":fsr"), message.sender},
                     {QStringLiteral(":fssj"), db.DateTimeValue(message.sent)},
                     {QStringLiteral(":zkxm"), message.item},
                     {QStringLiteral(":zkrl"), message.rule},
                     {QStringLiteral(":blbh"), message.record}};
    TQuery query;
    const int number = db.InsertWithNextNumber(query, insert);
    if (number == 0 || !transaction.Commit())
        return 0;
    return number;
}

} // namespace QcMessageStore

/*
 * Builds and runs the statements for nursing and doctors' records: template and record settings,
 * name presets, discharge state, page flags and the change trail. The record kind picks the table
 * and its column spelling, while values travel as named parameters through RecordSql. Readers take
 * a row count of 0 as nothing found and return defaults. Trail rows can be written before their
 * record has a number, so NumberTraces has to follow once that number is known.
 */
#include "editor/nursing/nursingrecordsql.h"
#include "editor/record/recordsql.h"

#include "core/db/querybuilders.h"
#include "core/db/tquery.h"

#include <QSet>

namespace {

// The names differ between the two tables in letter case alone, which matters where the database
// compares identifiers by case.
struct Columns {
    QString item;
    QString zyh;
    QString count;
};

// Has to branch on the kind exactly as Table does, or a statement would pair one table with the
// other's column spelling.
Columns columns(TDoc::RecordKind kind)
{
    if (kind == TDoc::RecordKind::Nursing)
        return {QStringLiteral("ywyno"), QStringLiteral("zyh"), QStringLiteral("ruyuancount")};
    return {QStringLiteral("YwyNo"), QStringLiteral("ZYH"), QStringLiteral("RuYuanCount")};
}

} // namespace

namespace NursingRecordSql {

// The name is put into statements as text, because an identifier cannot be a parameter. It comes
// from these two literals and not from input.
QString Table(TDoc::RecordKind kind)
{
    return kind == TDoc::RecordKind::Nursing ? QStringLiteral("EMR_NURSEHULI") : QStringLiteral("EMR_BGBLB");
}

TemplateSettings ReadTemplate(TDataBase *db, const QString &templateNo)
{
    // Returned unchanged when the template has no row: no page numbers, sort 0, no copies.
    TemplateSettings settings;
    TQuery query;
    if (RecordSql::Open(db, query, QStringLiteral("select showPageNo, Sort, issingle from Emr_BlGSNew where GSBH = :no"),
             {{QStringLiteral(":no"), QueryBuilders::integerKey(templateNo)}})
        == 0)
        return settings;
    // Any nonzero value counts as set, here and for issingle.
    settings.showPageNo = query.AsInteger(QStringLiteral("showPageNo")) != 0;
    settings.sort = query.AsInteger(QStringLiteral("Sort"));
    settings.copies = query.AsInteger(QStringLiteral("issingle")) != 0;
    return settings;
}

RecordSettings ReadRecord(TDataBase *db, TDoc::RecordKind kind, const QString &recordNo)
{
    // Stays at false and 0 when the record has no row, so a caller cannot tell that from a row
    // holding zeros.
    RecordSettings settings;
    TQuery query;
    if (RecordSql::Open(db, query, QStringLiteral("select showPageNo, GKBZ from %1 where BH = :bh").arg(Table(kind)),
             {{QStringLiteral(":bh"), QueryBuilders::integerKey(recordNo)}})
        == 0)
        return settings;
    settings.showPageNo = query.AsInteger(QStringLiteral("showPageNo")) != 0;
    settings.gkbz = query.AsInteger(QStringLiteral("GKBZ"));
    return settings;
}

QString ItemName(TDataBase *db, const QString &item)
{
    TQuery query;
    if (RecordSql::Open(db, query, QStringLiteral("select mc from Emr_ywhdMx where id = :id"),
                        {{QStringLiteral(":id"), QueryBuilders::integerKey(item)}})
        == 0)
        return QString();
    return query.AsString(QStringLiteral("mc"));
}

// Starts at the row count plus one and steps past names already in use. With two records named
// base1 and base3, n starts at 3, is taken, and base4 is returned; with no rows the result is
// base1.
QString NamePreset(TDataBase *db, TDoc::RecordKind kind, const QString &base, const QString &item, const Admission &admission)
{
    const Columns c = columns(kind);
    QString statement = QStringLiteral("select BLMC from %1 where %2 = :item and %3 = :zyh")
                            .arg(Table(kind), c.item, c.zyh);
    SqlParams params{{QStringLiteral(":item"), QueryBuilders::integerKey(item)}, {QStringLiteral(":zyh"), admission.zyh}};
    // Without the count the records of every stay under this number are counted, so the numbering
    // runs on across stays.
    if (admission.byCount) {
        statement += QStringLiteral(" and %1 = :count").arg(c.count);
        params << SqlParam{QStringLiteral(":count"), QueryBuilders::integerKey(admission.ruyuancount)};
    }
    TQuery query;
    const int rows = RecordSql::Open(db, query, statement, params);
    // Holds the full names, so a record renamed by hand counts towards the starting number but
    // blocks no number of its own.
    QSet<QString> taken;
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        taken.insert(query.AsString(QStringLiteral("BLMC")));
    }
    int n = rows + 1;
    // Ends after at most one step per row, since the set holds no more names than there are rows.
    while (taken.contains(base + QString::number(n)))
        ++n;
    return base + QString::number(n);
}

bool IsDischarged(TDataBase *db, const Admission &admission)
{
    QString statement = QStringLiteral("select PeopleEmrState from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh");
    SqlParams params{{QStringLiteral(":zyh"), admission.zyh}};
    if (admission.byCount) {
        statement += QStringLiteral(" and RuYuanCount = :count");
        params << SqlParam{QStringLiteral(":count"), QueryBuilders::integerKey(admission.ruyuancount)};
    }
    TQuery query;
    // An admission without a row counts as not discharged.
    if (RecordSql::Open(db, query, statement, params) == 0)
        return false;
    return query.AsString(QStringLiteral("PeopleEmrState")) == QStringLiteral("出院");
}

// Looks in the doctors' table whatever the kind of the open record, and over all stays of the
// number. Ordering by BH puts the lowest record number first when several match.
int FrontPage(TDataBase *db, const QString &item, const QString &zyh)
{
    TQuery query;
    if (RecordSql::Open(db, query, QStringLiteral("select BH from EMR_BGBLB where YwyNo = :item and ZYH = :zyh order by BH"),
             {{QStringLiteral(":item"), QueryBuilders::integerKey(item)}, {QStringLiteral(":zyh"), zyh}})
        == 0)
        return 0;
    return query.AsInteger(QStringLiteral("BH"));
}

// Both pointers must be valid. They are written only when a row was found, so on false the
// caller's strings keep their former values.
bool RecordAdmission(TDataBase *db, const QString &recordNo, QString *zyh, QString *ruyuancount)
{
    TQuery query;
    if (RecordSql::Open(db, query, QStringLiteral("select ZYH, RuYuanCount from EMR_BGBLB where BH = :bh"),
             {{QStringLiteral(":bh"), QueryBuilders::integerKey(recordNo)}})
        == 0)
        return false;
    *zyh = query.AsString(QStringLiteral("ZYH"));
    *ruyuancount = query.AsString(QStringLiteral("RuYuanCount"));
    return true;
}

bool WritePageFlags(TDataBase *db, TDoc::RecordKind kind, int recordNo, bool showPageNo, std::optional<int> gkbz)
{
    SqlParams params{{QStringLiteral(":show"), showPageNo ? 1 : 0}, {QStringLiteral(":bh"), recordNo}};
    QString set = QStringLiteral("showPageNo = :show");
    // An absent gkbz leaves the stored style alone, whereas a given 0 is written; the optional
    // keeps these two cases apart.
    if (gkbz) {
        set += QStringLiteral(", GKBZ = :gkbz");
        params << SqlParam{QStringLiteral(":gkbz"), *gkbz};
    }
    return RecordSql::Exec(db, QStringLiteral("update %1 set %2 where BH = :bh").arg(Table(kind), set), params);
}

// Copies the patient's name and case number into the trail row, so the row can be read without a
// join to the admission.
bool AppendTrace(TDataBase *db, const Trace &trace)
{
    QString peopleName, caseNo;
    TQuery patient;
    // If the admission is not found both texts stay empty and the trail row is written all the
    // same.
    if (RecordSql::ReadAdmission(db, patient, QStringLiteral("PeopleName, BingAnHao"), trace.zyh, trace.ruyuancount) > 0) {
        peopleName = patient.AsString(QStringLiteral("PeopleName"));
        caseNo = patient.AsString(QStringLiteral("BingAnHao"));
    }
    // An empty record number goes in as a null string variant, not as empty text. The kind is
    // stored as 1 for nursing and 0 otherwise, and NumberTraces filters on the same coding, so
    // both must change together.
    return RecordSql::Exec(db, QStringLiteral("insert into EMR_Trace (gdui, docname, docno, brzyh, brname, brbianno, "
                               "operatertime, blNo, blKind) values (:id, :name, :card, :zyh, :people, :caseno, "
                               ":time, :blno, :kind)"),
                {{QStringLiteral(":id"), trace.id},
                 {QStringLiteral(":name"), trace.userName},
                 {QStringLiteral(":card"), trace.userCard},
                 {QStringLiteral(":zyh"), trace.zyh},
                 {QStringLiteral(":people"), peopleName},
                 {QStringLiteral(":caseno"), caseNo},
                 {QStringLiteral(":time"), trace.time},
                 {QStringLiteral(":blno"), trace.recordNo.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                                    : QVariant(trace.recordNo)},
                 {QStringLiteral(":kind"), trace.kind == TDoc::RecordKind::Nursing ? 1 : 0}});
}

// Stops at the first failure and returns false; rows numbered before it keep their number. Calling
// it again with the same list only writes the same values once more. An empty list gives true.
bool NumberTraces(TDataBase *db, const QStringList &ids, int recordNo, TDoc::RecordKind kind)
{
    for (const QString &id : ids)
        if (!RecordSql::Exec(db, QStringLiteral("update EMR_Trace set blNo = :blno where gdui = :id and blKind = :kind"),
                  {{QStringLiteral(":blno"), QString::number(recordNo)},
                   {QStringLiteral(":id"), id},
                   {QStringLiteral(":kind"), kind == TDoc::RecordKind::Nursing ? 1 : 0}}))
            return false;
    return true;
}

} // namespace NursingRecordSql

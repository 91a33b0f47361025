/*
 * Compares what the seats were told during a run, gathered in RunNotes, with what the two
 * databases hold afterwards, and returns counters with a few sample texts in an AfterRun.
 * checkAfterRun starts with table-wide checks for repeated keys and orphaned rows, then takes the
 * notes kind by kind, and ends with the log rows. Two steps depend on earlier ones: the log check
 * needs the number of stored saves, and the search for unexpected confirmations needs the complete
 * set of told ones. The run must be over first, because the many separate queries share no
 * transaction begun here.
 */
#include "bench/seats/afterrun.h"

#include "core/db/tdatabase.h"
#include "document/tdoc.h"
#include "pageeditor/model/pagedocument.h"
#include "tests/support/testdatabase.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTextDocument>

namespace seats {

namespace {

// Returns the single number a statement selects, or -1 when it fails or gives no row, so that a
// failure differs from a true count of 0.
int count(TestDatabase &db, const QString &statement)
{
    QSqlQuery query(db.connection());
    if (!query.exec(statement) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// Keeps the first ten texts only. The counters are raised separately by the callers, so they stay
// complete when details are dropped.
void note(AfterRun &run, const QString &text)
{
    if (run.details.size() < 10)
        run.details << text;
}

// The record's body text through the document model; empty with *found false without the row.
QString recordText(TDataBase &db, const ProgramProfile &profile, int bh, bool *found)
{
    // Document and page are new for each call, so no text of a record read earlier can be taken
    // for this one's.
    TDoc doc(db, profile);
    PageDocument page;
    *found = doc.LoadRecord(page, bh, TDoc::RecordKind::Doctor) == TDoc::LoadResult::Loaded;
    return *found ? page.area(EditorArea::Body)->toPlainText() : QString();
}

} // namespace

AfterRun checkAfterRun(TestDatabase &database, TestDatabase &his, const ProgramProfile &profile, const RunNotes &notes)
{
    const QVector<SaveNote> &saves = notes.saves;
    const QVector<NewNote> &created = notes.created;
    AfterRun run;
    // Each query counts repeated keys, not surplus rows: a key held by three rows adds 1. The
    // order lines are looked up in his, the other four keys in database.
    const int duplicates =
        count(database, QStringLiteral("select count(*) from (select ZYH, RuYuanCount, YwyNo, BLMC from EMR_BGBLB "
                                       "group by ZYH, RuYuanCount, YwyNo, BLMC having count(*) > 1) d"))
        + count(database, QStringLiteral("select count(*) from (select idNo from Emr_TwdDate group by idNo "
                                         "having count(*) > 1) d"))
        + count(database, QStringLiteral("select count(*) from (select Zyh, ruyuancount, date from Emr_TwdDate "
                                         "group by Zyh, ruyuancount, date having count(*) > 1) d"))
        + count(his, QStringLiteral("select count(*) from (select ZYH, LOGNO, HH from CQYZD group by ZYH, LOGNO, HH "
                                    "having count(*) > 1) d"))
        + count(database, QStringLiteral("select count(*) from (select ZKRL from Emr_Message_ZK group by ZKRL "
                                         "having count(*) > 1) d"));
    run.duplicateKeys = std::max(0, duplicates);
    if (duplicates < 0)
        note(run, QStringLiteral("duplicate check failed"));
    // Three kinds of child row are counted when their parent is absent: records by inpatient
    // number and admission count together, chart points by day number, messages by record number.
    const int orphans =
        count(database, QStringLiteral("select count(*) from EMR_BGBLB r where not exists (select 1 from "
                                       "EMR_DOC_EMR_INFO a where a.ZhuYuanNo = r.ZYH and a.RuYuanCount = r.RuYuanCount)"))
        + count(database, QStringLiteral("select count(*) from Erm_TwdSub p where not exists (select 1 from "
                                         "Emr_TwdDate d where d.idNo = p.twdno)"))
        + count(database, QStringLiteral("select count(*) from Emr_Message_ZK m where not exists (select 1 from "
                                         "EMR_BGBLB r where r.BH = m.BLBH)"));
    // A sum below zero can only come from count's -1 and is turned into 1, so it shows as a
    // finding in the result.
    run.orphans = orphans < 0 ? 1 : orphans;
    if (run.orphans > 0)
        note(run, QStringLiteral("%1 records without admission, chart points without day or messages without record")
                      .arg(run.orphans));

    // Each record's stored saves, by version: one version is made by one save only, the last one is
    // what the row carries, and every stored save's text is in the body (each seat typed into the
    // text as it loaded it, so a save written over without refusal is missing from it).
    QHash<int, QVector<const SaveNote *>> byRecord;
    // The loop variable has to be a reference, since its address is kept. The pointers lead into
    // the caller's notes, which stay unchanged for the whole check.
    for (const SaveNote &save : saves)
        byRecord[save.bh] << &save;
    int storedSaves = 0;
    for (auto it = byRecord.constBegin(); it != byRecord.constEnd(); ++it) {
        bool found = false;
        // The body is loaded once per record and then searched for the marker of each of its
        // saves.
        const QString text = recordText(database.db(), profile, it.key(), &found);
        QSet<int> versions;
        int highest = -1;
        for (const SaveNote *save : it.value()) {
            // A refused save must have left no trace, so here finding the marker is the error. It
            // also skips the version bookkeeping below, as it made no version.
            if (save->refused) {
                if (text.contains(save->marker)) {
                    ++run.staleWritten;
                    note(run, QStringLiteral("refused save %1 of record %2 is stored").arg(save->marker).arg(save->bh));
                }
                continue;
            }
            // Counts the saves that seats were told were stored, including those found lost just
            // below; each of them should have its own log row.
            ++storedSaves;
            // Any of the three reasons makes the save lost, but it is counted once. When two saves
            // were both told version 4, the first can pass and the second is lost.
            if (!found || !text.contains(save->marker) || versions.contains(save->version)) {
                ++run.lostSaves;
                note(run, QStringLiteral("save %1 of record %2 (version %3) is lost")
                              .arg(save->marker).arg(save->bh).arg(save->version));
            }
            versions.insert(save->version);
            highest = std::max(highest, save->version);
        }
        // A row whose version is null is read as version 0.
        const int stored = database.value(QStringLiteral("select coalesce(XGBB, 0) from EMR_BGBLB where BH = :bh"),
                                          {{QStringLiteral(":bh"), it.key()}})
                               .toInt();
        // highest stays -1 when every save of the record was refused, and then there is nothing to
        // compare. A row with a higher version than any told is accepted. If seats were told 3 and
        // 4 but the row carries 3, one more lost save is counted.
        if (highest >= 0 && stored < highest) {
            ++run.lostSaves;
            note(run, QStringLiteral("record %1 carries version %2, a seat stored %3").arg(it.key()).arg(stored).arg(highest));
        }
    }
    for (const NewNote &made : created) {
        bool found = false;
        const QString text = recordText(database.db(), profile, made.bh, &found);
        // Number, patient and name must meet in one row, so a number that ended up with another
        // patient's record counts as missing even though a body can be loaded for it.
        const int rows = database.value(QStringLiteral("select count(*) from EMR_BGBLB where BH = :bh and ZYH = :zyh "
                                                       "and BLMC = :name"),
                                        {{QStringLiteral(":bh"), made.bh},
                                         {QStringLiteral(":zyh"), made.zyh},
                                         {QStringLiteral(":name"), made.name}})
                             .toInt();
        if (!found || rows != 1 || !text.contains(made.marker)) {
            ++run.missingNew;
            note(run, QStringLiteral("new record %1 (%2) is missing").arg(made.bh).arg(made.name));
        }
    }
    // Chart days: of an admission's told days of one date the last (the highest number: seats store
    // them one after the other) is the stored one, with its points.
    QHash<QString, const ChartNote *> lastDay;
    for (const ChartNote &day : notes.chartDays) {
        // A reference to the map's own entry, which starts as null for a new admission, so the
        // assignment below updates the map. The key is the admission alone: told days of different
        // dates would be reduced to one.
        const ChartNote *&last = lastDay[day.zyh];
        if (!last || day.number > last->number)
            last = &day;
    }
    // as_const keeps the loop from detaching the hash, that is, from copying it.
    for (const ChartNote *day : std::as_const(lastDay)) {
        // The join ties the points to the day and the admission, and the pulse ties them to the
        // seat that wrote them. Six such points are expected; a day that is gone, or whose points
        // another seat replaced, gives a different count.
        const int points = database.value(QStringLiteral("select count(*) from Erm_TwdSub p join Emr_TwdDate d on "
                                                         "d.idNo = p.twdno where d.idNo = :id and d.Zyh = :zyh "
                                                         "and p.mb = :pulse"),
                                          {{QStringLiteral(":id"), day->number},
                                           {QStringLiteral(":zyh"), day->zyh},
                                           {QStringLiteral(":pulse"), day->pulse}})
                               .toInt();
        if (points != 6) {
            ++run.lostSaves;
            note(run, QStringLiteral("chart day %1 of %2 is lost").arg(day->number, day->zyh));
        }
    }

    // Order sheets: every line told stored is there under its number with its remark, and no number
    // was told to two sheets.
    QSet<QPair<QString, int>> toldLines;
    for (const OrderNote &sheet : notes.orders) {
        for (int i = 0; i < sheet.lines.size(); ++i) {
            // Line numbers are unique within a patient only, so the patient is part of the key. A
            // number told twice adds to the same counter as the duplicates found in the tables.
            const QPair<QString, int> key{sheet.zyh, sheet.lines.at(i)};
            if (toldLines.contains(key)) {
                ++run.duplicateKeys;
                note(run, QStringLiteral("order line %1 of %2 told to two sheets").arg(key.second).arg(key.first));
            }
            toldLines.insert(key);
            // The remark is the sheet's marker, # and the position in the sheet: the third line of
            // a sheet marked M must carry M#2. A line overwritten by another sheet therefore
            // fails, although its number exists.
            const int rows = his.value(QStringLiteral("select count(*) from CQYZD where ZYH = :zyh and LOGNO = '1' "
                                                      "and HH = :hh and BZ = :bz"),
                                       {{QStringLiteral(":zyh"), sheet.zyh},
                                        {QStringLiteral(":hh"), sheet.lines.at(i)},
                                        {QStringLiteral(":bz"), sheet.marker + QLatin1Char('#') + QString::number(i)}})
                                 .toInt();
            if (rows != 1) {
                ++run.lostLines;
                note(run, QStringLiteral("order line %1 of %2 (%3) is lost").arg(sheet.lines.at(i)).arg(sheet.zyh,
                                                                                                      sheet.marker));
            }
        }
        // A sheet has five lines. One that was told 3 adds 2 to the lost lines, and one told 7
        // adds 2 as well; told lines missing from the table have been counted above.
        if (sheet.lines.size() != 5) {
            run.lostLines += std::abs(5 - int(sheet.lines.size()));
            note(run, QStringLiteral("order sheet %1 of %2 wrote %3 lines").arg(sheet.marker, sheet.zyh)
                          .arg(sheet.lines.size()));
        }
    }
    for (const MessageNote &message : notes.messages) {
        // All four values must match in one row, so a message whose number exists but which has
        // another receiver, record or rule text is counted as lost.
        const int rows = database.value(QStringLiteral("select count(*) from Emr_Message_ZK where bh = :bh and JSR = :zyh "
                                                       "and BLBH = :record and ZKRL = :rule"),
                                        {{QStringLiteral(":bh"), message.bh},
                                         {QStringLiteral(":zyh"), message.zyh},
                                         {QStringLiteral(":record"), message.record},
                                         {QStringLiteral(":rule"), message.marker}})
                             .toInt();
        if (rows != 1) {
            ++run.lostMessages;
            note(run, QStringLiteral("message %1 (%2) is lost").arg(message.bh).arg(message.marker));
        }
    }

    // Confirmations: each one a seat was told is in the row with the receive time told, one seat only
    // was told it marked a message, and a message no seat confirmed is still unconfirmed.
    QSet<int> read;
    QSet<int> marked;
    for (const ReadNote &told : notes.reads) {
        read.insert(told.bh);
        // Tested before the number is inserted, otherwise each marking would find itself. Seats
        // told that the message was already confirmed do not count here.
        if (told.marked && marked.contains(told.bh)) {
            ++run.wrongReads;
            note(run, QStringLiteral("message %1 told marked to two seats").arg(told.bh));
        }
        if (told.marked)
            marked.insert(told.bh);
        // The receive time must be exactly the one told. If a later confirmation replaced it, the
        // earlier seat's note no longer matches and is counted as wrong.
        const int rows = database.value(QStringLiteral("select count(*) from Emr_Message_ZK where bh = :bh and QRJS = 1 "
                                                       "and JSSJ = :at"),
                                        {{QStringLiteral(":bh"), told.bh},
                                         {QStringLiteral(":at"), database.db().DateTimeValue(told.receivedAt)}})
                             .toInt();
        if (rows != 1) {
            ++run.wrongReads;
            note(run, QStringLiteral("message %1 is not confirmed at %2")
                          .arg(told.bh)
                          .arg(told.receivedAt.toString(Qt::ISODateWithMs)));
        }
    }
    // A second pass over the messages, possible only now that read holds every told confirmation,
    // whether it marked the message or not.
    for (const MessageNote &message : notes.messages) {
        if (read.contains(int(message.bh)))
            continue;
        // A null flag converts to 0 and so counts as unconfirmed.
        if (database.value(QStringLiteral("select QRJS from Emr_Message_ZK where bh = :bh"),
                           {{QStringLiteral(":bh"), message.bh}})
                .toInt()
            != 0) {
            ++run.wrongReads;
            note(run, QStringLiteral("message %1 is confirmed, by no seat").arg(message.bh));
        }
    }

    const int changeLogs = count(database, QStringLiteral("select count(*) from EMR_RZ where CZLX = '修改'"));
    const int newLogs = count(database, QStringLiteral("select count(*) from EMR_RZ where CZLX = '新增'"));
    // The two kinds are compared separately, so a surplus of one cannot hide a gap in the other:
    // 40 saves with 38 rows and 5 new records with 6 rows give 2 + 0 = 2. A failed count of -1
    // makes the gap one larger than the number expected, so it is reported too.
    run.logMissing = std::max(0, storedSaves - changeLogs) + std::max(0, int(created.size()) - newLogs);
    if (run.logMissing > 0)
        note(run, QStringLiteral("log rows: %1 of %2 saves, %3 of %4 new records")
                      .arg(changeLogs).arg(storedSaves).arg(newLogs).arg(created.size()));
    return run;
}

} // namespace seats

#include "bench/seats/afterrun.h"

#include "document/tdoc.h"
#include "pageeditor/model/pagedocument.h"
#include "tests/support/testdatabase.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTextDocument>

namespace seats {

namespace {

int count(TestDatabase &db, const QString &statement)
{
    QSqlQuery query(db.connection());
    if (!query.exec(statement) || !query.next())
        return -1;
    return query.value(0).toInt();
}

void note(AfterRun &run, const QString &text)
{
    if (run.details.size() < 10)
        run.details << text;
}

// The record's body text through the document model; empty with *found false without the row.
QString recordText(TDataBase &db, const ProgramProfile &profile, int bh, bool *found)
{
    TDoc doc(db, profile);
    PageDocument page;
    *found = doc.LoadRecord(page, bh, TDoc::RecordKind::Doctor) == TDoc::LoadResult::Loaded;
    return *found ? page.area(EditorArea::Body)->toPlainText() : QString();
}

} // namespace

AfterRun checkAfterRun(TestDatabase &database, const ProgramProfile &profile, const RunNotes &notes)
{
    const QVector<SaveNote> &saves = notes.saves;
    const QVector<NewNote> &created = notes.created;
    AfterRun run;
    const int duplicates =
        count(database, QStringLiteral("select count(*) from (select ZYH, RuYuanCount, YwyNo, BLMC from EMR_BGBLB "
                                       "group by ZYH, RuYuanCount, YwyNo, BLMC having count(*) > 1) d"))
        + count(database, QStringLiteral("select count(*) from (select idNo from Emr_TwdDate group by idNo "
                                         "having count(*) > 1) d"))
        + count(database, QStringLiteral("select count(*) from (select Zyh, ruyuancount, date from Emr_TwdDate "
                                         "group by Zyh, ruyuancount, date having count(*) > 1) d"));
    run.duplicateKeys = std::max(0, duplicates);
    if (duplicates < 0)
        note(run, QStringLiteral("duplicate check failed"));
    const int orphans =
        count(database, QStringLiteral("select count(*) from EMR_BGBLB r where not exists (select 1 from "
                                       "EMR_DOC_EMR_INFO a where a.ZhuYuanNo = r.ZYH and a.RuYuanCount = r.RuYuanCount)"))
        + count(database, QStringLiteral("select count(*) from Erm_TwdSub p where not exists (select 1 from "
                                         "Emr_TwdDate d where d.idNo = p.twdno)"));
    run.orphans = orphans < 0 ? 1 : orphans;
    if (run.orphans > 0)
        note(run, QStringLiteral("%1 records without admission or chart points without day").arg(run.orphans));

    // Each record's stored saves, by version: one version is made by one save only, the last one is
    // what the row carries, and every stored save's text is in the body (each seat typed into the
    // text as it loaded it, so a save written over without refusal is missing from it).
    QHash<int, QVector<const SaveNote *>> byRecord;
    for (const SaveNote &save : saves)
        byRecord[save.bh] << &save;
    int storedSaves = 0;
    for (auto it = byRecord.constBegin(); it != byRecord.constEnd(); ++it) {
        bool found = false;
        const QString text = recordText(database.db(), profile, it.key(), &found);
        QSet<int> versions;
        int highest = -1;
        for (const SaveNote *save : it.value()) {
            if (save->refused) {
                if (text.contains(save->marker)) {
                    ++run.staleWritten;
                    note(run, QStringLiteral("refused save %1 of record %2 is stored").arg(save->marker).arg(save->bh));
                }
                continue;
            }
            ++storedSaves;
            if (!found || !text.contains(save->marker) || versions.contains(save->version)) {
                ++run.lostSaves;
                note(run, QStringLiteral("save %1 of record %2 (version %3) is lost")
                              .arg(save->marker).arg(save->bh).arg(save->version));
            }
            versions.insert(save->version);
            highest = std::max(highest, save->version);
        }
        const int stored = database.value(QStringLiteral("select coalesce(XGBB, 0) from EMR_BGBLB where BH = :bh"),
                                          {{QStringLiteral(":bh"), it.key()}})
                               .toInt();
        if (highest >= 0 && stored < highest) {
            ++run.lostSaves;
            note(run, QStringLiteral("record %1 carries version %2, a seat stored %3").arg(it.key()).arg(stored).arg(highest));
        }
    }
    for (const NewNote &made : created) {
        bool found = false;
        const QString text = recordText(database.db(), profile, made.bh, &found);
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
        const ChartNote *&last = lastDay[day.zyh];
        if (!last || day.number > last->number)
            last = &day;
    }
    for (const ChartNote *day : std::as_const(lastDay)) {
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

    const int changeLogs = count(database, QStringLiteral("select count(*) from EMR_RZ where CZLX = '修改'"));
    const int newLogs = count(database, QStringLiteral("select count(*) from EMR_RZ where CZLX = '新增'"));
    run.logMissing = std::max(0, storedSaves - changeLogs) + std::max(0, int(created.size()) - newLogs);
    if (run.logMissing > 0)
        note(run, QStringLiteral("log rows: %1 of %2 saves, %3 of %4 new records")
                      .arg(changeLogs).arg(storedSaves).arg(newLogs).arg(created.size()));
    return run;
}

} // namespace seats

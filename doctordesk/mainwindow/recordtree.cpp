/*
 * Reads an admission's documents and shapes them into nodes without touching a widget. Load first
 * writes the missing template copies, then reads the document list, so calling it can add rows.
 * ItemNodes turns that list into leaves and folders whose entry fields are positions in the same
 * list, which the caller therefore has to keep alongside the nodes.
 */
#include "doctordesk/mainwindow/recordtree.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/db/writelock.h"

#include <QHash>

namespace RecordTree {

// Can be repeated freely: the not exists clause skips each template whose GSBH the admission
// already has under this item, so a second run inserts nothing.
bool AddTemplateCopies(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    const QVariant count = QueryBuilders::integerKey(ruYuanCount);
    // Without a numeric admission count there is nothing to copy for, which is not treated as a
    // failure.
    if (count.isNull())
        return true;
    TDataBase::Transaction transaction(db);
    // Taken before the insert so that the existence check and the insert run under the lock. The
    // count is trimmed so that "1 " and "1" lead to the same key.
    HoldWriteLock(db, QStringLiteral("documents\n") + zhuYuanNo + QLatin1Char('\n') + ruYuanCount.trimmed());
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("insert into EMR_BGBLB (YwyNo, BLMC, GSBH, ZYH, RuYuanCount, BLNR, ZSK)"
                              " select g.ywhdno, g.GsMc, g.gsbh, :zyh, cast(:count as integer), g.GsRl, g.XML"
                              " from Emr_BlGSNew g where g.ywhdno = :item"
                              " and not exists (select 1 from EMR_BGBLB r where r.ZYH = :zyh"
                              " and r.RuYuanCount = :count and r.YwyNo = :item and r.GSBH = g.gsbh)"),
               {{QStringLiteral(":zyh"), zhuYuanNo},
                {QStringLiteral(":count"), count},
                {QStringLiteral(":item"), kTemplateCopyItem}},
               false);
    return !query.Failed() && transaction.Commit();
}

int DefaultDocumentsSetting(TDataBase &db)
{
    TQuery query;
    if (db.ExecSql(query, QStringLiteral("select CSZ from Emr_XTCSB where MC = :mc"),
                   {{QStringLiteral(":mc"), QStringLiteral("MBTCSZ")}}) == 0)
        return 1;
    bool ok = false;
    const int value = query.AsString(QStringLiteral("CSZ")).trimmed().toInt(&ok);
    // A stored " 0 " gives 0; "abc" or an empty value gives 1, the same as a missing row.
    return ok ? value : 1;
}

QList<TMydate> Load(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount)
{
    // Has to precede the query below, or copies made just now would be absent from the list until
    // the next load.
    AddTemplateCopies(db, zhuYuanNo, ruYuanCount);
    TQuery query;
    db.GetPatientDocuments(query, zhuYuanNo, ruYuanCount, DefaultDocumentsSetting(db), QString());
    QList<TMydate> entries;
    entries.reserve(query.RecordCount());
    // The column positions are looked up once here rather than by name for each row.
    const int nursing = query.FieldIndex(QStringLiteral("ISHLJL"));
    const int ywhdflbh = query.FieldIndex(QStringLiteral("ywhdflbh"));
    const int ywhdfl = query.FieldIndex(QStringLiteral("ywhdfl"));
    const int subbh = query.FieldIndex(QStringLiteral("subbh"));
    const int submc = query.FieldIndex(QStringLiteral("submc"));
    const int blbh = query.FieldIndex(QStringLiteral("blbh"));
    const int blmc = query.FieldIndex(QStringLiteral("blmc"));
    const int ywyno = query.FieldIndex(QStringLiteral("ywyno"));
    for (int row = 0; row < query.RecordCount(); ++row) {
        query.Seek(row);
        TMydate entry;
        // Just "0" marks a doctor's record; any other value, an empty one included, counts as
        // nursing.
        entry.nursing = query.Value(nursing).toString().trimmed() != QLatin1String("0");
        entry.ywhdflbh = query.Value(ywhdflbh).toString();
        entry.ywhdfl = query.Value(ywhdfl).toString();
        entry.subbh = query.Value(subbh).toString();
        entry.submc = query.Value(submc).toString();
        entry.blbh = query.Value(blbh).toString();
        entry.blmc = query.Value(blmc).toString();
        entry.ywyno = query.Value(ywyno).toString();
        entries.append(entry);
    }
    return entries;
}

QList<Node> ItemNodes(QList<TMydate> &entries)
{
    // The doctor's records of each item decide folders; the list holds every one of the admission.
    QHash<QString, int> doctorRecords;
    // Counted in a pass of its own, since whether the first record of an item becomes a folder
    // depends on records further down. With ywyno values A, A, B the result is a folder holding
    // entries 0 and 1, followed by a leaf for entry 2.
    for (const TMydate &entry : std::as_const(entries))
        if (!entry.nursing)
            ++doctorRecords[entry.ywyno];
    QList<Node> nodes;
    QString lastFolderItem;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].placed || (!lastFolderItem.isEmpty() && entries[i].subbh == lastFolderItem))
            continue;
        Node node{entries[i].submc, RecordImage, i, {}};
        // Nursing records are not in this count, yet the loop below takes them into the folder
        // when their ywyno matches.
        if (doctorRecords.value(entries[i].ywyno) > 1) {
            node.image = FolderImage;
            // Starts at i, so the folder's own entry becomes its first child. Members need not be
            // adjacent; those found later are marked placed and skipped by the outer loop.
            for (int j = i; j < entries.size(); ++j) {
                TMydate &member = entries[j];
                if (member.placed || member.ywyno != entries[i].ywyno)
                    continue;
                node.children.append(Node{member.blmc, RecordImage, j, {}});
                member.placed = true;
            }
            lastFolderItem = entries[i].subbh;
        }
        nodes.append(node);
    }
    return nodes;
}

// Tfm_main::openChartWeek reads the number back by cutting one character off each end, so a change
// of this form has to be made there too.
QString WeekText(int week)
{
    return QStringLiteral("第") + QString::number(week) + QStringLiteral("周");
}

} // namespace RecordTree

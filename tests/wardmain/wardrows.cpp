/*
 * Writes the extra rows that the main-window tests need into the database of a NursingWorld, and
 * reads tree nodes back as texts. The insert and update helpers go through w.exec() with named
 * values and return its result, so a test can wrap them in QVERIFY or chain them with &&. The two
 * tree helpers touch no database and change nothing in the tree.
 */
#include "tests/wardmain/wardrows.h"

#include <QDate>
#include <QTreeWidget>

namespace WardRows {

bool setPatient(NursingWorld &w, const QString &zyh, int count, const QString &column, const QVariant &value)
{
    // A column name cannot be bound as a value, so it is put into the statement as text and must
    // be a real column of the table.
    return w.exec(QStringLiteral("update EMR_DOC_EMR_INFO set %1 = :v where ZhuYuanNo = :zyh and RuYuanCount = :count")
                      .arg(column),
                  {{QStringLiteral(":v"), value}, {QStringLiteral(":zyh"), zyh}, {QStringLiteral(":count"), count}});
}

bool addCategory(NursingWorld &w, const QString &code, const QString &name, int sort)
{
    return w.exec(QStringLiteral("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) values (:c, :n, 1, :s)"),
                  {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), name}, {QStringLiteral(":s"), sort}});
}

bool addItem(NursingWorld &w, int id, const QString &category, const QString &name)
{
    // The id is bound twice and also serves as the sort value, so items sort by id. For category
    // EMR0602 and id 602 the bh becomes "EMR0602602", the form that the document number of a rule
    // takes.
    return w.exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (:id, :bh, :mc, 1, :id)"),
                  {{QStringLiteral(":id"), id},
                   {QStringLiteral(":bh"), category + QString::number(id)},
                   {QStringLiteral(":mc"), name}});
}

bool addDays(NursingWorld &w, const QString &zyh, int count, int n, int first)
{
    // Day i falls on 1 January 2026 plus first + i days. With first 3 and n 5 that is 4 to 8
    // January, with ids such as "Z200-2-003" to "Z200-2-007". An n of 0 writes nothing and
    // succeeds; a failed insert stops the loop and keeps the rows already written.
    for (int i = 0; i < n; ++i) {
        const QString day = QDate(2026, 1, 1).addDays(first + i).toString(QStringLiteral("yyyy-MM-dd"));
        if (!w.exec(QStringLiteral("insert into Emr_TwdDate (idNo, Zyh, ruyuancount, date) values (:id, :zyh, :c, :d)"),
                    {{QStringLiteral(":id"), QStringLiteral("%1-%2-%3").arg(zyh).arg(count).arg(first + i, 3, 10, QLatin1Char('0'))},
                     {QStringLiteral(":zyh"), zyh},
                     {QStringLiteral(":c"), count},
                     {QStringLiteral(":d"), day}}))
            return false;
    }
    return true;
}

bool addRule(NursingWorld &w, const QString &kindNo, const QString &docNo, const QString &doc,
             const QString &event, int day, int hour, int kind)
{
    return w.exec(QStringLiteral("insert into Emr_ZhiKong (zkkindNo, zkkind, zkdocNo, zkdoc, event, eventDay,"
                                 " eventHour, eventKind, bz) values (:k, '护理', :no, :doc, :ev, :d, :h, :kind, '')"),
                  {{QStringLiteral(":k"), kindNo},
                   {QStringLiteral(":no"), docNo},
                   {QStringLiteral(":doc"), doc},
                   {QStringLiteral(":ev"), event},
                   {QStringLiteral(":d"), day},
                   {QStringLiteral(":h"), hour},
                   {QStringLiteral(":kind"), kind}});
}

bool grant(NursingWorld &w, const QString &right)
{
    return w.fixture().grant(NursingWorld::Nurse, right, QStringLiteral("护士工作站"));
}

QTreeWidgetItem *find(QTreeWidget *tree, const QString &text)
{
    // Compares the whole text of column 0 at every level. If several nodes match, the first one is
    // returned, so the text should be unique in the tree.
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList texts(const QTreeWidgetItem *node)
{
    QStringList out;
    // A null node gives an empty list, just like a node without children.
    for (int i = 0; node && i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

} // namespace WardRows

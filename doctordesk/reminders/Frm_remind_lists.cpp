/*
 * Fills the two reminder lists of the dialog and archives the ticked admissions. Both fills clear
 * their tree, read the database, turn a time limit and a start time into remaining-time text, and
 * add the finished rows in one call. The writing list pairs admissions with rules and drops the
 * pairs whose record exists. The archive list is also input: the button handlers work on the check
 * boxes and cell texts that FillArchiveReminders left in ListView1, so its column order matters to
 * them.
 */
#include "doctordesk/reminders/Frm_remind.h"

#include "frame/remainingtime.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "platform/messageservice.h"

#include <QSet>
#include <QTreeWidget>

namespace {

// Compared with the Event column of EMR_BlWriteControl and also shown in the list, so the text
// must equal the stored one exactly.
const QString kAdmitted = QStringLiteral("入院之后");
const QString kDischarged = QStringLiteral("出院之后");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

TDataBase &database()
{
    return *DMod->DataBase;
}

// A limit that reads as a number is rewritten in short form, so "24.0" shows as 24; other text is
// shown as stored, and null gives an empty cell.
QString hoursText(const QVariant &value)
{
    const std::optional<double> hours = LimitHours(value);
    if (hours)
        return QString::number(*hours);
    return value.isNull() ? QString() : value.toString();
}

QString dateTimeText(const QVariant &value)
{
    const QDateTime time = WallClock(value);
    return time.isValid() ? time.toString(kDateTimeFormat) : QString();
}

} // namespace

// The doctor's admissions, the rules and the records of those admissions are read once each; an
// admission gets the rules of its event (discharge recorded or not) whose record is missing from
// that same admission.
void Tfm_remind::FillWriteReminders()
{
    // Cleared before the queries, so a failed read leaves the list empty instead of showing old
    // rows.
    ListView2->clear();
    const QDateTime now = WallClockNow();
    const SqlParams doctor{{QStringLiteral(":dept"), m_deptNo}, {QStringLiteral(":card"), m_card}};
    TQuery admissions;
    const int admissionRows = database().ExecSql(
        admissions,
        QStringLiteral("select ZhuYuanNo, PeopleName, RuYuanCount, RuYuanDate, ChuYuanDate from EMR_DOC_EMR_INFO"
                       " where TagReciveUnitID = :dept and ZhuZhiYiShengUid = :card order by ZhuYuanNo, RuYuanCount"),
        doctor);
    TQuery rules;
    const int ruleRows =
        database().ExecSql(rules, QStringLiteral("select SXXM, Event, SX, SXYWYNO from EMR_BlWriteControl order by BH"));
    TQuery written;
    const int writtenRows = database().ExecSql(
        written,
        QStringLiteral("select b.ZYH, b.RuYuanCount, b.YwyNo from EMR_BGBLB b join EMR_DOC_EMR_INFO i"
                       " on b.ZYH = i.ZhuYuanNo and b.RuYuanCount = i.RuYuanCount"
                       " where i.TagReciveUnitID = :dept and i.ZhuZhiYiShengUid = :card"),
        doctor);
    if (admissions.Failed() || rules.Failed() || written.Failed())
        return;
    // Each key is admission number, admission count and record type number joined by line feeds.
    // Without the separator "1" + "12" and "11" + "2" would both become "112". The lookup in the
    // rule loop must build its key in the same order.
    QSet<QString> done;
    for (int row = 0; row < writtenRows; ++row) {
        written.Seek(row);
        done.insert(written.AsString(QStringLiteral("ZYH")) + QLatin1Char('\n') + written.AsString(QStringLiteral("RuYuanCount"))
                    + QLatin1Char('\n') + written.AsString(QStringLiteral("YwyNo")));
    }
    QList<QTreeWidgetItem *> items;
    for (int a = 0; a < admissionRows; ++a) {
        admissions.Seek(a);
        const QString zhuYuanNo = admissions.AsString(QStringLiteral("ZhuYuanNo"));
        const QString name = admissions.AsString(QStringLiteral("PeopleName"));
        const QString count = admissions.AsString(QStringLiteral("RuYuanCount"));
        // A recorded discharge date switches both the event and the start time, so a discharged
        // admission is checked only against the rules counted from discharge.
        const bool discharged = !admissions.IsNull(QStringLiteral("ChuYuanDate"));
        const QString event = discharged ? kDischarged : kAdmitted;
        const QDateTime from =
            WallClock(admissions.Value(discharged ? QStringLiteral("ChuYuanDate") : QStringLiteral("RuYuanDate")));
        const QString key = zhuYuanNo + QLatin1Char('\n') + count + QLatin1Char('\n');
        for (int r = 0; r < ruleRows; ++r) {
            rules.Seek(r);
            if (rules.AsString(QStringLiteral("Event")) != event
                || done.contains(key + rules.AsString(QStringLiteral("SXYWYNO"))))
                continue;
            const QVariant limit = rules.Value(QStringLiteral("SX"));
            const std::optional<double> hours = LimitHours(limit);
            // A rule whose limit is null or no number still gets its row, with the remaining time
            // left blank.
            items.append(new QTreeWidgetItem({zhuYuanNo, name, count, rules.AsString(QStringLiteral("SXXM")), event,
                                              hoursText(limit), hours ? RemainingTimeText(*hours, from, now) : QString()}));
        }
    }
    ListView2->addTopLevelItems(items);
}

void Tfm_remind::FillArchiveReminders()
{
    ListView1->clear();
    TQuery limitQuery;
    database().ExecSql(limitQuery, QStringLiteral("select SX from EMR_BlGDControl where id = 1"));
    // Without the row, or with a value that is null or no finite number, there is no limit, and
    // the remaining time of dated discharges stays blank.
    const std::optional<double> hours =
        limitQuery.RecordCount() > 0 ? LimitHours(limitQuery.Value(QStringLiteral("SX"))) : std::nullopt;
    TQuery query;
    const int rows = database().ExecSql(
        query,
        QStringLiteral("select ZhuYuanNo, PeopleName, RuYuanCount, ZhuZhiYiShengName, RuYuanDate, ChuYuanDate"
                       " from EMR_DOC_EMR_INFO where TagReciveUnitID = :dept and GuiDang = 0"
                       " and PeopleEmrState = '出院' order by ZhuYuanNo, RuYuanCount"),
        {{QStringLiteral(":dept"), m_deptNo}});
    const QDateTime now = WallClockNow();
    QList<QTreeWidgetItem *> items;
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        const QDateTime discharged = WallClock(query.Value(QStringLiteral("ChuYuanDate")));
        // Kept for an admission without a discharge date; the limit read above is not consulted
        // for it.
        QString remaining = QStringLiteral("24小时");
        if (!query.IsNull(QStringLiteral("ChuYuanDate")))
            remaining = hours ? RemainingTimeText(*hours, discharged, now) : QString();
        // suiButton3Click reads columns 0 and 2 back as the key of its update, so moving columns
        // here means changing it too.
        auto *item = new QTreeWidgetItem(
            {query.AsString(QStringLiteral("ZhuYuanNo")), query.AsString(QStringLiteral("PeopleName")),
             query.AsString(QStringLiteral("RuYuanCount")), query.AsString(QStringLiteral("ZhuZhiYiShengName")),
             dateTimeText(query.Value(QStringLiteral("RuYuanDate"))),
             dateTimeText(query.Value(QStringLiteral("ChuYuanDate"))), remaining});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        items.append(item);
    }
    ListView1->addTopLevelItems(items);
}

void Tfm_remind::suiButton1Click()
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void Tfm_remind::suiButton2Click()
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// Archives each ticked row with its own update, so one failed row does not stop the rest, and
// counts ticks apart from successes. With three rows ticked and one update failing, archived is 2
// and the success message appears; with no tick the user is asked to select patients first.
void Tfm_remind::suiButton3Click()
{
    int ticked = 0;
    int archived = 0;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        ++ticked;
        TQuery query;
        database().ExecSql(query,
                           QStringLiteral("update EMR_DOC_EMR_INFO set GuiDang = 1"
                                          " where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                           {{QStringLiteral(":zyh"), item->text(0)}, {QStringLiteral(":count"), item->text(2).toInt()}},
                           false);
        if (!query.Failed())
            ++archived;
    }
    if (ticked == 0)
        MessageService::inform(QString(), QStringLiteral("请先选择患者！"));
    else if (archived > 0)
        MessageService::inform(QString(), QStringLiteral("归档成功！"));
}

#include "doctordesk/reminders/Frm_remind.h"

#include "doctordesk/reminders/remainingtime.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "platform/messageservice.h"

#include <QTreeWidget>

namespace {

const QString kAdmitted = QStringLiteral("入院之后");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

TDataBase &database()
{
    return *DMod->DataBase;
}

QString hoursText(const QVariant &value)
{
    const std::optional<double> hours = LimitHours(value);
    if (hours)
        return QString::number(*hours);
    return value.isNull() ? QString() : value.toString();
}

QString dateTimeText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(kDateTimeFormat);
    return value.toString();
}

} // namespace

// One statement for all the doctor's admissions: each gets the rules of its event (discharge
// recorded or not) whose record is missing from that same admission.
void Tfm_remind::FillWriteReminders()
{
    ListView2->clear();
    const QDateTime now = QDateTime::currentDateTime();
    TQuery query;
    const int rows = database().ExecSql(
        query,
        QStringLiteral("select i.ZhuYuanNo, i.PeopleName, i.RuYuanCount, i.RuYuanDate, i.ChuYuanDate, w.SXXM, w.Event,"
                       " w.SX from EMR_DOC_EMR_INFO i join EMR_BlWriteControl w on w.Event = case when i.ChuYuanDate"
                       " is null then '入院之后' else '出院之后' end"
                       " where i.TagReciveUnitID = :dept and i.ZhuZhiYiShengUid = :card and not exists (select 1 from"
                       " EMR_BGBLB b where b.ZYH = i.ZhuYuanNo and b.RuYuanCount = i.RuYuanCount and b.YwyNo ="
                       " w.SXYWYNO) order by i.ZhuYuanNo, i.RuYuanCount, w.BH"),
        {{QStringLiteral(":dept"), m_deptNo}, {QStringLiteral(":card"), m_card}});
    QList<QTreeWidgetItem *> items;
    items.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        const QString event = query.AsString(QStringLiteral("Event"));
        const QVariant limit = query.Value(QStringLiteral("SX"));
        const QDateTime from = query.AsDateTime(event == kAdmitted ? QStringLiteral("RuYuanDate") : QStringLiteral("ChuYuanDate"));
        const std::optional<double> hours = LimitHours(limit);
        items.append(new QTreeWidgetItem(
            {query.AsString(QStringLiteral("ZhuYuanNo")), query.AsString(QStringLiteral("PeopleName")),
             query.AsString(QStringLiteral("RuYuanCount")), query.AsString(QStringLiteral("SXXM")), event,
             hoursText(limit), hours ? RemainingTimeText(*hours, from, now) : QString()}));
    }
    ListView2->addTopLevelItems(items);
}

void Tfm_remind::FillArchiveReminders()
{
    ListView1->clear();
    TQuery limitQuery;
    database().ExecSql(limitQuery, QStringLiteral("select SX from EMR_BlGDControl where id = 1"));
    const std::optional<double> hours =
        limitQuery.RecordCount() > 0 ? LimitHours(limitQuery.Value(QStringLiteral("SX"))) : std::nullopt;
    TQuery query;
    const int rows = database().ExecSql(
        query,
        QStringLiteral("select ZhuYuanNo, PeopleName, RuYuanCount, ZhuZhiYiShengName, RuYuanDate, ChuYuanDate"
                       " from EMR_DOC_EMR_INFO where TagReciveUnitID = :dept and GuiDang = 0"
                       " and PeopleEmrState = '出院' order by ZhuYuanNo, RuYuanCount"),
        {{QStringLiteral(":dept"), m_deptNo}});
    const QDateTime now = QDateTime::currentDateTime();
    QList<QTreeWidgetItem *> items;
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        const QDateTime discharged = query.AsDateTime(QStringLiteral("ChuYuanDate"));
        QString remaining = QStringLiteral("24小时");
        if (!query.IsNull(QStringLiteral("ChuYuanDate")))
            remaining = hours ? RemainingTimeText(*hours, discharged, now) : QString();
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

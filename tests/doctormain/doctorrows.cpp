/*
 * Each function writes test rows through RecordWorld::exec with bound values and returns whether
 * that worked. addItem is the one with two steps: it makes sure the category exists before it adds
 * the item, so it can be called for several items in a row.
 */
#include "tests/doctormain/doctorrows.h"

namespace DoctorRows {

bool addItem(RecordWorld &world, int id, const QString &name)
{
    // The category is inserted just once, by the first call that finds it absent. If that insert
    // fails, the function stops before adding an item without a category.
    if (world.count(QStringLiteral("select count(*) from Emr_Ywhd where ywhdflbh = :c"),
                    {{QStringLiteral(":c"), QStringLiteral("0100001")}}) == 0
        && !world.exec(QStringLiteral("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) values (:c, :n, 1, 1)"),
                       {{QStringLiteral(":c"), QStringLiteral("0100001")}, {QStringLiteral(":n"), QStringLiteral("住院病历")}}))
        return false;
    // :id serves as both id and sort, so items sort by id. Id 7 gets the code "01000017".
    return world.exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (:id, :bh, :mc, 1, :id)"),
                      {{QStringLiteral(":id"), id},
                       {QStringLiteral(":bh"), QStringLiteral("0100001") + QString::number(id)},
                       {QStringLiteral(":mc"), name}});
}

bool addChartDay(RecordWorld &world, const QString &idNo, const QString &zyh, int count, const QString &date)
{
    return world.exec(QStringLiteral("insert into Emr_TwdDate (idNo, Zyh, ruyuancount, date) values (:id, :zyh, :count, :date)"),
                      {{QStringLiteral(":id"), idNo},
                       {QStringLiteral(":zyh"), zyh},
                       {QStringLiteral(":count"), count},
                       {QStringLiteral(":date"), date}});
}

bool addTrail(RecordWorld &world, const QString &zyh, int count, int recordNo)
{
    return world.exec(QStringLiteral("insert into EMR_KeyHistory (zhuyuanno, ruyuancount, blid, oldkey, newkey)"
                                     " values (:zyh, :count, :bh, 'a', 'b')"),
                      {{QStringLiteral(":zyh"), zyh}, {QStringLiteral(":count"), count}, {QStringLiteral(":bh"), recordNo}});
}

bool addDataGroups(RecordWorld &world, const QString &zyh, int count, const QString &xml)
{
    // Binding the XML means quotes in it need no escaping.
    return world.exec(QStringLiteral("insert into EMR_DataGroupInfo (ZhuYuanNo, RuYuanCount, DataGroupXML) values (:zyh, :count, :xml)"),
                      {{QStringLiteral(":zyh"), zyh}, {QStringLiteral(":count"), count}, {QStringLiteral(":xml"), xml}});
}

bool setPatientField(RecordWorld &world, const QString &zyh, int count, const QString &column, const QVariant &value)
{
    // SQL can't bind a column name, so it is pasted into the statement and must be a real column
    // of the table. The admission must already exist: an update that matches no row changes
    // nothing.
    return world.exec(QStringLiteral("update EMR_DOC_EMR_INFO set %1 = :v where ZhuYuanNo = :zyh and RuYuanCount = :count").arg(column),
                      {{QStringLiteral(":v"), value}, {QStringLiteral(":zyh"), zyh}, {QStringLiteral(":count"), count}});
}

} // namespace DoctorRows

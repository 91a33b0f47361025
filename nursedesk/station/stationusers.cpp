#include "nursedesk/station/stationusers.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace StationUsers {

namespace {

const QStringList kColumns{QStringLiteral("工作卡号"), QStringLiteral("姓名"),     QStringLiteral("性别"),
                           QStringLiteral("科室名称"), QStringLiteral("职位"),     QStringLiteral("职称"),
                           QStringLiteral("联系电话"), QStringLiteral("住址"),     QStringLiteral("状态"),
                           QStringLiteral("权限组")};

} // namespace

bool List(TDataBase &db, QVector<QStringList> *rows)
{
    rows->clear();
    TQuery query;
    db.ExecSql(query, QStringLiteral("select * from VIEW_EMR_YHB"));
    if (query.Failed())
        return false;
    QVector<int> fields;
    for (const QString &column : kColumns)
        fields.append(query.FieldIndex(column));
    rows->reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList row;
        row.reserve(fields.size());
        for (int field : fields)
            row.append(query.Value(field).toString());
        rows->append(row);
    }
    return true;
}

QVector<Group> Groups(TDataBase &db)
{
    QVector<Group> groups;
    TQuery query;
    db.ExecSql(query, QStringLiteral("select groupid, groupname from Emr_Powergroup"));
    for (query.First(); !query.Eof(); query.Next())
        groups.append({query.AsInteger(QStringLiteral("groupid")), query.AsString(QStringLiteral("groupname"))});
    return groups;
}

bool Read(TDataBase &db, const QString &card, Shown *user)
{
    TQuery query;
    const int rows = db.ExecSql(query, QStringLiteral("select * from VIEW_EMR_YHB where 工作卡号 = :gzkh"),
                                {{QStringLiteral(":gzkh"), card}});
    if (query.Failed() || rows == 0)
        return false;
    user->card = query.AsString(QStringLiteral("工作卡号"));
    user->name = query.AsString(QStringLiteral("姓名"));
    user->sex = query.AsString(QStringLiteral("性别"));
    user->department = query.AsString(QStringLiteral("科室名称"));
    user->position = query.AsString(QStringLiteral("职位"));
    user->title = query.AsString(QStringLiteral("职称"));
    user->phone = query.AsString(QStringLiteral("联系电话"));
    user->address = query.AsString(QStringLiteral("住址"));
    user->group = query.AsString(QStringLiteral("权限组"));
    user->enabled = query.AsString(QStringLiteral("状态")) == QStringLiteral("启用");
    return true;
}

Saved Save(TDataBase &db, const QString &card, const Entry &entry)
{
    const QString newCard = entry.card.trimmed();
    if (newCard.isEmpty())
        return Saved::EmptyCard;
    if (entry.name.trimmed().isEmpty())
        return Saved::EmptyName;
    if (entry.department.isEmpty())
        return Saved::NoDepartment;
    if (entry.position.isEmpty())
        return Saved::NoPosition;
    if (entry.title.isEmpty())
        return Saved::NoTitle;
    QString taken = QStringLiteral("select GZKH from EMR_YHB where GZKH = :gzkh");
    SqlParams takenParams{{QStringLiteral(":gzkh"), newCard}};
    if (!card.isEmpty()) {
        taken += QStringLiteral(" and GZKH <> :own");
        takenParams.append({QStringLiteral(":own"), card});
    }
    TQuery check;
    const int holders = db.ExecSql(check, taken, takenParams);
    if (check.Failed())
        return Saved::Failed;
    if (holders > 0)
        return Saved::CardTaken;

    SqlParams params{{QStringLiteral(":gzkh"), newCard},
                     {QStringLiteral(":xm"), entry.name.trimmed()},
                     {QStringLiteral(":xb"), entry.sex},
                     {QStringLiteral(":kbbh"), entry.department},
                     {QStringLiteral(":zwbh"), entry.position},
                     {QStringLiteral(":zcbh"), entry.title},
                     {QStringLiteral(":lxdh"), entry.phone.trimmed()},
                     {QStringLiteral(":zz"), entry.address.trimmed()},
                     {QStringLiteral(":zt"), entry.enabled ? 1 : 0}};
    const bool group = !entry.group.isNull();
    if (group)
        params.append({QStringLiteral(":group"), entry.group.toInt()});
    TQuery write;
    if (card.isEmpty()) {
        db.ExecSql(write,
                   QStringLiteral("insert into EMR_YHB (GZKH, XM, XB, KBBH, ZWBH, ZCBH, LXDH, ZZ, ZT%1) values "
                                  "(:gzkh, :xm, :xb, :kbbh, :zwbh, :zcbh, :lxdh, :zz, :zt%2)")
                       .arg(group ? QStringLiteral(", powergroupid") : QString(),
                            group ? QStringLiteral(", :group") : QString()),
                   params, false);
        if (write.UniqueViolation())
            return Saved::CardTaken;
    } else {
        params.append({QStringLiteral(":own"), card});
        db.ExecSql(write,
                   QStringLiteral("update EMR_YHB set GZKH = :gzkh, XM = :xm, XB = :xb, KBBH = :kbbh, ZWBH = :zwbh, "
                                  "ZCBH = :zcbh, LXDH = :lxdh, ZZ = :zz, ZT = :zt%1 where GZKH = :own")
                       .arg(group ? QStringLiteral(", powergroupid = :group") : QString()),
                   params, false);
        if (write.UniqueViolation())
            return Saved::CardTaken;
    }
    return !write.Failed() && write.RowsAffected() > 0 ? Saved::Stored : Saved::Failed;
}

bool Remove(TDataBase &db, const QString &card)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("delete from EMR_YHB where GZKH = :gzkh"), {{QStringLiteral(":gzkh"), card}},
               false);
    return !query.Failed() && query.RowsAffected() > 0;
}

} // namespace StationUsers

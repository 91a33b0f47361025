/*
 * Supplies the user forms with rows from VIEW_EMR_YHB and passes their edits on to UserStore. List
 * and Read take the display texts from the view, while Save checks an entry, copies it into a
 * UserStore::User and translates the store's result. Groups offers the ids that an Entry's group
 * may hold.
 */
#include "nursedesk/station/stationusers.h"

#include "nursedesk/station/stationgroups.h"

#include "core/access/userstore.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace StationUsers {

namespace {

// These are column names of the view and also fix the position of each text in a row of List, so a
// change of order here moves the columns for its callers.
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
    // The field positions are looked up once before the loop, as they hold for every row of the
    // result.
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
    QVector<StationGroups::Group> stored;
    // The result is not tested: StationGroups::List clears its output first and fills it only
    // after a successful query, so a failure gives an empty list of groups.
    StationGroups::List(db, &stored);
    QVector<Group> groups;
    for (const StationGroups::Group &group : stored)
        groups.append({group.id, group.name});
    return groups;
}

bool Read(TDataBase &db, const QString &card, Shown *user)
{
    TQuery query;
    const int rows = db.ExecSql(query, QStringLiteral("select * from VIEW_EMR_YHB where 工作卡号 = :gzkh"),
                                {{QStringLiteral(":gzkh"), card}});
    // On failure or for an unknown card the function returns before the first assignment, so the
    // caller's user keeps its old contents.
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
    // The view gives the state as a text; anything but exactly "启用" counts as not enabled.
    user->enabled = query.AsString(QStringLiteral("状态")) == QStringLiteral("启用");
    return true;
}

Saved Save(TDataBase &db, const QString &card, const Entry &entry)
{
    // The checks run in a fixed order and the first gap decides the result: with both card and
    // name blank the caller gets EmptyCard. Trimming here only tests for blanks, and the texts go
    // on to the store as entered.
    if (entry.card.trimmed().isEmpty())
        return Saved::EmptyCard;
    if (entry.name.trimmed().isEmpty())
        return Saved::EmptyName;
    if (entry.department.isEmpty())
        return Saved::NoDepartment;
    if (entry.position.isEmpty())
        return Saved::NoPosition;
    if (entry.title.isEmpty())
        return Saved::NoTitle;
    UserStore::User user;
    user.card = entry.card;
    user.name = entry.name;
    user.sex = entry.sex;
    user.phone = entry.phone;
    user.address = entry.address;
    user.enabled = entry.enabled;
    user.department = entry.department;
    user.post = entry.position;
    user.title = entry.title;
    // For a null group stationGroup stays unset. Converting it regardless would turn null into
    // group id 0 instead of keeping the user's group.
    if (!entry.group.isNull())
        user.stationGroup = entry.group.toInt();
    // The two cards differ in role: the argument names the user being edited, or is empty for a
    // new one, and user.card is the card to hold afterwards.
    switch (UserStore(db).Save(user, card)) {
    case UserStore::Result::Saved:
        return Saved::Stored;
    case UserStore::Result::CardTaken:
        return Saved::CardTaken;
    // The remaining results are listed rather than caught by a default; they all end as Failed.
    case UserStore::Result::Empty:
    case UserStore::Result::Missing:
    case UserStore::Result::Failed:
        break;
    }
    return Saved::Failed;
}

bool Remove(TDataBase &db, const QString &card)
{
    return UserStore(db).Remove(card) == UserStore::Result::Saved;
}

} // namespace StationUsers

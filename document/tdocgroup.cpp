/*
 * Splits a group's tree text into id and name and stores the group as a row of Emr_Groups; guid
 * must be set before Insert, since Update finds the row by it alone.
 */
#include "document/tdocgroup.h"

#include "tdatabase.h"
#include "tquery.h"

void TDocGroup::SetText(const QString &text)
{
    // With "D01体温" the loop stops at index 3, giving DataGroupID "D01" and GroupName "体温"; a text
    // that starts with such a character leaves the id empty.
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() >= 0x80) {
            DataGroupID = text.left(i);
            GroupName = text.mid(i);
            return;
        }
    }
}

bool TDocGroup::Insert(TDataBase &db) const
{
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("insert into Emr_Groups (guid, DataGroupID, powerkindNo, GroupName) "
                              "values (:guid, :id, :power, :name)"),
               {{QStringLiteral(":guid"), guid},
                {QStringLiteral(":id"), DataGroupID},
                {QStringLiteral(":power"), powerkindNo},
                {QStringLiteral(":name"), GroupName}},
               false);
    return !query.Failed();
}

bool TDocGroup::Update(TDataBase &db) const
{
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("update Emr_Groups set DataGroupID = :id, powerkindNo = :power, GroupName = :name "
                              "where guid = :guid"),
               {{QStringLiteral(":guid"), guid},
                {QStringLiteral(":id"), DataGroupID},
                {QStringLiteral(":power"), powerkindNo},
                {QStringLiteral(":name"), GroupName}},
               false);
    // An update that ran but matched no guid has stored nothing, so it returns false too.
    return !query.Failed() && query.RowsAffected() != 0;
}

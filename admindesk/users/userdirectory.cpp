/*
 * Reads the department and user lists in one query each, clearing the caller's vector first and
 * returning false when the query failed. Department codes are trimmed on both sides, in the
 * department's own code and in the user's KBBH, so padded values still match when users are
 * grouped by department.
 */
#include "admindesk/users/userdirectory.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace UserDirectory {

bool Departments(TDataBase &db, QVector<Entry> *departments)
{
    departments->clear();
    TQuery query;
    db.ExecSql(query, QStringLiteral("select BH, KSMC from EMR_KB order by BH"));
    departments->reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next())
        departments->append({query.AsString(QStringLiteral("BH")).trimmed(), query.AsString(QStringLiteral("KSMC")), {}});
    return !query.Failed();
}

bool Users(TDataBase &db, QVector<Entry> *users)
{
    users->clear();
    TQuery query;
    db.ExecSql(query, QStringLiteral("select GZKH, XM, KBBH from EMR_YHB order by GZKH"));
    users->reserve(query.RecordCount());
    // The card is passed on untrimmed, exactly as stored; only the department code loses its
    // padding.
    for (query.First(); !query.Eof(); query.Next())
        users->append({query.AsString(QStringLiteral("GZKH")), query.AsString(QStringLiteral("XM")),
                       query.AsString(QStringLiteral("KBBH")).trimmed()});
    return !query.Failed();
}

}

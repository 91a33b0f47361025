/*
 * Carries one typical case's row from the database into a document. Read looks the case up by
 * number and returns it as a value, and ToHeader then copies its descriptive fields into the
 * document's CaseInfo.
 */
#include "doctordesk/panels/typicalcaserow.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/tdoc.h"

// Without a database connection the answer is none, the same as for a number that matches no row,
// so callers cannot tell the two apart.
std::optional<TypicalCaseRow> TypicalCaseRow::Read(int bh)
{
    if (!DMod || !DMod->DataBase)
        return std::nullopt;
    TQuery query;
    if (DMod->DataBase->ExecSql(query,
                                QStringLiteral("select datagroupmbbh, datagroupmbname, datagroupmbkind, datagroupmbsex, "
                                               "datagroupmbkeshiname, datagroupmbnamepy, datagroupmbpeoplename, "
                                               "datagroupmbhospitalname from EMR_DataGroupMB "
                                               "where datagroupmbbh = :bh"),
                                {{QStringLiteral(":bh"), bh}})
        == 0)
        return std::nullopt;
    TypicalCaseRow row;
    row.bh = query.AsInteger(QStringLiteral("datagroupmbbh"));
    row.name = query.AsString(QStringLiteral("datagroupmbname"));
    row.kind = query.AsInteger(QStringLiteral("datagroupmbkind"));
    row.sex = query.AsString(QStringLiteral("datagroupmbsex"));
    row.department = query.AsString(QStringLiteral("datagroupmbkeshiname"));
    row.namepy = query.AsString(QStringLiteral("datagroupmbnamepy"));
    row.peoplename = query.AsString(QStringLiteral("datagroupmbpeoplename"));
    row.hospitalname = query.AsString(QStringLiteral("datagroupmbhospitalname"));
    return row;
}

// Overwrites these CaseInfo fields even where the row's value is empty, so nothing of an earlier
// case's values remains in them. The number bh is not copied; a caller that saves must pass it
// separately.
void TypicalCaseRow::ToHeader(TDoc &doc) const
{
    doc.CaseInfo.keshiname = department;
    doc.CaseInfo.sex = sex;
    doc.CaseInfo.name = name;
    doc.CaseInfo.kind = kind;
    doc.CaseInfo.namepy = namepy;
    doc.CaseInfo.peoplename = peoplename;
    doc.CaseInfo.hospitalname = hospitalname;
}

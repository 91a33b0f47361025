/*
 * Fills one user object from the database and answers password checks through the same database
 * object. LoadUser empties the fields, reads the user's row from one of two sources, then reads
 * the rights group, and sets the card number last. The database pointer is borrowed and may be
 * null, in which case loading and checking both give false.
 */
#include "core/access/cperson.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"

CPerson::CPerson(TDataBase *database)
    : m_database(database)
{
}

void CPerson::SetDataBase(TDataBase *database)
{
    m_database = database;
}

bool CPerson::LoadUser(const QString &card)
{
    // Nothing of an earlier user may survive a load that fails: the login would go on under his card.
    Clear();
    if (!m_database)
        return false;
    const SqlParams byCard{{QStringLiteral(":gzkh"), card}};
    TQuery query;
    // Only a program that keeps the viewable departments reads the table; the others read the
    // users view.
    if (m_database->profile().userFromTable) {
        // The left join keeps a user whose department number has no row in emr_kb; only the
        // department name is then missing.
        if (m_database->ExecSql(query,
                QStringLiteral("select EMR_YHB.XM, EMR_YHB.KBBH, EMR_YHB.viewkb, emr_kb.ksmc from EMR_YHB"
                               " left join emr_kb on EMR_YHB.KBBH = emr_kb.bh where EMR_YHB.GZKH = :gzkh"),
                byCard) == 0)
            return false;
        Name = query.AsString(QStringLiteral("XM"));
        DeptNo = query.AsString(QStringLiteral("KBBH")).trimmed();
        DeptName = query.AsString(QStringLiteral("ksmc"));
        SetViewKb(query.AsString(QStringLiteral("viewkb")));
    } else {
        if (m_database->ExecSql(query,
                QStringLiteral("select 姓名, 科室编号, 科室名称 from VIEW_EMR_YHB where 工作卡号 = :gzkh"),
                byCard) == 0)
            return false;
        Name = query.AsString(QStringLiteral("姓名"));
        DeptNo = query.AsString(QStringLiteral("科室编号")).trimmed();
        DeptName = query.AsString(QStringLiteral("科室名称"));
    }

    // A missing rights group leaves the user without these rights; a failed read loads nobody.
    if (m_database->ExecSql(query,
            QStringLiteral("select Emr_Powergroup.power_show, Emr_Powergroup.power_edt, Emr_Powergroup.power_del"
                           " from EMR_YHB join Emr_Powergroup on Emr_Powergroup.groupid = EMR_YHB.powergroupid"
                           " where EMR_YHB.GZKH = :gzkh"),
            byCard) > 0) {
        ShowRight = query.AsInteger(QStringLiteral("power_show")) != 0;
        EditRight = query.AsInteger(QStringLiteral("power_edt")) != 0;
        DeleteRight = query.AsInteger(QStringLiteral("power_del")) != 0;
    } else if (query.Failed()) {
        // The name and department are already filled from the first query, so they must be emptied
        // again here.
        Clear();
        return false;
    }
    // Set only after both reads, so a filled card number means a completely loaded user.
    GZKH = card;
    return true;
}

void CPerson::Clear()
{
    GZKH.clear();
    Name.clear();
    DeptNo.clear();
    DeptName.clear();
    ViewKb.clear();
    ShowRight = EditRight = DeleteRight = false;
}

void CPerson::SetViewKb(const QString &text)
{
    // Text after the last comma is dropped: "12,7," gives 12 and 7, while "12,7" gives only 12.
    ViewKb.clear();
    int start = 0;
    for (int comma = text.indexOf(QLatin1Char(',')); comma >= 0; comma = text.indexOf(QLatin1Char(','), start)) {
        ViewKb << text.mid(start, comma - start);
        start = comma + 1;
    }
}

bool CPerson::CheckPassword(const QString &card, const QString &password)
{
    return m_database && m_database->CheckLogin(card, password);
}

#include "tsqldatebase.h"

#include "tquery.h"
#include "workpassword.h"

bool TSqlDateBase::CheckLogin(const QString &card, const QString &password)
{
    TQuery query;
    if (ExecSql(query, QStringLiteral("select GZKH, Mm from EMR_YHB where GZKH = :gzkh") + loginColumnTest(true),
                {{QStringLiteral(":gzkh"), card}}) == 0)
        return false;
    const PasswordMatch match = MatchWorkPassword(query.AsString(QStringLiteral("Mm")), password);
    if (match == PasswordMatch::PlainMatch)
        ExecSql(query, QStringLiteral("update EMR_YHB set Mm = :mm where GZKH = :gzkh"),
                {{QStringLiteral(":mm"), MakeStoredPassword(password)}, {QStringLiteral(":gzkh"), card}}, false);
    return match != PasswordMatch::NoMatch;
}

void TSqlDateBase::GetUserCards(TQuery &query)
{
    ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where coalesce(ZT, 0) <> 0") + loginColumnTest(false));
}

void TSqlDateBase::GetDeptName(TQuery &query, const QString &card)
{
    ExecSql(query, QStringLiteral("select 科室名称 from VIEW_EMR_YHB where 状态 = :zt and 工作卡号 = :gzkh"),
            {{QStringLiteral(":zt"), QStringLiteral("启用")}, {QStringLiteral(":gzkh"), card}});
}

void TSqlDateBase::GetUserName(TQuery &query, const QString &card)
{
    ExecSql(query, QStringLiteral("select 姓名 from VIEW_EMR_YHB where 状态 = :zt and 工作卡号 = :gzkh"),
            {{QStringLiteral(":zt"), QStringLiteral("启用")}, {QStringLiteral(":gzkh"), card}});
}

QDateTime TSqlDateBase::GetServerTime()
{
    TQuery query;
    if (ExecSql(query, QStringLiteral("select LOCALTIMESTAMP(0) as dt")) == 0)
        return QDateTime();
    return query.AsDateTime(QStringLiteral("dt"));
}

/*
 * Checks, changes and resets the work password that EMR_YHB keeps for a card. Change goes through
 * Verify and writes once the old password has matched; Reset needs no old password and asks
 * mayReset about the operator instead. Both store the text that MakeStoredPassword builds, which
 * Verify later hands to MatchWorkPassword.
 */
#include "core/access/passwordchange.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"

PasswordChange::PasswordChange(TDataBase &db)
    : m_db(db)
{
}

bool PasswordChange::Verify(const QString &card, const QString &password, bool *failed)
{
    TQuery query;
    const int rows = m_db.ExecSql(query, QStringLiteral("select Mm from EMR_YHB where GZKH = :gzkh"),
                                  {{QStringLiteral(":gzkh"), card}});
    // Verify returns false both for a failed read and for a wrong password; this flag lets Change
    // tell Failed from WrongOld.
    if (failed)
        *failed = query.Failed();
    return rows > 0 && MatchWorkPassword(query.AsString(QStringLiteral("Mm")), password) != PasswordMatch::NoMatch;
}

PasswordChange::Result PasswordChange::Change(const QString &card, const QString &oldPassword,
                                              const QString &newPassword, const QString &confirmation,
                                              bool requireNew)
{
    // The new text is checked before the database is asked, so a mistyped confirmation gives
    // Mismatch even when the old password is wrong too.
    if (newPassword != confirmation)
        return Result::Mismatch;
    if (requireNew && newPassword.isEmpty())
        return Result::Empty;
    bool failed = false;
    if (!Verify(card, oldPassword, &failed))
        return failed ? Result::Failed : Result::WrongOld;
    TQuery update;
    // MMXGBJ stays as it is here; marking the password as changed is a separate call,
    // TEmrYHRZ::SetPasswordChanged.
    m_db.ExecSql(update, QStringLiteral("update EMR_YHB set Mm = :mm where GZKH = :gzkh"),
                 {{QStringLiteral(":mm"), MakeStoredPassword(newPassword)}, {QStringLiteral(":gzkh"), card}}, false);
    return update.Failed() ? Result::Failed : Result::Changed;
}

PasswordChange::Result PasswordChange::Reset(const QString &operatorCard, const QString &card)
{
    if (!mayReset(operatorCard))
        return Result::NotAllowed;
    TQuery query;
    const int rows = m_db.ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where GZKH = :gzkh"),
                                  {{QStringLiteral(":gzkh"), card}});
    if (query.Failed())
        return Result::Failed;
    if (rows == 0)
        return Result::WrongOld;
    TQuery update;
    // One statement sets both columns, so the empty password is not stored without its '0' mark.
    m_db.ExecSql(update, QStringLiteral("update EMR_YHB set Mm = :mm, MMXGBJ = '0' where GZKH = :gzkh"),
                 {{QStringLiteral(":mm"), MakeStoredPassword(QString())}, {QStringLiteral(":gzkh"), card}}, false);
    return update.Failed() ? Result::Failed : Result::Changed;
}

bool PasswordChange::mayReset(const QString &operatorCard)
{
    if (operatorCard.isEmpty())
        return false;
    TQuery query;
    // A null ZT or SysManager reads as 0 and refuses the operator.
    return m_db.ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where GZKH = :gzkh "
                                              "and coalesce(ZT, 0) <> 0 and coalesce(SysManager, 0) <> 0"),
                        {{QStringLiteral(":gzkh"), operatorCard}}) > 0;
}

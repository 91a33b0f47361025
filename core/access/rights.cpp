/*
 * Decides whether a user may carry out a guarded operation. CheckPower first asks HasPower about
 * the user's own card; if that fails, it takes a second user's card and password from the askGrant
 * hook and passes them to CheckGrantor. That function applies the login policy, the login rule and
 * the password check before it calls HasPower for the second card. An accepted grant counts once
 * LogGrant has written it, and it is not remembered for the next call.
 */
#include "core/access/rights.h"

#include "core/access/accesshooks.h"
#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/access/temrrz.h"
#include "core/access/temryhrz.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"

#include <optional>

namespace {

const QString kError = QStringLiteral("错误：");
constexpr int kAllRightsGroup = 10;

TDataBase *database()
{
    return ProgramDatabase();
}

// The login rule of this program: an enabled user with the program's login column.
bool MayLogIn(TDataBase &db, const QString &card)
{
    // A null ZT or login column reads as 0, so a user whose flags were never set may not log in.
    QString statement = QStringLiteral("select GZKH from EMR_YHB where GZKH = :gzkh and coalesce(ZT, 0) <> 0");
    // The column name comes from the program profile, never from input.
    const QString column = db.profile().loginColumn;
    if (!column.isEmpty())
        statement += QStringLiteral(" and coalesce(%1, 0) <> 0").arg(column);
    TQuery query;
    return db.ExecSql(query, statement, {{QStringLiteral(":gzkh"), card}}) > 0;
}

QString UserName(TDataBase &db, const QString &card)
{
    TQuery query;
    if (db.ExecSql(query, QStringLiteral("select XM from EMR_YHB where GZKH = :gzkh"),
                   {{QStringLiteral(":gzkh"), card}}) == 0)
        return QString();
    return query.AsString(QStringLiteral("XM"));
}

// The grant goes to the program's log object, or, in programs without one, to a log entry of the
// program's workstation.
bool LogGrant(TDataBase &db, const QString &grantor, const QString &card, const QString &right)
{
    const QString content = QStringLiteral("为%1授权:%2").arg(card, right);
    const QString operation = QStringLiteral("授权");
    const QString name = UserName(db, grantor);
    // An existing log object keeps its own workstation and module, so the grant appears under the
    // module that object was last given.
    if (TEmrRz *log = TEmrRz::current())
        return log->WriteLog(operation, content, name, grantor);
    // With no current log, this object registers itself as the current one in its constructor and
    // withdraws when the function returns.
    TEmrRz log(&db);
    log.SetWorkStation(db.profile().workstation);
    log.SetModule(QStringLiteral("验证权限"));
    // The operator of the entry is the grantor; the user who received the right appears in the
    // content text.
    return log.WriteLog(operation, content, name, grantor);
}

}

bool HasPower(const QString &card, const QString &right)
{
    TDataBase *db = database();
    if (!db)
        return false;
    TQuery query;
    // Membership of group 10 is tested first and ends the check, so such a user needs no row in
    // EMR_YHBQX.
    if (db->ExecSql(query, QStringLiteral("select GZKH from EMR_YHB where GZKH = :gzkh and qxzid = :qxzid"),
                    {{QStringLiteral(":gzkh"), card}, {QStringLiteral(":qxzid"), kAllRightsGroup}}) > 0)
        return true;
    // The right's name is matched together with the workstation, so a right of the same name at
    // another workstation does not count.
    return db->ExecSql(query,
                       QStringLiteral("select EMR_YHBQX.gzkh from EMR_YHBQX join EMR_QX on EMR_QX.qxid = EMR_YHBQX.qxid"
                                      " where EMR_YHBQX.gzkh = :gzkh and EMR_QX.qxmc = :qxmc"
                                      " and EMR_QX.workstation = :workstation"),
                       {{QStringLiteral(":gzkh"), card},
                        {QStringLiteral(":qxmc"), right},
                        {QStringLiteral(":workstation"), db->profile().workstation}})
        > 0;
}

bool CheckGrantor(const QString &card, const QString &password, const QString &right)
{
    TDataBase *db = database();
    if (!db)
        return false;
    // The dialog is a second way to try a password, so the login policy's lock applies to it too.
    TEmrYHRZ *policy = TEmrYHRZ::current();
    // The fallback policy lives until this function returns, which keeps the pointer to it valid
    // for every use below.
    std::optional<TEmrYHRZ> ownPolicy;
    if (!policy)
        policy = &ownPolicy.emplace(*db);
    const bool policyOn = policy->IsPolicyOn();
    // The lock is tested before the password, so even the right password is refused while the
    // account is locked.
    if (policyOn && policy->IsAccountLocked(card)) {
        CEmrError::ShowError(kError, QStringLiteral("账号已锁定！"));
        return false;
    }
    bool verified = MayLogIn(*db, card);
    // CheckPassword runs only for a card that passed MayLogIn, so an unknown or disabled card adds
    // no failed login. Both cases end in the same message below.
    if (verified && !CPerson(db).CheckPassword(card, password)) {
        verified = false;
        if (policyOn)
            policy->AddFailedLogin(card);
    }
    if (!verified) {
        CEmrError::ShowError(kError, QStringLiteral("您输入的工作口令不正确或该用户没有权限登录该工作站！"));
        return false;
    }
    return HasPower(card, right);
}

bool CheckPower(const QString &card, const QString &right)
{
    if (HasPower(card, right))
        return true;
    QString grantor;
    QString password;
    // A missing hook or a dialog that returns false refuses the operation without a message.
    if (!accessHooks().askGrant || !accessHooks().askGrant(&grantor, &password))
        return false;
    if (!CheckGrantor(grantor, password, right)) {
        CEmrError::ShowError(kError, QStringLiteral("你没有该权限！"));
        return false;
    }
    TDataBase *db = database();
    return db && LogGrant(*db, grantor, card, right);
}

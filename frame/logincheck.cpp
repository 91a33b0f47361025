#include "frame/logincheck.h"

#include "core/access/cperson.h"
#include "core/access/temryhrz.h"
#include "core/config/configmanage.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "platform/inifile.h"

LoginCheck::LoginCheck(TDataBase &db, CPerson &person, TEmrYHRZ &policy, const LoginProfile &profile,
                       const QString &loginColumn)
    : m_db(db)
    , m_person(person)
    , m_policy(policy)
    , m_profile(profile)
    , m_loginColumn(loginColumn)
{
}

bool LoginCheck::MayLogIn(const QString &card)
{
    // The column name comes from the program profile, never from input.
    QString statement = QStringLiteral("select GZKH from EMR_YHB where GZKH = :gzkh and coalesce(ZT, 0) <> 0");
    if (!m_loginColumn.isEmpty())
        statement += QStringLiteral(" and coalesce(%1, 0) <> 0").arg(m_loginColumn);
    TQuery query;
    return m_db.ExecSql(query, statement, {{QStringLiteral(":gzkh"), card}}) > 0;
}

LoginCheck::Outcome LoginCheck::Check(const QString &typedCard, const QString &password)
{
    const QString card = typedCard.trimmed();
    const bool policyOn = m_policy.IsPolicyOn();
    if (policyOn && m_policy.IsAccountLocked(card))
        return Outcome::Locked;
    if (!MayLogIn(card))
        return Outcome::NotAllowed;
    if (!m_person.CheckPassword(card, password)) {
        if (policyOn)
            m_policy.AddFailedLogin(card);
        return Outcome::WrongPassword;
    }
    // The password was right, so a user who cannot be read is no wrong attempt; he is not admitted
    // either, since the log and his work would carry no card or another one.
    if (!m_person.LoadUser(card))
        return Outcome::NotLoaded;
    if (m_profile.remembersCard) {
        IniFile &ini = GetIniFile();
        const QString section = QStringLiteral("LastLoginInfo");
        const QString key = QStringLiteral("GZKH");
        if (ini.ReadString(section, key, QString()) != card)
            ini.WriteString(section, key, card);
    }
    if (policyOn && !m_policy.IsAccountValid(card))
        return Outcome::Expired;
    // An empty password is an issued one until its owner has replaced it, policy or not.
    if ((policyOn || password.isEmpty()) && !m_policy.IsPasswordChanged(card))
        return Outcome::MustChange;
    if (policyOn)
        m_policy.ResetFailedLogins(card);
    return Outcome::Admitted;
}

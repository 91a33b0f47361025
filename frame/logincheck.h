#pragma once

#include "core/profile/loginprofile.h"

#include <QString>

class CPerson;
class TDataBase;
class TEmrYHRZ;

// The decision of one login attempt, in the order the login windows apply it: lock, the program's
// login column, the password, loading the user, then expiry and the issued password. The messages
// belong to the window.
class LoginCheck {
public:
    enum class Outcome {
        Admitted,
        Locked,         // refused before the password is looked at
        NotAllowed,     // unknown card, disabled user, or no login column for this program
        WrongPassword,  // counted while the policy is on
        NotLoaded,      // the right password, but the user could not be read
        Expired,
        MustChange      // the issued password has to be replaced first
    };

    LoginCheck(TDataBase &db, CPerson &person, TEmrYHRZ &policy, const LoginProfile &profile,
               const QString &loginColumn);

    // The card is trimmed of surrounding blanks.
    Outcome Check(const QString &card, const QString &password);

    // An enabled user with the program's login column set (any enabled user without a column).
    bool MayLogIn(const QString &card);

private:
    TDataBase &m_db;
    CPerson &m_person;
    TEmrYHRZ &m_policy;
    LoginProfile m_profile;
    QString m_loginColumn;
};

#pragma once

#include <QString>

class TDataBase;

// The login policy: lockout after too many failed logins in one day, an account expiry date and
// the duty to replace an issued password. Switched on and off for the whole database by
// Emr_Gconfig.YHRZKG (row ID 1); while it is off, the login windows apply none of its rules.
// Every card is bound as a parameter; "today" and "now" are the database server's clock.
class TEmrYHRZ {
public:
    // Reads the switch and the failed-login threshold (5 when missing, 0 or empty).
    explicit TEmrYHRZ(TDataBase &db);
    ~TEmrYHRZ();
    TEmrYHRZ(const TEmrYHRZ &) = delete;
    TEmrYHRZ &operator=(const TEmrYHRZ &) = delete;

    // The object of the running login window, for the password dialogs; null when none exists.
    static TEmrYHRZ *current();

    // Reads the switch again, so a change in the database counts at the next login attempt.
    bool IsPolicyOn();
    int Threshold() const { return m_threshold; }

    // DLCWJS at or above the threshold and SCDLRQ falling on today.
    bool IsAccountLocked(const QString &card);
    // One update adds 1 in the database, so attempts from two seats at once both count.
    // Each writer gives false when its statement failed.
    bool AddFailedLogin(const QString &card);
    bool ResetFailedLogins(const QString &card);
    // The row exists and ZHYXQ is empty or today or later.
    bool IsAccountValid(const QString &card);
    bool IsPasswordChanged(const QString &card);
    bool SetPasswordChanged(const QString &card, bool changed);

    // Number of the four byte classes (digit, upper, lower, other) that the text's GBK bytes lack;
    // 4 for six bytes or fewer. 3 and 4 mean too weak.
    static int CheckPasswordStrength(const QString &text);

private:
    TDataBase &m_db;
    bool m_on = false;
    int m_threshold = 5;
};

#pragma once

#include <QString>

class TDataBase;

// Changing and resetting a work password in EMR_YHB.Mm, always in the one stored form.
class PasswordChange {
public:
    enum class Result {
        Changed,
        Mismatch,     // new password and its confirmation differ
        WrongOld,     // no row for the card, or the old password does not match
        Empty,        // an empty new password where one is required
        NotAllowed,   // the operator may not reset passwords
        Failed        // a statement failed; Mm keeps its old value
    };

    explicit PasswordChange(TDataBase &db);

    // True when the card has a row and the password matches its stored work password (an empty
    // stored password matches the empty text).
    bool Verify(const QString &card, const QString &password, bool *failed = nullptr);

    // The card is taken as given. An empty new password is stored unless requireNew is set.
    Result Change(const QString &card, const QString &oldPassword, const QString &newPassword,
                  const QString &confirmation, bool requireNew = false);

    // Stores the empty password for the card without the old one and marks it as issued
    // (MMXGBJ '0'), so its owner has to choose a new one. Only an enabled user holding the
    // administration login (SysManager) may do it. WrongOld when no row has the card.
    Result Reset(const QString &operatorCard, const QString &card);

private:
    bool mayReset(const QString &operatorCard);

    TDataBase &m_db;
};

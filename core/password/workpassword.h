#pragma once

#include <QString>

// The one stored form of a work password (column Mm) and its one verification.
enum class PasswordMatch {
    NoMatch,
    Match,      // the stored form verified
    PlainMatch  // a plain value stored earlier matched; the caller replaces it
};

// A null stored value counts as empty text.
PasswordMatch MatchWorkPassword(const QString &stored, const QString &entered);

// "pbkdf2-sha256$600000$<32 hex salt>$<64 hex key>" with a fresh random salt. The form keeps its
// iteration count, so forms made with an earlier count still verify.
QString MakeStoredPassword(const QString &password);

// The iteration count of new stored forms.
int StoredPasswordIterations();

// True for a stored form made with fewer iterations than new forms get: after a successful check
// the caller stores the password again (MakeStoredPassword).
bool StoredPasswordOutdated(const QString &stored);

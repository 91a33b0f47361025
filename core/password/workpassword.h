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

// "pbkdf2-sha256$10000$<32 hex salt>$<64 hex key>" with a fresh random salt.
QString MakeStoredPassword(const QString &password);

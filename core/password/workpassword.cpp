/*
 * Makes and checks stored work passwords. A check first tries to parse the value as the four-part
 * derived form; if that succeeds, only the derived key decides, and any other value is compared as
 * plain text. Making a password writes exactly the parts the parser reads back, so a change to one
 * side needs the same change to the other.
 */
#include "core/password/workpassword.h"

#include "core/password/pbkdf2sha256.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace {

const QLatin1String kMarker("pbkdf2-sha256");
constexpr int kIterations = 600000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

struct StoredForm {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// True for empty text, so callers test the length as well. The test matters because
// QByteArray::fromHex skips invalid characters silently.
bool isHex(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

bool isDecimal(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return true;
}

// form is written only after every test has passed; on false it is unchanged.
bool parseStoredForm(const QString &stored, StoredForm *form)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kMarker)
        return false;
    // Refusing a leading zero rules out a count of 0 and leaves one spelling for each count:
    // "0600000" does not parse.
    if (!isDecimal(parts[1]) || parts[1].startsWith(QLatin1Char('0')))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // ok is false when the digits exceed an int, as 3000000000 does.
    if (!ok || iterations < 1)
        return false;
    if (parts[2].size() != kSaltBytes * 2 || !isHex(parts[2]))
        return false;
    if (parts[3].size() != kKeyBytes * 2 || !isHex(parts[3]))
        return false;
    form->iterations = iterations;
    form->salt = QByteArray::fromHex(parts[2].toLatin1());
    form->key = QByteArray::fromHex(parts[3].toLatin1());
    return true;
}

QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return Pbkdf2Sha256::derive(password.toUtf8(), salt, iterations, kKeyBytes);
}

// The comparison the database applied to plain values: trailing blanks ignored,
// letters A to Z without regard to case.
QString plainComparable(const QString &text)
{
    // "Ab1  " becomes "AB1"; leading blanks and letters outside a to z stay as they are.
    QString s = text;
    int end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    s.truncate(end);
    for (QChar &c : s) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return s;
}

}

PasswordMatch MatchWorkPassword(const QString &stored, const QString &entered)
{
    const QString value = stored.isNull() ? QString(QLatin1String("")) : stored;
    StoredForm form;
    // A value in the derived form never reaches the plain comparison, so entering the stored text
    // itself does not match.
    if (parseStoredForm(value, &form)) {
        const QByteArray derived = deriveKey(entered, form.salt, form.iterations);
        // The comparison below reads kKeyBytes bytes from both sides, so a shorter result has to
        // be turned away first.
        if (derived.size() != kKeyBytes)
            return PasswordMatch::NoMatch;
        // CRYPTO_memcmp takes the same time wherever the keys differ.
        return CRYPTO_memcmp(derived.constData(), form.key.constData(), kKeyBytes) == 0
                ? PasswordMatch::Match
                : PasswordMatch::NoMatch;
    }
    return plainComparable(value) == plainComparable(entered) ? PasswordMatch::PlainMatch
                                                              : PasswordMatch::NoMatch;
}

QString MakeStoredPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    // Stopping the program here keeps a password from being stored under the zero-filled salt.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), salt.size()) != 1)
        qFatal("no cryptographic random source");
    const QByteArray key = deriveKey(password, salt, kIterations);
    if (key.size() != kKeyBytes)
        qFatal("PBKDF2 failed");
    return kMarker + QLatin1Char('$') + QString::number(kIterations) + QLatin1Char('$')
            + QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(key.toHex());
}

int StoredPasswordIterations()
{
    return kIterations;
}

bool StoredPasswordOutdated(const QString &stored)
{
    StoredForm form;
    return parseStoredForm(stored, &form) && form.iterations < kIterations;
}

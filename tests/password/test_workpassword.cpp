/*
 * Checks how entered passwords are matched against stored ones and how new stored forms are made.
 * A stored form has four parts joined by '$': marker, iteration count, salt and key, the last two
 * in hex. When a value keeps strictly to that shape, the entry must reproduce the key, which gives
 * Match; other values are taken as plain text and give PlainMatch on a looser comparison. The
 * tests feed known answers, freshly made forms and deliberately damaged ones to MatchWorkPassword,
 * and use StoredPasswordOutdated to tell an older count from the present one.
 */
#include "core/password/workpassword.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// QtTest keeps table columns as metatype values, so the enum has to be declared as one before
// addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(PasswordMatch)

namespace {

QString storedForm(const QString &count, const QString &salt, const QString &key)
{
    return QStringLiteral("pbkdf2-sha256$") + count + QLatin1Char('$') + salt + QLatin1Char('$') + key;
}

// Known answers computed independently (Python hashlib, which reproduces the RFC 7914
// vectors) for 16-byte salts, the only salt size the stored form allows.
const QString kSaltSALT = QStringLiteral("73616c7453414c5473616c7453414c54"); // "saltSALTsaltSALT"
const QString kPassword4096 = QStringLiteral("915b35c68edfdfd2cf7678d4f246e0b887a80c6762aa25c29403f9764d32c4eb");
const QString kSalt0to15 = QStringLiteral("000102030405060708090a0b0c0d0e0f");
const QString kUnicode2 = QStringLiteral("02abe97261894c8c4da2d167123354bf5e0580df661f8e3d7e991d37236b3189");

}

class TestWorkPassword : public QObject {
    Q_OBJECT
private slots:
    void match_data();
    void match();
    void madeFormVerifies_data();
    void madeFormVerifies();
    void sameInputDifferentSalts();
    void madeFormMatchesAnOutsideDerivation();
    void olderCountsVerifyAndAreOutdated_data();
    void olderCountsVerifyAndAreOutdated();
};

// The rows fall into three groups: plain values, intact stored forms, and forms with one part
// altered. An altered form shows that it is treated as plain in one of two ways: its own text
// matches it, or the password behind the key does not.
void TestWorkPassword::match_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<PasswordMatch>("expected");

    const QString known = storedForm(QStringLiteral("4096"), kSaltSALT, kPassword4096);
    const QString unicode = storedForm(QStringLiteral("2"), kSalt0to15, kUnicode2);

    // A null stored value counts as an empty password, so an empty entry matches, and so does one
    // of blanks because trailing blanks are ignored.
    QTest::newRow("null stored, empty entered") << QString() << QString() << PasswordMatch::PlainMatch;
    QTest::newRow("null stored, typed entered") << QString() << QStringLiteral("a") << PasswordMatch::NoMatch;
    QTest::newRow("null stored, blanks entered") << QString() << QStringLiteral("  ") << PasswordMatch::PlainMatch;
    QTest::newRow("plain, same") << QStringLiteral("abc123") << QStringLiteral("abc123") << PasswordMatch::PlainMatch;
    QTest::newRow("plain, other case") << QStringLiteral("AbC") << QStringLiteral("aBc") << PasswordMatch::PlainMatch;
    QTest::newRow("plain, trailing blanks stored") << QStringLiteral("abc   ") << QStringLiteral("ABC") << PasswordMatch::PlainMatch;
    QTest::newRow("plain, trailing blanks entered") << QStringLiteral("abc") << QStringLiteral("abc ") << PasswordMatch::PlainMatch;
    QTest::newRow("plain, leading blank counts") << QStringLiteral(" abc") << QStringLiteral("abc") << PasswordMatch::NoMatch;
    QTest::newRow("plain, wrong") << QStringLiteral("abc") << QStringLiteral("abd") << PasswordMatch::NoMatch;
    QTest::newRow("plain, prefix") << QStringLiteral("abc") << QStringLiteral("ab") << PasswordMatch::NoMatch;
    // Case folding covers A to Z alone, so ä and Ä stay different.
    QTest::newRow("plain, case only A-Z") << QStringLiteral("ä") << QStringLiteral("Ä") << PasswordMatch::NoMatch;
    QTest::newRow("plain, Chinese") << QStringLiteral("口令") << QStringLiteral("口令") << PasswordMatch::PlainMatch;

    QTest::newRow("known answer") << known << QStringLiteral("password") << PasswordMatch::Match;
    QTest::newRow("known answer, wrong") << known << QStringLiteral("passwore") << PasswordMatch::NoMatch;
    QTest::newRow("known answer, other case") << known << QStringLiteral("PASSWORD") << PasswordMatch::NoMatch;
    QTest::newRow("known answer, trailing blank") << known << QStringLiteral("password ") << PasswordMatch::NoMatch;
    // The text of a recognised form is no password for it: the plain comparison must not be tried
    // once the form is recognised.
    QTest::newRow("known answer, the stored text itself") << known << known << PasswordMatch::NoMatch;
    QTest::newRow("known answer, upper-case hex")
            << storedForm(QStringLiteral("4096"), kSaltSALT.toUpper(), kPassword4096.toUpper())
            << QStringLiteral("password") << PasswordMatch::Match;
    QTest::newRow("known answer, UTF-8 bytes") << unicode << QStringLiteral("口令ü") << PasswordMatch::Match;
    // The count goes into the derivation: with 4095 rounds the password no longer yields the key
    // made with 4096.
    QTest::newRow("count differs") << storedForm(QStringLiteral("4095"), kSaltSALT, kPassword4096)
                                   << QStringLiteral("password") << PasswordMatch::NoMatch;

    // Swapping the first salt digit for a g breaks the hex, so the whole value falls back to plain
    // text.
    const QString badHexSalt = storedForm(QStringLiteral("4096"), QString(kSaltSALT).replace(0, 1, QLatin1Char('g')), kPassword4096);
    QTest::newRow("bad hex salt is plain") << badHexSalt << QStringLiteral("password") << PasswordMatch::NoMatch;
    QTest::newRow("bad hex salt matches its own text") << badHexSalt << badHexSalt << PasswordMatch::PlainMatch;
    const QString badHexKey = storedForm(QStringLiteral("4096"), kSaltSALT, QString(kPassword4096).replace(63, 1, QLatin1Char('z')));
    QTest::newRow("bad hex key matches its own text") << badHexKey << badHexKey << PasswordMatch::PlainMatch;
    // 30 hex digits are 15 bytes, one short of the 16 required.
    const QString shortSalt = storedForm(QStringLiteral("4096"), kSaltSALT.left(30), kPassword4096);
    QTest::newRow("short salt is plain") << shortSalt << shortSalt << PasswordMatch::PlainMatch;
    const QString zeroCount = storedForm(QStringLiteral("0"), kSaltSALT, kPassword4096);
    QTest::newRow("count 0 is plain") << zeroCount << zeroCount << PasswordMatch::PlainMatch;
    // The count has to be written in bare decimal digits: a leading zero or a plus sign is enough
    // to make the value plain text, even though the number would still be 4096.
    const QString leadingZero = storedForm(QStringLiteral("04096"), kSaltSALT, kPassword4096);
    QTest::newRow("count with leading zero is plain") << leadingZero << leadingZero << PasswordMatch::PlainMatch;
    const QString signedCount = storedForm(QStringLiteral("+4096"), kSaltSALT, kPassword4096);
    QTest::newRow("signed count is plain") << signedCount << QStringLiteral("password") << PasswordMatch::NoMatch;
    // 99999999999 is more than a 32-bit int can hold (2147483647) and must not wrap round to some
    // valid count.
    const QString hugeCount = storedForm(QStringLiteral("99999999999"), kSaltSALT, kPassword4096);
    QTest::newRow("count beyond range is plain") << hugeCount << hugeCount << PasswordMatch::PlainMatch;
    // The marker is matched with its case, but the plain comparison that follows ignores case, so
    // the lower-case text still matches.
    const QString otherMarker = QString(known).replace(QStringLiteral("pbkdf2-sha256"), QStringLiteral("PBKDF2-SHA256"));
    QTest::newRow("other marker is plain") << otherMarker << otherMarker.toLower() << PasswordMatch::PlainMatch;
    const QString extraPart = known + QStringLiteral("$00");
    QTest::newRow("five parts is plain") << extraPart << QStringLiteral("password") << PasswordMatch::NoMatch;
}

void TestWorkPassword::match()
{
    QFETCH(QString, stored);
    QFETCH(QString, entered);
    QFETCH(PasswordMatch, expected);
    QCOMPARE(MatchWorkPassword(stored, entered), expected);
}

void TestWorkPassword::madeFormVerifies_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("Secret-123");
    QTest::newRow("blanks inside and after") << QStringLiteral("a b ");
    QTest::newRow("Chinese") << QStringLiteral("医生口令");
}

void TestWorkPassword::madeFormVerifies()
{
    QFETCH(QString, password);
    const QString stored = MakeStoredPassword(password);
    static const QRegularExpression form(QStringLiteral("^pbkdf2-sha256\\$600000\\$[0-9a-f]{32}\\$[0-9a-f]{64}$"));
    QVERIFY2(form.match(stored).hasMatch(), qPrintable(stored));
    // 13 + 6 + 32 + 64 characters plus three '$' make 118. The pattern's closing $ would also
    // accept a line break at the end, which the size rules out.
    QCOMPARE(stored.size(), 118);
    QVERIFY(!StoredPasswordOutdated(stored));
    QCOMPARE(MatchWorkPassword(stored, password), PasswordMatch::Match);
    QCOMPARE(MatchWorkPassword(stored, password + QLatin1Char('x')), PasswordMatch::NoMatch);
    // Upper case and a trailing blank make no difference to plain values but must count for a
    // derived key. For the empty password the entry is a single blank.
    QCOMPARE(MatchWorkPassword(stored, password.toUpper() + QLatin1Char(' ')), PasswordMatch::NoMatch);
}

void TestWorkPassword::sameInputDifferentSalts()
{
    const QString first = MakeStoredPassword(QStringLiteral("123"));
    const QString second = MakeStoredPassword(QStringLiteral("123"));
    QVERIFY(first != second);
    // Section 2, counted from zero, is the salt; the forms must differ there and not just
    // somewhere in the text.
    QVERIFY(first.section(QLatin1Char('$'), 2, 2) != second.section(QLatin1Char('$'), 2, 2));
    QCOMPARE(MatchWorkPassword(first, QStringLiteral("123")), PasswordMatch::Match);
    QCOMPARE(MatchWorkPassword(second, QStringLiteral("123")), PasswordMatch::Match);
}

// The key of a new stored form is the one another PBKDF2 implementation derives from the same
// password, salt and count (OpenSSL's command line, else Python's hashlib).
void TestWorkPassword::madeFormMatchesAnOutsideDerivation()
{
    const QString password = QStringLiteral("医生-Secret 1");
    const QString stored = MakeStoredPassword(password);
    const QStringList parts = stored.split(QLatin1Char('$'));
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts[1], QStringLiteral("600000"));
    QString outside;
    QProcess process;
    // The password is passed as the hex of its UTF-8 bytes, so neither the command line's encoding
    // nor the blank in it can alter it.
    process.start(QStringLiteral("openssl"),
                  {QStringLiteral("kdf"), QStringLiteral("-keylen"), QStringLiteral("32"), QStringLiteral("-kdfopt"),
                   QStringLiteral("digest:SHA256"), QStringLiteral("-kdfopt"),
                   QStringLiteral("hexpass:") + QString::fromLatin1(password.toUtf8().toHex()), QStringLiteral("-kdfopt"),
                   QStringLiteral("hexsalt:") + parts[2], QStringLiteral("-kdfopt"), QStringLiteral("iter:600000"),
                   QStringLiteral("PBKDF2")});
    // A program that is absent, takes over 60 seconds or exits with an error leaves outside empty,
    // and Python is tried next. The openssl output may have colons between bytes and capital
    // digits, so it is brought to the stored form's lower-case hex.
    if (process.waitForFinished(60000) && process.exitCode() == 0)
        outside = QString::fromLatin1(process.readAllStandardOutput()).trimmed().remove(QLatin1Char(':')).toLower();
    if (outside.isEmpty()) {
        process.start(QStringLiteral("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import hashlib,sys; print(hashlib.pbkdf2_hmac('sha256', bytes.fromhex(sys.argv[1]), "
                                      "bytes.fromhex(sys.argv[2]), 600000).hex())"),
                       QString::fromLatin1(password.toUtf8().toHex()), parts[2]});
        if (process.waitForFinished(60000) && process.exitCode() == 0)
            outside = QString::fromLatin1(process.readAllStandardOutput()).trimmed();
    }
    if (outside.isEmpty())
        QSKIP("neither openssl nor python3 can derive a PBKDF2 key here");
    QCOMPARE(outside, parts[3]);
}

// Being outdated concerns derived forms with an older count; a plain value is not reported as such
// although it matches.
void TestWorkPassword::olderCountsVerifyAndAreOutdated_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("outdated");
    QTest::newRow("4096") << storedForm(QStringLiteral("4096"), kSaltSALT, kPassword4096) << true;
    QTest::newRow("new form") << MakeStoredPassword(QStringLiteral("password")) << false;
    QTest::newRow("plain") << QStringLiteral("password") << false;
}

void TestWorkPassword::olderCountsVerifyAndAreOutdated()
{
    QFETCH(QString, stored);
    QFETCH(bool, outdated);
    QVERIFY(MatchWorkPassword(stored, QStringLiteral("password")) != PasswordMatch::NoMatch);
    QCOMPARE(StoredPasswordOutdated(stored), outdated);
}

QTEST_GUILESS_MAIN(TestWorkPassword)
#include "test_workpassword.moc"

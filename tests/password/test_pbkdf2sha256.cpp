/*
 * Checks Pbkdf2Sha256::derive in two ways: against published vectors, and against OpenSSL for
 * inputs chosen around the block sizes of SHA-256. reference() computes OpenSSL's key for the same
 * password, salt, count and length, and both keys are compared as hex so that a failure prints
 * readably. Zero counts are tested apart, since there an empty result is expected.
 */
#include "core/password/pbkdf2sha256.h"

#include <QtTest>

#include <openssl/evp.h>

namespace {
// OpenSSL writes into key, which must therefore have its full length beforehand. A failure gives
// an empty array, which sameAsOpenSsl catches by its size check.
QByteArray reference(const QByteArray &password, const QByteArray &salt, int iterations, int keyBytes)
{
    QByteArray key(keyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                          reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(), iterations,
                          EVP_sha256(), key.size(), reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return QByteArray();
    return key;
}
}

class TestPbkdf2Sha256 : public QObject {
    Q_OBJECT
private slots:
    void knownAnswers_data();
    void knownAnswers();
    void sameAsOpenSsl_data();
    void sameAsOpenSsl();
    void refusesEmptyCounts();
};

void TestPbkdf2Sha256::knownAnswers_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("hex");
    // RFC 7914, section 11.
    QTest::newRow("passwd, 1") << QByteArray("passwd") << QByteArray("salt") << 1
                               << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                             "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    QTest::newRow("Password, 80000") << QByteArray("Password") << QByteArray("NaCl") << 80000
                                     << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                                                   "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

void TestPbkdf2Sha256::knownAnswers()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, hex);
    // The vectors are 64 bytes long, so they cover two 32-byte SHA-256 output blocks.
    QCOMPARE(Pbkdf2Sha256::derive(password, salt, iterations, 64).toHex(), hex);
}

void TestPbkdf2Sha256::sameAsOpenSsl_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<int>("keyBytes");
    const QByteArray salt16("0123456789abcdef");
    // Passwords around the 64-byte block: longer ones are hashed into the key first.
    QTest::newRow("empty password") << QByteArray() << salt16 << 3 << 32;
    QTest::newRow("63 bytes") << QByteArray(63, 'a') << salt16 << 3 << 32;
    QTest::newRow("64 bytes") << QByteArray(64, 'b') << salt16 << 3 << 32;
    QTest::newRow("65 bytes") << QByteArray(65, 'c') << salt16 << 3 << 32;
    QTest::newRow("200 bytes") << QByteArray(200, 'd') << salt16 << 2 << 32;
    // The length 5 is given because the zero byte would otherwise end the text: three bytes of one
    // UTF-8 character, the zero and an x.
    QTest::newRow("UTF-8 with zero byte") << QByteArray("\xe5\x8f\xa3\0x", 5) << salt16 << 5 << 32;
    QTest::newRow("empty salt") << QByteArray("pw") << QByteArray() << 2 << 32;
    // Salts that put the block number across a block border of the first value.
    QTest::newRow("salt of 52 bytes") << QByteArray("pw") << QByteArray(52, 's') << 2 << 32;
    // The four-byte block number follows the salt. 52 + 4 = 56 leaves too little of a 64-byte
    // block for the padding and length, 60 + 4 fills the block exactly, and 100 already runs into
    // the second block.
    QTest::newRow("salt of 60 bytes") << QByteArray("pw") << QByteArray(60, 's') << 2 << 32;
    QTest::newRow("salt of 100 bytes") << QByteArray("pw") << QByteArray(100, 's') << 2 << 32;
    QTest::newRow("one iteration") << QByteArray("pw") << salt16 << 1 << 32;
    QTest::newRow("stored form's count") << QByteArray("bench-pass1") << salt16 << 10000 << 32;
    // Key lengths that are not multiples of 32: 20 cuts the first output block short, and 70 takes
    // 32 + 32 + 6 bytes from three.
    QTest::newRow("short key") << QByteArray("pw") << salt16 << 4 << 20;
    QTest::newRow("key of three blocks") << QByteArray("pw") << salt16 << 4 << 70;
}

void TestPbkdf2Sha256::sameAsOpenSsl()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(int, keyBytes);
    const QByteArray expected = reference(password, salt, iterations, keyBytes);
    QCOMPARE(expected.size(), keyBytes);
    QCOMPARE(Pbkdf2Sha256::derive(password, salt, iterations, keyBytes).toHex(), expected.toHex());
}

void TestPbkdf2Sha256::refusesEmptyCounts()
{
    QVERIFY(Pbkdf2Sha256::derive("pw", "salt", 0, 32).isEmpty());
    QVERIFY(Pbkdf2Sha256::derive("pw", "salt", 1, 0).isEmpty());
}

QTEST_GUILESS_MAIN(TestPbkdf2Sha256)
#include "test_pbkdf2sha256.moc"

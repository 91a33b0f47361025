/*
 * The tests run byte arrays through the Base64 functions of a loaded codec library and compare the
 * results with fixed texts, with Qt's coder or with the original bytes. One client is made for the
 * whole run, while a new message recorder is set up for each data row. The helpers encoded and
 * decoded require the result Done, and cleanup requires that no message was shown, so each row
 * checks both without saying so.
 */
#include "codec/client/tplcodecclient.h"
#include "platform/programfolder.h"
#include "tests/support/messagerecorder.h"
#include "tests/codec/testbytes.h"

#include <QtTest>

#include <memory>

class TestCodecBase64 : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TplCodecClient> client;
    std::unique_ptr<MessageRecorder> messages;

    QByteArray encoded(const QByteArray &bytes)
    {
        QByteArray text;
        // QCOMPARE leaves its function with a bare return on failure, which does not compile in a
        // function that returns a value; the lambda gives it a void one. After a failure the
        // helper still goes on and returns whatever text holds.
        [&] { QCOMPARE(client->encode(bytes, text), TplCodecClient::Result::Done); }();
        return text;
    }
    QByteArray decoded(const QByteArray &text)
    {
        QByteArray bytes;
        [&] { QCOMPARE(client->decode(text, bytes), TplCodecClient::Result::Done); }();
        return bytes;
    }

private slots:
    void initTestCase()
    {
        // The folder has to be set before the client is made, because the client takes its library
        // from there. If the library does not load, Qt Test skips the remaining tests.
        ProgramFolder::setPath(qEnvironmentVariable("EMR_PROGRAM_DIR"));
        client = std::make_unique<TplCodecClient>();
        QVERIFY2(client->isLoaded(), qPrintable(client->libraryPath()));
    }
    void init() { messages = std::make_unique<MessageRecorder>(); }
    void cleanup()
    {
        QCOMPARE(messages->texts(), QStringList());
        // Destroying the recorder takes its responder away before init installs the next one.
        messages.reset();
    }

    // One to six bytes cover each group remainder twice. "f" is 01100110, which splits into 011001
    // and 100000, or 25 and 32: "Zg", filled up with "==".
    void rfcVectors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
        QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
        QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
        QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
        QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
        QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    }
    void rfcVectors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(encoded(bytes), text);
        QCOMPARE(decoded(text), bytes);
    }

    // High bytes reach the end of the alphabet: FF FE splits into 63, 63 and 56, which gives "//4"
    // and one "=".
    void lastGroupPadding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("one byte: two characters and ==") << QByteArray("\xFF", 1) << QByteArray("/w==");
        QTest::newRow("two bytes: three characters and =") << QByteArray("\xFF\xFE", 2) << QByteArray("//4=");
        QTest::newRow("three bytes: no =") << QByteArray("\xFF\xFE\xFD", 3) << QByteArray("//79");
        QTest::newRow("zero bytes") << QByteArray(2, '\0') << QByteArray("AAA=");
    }
    void lastGroupPadding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(encoded(bytes), text);
        QCOMPARE(decoded(text), bytes);
    }

    // Every byte value in every place of a group, against Qt's own coder.
    void agreesWithReference_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Sizes around the coder's wide steps (6, 12 and 16 bytes) and its 49,152-byte blocks.
        for (int size : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 23, 24, 25, 27, 28, 29, 255, 256,
                         257, 768, 4097, 49151, 49152, 49153, 100000})
            QTest::newRow(qPrintable(QString::number(size))) << pseudoRandomBytes(size, size);
        QByteArray all;
        for (int rotation = 0; rotation < 3; ++rotation)
            for (int b = 0; b < 256; ++b)
                all += static_cast<char>((b + rotation) & 0xFF);
        QTest::newRow("every byte in every place") << all;
    }
    void agreesWithReference()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray text = encoded(bytes);
        // Encoding is held against Qt and decoding against the source, so an error that cancels
        // itself out in a round trip still shows.
        QCOMPARE(text, bytes.toBase64());
        QCOMPARE(decoded(text), bytes);
    }

    // One to three characters after the last whole group are dropped, and that group keeps its
    // meaning as the last: "Zm9vYg==" followed by "Zm" still gives "foob".
    void leftoverCharactersIgnored_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("wholeGroups");
        for (const char *tail : {"Z", "Zm", "Zm9"}) {
            QTest::newRow(qPrintable(QStringLiteral("4n+%1").arg(qstrlen(tail))))
                << QByteArray("Zm9vYmFy") + tail << QByteArray("Zm9vYmFy");
            QTest::newRow(qPrintable(QStringLiteral("padded group, then 4n+%1").arg(qstrlen(tail))))
                << QByteArray("Zm9vYg==") + tail << QByteArray("Zm9vYg==");
        }
        QTest::newRow("only leftovers") << QByteArray("Zm9") << QByteArray();
        // The coder works in blocks of 65536 characters: padding right at a block's end.
        for (int blocks = 1; blocks <= 2; ++blocks) {
            // 49152 * blocks - 1 bytes leave a remainder of two, so the text is exactly 65536 *
            // blocks characters long and ends in one "=". The tail then falls into the next block,
            // yet the padding before it must still count.
            const QByteArray padded = pseudoRandomBytes(49152 * blocks - 1, blocks).toBase64();
            for (const char *tail : {"Z", "Zm", "Zm9"})
                QTest::newRow(qPrintable(QStringLiteral("%1 blocks padded, then %2").arg(blocks).arg(tail)))
                    << padded + tail << padded;
        }
    }
    void leftoverCharactersIgnored()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, wholeGroups);
        QCOMPARE(decoded(text), decoded(wholeGroups));
        // Without this check, both decodings could be wrong in the same way and still agree.
        QCOMPARE(decoded(wholeGroups), QByteArray::fromBase64(wholeGroups));
    }

    // Elsewhere "=" has the value 0 and takes up a place like any character. "Zm=v" is 25, 38, 0
    // and 47, which makes the bytes 66 60 2F, or "f`/". The explicit lengths are needed because of
    // the zero bytes.
    void paddingOnlyInLastGroup_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("== in an earlier group is data") << QByteArray("Zg==Zm9v") << QByteArray("f\0\0foo", 6);
        QTest::newRow("= in an earlier group is data") << QByteArray("Zm8=Zm9v") << QByteArray("fo\0foo", 6);
        QTest::newRow("= third but not fourth is data") << QByteArray("Zm=v") << QByteArray("f`/", 3);
    }
    void paddingOnlyInLastGroup()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(decoded(text), bytes);
    }

    // Characters outside the alphabet count as "A": a defined result, never a crash.
    void outsideAlphabet_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("sameAs");
        // The line break is not skipped but fills the third place of the group, so text wrapped
        // into lines does not decode to its original bytes.
        QTest::newRow("line break") << QByteArray("Zm\n9") << QByteArray("ZmA9");
        QTest::newRow("high bytes") << QByteArray("\xFF\x80Zm") << QByteArray("AAZm");
        QTest::newRow("nul") << QByteArray("Zm9\0", 4) << QByteArray("Zm9A");
        QTest::newRow("url-safe letters") << QByteArray("-_-_") << QByteArray("AAAA");
    }
    void outsideAlphabet()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, sameAs);
        QCOMPARE(decoded(text), decoded(sameAs));
    }

    void everyCharacterDecodes()
    {
        QByteArray text;
        for (int b = 0; b < 256; ++b)
            text += static_cast<char>(b);
        // 256 characters are 64 groups of three bytes. The "=" among them stands far from the end
        // and so removes nothing.
        QCOMPARE(decoded(text).size(), 192);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (int size = 0; size <= 64; ++size)
            QTest::newRow(qPrintable(QString::number(size))) << pseudoRandomBytes(size, 100 + size);
        // One byte either side of one and of two blocks of 49152 bytes.
        for (int size : {49151, 49152, 49153, 98303, 98304, 98305})
            QTest::newRow(qPrintable(QString::number(size))) << pseudoRandomBytes(size, size);
        QTest::newRow("1 MB") << pseudoRandomBytes(1 << 20, 1);
    }
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(decoded(encoded(bytes)), bytes);
    }
};

QTEST_GUILESS_MAIN(TestCodecBase64)
#include "test_codecbase64.moc"

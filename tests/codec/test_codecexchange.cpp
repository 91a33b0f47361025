/*
 * Checks that the client's exchange step reorders the bytes of a stream by length alone and that
 * decoding puts them back. One client is loaded once and shared by the test slots. They feed it
 * generated streams, random ones or ones whose bytes name their own positions, and compare the
 * result with the source. A round trip alone would also pass for a step that changes nothing, so
 * other slots look at the exchanged bytes themselves.
 */
#include "codec/client/tplcodecclient.h"
#include "platform/programfolder.h"
#include "tests/support/messagerecorder.h"
#include "tests/codec/testbytes.h"

#include <QtTest>

#include <memory>

class TestCodecExchange : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TplCodecClient> client;

private slots:
    void initTestCase()
    {
        // The folder has to be set before the client is built. A failed check here makes QtTest
        // skip the other slots.
        ProgramFolder::setPath(qEnvironmentVariable("EMR_PROGRAM_DIR"));
        client = std::make_unique<TplCodecClient>();
        QVERIFY2(client->isLoaded(), qPrintable(client->libraryPath()));
    }

    void inverseForEveryLength_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("random bytes") << 11u;
        QTest::newRow("other random bytes") << 12u;
    }
    void inverseForEveryLength()
    {
        QFETCH(quint32, seed);
        MessageRecorder messages;
        for (int size = 0; size <= 2000; ++size) {
            const QByteArray source = pseudoRandomBytes(size, seed + size);
            QByteArray exchanged;
            QCOMPARE(client->encodeExChange(source, exchanged), TplCodecClient::Result::Done);
            QCOMPARE(exchanged.size(), size);
            // Three bytes at either end stay put. Up to length 6 those ends cover the whole
            // stream, so nothing may change.
            QCOMPARE(exchanged.left(3), source.left(3));
            QCOMPARE(exchanged.right(3), source.right(3));
            if (size <= 6)
                QCOMPARE(exchanged, source);
            QByteArray restored;
            QCOMPARE(client->decodeExChange(exchanged, restored), TplCodecClient::Result::Done);
            QCOMPARE(restored, source);
        }
        QCOMPARE(messages.texts(), QStringList());
    }

    // Distinct bytes in the middle: any exchange that keeps them all in place is none.
    void middleBytesMove()
    {
        // Length 9 leaves three middle bytes; 256 is the last length at which one-byte values stay
        // distinct.
        for (int size = 9; size <= 256; ++size) {
            QByteArray source(size, Qt::Uninitialized);
            for (int i = 0; i < size; ++i)
                source[i] = static_cast<char>(i);
            QByteArray exchanged;
            QCOMPARE(client->encodeExChange(source, exchanged), TplCodecClient::Result::Done);
            QVERIFY2(exchanged.mid(3, size - 6) != source.mid(3, size - 6), qPrintable(QString::number(size)));
            QByteArray sorted = exchanged;
            // The source ascends as unsigned bytes, so sorting must give it back exactly; with
            // signed char, 128 would sort before 0.
            std::sort(sorted.begin(), sorted.end(),
                      [](char a, char b) { return static_cast<uchar>(a) < static_cast<uchar>(b); });
            QCOMPARE(sorted, source);
        }
    }

    // The positions taken from a stream of distinct bytes apply to any content of that length.
    void dependsOnlyOnLength()
    {
        for (int size : {7, 8, 50, 255}) {
            QByteArray indexes(size, Qt::Uninitialized);
            for (int i = 0; i < size; ++i)
                indexes[i] = static_cast<char>(i);
            QByteArray positions;
            client->encodeExChange(indexes, positions);
            const QByteArray content = pseudoRandomBytes(size, 77);
            QByteArray exchanged;
            client->encodeExChange(content, exchanged);
            // positions[j] is the source index whose byte landed at j: if it holds 5, exchanged[j]
            // must equal content[5].
            for (int j = 0; j < size; ++j)
                QCOMPARE(exchanged[j], content[static_cast<uchar>(positions[j])]);
        }
    }

    void largeStreamInverse()
    {
        const QByteArray source = pseudoRandomBytes(3 << 20, 5);
        QByteArray exchanged, restored;
        client->encodeExChange(source, exchanged);
        client->decodeExChange(exchanged, restored);
        QCOMPARE(restored, source);
    }
};

QTEST_GUILESS_MAIN(TestCodecExchange)
#include "test_codecexchange.moc"

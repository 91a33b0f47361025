/*
 * Holds the client's zip and unzip to what zlib does, byte for byte when compressing and by
 * acceptance or refusal when unpacking. The helpers build streams with zlib directly, so the
 * expected values do not come from the code under test. Data slots supply bodies or prepared
 * streams, and the matching slots pass them through the shared client and compare bytes, result
 * codes and recorded messages. The Base64 text form is checked too, because its opening letters
 * follow from the zlib header.
 */
#include "codec/client/tplcodecclient.h"
#include "platform/programfolder.h"
#include "tests/support/messagerecorder.h"
#include "tests/codec/testbytes.h"

#include <QtTest>

#include <zlib.h>

#include <memory>

namespace {
QByteArray referenceCompress(const QByteArray &bytes)
{
    // compressBound gives room for the worst case; compress2 then puts the real length into size,
    // which the truncate uses.
    uLongf size = compressBound(bytes.size());
    QByteArray out(static_cast<int>(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
              bytes.size(), 6);
    out.truncate(static_cast<int>(size));
    return out;
}

// A zlib stream with the given window size, optionally with a preset dictionary.
QByteArray windowCompress(const QByteArray &bytes, int windowBits, const QByteArray &dictionary = QByteArray())
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    if (!dictionary.isEmpty())
        deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(dictionary.constData()), dictionary.size());
    // deflateBound is an upper limit for the whole input, so the single call with Z_FINISH can end
    // the stream; total_out then gives the real length.
    QByteArray out(static_cast<int>(deflateBound(&z, bytes.size())), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(static_cast<int>(z.total_out));
    deflateEnd(&z);
    return out;
}

// The stream with its two header bytes replaced, the header check made right again when asked.
QByteArray withHeader(QByteArray stream, unsigned char cmf, unsigned char flg, bool fixCheck)
{
    // The top three flag bits are kept and the low five chosen so that cmf * 256 + flg divides by
    // 31. For 0x77 and 0x80 that sum is 30592, remainder 26, so 5 is added and flg becomes 0x85.
    // The outer % 31 turns 31 into 0 when the remainder is already 0.
    if (fixCheck)
        flg = static_cast<unsigned char>((flg & 0xE0) | (31 - (cmf * 256 + (flg & 0xE0)) % 31) % 31);
    stream[0] = static_cast<char>(cmf);
    stream[1] = static_cast<char>(flg);
    return stream;
}
}

class TestCodecZip : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TplCodecClient> client;

    // Not a slot, so QtTest does not run it as a test; two data slots call it for their rows.
    void bodies()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("a");
        QTest::newRow("text below one chunk") << repetitiveText(20000);
        QTest::newRow("text over many chunks") << repetitiveText(1536000);
        QTest::newRow("incompressible over many chunks") << pseudoRandomBytes(300000, 3);
        QTest::newRow("exactly one chunk") << pseudoRandomBytes(32768, 4);
    }

private slots:
    void initTestCase()
    {
        ProgramFolder::setPath(qEnvironmentVariable("EMR_PROGRAM_DIR"));
        client = std::make_unique<TplCodecClient>();
        QVERIFY2(client->isLoaded(), qPrintable(client->libraryPath()));
    }

    void zipIsZlibLevelSix_data() { bodies(); }
    void zipIsZlibLevelSix()
    {
        QFETCH(QByteArray, bytes);
        MessageRecorder messages;
        QByteArray zipped;
        QCOMPARE(client->zipStream(bytes, zipped), TplCodecClient::Result::Done);
        QCOMPARE(zipped.left(2), QByteArray("\x78\x9C"));
        // Equality with zlib's own output is asked, so a stream that merely unpacks to the same
        // content fails.
        QCOMPARE(zipped, referenceCompress(bytes));
        QByteArray unzipped;
        QCOMPARE(client->unZipStream(zipped, unzipped), TplCodecClient::Result::Done);
        QCOMPARE(unzipped, bytes);
        QCOMPARE(messages.texts(), QStringList());
    }

    void emptySourceZipsToCompleteStream()
    {
        QByteArray zipped;
        QCOMPARE(client->zipStream(QByteArray(), zipped), TplCodecClient::Result::Done);
        // Two header bytes, an empty final block (03 00) and the check value 1 of no data. The
        // length 8 is passed because the zero bytes would otherwise end the literal after three.
        QCOMPARE(zipped, QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8));
    }

    void emptySourceUnzipsToNothing()
    {
        MessageRecorder messages;
        QByteArray unzipped;
        // No bytes at all count as an empty source, not as a cut stream; one lone header byte is
        // refused in refusedStreams.
        QCOMPARE(client->unZipStream(QByteArray(), unzipped), TplCodecClient::Result::Done);
        QCOMPARE(unzipped, QByteArray());
        QCOMPARE(messages.texts(), QStringList());
    }

    // The third character carries the first bits of the deflate data: "w" to "z" in general,
    // "z" for bodies with long repeats, as documents have.
    void textFormBeginsWithZlibHeader_data() { bodies(); }
    void textFormBeginsWithZlibHeader()
    {
        QFETCH(QByteArray, bytes);
        QByteArray zipped, text;
        client->zipStream(bytes, zipped);
        QCOMPARE(client->encode(zipped, text), TplCodecClient::Result::Done);
        // The bits of 78 9C make 011110, 001001 and 1100xx, which are e, J and one of w to z; xx
        // are the top two bits of the third byte.
        QVERIFY2(text.startsWith("eJ") && QByteArray("wxyz").contains(text[2]), text.left(8).constData());
        QVERIFY(TplCodecClient::isBase64ZlibBody(text));
    }

    void documentTextBeginsWithEJz()
    {
        // The paragraphs differ only in the temperature: number 47 gets 36.7. Such long repeats
        // are what makes the third letter a z.
        QByteArray document;
        for (int paragraph = 0; paragraph < 200; ++paragraph)
            document += "{\\rtf1 患者神志清楚，精神可，饮食睡眠正常，大小便无异常。查体：体温"
                + QByteArray::number(36 + paragraph % 10 / 10.0) + "℃，心肺听诊未闻及异常。}\n";
        QByteArray zipped, text;
        client->zipStream(document, zipped);
        client->encode(zipped, text);
        QVERIFY2(text.startsWith("eJz"), text.left(8).constData());
    }

    void refusedStreams_data()
    {
        QTest::addColumn<QByteArray>("source");
        const QByteArray zipped = referenceCompress(repetitiveText(200000));
        QTest::newRow("header only") << zipped.left(2);
        QTest::newRow("cut after one byte") << zipped.left(1);
        QTest::newRow("cut in the middle") << zipped.left(zipped.size() / 2);
        QTest::newRow("cut in the trailer") << zipped.left(zipped.size() - 1);
        QByteArray damaged = zipped;
        // The flipped bits either break the decoding or alter the content, which the check value
        // at the end reveals.
        damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
        QTest::newRow("damaged data") << damaged;
        QByteArray wrongCheck = zipped;
        // The compressed data stays intact here, so only comparing the check value at the end can
        // find the fault.
        wrongCheck[wrongCheck.size() - 1] = static_cast<char>(wrongCheck[wrongCheck.size() - 1] ^ 1);
        QTest::newRow("wrong check value") << wrongCheck;
        QTest::newRow("not zlib") << QByteArray("-8 plain document");
        QTest::newRow("bytes after the end") << zipped + "xyz";
        // 78 9C is 30876, a multiple of 31; 9D leaves remainder 1.
        QTest::newRow("header check wrong") << withHeader(zipped, 0x78, 0x9D, false);
        // This row and the next have a right header check, so the refusal must come from the first
        // byte: low half 7 instead of 8 for the method, or high half 8 for a window of 64 KB.
        QTest::newRow("not deflate") << withHeader(zipped, 0x77, 0x80, true);
        QTest::newRow("window over 32 KB") << withHeader(zipped, 0x88, 0x80, true);
        // A complete stream, but its header asks for a dictionary that unZipStream is not given.
        QTest::newRow("preset dictionary") << windowCompress(repetitiveText(20000), 15, "患者神志清楚");
        QTest::newRow("two streams") << zipped + zipped;
    }
    void refusedStreams()
    {
        QFETCH(QByteArray, source);
        MessageRecorder messages;
        QByteArray unzipped;
        QCOMPARE(client->unZipStream(source, unzipped), TplCodecClient::Result::Failed);
        // Exactly one message per refused stream, whichever step finds the fault.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("解压缩失败！")});
    }

    // Every window size zlib itself accepts, and check values that need every bit of both sums.
    void acceptedStreams_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("zipped");
        const QByteArray text = repetitiveText(300000);
        for (int bits = 9; bits <= 15; ++bits)
            QTest::newRow(qPrintable(QStringLiteral("window of %1 bits").arg(bits))) << text << windowCompress(text, bits);
        const QByteArray ones(200000, '\xFF');
        QTest::newRow("all 0xFF bytes") << ones << referenceCompress(ones);
        // Mostly lengths just below, at and just above 32, 4096 and 262144; the length doubles as
        // the seed.
        for (int size : {1, 31, 32, 33, 4095, 4096, 4097, 5552, 262143, 262144, 262145}) {
            const QByteArray bytes = pseudoRandomBytes(size, size);
            QTest::newRow(qPrintable(QStringLiteral("%1 random bytes").arg(size))) << bytes << referenceCompress(bytes);
        }
    }
    void acceptedStreams()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, zipped);
        MessageRecorder messages;
        QByteArray unzipped;
        QCOMPARE(client->unZipStream(zipped, unzipped), TplCodecClient::Result::Done);
        QCOMPARE(unzipped, content);
        QCOMPARE(messages.texts(), QStringList());
    }

    // Output produced before the fault stays in the destination.
    void refusedStreamKeepsWrittenBytes()
    {
        const QByteArray text = repetitiveText(400000);
        QByteArray unzipped;
        MessageRecorder messages;
        // The stream is complete before xyz, so the full text is out when the refusal comes.
        // Callers must therefore go by the result, not by a filled destination.
        client->unZipStream(referenceCompress(text) + "xyz", unzipped);
        QCOMPARE(unzipped, text);
    }
};

QTEST_GUILESS_MAIN(TestCodecZip)
#include "test_codeczip.moc"

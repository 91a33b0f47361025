/*
 * The tests call the client's six functions, in the form for devices and the form for byte arrays,
 * and check positions, results and messages. The table in function() turns a name into the two
 * member pointers, and everyFunction supplies each name with a source it can process, so one test
 * body serves all six. Other tests build clients on paths that cannot load, or call the library
 * directly.
 */
#include "codec/client/iodevicestream.h"
#include "codec/client/tplcodecclient.h"
#include "platform/programfolder.h"
#include "tests/support/messagerecorder.h"
#include "tests/codec/testbytes.h"

#include <QtTest>

#include <memory>

using Result = TplCodecClient::Result;
using DeviceCall = Result (TplCodecClient::*)(QIODevice &, QIODevice &);
using BytesCall = Result (TplCodecClient::*)(const QByteArray &, QByteArray &);

namespace {
// The two overloads of one client function, so that a test can hold the device form against the
// byte form.
struct Function {
    DeviceCall onDevices;
    BytesCall onBytes;
};

Function function(const QString &name)
{
    // qOverload picks the overload by its parameters, as the name alone is ambiguous. An unknown
    // name returns null pointers that must not be called, so names in test data have to match
    // these keys exactly.
    const QHash<QString, Function> functions{
        {"Encode", {qOverload<QIODevice &, QIODevice &>(&TplCodecClient::encode),
                    qOverload<const QByteArray &, QByteArray &>(&TplCodecClient::encode)}},
        {"Decode", {qOverload<QIODevice &, QIODevice &>(&TplCodecClient::decode),
                    qOverload<const QByteArray &, QByteArray &>(&TplCodecClient::decode)}},
        {"EncodeExChange", {qOverload<QIODevice &, QIODevice &>(&TplCodecClient::encodeExChange),
                            qOverload<const QByteArray &, QByteArray &>(&TplCodecClient::encodeExChange)}},
        {"DecodeExChange", {qOverload<QIODevice &, QIODevice &>(&TplCodecClient::decodeExChange),
                            qOverload<const QByteArray &, QByteArray &>(&TplCodecClient::decodeExChange)}},
        {"ZipStream", {qOverload<QIODevice &, QIODevice &>(&TplCodecClient::zipStream),
                       qOverload<const QByteArray &, QByteArray &>(&TplCodecClient::zipStream)}},
        {"UnZipStream", {qOverload<QIODevice &, QIODevice &>(&TplCodecClient::unZipStream),
                         qOverload<const QByteArray &, QByteArray &>(&TplCodecClient::unZipStream)}},
    };
    return functions.value(name);
}
}

class TestCodecClient : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TplCodecClient> client;

    // Each function needs a source in its own format: Decode gets Base64, and UnZipStream gets a
    // zlib stream. qCompress puts a four-byte length before that stream, which mid(4) removes.
    void everyFunction()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("source");
        const QByteArray body = repetitiveText(100000);
        QTest::newRow("Encode") << "Encode" << body;
        QTest::newRow("Decode") << "Decode" << body.toBase64();
        QTest::newRow("EncodeExChange") << "EncodeExChange" << body;
        QTest::newRow("DecodeExChange") << "DecodeExChange" << body;
        QTest::newRow("ZipStream") << "ZipStream" << body;
        QTest::newRow("UnZipStream") << "UnZipStream" << qCompress(body).mid(4);
    }

private slots:
    void initTestCase()
    {
        // Has to precede the client, whose default path lies in this folder.
        ProgramFolder::setPath(qEnvironmentVariable("EMR_PROGRAM_DIR"));
        client = std::make_unique<TplCodecClient>();
        QVERIFY2(client->isLoaded(), qPrintable(client->libraryPath()));
    }

    void loadsFromProgramFolder()
    {
        QCOMPARE(client->libraryPath(), ProgramFolder::file(QStringLiteral("libtplcodec.so")));
    }

    // The whole source counts, wherever it stood; the output goes at the destination's position.
    void sourcePositionIgnored_data() { everyFunction(); }
    void sourcePositionIgnored()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, source);
        const Function f = function(name);
        QByteArray expected;
        QCOMPARE((client.get()->*f.onBytes)(source, expected), Result::Done);
        QVERIFY(!expected.isEmpty());

        QBuffer in(&source);
        in.open(QIODevice::ReadOnly);
        // At the end of the source, a function that read from the current position would find
        // nothing.
        in.seek(source.size());
        QByteArray target("kept");
        QBuffer out(&target);
        out.open(QIODevice::ReadWrite);
        // Writing starts at 4, after "kept", so the old content must survive. Afterwards both
        // devices stand at their ends.
        out.seek(target.size());
        QCOMPARE((client.get()->*f.onDevices)(in, out), Result::Done);
        QCOMPARE(target, "kept" + expected);
        QCOMPARE(in.pos(), source.size());
        QCOMPARE(out.pos(), target.size());
    }

    void missingLibrary_data() { everyFunction(); }
    // A client without its library answers with LibraryMissing, leaves the target empty and shows
    // no message; telling the user is up to the caller.
    void missingLibrary()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, source);
        MessageRecorder messages;
        TplCodecClient missing(QDir(QDir::tempPath()).filePath("no-such-folder/libtplcodec.so"));
        QVERIFY(!missing.isLoaded());
        QByteArray target;
        QCOMPARE((missing.*function(name).onBytes)(source, target), Result::LibraryMissing);
        QCOMPARE(target, QByteArray());
        QCOMPARE(messages.texts(), QStringList());
    }

    // A file name without a folder could send the system loader through its own search paths,
    // where another copy might be found. The client stays unloaded instead.
    void bareNameNotSearched()
    {
        TplCodecClient bare(TplCodecClient::libraryFileName());
        QVERIFY(!bare.isLoaded());
        QByteArray target;
        QCOMPARE(bare.encode(QByteArray("x"), target), Result::LibraryMissing);
    }

    void streamErrorReported()
    {
        MessageRecorder messages;
        QByteArray source("abc"), target;
        QBuffer in(&source);
        in.open(QIODevice::ReadOnly);
        // A read-only target makes the write fail. The result is Failed rather than
        // LibraryMissing, and there is exactly one message.
        QBuffer readOnlyTarget(&target);
        readOnlyTarget.open(QIODevice::ReadOnly);
        QCOMPARE(client->encode(in, readOnlyTarget), Result::Failed);
        QCOMPARE(messages.texts(), QStringList{"Stream write error"});

        messages.clear();
        // Never opened, so the very first read fails, this time with the read message.
        QBuffer closedSource(&source);
        QBuffer out(&target);
        out.open(QIODevice::WriteOnly);
        QCOMPARE(client->decode(closedSource, out), Result::Failed);
        QCOMPARE(messages.texts(), QStringList{"Stream read error"});
    }

    void missingDestinationRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("ZipStream") << "ZipStream" << QStringLiteral("压缩失败！");
        QTest::newRow("UnZipStream") << "UnZipStream" << QStringLiteral("解压缩失败！");
    }
    void missingDestinationRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // The client's methods take references and cannot pass a missing destination, so this test
        // resolves the exported function and calls it directly.
        QLibrary library(TplCodecClient::defaultLibraryPath());
        const auto call = reinterpret_cast<TplCodecFunction>(library.resolve(name.toLatin1().constData()));
        QVERIFY(call);
        MessageRecorder messages;
        QByteArray source = qCompress(QByteArray("body")).mid(4);
        QBuffer in(&source);
        in.open(QIODevice::ReadOnly);
        IoDeviceStream stream(in);
        QVERIFY(!call(stream.stream(), nullptr));
        QCOMPARE(messages.texts(), QStringList{message});
        // The position is still 0: the call was refused before anything was read from the source.
        QCOMPARE(in.pos(), 0);
    }

    // A zlib stream starts with 78 and a byte that depends on the level: 01 for level 1, 9C for 6
    // and DA for 9. In Base64 the text therefore starts with "eA", "eJ" or "eN". "eJwAAAAA" counts
    // although it is no complete stream, while the three characters "eJz" are too few.
    void recognisesTextBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("textBody");
        const QByteArray content = repetitiveText(5000);
        QTest::newRow("level 6") << qCompress(content, 6).mid(4).toBase64() << true;
        QTest::newRow("level 1") << qCompress(content, 1).mid(4).toBase64() << true;
        QTest::newRow("level 9") << qCompress(content, 9).mid(4).toBase64() << true;
        QTest::newRow("eJw") << QByteArray("eJwAAAAA") << true;
        QTest::newRow("zlib bytes") << qCompress(content, 6).mid(4) << false;
        QTest::newRow("plain document") << QByteArray("-8 document") << false;
        QTest::newRow("other base64") << QByteArray("Zm9vYmFy") << false;
        QTest::newRow("too short") << QByteArray("eJz") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void recognisesTextBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, textBody);
        QCOMPARE(TplCodecClient::isBase64ZlibBody(body), textBody);
    }
};

QTEST_GUILESS_MAIN(TestCodecClient)
#include "test_codecclient.moc"

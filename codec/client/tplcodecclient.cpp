/*
 * Runs the codec library's exported functions on Qt devices or byte arrays. The library is loaded
 * once in the constructor; each call then looks its function up by name, wraps both devices in
 * IoDeviceStream and turns the outcome into a Result. The byte array forms go through onBytes,
 * which puts QBuffer devices around the arrays and calls the device form of the same name. A
 * failed load does not stop construction: it shows in isLoaded and as LibraryMissing from each
 * call.
 */
#include "codec/client/tplcodecclient.h"

#include "codec/client/iodevicestream.h"
#include "codec/tplcodec.h"
#include "platform/pluginlibrary.h"
#include "platform/programfolder.h"

#include <QBuffer>
#include <QDir>

QString TplCodecClient::libraryFileName()
{
    return QStringLiteral("libtplcodec.so");
}

QString TplCodecClient::defaultLibraryPath()
{
    return ProgramFolder::file(libraryFileName());
}

TplCodecClient::TplCodecClient()
    : TplCodecClient(defaultLibraryPath())
{
}

TplCodecClient::TplCodecClient(const QString &libraryPath)
{
    // Only an absolute path: a bare name would let the loader search other folders.
    if (QDir::isAbsolutePath(libraryPath)) {
        m_library = std::make_unique<PluginLibrary>(libraryPath);
        m_library->load();
    }
}

// Defined here because unique_ptr needs the complete PluginLibrary type to delete it, and the
// header only declares that class.
TplCodecClient::~TplCodecClient() = default;

bool TplCodecClient::isLoaded() const
{
    return m_library && m_library->isLoaded();
}

QString TplCodecClient::libraryPath() const
{
    return m_library ? m_library->path() : QString();
}

TplCodecClient::Result TplCodecClient::callCodec(const char *name, QIODevice &source, QIODevice &destination)
{
    // The cast must match the exported function's real signature, as a lookup by name checks no
    // types.
    const auto function = isLoaded() ? reinterpret_cast<TplCodecFunction>(m_library->resolve(name)) : nullptr;
    if (!function)
        return Result::LibraryMissing;
    IoDeviceStream in(source);
    IoDeviceStream out(destination);
    return function(in.stream(), out.stream()) ? Result::Done : Result::Failed;
}

// For the exports without a return value: Done tells that the function was found and has returned.
TplCodecClient::Result TplCodecClient::callExchange(const char *name, QIODevice &source, QIODevice &destination)
{
    const auto function =
        isLoaded() ? reinterpret_cast<TplExchangeFunction>(m_library->resolve(name)) : nullptr;
    if (!function)
        return Result::LibraryMissing;
    IoDeviceStream in(source);
    IoDeviceStream out(destination);
    function(in.stream(), out.stream());
    return Result::Done;
}

TplCodecClient::Result TplCodecClient::encode(QIODevice &source, QIODevice &destination)
{
    return callCodec("Encode", source, destination);
}

TplCodecClient::Result TplCodecClient::decode(QIODevice &source, QIODevice &destination)
{
    return callCodec("Decode", source, destination);
}

TplCodecClient::Result TplCodecClient::encodeExChange(QIODevice &source, QIODevice &destination)
{
    return callExchange("EncodeExChange", source, destination);
}

TplCodecClient::Result TplCodecClient::decodeExChange(QIODevice &source, QIODevice &destination)
{
    return callExchange("DecodeExChange", source, destination);
}

TplCodecClient::Result TplCodecClient::zipStream(QIODevice &source, QIODevice &destination)
{
    return callCodec("ZipStream", source, destination);
}

TplCodecClient::Result TplCodecClient::unZipStream(QIODevice &source, QIODevice &destination)
{
    return callCodec("UnZipStream", source, destination);
}

TplCodecClient::Result TplCodecClient::onBytes(DeviceCall call, const QByteArray &source, QByteArray &destination)
{
    // QBuffer takes a pointer to a non-const array, hence the copy, which shares its data until
    // one side changes. It also keeps the input intact when source and destination are the same
    // array.
    QByteArray input = source;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QBuffer out(&destination);
    out.open(QIODevice::ReadWrite);
    // Opening leaves the position at 0, where writing would replace the bytes already in
    // destination.
    out.seek(destination.size());
    return (this->*call)(in, out);
}

TplCodecClient::Result TplCodecClient::encode(const QByteArray &source, QByteArray &destination)
{
    // qOverload picks the device form; the name alone is ambiguous, as the byte array form shares
    // it.
    return onBytes(qOverload<QIODevice &, QIODevice &>(&TplCodecClient::encode), source, destination);
}

TplCodecClient::Result TplCodecClient::decode(const QByteArray &source, QByteArray &destination)
{
    return onBytes(qOverload<QIODevice &, QIODevice &>(&TplCodecClient::decode), source, destination);
}

TplCodecClient::Result TplCodecClient::encodeExChange(const QByteArray &source, QByteArray &destination)
{
    return onBytes(qOverload<QIODevice &, QIODevice &>(&TplCodecClient::encodeExChange), source, destination);
}

TplCodecClient::Result TplCodecClient::decodeExChange(const QByteArray &source, QByteArray &destination)
{
    return onBytes(qOverload<QIODevice &, QIODevice &>(&TplCodecClient::decodeExChange), source, destination);
}

TplCodecClient::Result TplCodecClient::zipStream(const QByteArray &source, QByteArray &destination)
{
    return onBytes(qOverload<QIODevice &, QIODevice &>(&TplCodecClient::zipStream), source, destination);
}

TplCodecClient::Result TplCodecClient::unZipStream(const QByteArray &source, QByteArray &destination)
{
    return onBytes(qOverload<QIODevice &, QIODevice &>(&TplCodecClient::unZipStream), source, destination);
}

bool TplCodecClient::isBase64ZlibBody(const QByteArray &body)
{
    if (body.size() < 4)
        return false;
    // Four characters give up to three bytes, enough for the two header bytes. A character outside
    // the alphabet fails the check, and so does a group ending in "==", which gives only one byte.
    const auto decoded = QByteArray::fromBase64Encoding(body.left(4), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < 2)
        return false;
    const auto cmf = static_cast<unsigned char>(decoded.decoded[0]);
    const auto flg = static_cast<unsigned char>(decoded.decoded[1]);
    // The low four bits name the method, 8 for deflate; the high four give the window size, where
    // 7 is the largest, 32 KiB.
    const bool deflate = (cmf & 0x0F) == 8 && (cmf >> 4) <= 7;
    const bool presetDictionary = flg & 0x20;
    // The two bytes read as one big-endian number must divide by 31: "eJyr" starts with 0x78 0x9C,
    // and 30876 = 31 * 996.
    return deflate && !presetDictionary && (cmf * 256 + flg) % 31 == 0;
}

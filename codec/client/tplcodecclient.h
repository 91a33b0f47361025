#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class PluginLibrary;

class QIODevice;

// Loads the codec library from the program folder (never from the search path) for the
// object's life and calls its functions, each looked up by name when it is used. Failures
// inside a call have already been shown to the user by the library.
class TplCodecClient {
public:
    enum class Result {
        Done,           // the output was written
        Failed,         // the call failed; the user has been told
        LibraryMissing  // the library or the function could not be found; nothing was done
    };

    static QString libraryFileName();
    static QString defaultLibraryPath();

    TplCodecClient();
    explicit TplCodecClient(const QString &libraryPath);
    ~TplCodecClient();
    TplCodecClient(const TplCodecClient &) = delete;
    TplCodecClient &operator=(const TplCodecClient &) = delete;

    bool isLoaded() const;
    QString libraryPath() const;

    // Both devices must be open; the source is read whole from its start, the output is
    // written at the destination's position.
    Result encode(QIODevice &source, QIODevice &destination);
    Result decode(QIODevice &source, QIODevice &destination);
    Result encodeExChange(QIODevice &source, QIODevice &destination);
    Result decodeExChange(QIODevice &source, QIODevice &destination);
    Result zipStream(QIODevice &source, QIODevice &destination);
    Result unZipStream(QIODevice &source, QIODevice &destination);

    // The same on byte arrays; the output is appended to destination.
    Result encode(const QByteArray &source, QByteArray &destination);
    Result decode(const QByteArray &source, QByteArray &destination);
    Result encodeExChange(const QByteArray &source, QByteArray &destination);
    Result decodeExChange(const QByteArray &source, QByteArray &destination);
    Result zipStream(const QByteArray &source, QByteArray &destination);
    Result unZipStream(const QByteArray &source, QByteArray &destination);

    // True when body is base64 text whose first group decodes to a zlib header: the stored
    // text form of a template body.
    static bool isBase64ZlibBody(const QByteArray &body);

private:
    using DeviceCall = Result (TplCodecClient::*)(QIODevice &, QIODevice &);

    Result callCodec(const char *name, QIODevice &source, QIODevice &destination);
    Result callExchange(const char *name, QIODevice &source, QIODevice &destination);
    Result onBytes(DeviceCall call, const QByteArray &source, QByteArray &destination);

    std::unique_ptr<PluginLibrary> m_library; // none when the path was not absolute
};

/*
 * Packs a case's XML into an exchange file and unpacks it again, through zlib and the codec
 * library. write compresses, encodes and exchanges bytes; read undoes these steps in reverse
 * order. The output argument is assigned only on the way to Done, so a failed call leaves it as it
 * was.
 */
#include "document/typicalcasefile.h"

#include "document/zlibbytes.h"

#include "tplcodecclient.h"

TypicalCaseFile::Result TypicalCaseFile::write(TplCodecClient &codec, const QByteArray &xml, QByteArray *file)
{
    if (!codec.isLoaded())
        return Result::CodecMissing;
    QByteArray packed;
    if (!ZlibBytes::compress(xml, &packed))
        return Result::EncodeFailed;
    QByteArray text;
    const TplCodecClient::Result encoded = codec.encode(packed, text);
    // A missing library is told apart from a text that could not be encoded, so the caller can
    // report the right cause.
    if (encoded == TplCodecClient::Result::LibraryMissing)
        return Result::CodecMissing;
    if (encoded != TplCodecClient::Result::Done)
        return Result::EncodeFailed;
    QByteArray exchanged;
    if (codec.encodeExChange(text, exchanged) != TplCodecClient::Result::Done)
        return Result::CodecMissing;
    *file = exchanged;
    return Result::Done;
}

TypicalCaseFile::Result TypicalCaseFile::read(TplCodecClient &codec, const QByteArray &file, QByteArray *xml)
{
    if (!codec.isLoaded())
        return Result::CodecMissing;
    if (file.size() <= 3 || file.size() > MaxFileSize)
        return Result::NotACase;
    QByteArray text;
    // The first two characters choose the path: in base64 the common zlib header bytes 0x78 0x9C
    // begin with "eJ", and "<?" of an XML declaration begins with "PD".
    if (file.startsWith("eJ")) {
        if (codec.decodeExChange(file, text) != TplCodecClient::Result::Done)
            return Result::CodecMissing;
    } else if (file.startsWith("PD")) {
        text = file;
    } else {
        return Result::NotACase;
    }
    // Strict: a text the library would cut short is no case.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return Result::NotACase;
    QByteArray bytes;
    if (codec.decode(text, bytes) != TplCodecClient::Result::Done)
        return Result::NotACase;
    // This form was never compressed, so the decoded bytes already are the XML.
    if (file.startsWith("PD")) {
        *xml = bytes;
        return Result::Done;
    }
    QByteArray inflated;
    if (!ZlibBytes::inflate(bytes, &inflated))
        return Result::NotACase;
    *xml = inflated;
    return Result::Done;
}

QString TypicalCaseFile::fileName(const QString &caseName)
{
    // "a/b:c " becomes "abc"; a name made up only of dropped characters and blanks comes back
    // empty.
    QString name;
    for (const QChar c : caseName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            continue;
        name += c;
    }
    return name.trimmed();
}

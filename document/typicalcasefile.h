#pragma once

#include <QByteArray>
#include <QString>

class TplCodecClient;

// A typical-case exchange file: the case's data-group XML, zlib (level 6), base64 and the codec
// library's byte exchange, from the inside out. Files holding only the base64 of the XML ("PD")
// are read as well.
class TypicalCaseFile {
public:
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
    enum class Result { Done, CodecMissing, EncodeFailed, NotACase };

    static Result write(TplCodecClient &codec, const QByteArray &xml, QByteArray *file);
    // The XML bytes of a file; NotACase for anything that does not peel to a case text.
    static Result read(TplCodecClient &codec, const QByteArray &file, QByteArray *xml);
    // The case name as a file name of the chosen folder: no separators or control characters.
    static QString fileName(const QString &caseName);
};

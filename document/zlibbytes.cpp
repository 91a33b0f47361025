/*
 * Compresses and inflates whole byte arrays with zlib, assigning the target only when the call
 * succeeds.
 */
#include "document/zlibbytes.h"

#include <zlib.h>

bool ZlibBytes::compress(const QByteArray &source, QByteArray *target)
{
    // The worst-case size; compress2 overwrites it with the length really written, to which the
    // buffer is then cut.
    uLongf size = compressBound(uLong(source.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(source.constData()),
                  uLong(source.size()), 6)
        != Z_OK)
        return false;
    out.resize(qsizetype(size));
    *target = out;
    return true;
}

bool ZlibBytes::inflate(const QByteArray &source, QByteArray *target, qint64 cap)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(source.constData()));
    stream.avail_in = uInt(source.size());
    QByteArray out;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        // The leading :: reaches zlib's function, which the member of the same name would
        // otherwise hide.
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
        // Checked before appending, so the output never grows past cap, however much the stream
        // would expand to.
        if (out.size() + produced > cap) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_DATA_ERROR; // cut short
            break;
        }
    }
    // Reaching the end of the stream is not enough: bytes left over behind it also make the source
    // invalid.
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole)
        return false;
    *target = out;
    return true;
}

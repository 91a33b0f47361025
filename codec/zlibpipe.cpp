#include "codec/zlibpipe.h"

#include "codec/adler32.h"
#include "codec/streamaccess.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
constexpr std::size_t chunkSize = 32 * 1024;
// Output pieces larger than zlib's 32 KB window spare inflate most of its copying into the window.
constexpr std::size_t outputSize = 256 * 1024;
constexpr int compressionLevel = 6;

struct Chunks {
    unsigned char in[chunkSize];
    unsigned char out[outputSize];
};

// Writes what zlib produced into out since the last flush.
void flushOutput(z_stream &z, Chunks &chunks, TplStream *destination)
{
    StreamAccess::writeAll(destination, chunks.out, outputSize - z.avail_out);
    z.next_out = chunks.out;
    z.avail_out = outputSize;
}

bool deflateAll(z_stream &z, Chunks &chunks, TplStream *source, TplStream *destination)
{
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const std::size_t got = StreamAccess::readSome(source, chunks.in, chunkSize);
        flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = chunks.in;
        z.avail_in = static_cast<uInt>(got);
        int status;
        do {
            status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR)
                return false;
            flushOutput(z, chunks, destination);
        } while (z.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    return true;
}

// The two header bytes as zlib's inflate accepts them: deflate with at most a 32 KB window, the
// header check, no preset dictionary.
bool acceptedHeader(unsigned char cmf, unsigned char flg)
{
    return (cmf * 256 + flg) % 31 == 0 && (cmf & 0x0F) == Z_DEFLATED && (cmf >> 4) <= 7 && !(flg & 0x20);
}

// After the deflate data: the big-endian check value, then nothing more.
bool trailerMatches(z_stream &z, Chunks &chunks, TplStream *source, uint32_t check)
{
    unsigned char trailer[4];
    const std::size_t buffered = std::min<std::size_t>(z.avail_in, sizeof trailer);
    std::memcpy(trailer, z.next_in, buffered);
    z.avail_in -= static_cast<uInt>(buffered);
    const std::size_t have = buffered + StreamAccess::readFull(source, trailer + buffered, sizeof trailer - buffered);
    if (have < sizeof trailer || z.avail_in > 0)
        return false;
    // Bytes after the end would be silently lost: the source is not one stream.
    if (StreamAccess::readSome(source, chunks.in, chunkSize) != 0)
        return false;
    const uint32_t stored = uint32_t(trailer[0]) << 24 | uint32_t(trailer[1]) << 16 | uint32_t(trailer[2]) << 8
        | trailer[3];
    return stored == check;
}

// zlib's own check of the Adler-32 value costs a third of the inflating: the raw deflate data is
// inflated and the header and check value are tested here, as zlib tests them, with a faster sum.
bool inflateAll(z_stream &z, Chunks &chunks, TplStream *source, TplStream *destination)
{
    const std::size_t got = StreamAccess::readFull(source, chunks.in, 2);
    if (got == 0)
        return true;  // an empty source holds no content
    if (got < 2 || !acceptedHeader(chunks.in[0], chunks.in[1]))
        return false;
    uint32_t check = Adler32::initial;
    bool sourceEnded = false;
    for (;;) {
        if (z.avail_in == 0 && !sourceEnded) {
            const std::size_t more = StreamAccess::readSome(source, chunks.in, chunkSize);
            sourceEnded = more == 0;
            z.next_in = chunks.in;
            z.avail_in = static_cast<uInt>(more);
        }
        // Called again without input after the source ended: zlib may still hold output.
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return false;
        check = Adler32::update(check, chunks.out, outputSize - z.avail_out);
        flushOutput(z, chunks, destination);
        if (status == Z_STREAM_END)
            return trailerMatches(z, chunks, source, check);
        if (status == Z_BUF_ERROR && sourceEnded)
            return false;  // cut short
    }
}

template <typename Work>
bool runGuarded(Work work)
{
    try {
        return work();
    } catch (const StreamError &) {
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
}
}

bool ZlibPipe::compress(TplStream *source, TplStream *destination)
{
    return runGuarded([&] {
        StreamAccess::rewind(source);
        auto chunks = std::make_unique<Chunks>();
        z_stream z{};
        if (deflateInit(&z, compressionLevel) != Z_OK)
            return false;
        z.next_out = chunks->out;
        z.avail_out = outputSize;
        bool done = false;
        try {
            done = deflateAll(z, *chunks, source, destination);
        } catch (...) {
            deflateEnd(&z);
            throw;
        }
        deflateEnd(&z);
        return done;
    });
}

bool ZlibPipe::decompress(TplStream *source, TplStream *destination)
{
    return runGuarded([&] {
        StreamAccess::rewind(source);
        auto chunks = std::make_unique<Chunks>();
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return false;
        z.next_out = chunks->out;
        z.avail_out = outputSize;
        bool done = false;
        try {
            done = inflateAll(z, *chunks, source, destination);
        } catch (...) {
            inflateEnd(&z);
            throw;
        }
        inflateEnd(&z);
        return done;
    });
}

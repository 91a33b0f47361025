#include "codec/zlibpipe.h"

#include "codec/streamaccess.h"

#include <zlib.h>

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

bool inflateAll(z_stream &z, Chunks &chunks, TplStream *source, TplStream *destination)
{
    bool anyInput = false;
    bool sourceEnded = false;
    for (;;) {
        if (z.avail_in == 0 && !sourceEnded) {
            const std::size_t got = StreamAccess::readSome(source, chunks.in, chunkSize);
            if (got == 0 && !anyInput)
                return true;  // an empty source holds no content
            sourceEnded = got == 0;
            anyInput = true;
            z.next_in = chunks.in;
            z.avail_in = static_cast<uInt>(got);
        }
        // Called again without input after the source ended: zlib may still hold output.
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return false;
        flushOutput(z, chunks, destination);
        if (status == Z_STREAM_END) {
            // Bytes after the end would be silently lost: the source is not one stream.
            return z.avail_in == 0 && (sourceEnded || StreamAccess::readSome(source, chunks.in, chunkSize) == 0);
        }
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
        if (inflateInit(&z) != Z_OK)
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

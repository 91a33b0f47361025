/*
 * Gives the library its C entry points, which callers find by name. The base64 functions run under
 * reportingFailures, which turns exceptions into a message and a false result, while the zlib
 * functions take a bool from ZlibPipe and report one fixed text each. The byte exchange functions
 * return nothing and end quietly on a stream or memory failure. Messages go to the destination's
 * report callback first and to the source's if the destination has none.
 */
#include "codec/tplcodec.h"

#include "codec/base64pipe.h"
#include "codec/byteexchange.h"
#include "codec/streamaccess.h"
#include "codec/zlibpipe.h"

#include <new>

namespace {
const char zipFailedText[] = "压缩失败！";
const char unzipFailedText[] = "解压缩失败！";

// Runs one whole-stream coding step; a failure is shown to the user and gives false.
template <typename Work>
bool reportingFailures(TplStream *source, TplStream *destination, Work work)
{
    // StreamError and bad_alloc are caught here so that they do not leave through the C functions,
    // whose callers expect only a bool.
    try {
        work();
        return true;
    } catch (const StreamError &e) {
        StreamAccess::report(destination, source, e.what());
    } catch (const std::bad_alloc &) {
        StreamAccess::report(destination, source, StreamAccess::outOfMemoryText());
    }
    return false;
}

template <void (*exchange)(const unsigned char *, std::size_t, unsigned char *)>
void exchangeStream(TplStream *source, TplStream *destination)
{
    try {
        // The whole input is needed at once, because the permutation depends on the total size and
        // can move a byte far from its place.
        const ByteBlock in = StreamAccess::readAll(source);
        // A separate buffer, as the exchange reads source bytes after it has begun to write the
        // target.
        std::unique_ptr<unsigned char[]> out(new unsigned char[in.size ? in.size : 1]);
        exchange(in.data.get(), in.size, out.get());
        StreamAccess::writeAll(destination, out.get(), in.size);
    } catch (const StreamError &) {
    } catch (const std::bad_alloc &) {
    }
}
}

extern "C" {

bool Encode(TplStream *source, TplStream *destination)
{
    return reportingFailures(source, destination, [&] { Base64Pipe::encode(source, destination); });
}

bool Decode(TplStream *source, TplStream *destination)
{
    return reportingFailures(source, destination, [&] { Base64Pipe::decode(source, destination); });
}

void EncodeExChange(TplStream *source, TplStream *destination)
{
    exchangeStream<ByteExchange::apply>(source, destination);
}

void DecodeExChange(TplStream *source, TplStream *destination)
{
    exchangeStream<ByteExchange::undo>(source, destination);
}

bool ZipStream(TplStream *source, TplStream *destination)
{
    // Without a destination ZlibPipe is not called, and the message can still reach the user
    // through the source.
    if (destination && ZlibPipe::compress(source, destination))
        return true;
    StreamAccess::report(destination, source, zipFailedText);
    return false;
}

bool UnZipStream(TplStream *source, TplStream *destination)
{
    if (destination && ZlibPipe::decompress(source, destination))
        return true;
    StreamAccess::report(destination, source, unzipFailedText);
    return false;
}
}

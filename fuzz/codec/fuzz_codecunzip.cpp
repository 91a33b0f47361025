// UnZipStream takes any bytes: it accepts exactly what zlib itself takes as one complete
// stream with nothing after it, and what it gives zips and unzips back unchanged.
#include "fuzz/codec/memorystream.h"

#include <zlib.h>

#include <cstdlib>

namespace {
// Aborting makes the fuzzer record the input, and unlike assert() it also works in release builds.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Inflates in pieces of 4096 bytes until zlib returns something other than Z_OK. Cut-off input
// ends in an error status once no progress is possible; out may then hold partial data.
bool referenceInflate(const uint8_t *data, std::size_t size, std::vector<uint8_t> &out)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef *>(data);
    z.avail_in = static_cast<uInt>(size);
    uint8_t piece[4096];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = piece;
        z.avail_out = sizeof piece;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), piece, piece + (sizeof piece - z.avail_out));
    }
    inflateEnd(&z);
    // Input left over after the stream's end counts as a refusal.
    return status == Z_STREAM_END && z.avail_in == 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    // The piece size runs from 1 to 4099 and follows from the input, so a finding repeats: 5000
    // bytes are read in pieces of 902.
    MemoryStream zipped(data, size, 1 + size % 4099);
    MemoryStream content;
    const bool accepted = UnZipStream(zipped.stream(), content.stream());

    std::vector<uint8_t> reference;
    // Empty input must be accepted and give nothing, although zlib alone would not call it a
    // complete stream.
    const bool referenceAccepted = size == 0 || referenceInflate(data, size, reference);
    check(accepted == referenceAccepted);
    check(accepted ? content.reports.empty() : content.reports.size() == 1);
    if (!accepted)
        return 0;
    check(content.bytes == reference);

    MemoryStream rezipped;
    check(ZipStream(content.stream(), rezipped.stream()));
    MemoryStream again;
    check(UnZipStream(rezipped.stream(), again.stream()));
    check(again.bytes == content.bytes);
    return 0;
}

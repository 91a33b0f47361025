// Decode takes any text: it must neither fail nor misbehave, give the size the text's whole
// groups and last padding call for, and agree with Encode. The exchange pair rides along.
#include "fuzz/codec/memorystream.h"

#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::size_t expectedSize(const uint8_t *text, std::size_t size)
{
    const std::size_t groups = size / 4;
    if (groups == 0)
        return 0;
    const uint8_t *last = text + (groups - 1) * 4;
    return groups * 3 - (last[3] == '=' ? (last[2] == '=' ? 2 : 1) : 0);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    MemoryStream text(data, size);
    MemoryStream bytes;
    check(Decode(text.stream(), bytes.stream()));
    check(text.reports.empty() && bytes.reports.empty());
    check(bytes.bytes.size() == expectedSize(data, size));

    MemoryStream textInPieces(data, size, 1 + size % 13);
    MemoryStream bytesAgain;
    check(Decode(textInPieces.stream(), bytesAgain.stream()));
    check(bytesAgain.bytes == bytes.bytes);

    MemoryStream encoded;
    check(Encode(bytes.stream(), encoded.stream()));
    MemoryStream roundTrip;
    check(Decode(encoded.stream(), roundTrip.stream()));
    check(roundTrip.bytes == bytes.bytes);

    MemoryStream exchanged;
    EncodeExChange(text.stream(), exchanged.stream());
    MemoryStream restored;
    DecodeExChange(exchanged.stream(), restored.stream());
    check(exchanged.bytes.size() == size && restored.bytes == text.bytes);
    return 0;
}

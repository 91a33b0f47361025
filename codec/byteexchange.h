#pragma once

#include <cstddef>

// The keyless exchange of byte positions used by the typical-case exchange files. The bytes
// between the first three and the last three are permuted by j -> (step * j + offset) mod m,
// where m is their count and step, coprime with m, and offset depend on m alone.
class ByteExchange {
public:
    static void apply(const unsigned char *source, std::size_t size, unsigned char *target);
    static void undo(const unsigned char *source, std::size_t size, unsigned char *target);
};

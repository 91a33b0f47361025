#pragma once

#include <cstddef>
#include <cstdint>

// The Adler-32 check value of RFC 1950 that ends a zlib stream.
class Adler32 {
public:
    static constexpr uint32_t initial = 1;
    // The check value of the bytes seen so far (adler) followed by these.
    static uint32_t update(uint32_t adler, const unsigned char *bytes, std::size_t size);
};

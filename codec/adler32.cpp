/*
 * Continues an Adler-32 checksum over further bytes, so data can be fed in pieces by passing each
 * result into the next call. Where the processor has SSSE3, whole blocks of 32 bytes go through
 * updateSsse3 and zlib takes the rest; otherwise zlib does it all. Both use the same packed value,
 * a in the low 16 bits and b in the high ones.
 */
#include "codec/adler32.h"

#include "codec/cpufeatures.h"

#include <zlib.h>

#include <algorithm>

#ifdef TPLCODEC_X86
#include <immintrin.h>
#endif

namespace {
constexpr uint32_t modulus = 65521;

#ifdef TPLCODEC_X86
// 32 bytes per step: the plain sums by SAD, the position-weighted sums by multiply-add. At most
// 128 steps between reductions keep every 32-bit lane below 2^32.
// size is a multiple of 32.
__attribute__((target("ssse3"))) uint32_t updateSsse3(uint32_t adler, const unsigned char *bytes, std::size_t size)
{
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    const __m128i weightsFirst = _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i weightsSecond = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    while (size > 0) {
        const std::size_t steps = std::min<std::size_t>(size / 32, 128);
        size -= steps * 32;
        // a before each step, summed: every byte of an earlier step counts 32 times per later step.
        __m128i earlierA = _mm_cvtsi32_si128(static_cast<int>(a * steps));
        __m128i sumA = zero;
        __m128i sumB = _mm_cvtsi32_si128(static_cast<int>(b));
        for (std::size_t s = 0; s < steps; ++s, bytes += 32) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + 16));
            // This must precede the update of sumA, as only earlier steps count. With a = 1 and 64
            // bytes of value 1, earlierA ends as 2 + 32 = 34, and b is 34 * 32 + 2 * 528 = 2144.
            earlierA = _mm_add_epi32(earlierA, sumA);
            sumA = _mm_add_epi32(sumA, _mm_add_epi32(_mm_sad_epu8(first, zero), _mm_sad_epu8(second, zero)));
            // The data must be the first argument, which is taken as unsigned. The largest pair,
            // 255 * (32 + 31) = 16065, fits a signed 16-bit lane.
            sumB = _mm_add_epi32(sumB, _mm_madd_epi16(_mm_maddubs_epi16(first, weightsFirst), ones));
            sumB = _mm_add_epi32(sumB, _mm_madd_epi16(_mm_maddubs_epi16(second, weightsSecond), ones));
        }
        sumB = _mm_add_epi32(sumB, _mm_slli_epi32(earlierA, 5));
        alignas(16) uint32_t lanesA[4];
        alignas(16) uint32_t lanesB[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(lanesA), sumA);
        _mm_store_si128(reinterpret_cast<__m128i *>(lanesB), sumB);
        // The SAD sums lie in lanes 0 and 2 only.
        a = static_cast<uint32_t>((a + uint64_t(lanesA[0]) + lanesA[2]) % modulus);
        b = static_cast<uint32_t>((uint64_t(lanesB[0]) + lanesB[1] + lanesB[2] + lanesB[3]) % modulus);
    }
    return b << 16 | a;
}
#endif
}

uint32_t Adler32::update(uint32_t adler, const unsigned char *bytes, std::size_t size)
{
#ifdef TPLCODEC_X86
    if (size >= 32 && CpuFeatures::hasSsse3()) {
        const std::size_t whole = size / 32 * 32;
        adler = updateSsse3(adler, bytes, whole);
        bytes += whole;
        size -= whole;
    }
#endif
    return static_cast<uint32_t>(::adler32(adler, bytes, static_cast<uInt>(size)));
}

#include "codec/base64coder.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "codec/cpufeatures.h"

#ifdef TPLCODEC_X86
#include <immintrin.h>
#endif

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two characters for every 12-bit value, first character in the low byte: one lookup codes half
// a group.
struct PairTable {
    std::array<uint16_t, 4096> pairs{};
    constexpr PairTable()
    {
        for (int v = 0; v < 4096; ++v)
            pairs[v] = static_cast<uint16_t>(static_cast<unsigned char>(alphabet[v >> 6])
                                             | static_cast<unsigned char>(alphabet[v & 63]) << 8);
    }
};

// For each place in a group, the character's six bits already shifted into a 24-bit value.
struct PlaceTables {
    std::array<std::array<uint32_t, 256>, 4> place{};
    constexpr PlaceTables()
    {
        for (int i = 0; i < 64; ++i) {
            const auto c = static_cast<unsigned char>(alphabet[i]);
            const auto value = static_cast<uint32_t>(i);
            place[0][c] = value << 18;
            place[1][c] = value << 12;
            place[2][c] = value << 6;
            place[3][c] = value;
        }
    }
};

constexpr PairTable pairTable;
constexpr PlaceTables placeTables;

inline uint64_t fromBigEndian(uint64_t word)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap64(word);
#else
    return word;
#endif
}

// Stores the word's bytes lowest first.
inline void storeLittleEndian(uint64_t word, void *out)
{
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    std::memcpy(out, &word, 8);
}

// Stores the word's bytes highest first.
inline void storeBigEndian(uint64_t word, void *out)
{
    word = fromBigEndian(word);
    std::memcpy(out, &word, 8);
}

#ifdef TPLCODEC_X86
// Four groups at a time while 16 bytes can be loaded; gives the bytes consumed, a multiple of 12.
// Each 32-bit lane gets one group's bytes, the four 6-bit values are moved into the lane's bytes by
// two multiplies, and a table of offsets by value range turns the values into characters.
__attribute__((target("ssse3"))) std::size_t encodeSsse3(const unsigned char *bytes, std::size_t byteCount,
                                                          char *text)
{
    const __m128i spread = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m128i offsets = _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                          '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    std::size_t i = 0;
    for (; i + 16 <= byteCount; i += 12, text += 16) {
        const __m128i in =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i)), spread);
        const __m128i high = _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
        const __m128i low = _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
        const __m128i values = _mm_or_si128(high, low);
        // 0 for 26..51, 1..12 for 52..63, 13 for 0..25: the place of the value's offset.
        __m128i range = _mm_subs_epu8(values, _mm_set1_epi8(51));
        range = _mm_or_si128(range, _mm_and_si128(_mm_cmpgt_epi8(_mm_set1_epi8(26), values), _mm_set1_epi8(13)));
        const __m128i chars = _mm_add_epi8(_mm_shuffle_epi8(offsets, range), values);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(text), chars);
    }
    return i;
}
#endif

inline uint32_t groupValue(const unsigned char *g)
{
    return placeTables.place[0][g[0]] | placeTables.place[1][g[1]] | placeTables.place[2][g[2]]
        | placeTables.place[3][g[3]];
}
}

std::size_t Base64Coder::encodedSize(std::size_t byteCount)
{
    return (byteCount + 2) / 3 * 4;
}

void Base64Coder::encode(const unsigned char *bytes, std::size_t byteCount, char *text)
{
    const uint16_t *pairs = pairTable.pairs.data();
    std::size_t i = 0;
#ifdef TPLCODEC_X86
    if (CpuFeatures::hasSsse3()) {
        i = encodeSsse3(bytes, byteCount, text);
        text += i / 3 * 4;
    }
#endif
    // Two groups from one 8-byte load (its last two bytes are read again in the next round) into one
    // 8-character store.
    for (; i + 8 <= byteCount; i += 6, text += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        word = fromBigEndian(word);
        const uint64_t chars = uint64_t(pairs[(word >> 52) & 0xFFF]) | uint64_t(pairs[(word >> 40) & 0xFFF]) << 16
            | uint64_t(pairs[(word >> 28) & 0xFFF]) << 32 | uint64_t(pairs[(word >> 16) & 0xFFF]) << 48;
        storeLittleEndian(chars, text);
    }
    for (; i + 3 <= byteCount; i += 3, text += 4) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        const uint16_t high = pairs[v >> 12];
        const uint16_t low = pairs[v & 0xFFF];
        text[0] = static_cast<char>(high & 0xFF);
        text[1] = static_cast<char>(high >> 8);
        text[2] = static_cast<char>(low & 0xFF);
        text[3] = static_cast<char>(low >> 8);
    }
    const std::size_t rest = byteCount - i;
    if (rest == 0)
        return;
    const uint32_t v = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
    text[0] = alphabet[v >> 18];
    text[1] = alphabet[(v >> 12) & 63];
    text[2] = rest == 2 ? alphabet[(v >> 6) & 63] : '=';
    text[3] = '=';
}

std::size_t Base64Coder::decodedSize(const char *text, std::size_t charCount)
{
    const std::size_t groups = charCount / 4;
    if (groups == 0)
        return 0;
    std::size_t size = groups * 3;
    const char *last = text + (groups - 1) * 4;
    if (last[3] == '=')
        size -= last[2] == '=' ? 2 : 1;
    return size;
}

void Base64Coder::decodeGroups(const char *text, std::size_t groupCount, unsigned char *bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(text);
    std::size_t g = 0;
    // Two groups into one 8-byte store; its last two bytes are written again by the group after them.
    for (; g + 3 <= groupCount; g += 2, in += 8, bytes += 6)
        storeBigEndian(uint64_t(groupValue(in)) << 40 | uint64_t(groupValue(in + 4)) << 16, bytes);
    for (; g < groupCount; ++g, in += 4, bytes += 3) {
        const uint32_t v = groupValue(in);
        bytes[0] = static_cast<unsigned char>(v >> 16);
        bytes[1] = static_cast<unsigned char>(v >> 8);
        bytes[2] = static_cast<unsigned char>(v);
    }
}

void Base64Coder::decode(const char *text, std::size_t charCount, unsigned char *bytes)
{
    const std::size_t groups = charCount / 4;
    if (groups == 0)
        return;
    decodeGroups(text, groups - 1, bytes);
    const std::size_t lastStart = (groups - 1) * 4;
    const uint32_t v = groupValue(reinterpret_cast<const unsigned char *>(text) + lastStart);
    const unsigned char last[3] = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                   static_cast<unsigned char>(v)};
    std::memcpy(bytes + (groups - 1) * 3, last, decodedSize(text, charCount) - (groups - 1) * 3);
}

#include "codec/base64coder.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two characters for every 12-bit value: one lookup codes half a group.
struct PairTable {
    std::array<char, 4096 * 2> pairs{};
    constexpr PairTable()
    {
        for (int v = 0; v < 4096; ++v) {
            pairs[2 * v] = alphabet[v >> 6];
            pairs[2 * v + 1] = alphabet[v & 63];
        }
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
    const char *pairs = pairTable.pairs.data();
    std::size_t i = 0;
    for (; i + 3 <= byteCount; i += 3, text += 4) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        std::memcpy(text, pairs + 2 * (v >> 12), 2);
        std::memcpy(text + 2, pairs + 2 * (v & 0xFFF), 2);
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
    for (std::size_t g = 0; g < groupCount; ++g, in += 4, bytes += 3) {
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

#pragma once

#include <cstddef>

// Table-driven base64 of RFC 4648: standard alphabet, "=" padding, no line breaks.
class Base64Coder {
public:
    static std::size_t encodedSize(std::size_t byteCount);
    // Writes encodedSize(byteCount) characters to text.
    static void encode(const unsigned char *bytes, std::size_t byteCount, char *text);

    // Only whole groups of four characters count; a "=" is padding only in the last two
    // places of the last group. Characters outside the alphabet count as "A" (value 0),
    // so any text decodes to a defined result.
    static std::size_t decodedSize(const char *text, std::size_t charCount);
    // Writes decodedSize(text, charCount) bytes to bytes.
    static void decode(const char *text, std::size_t charCount, unsigned char *bytes);
    // Writes three bytes for each group, "=" counting as a character outside the alphabet.
    static void decodeGroups(const char *text, std::size_t groupCount, unsigned char *bytes);
};

#pragma once

#include "codec/tplcodec.h"

#include <cstddef>
#include <memory>
#include <stdexcept>

// A failure while reading or writing a caller's stream; what() is the text shown to the user.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A block of bytes owned by the library for the length of one call.
struct ByteBlock {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
};

// Reading, writing and reporting through the callbacks of a caller's stream.
class StreamAccess {
public:
    static const char *readErrorText();
    static const char *writeErrorText();
    static const char *outOfMemoryText();

    // Rewinds the source and reads everything up to its end; throws StreamError.
    static ByteBlock readAll(TplStream *source);
    // Reads up to maxSize bytes at the source's position; 0 at the end; throws StreamError.
    static std::size_t readSome(TplStream *source, unsigned char *data, std::size_t maxSize);
    // Reads until maxSize bytes are in or the source ends; throws StreamError.
    static std::size_t readFull(TplStream *source, unsigned char *data, std::size_t maxSize);
    // Rewinds the source; throws StreamError.
    static void rewind(TplStream *source);
    // Writes all bytes at the destination's position; throws StreamError.
    static void writeAll(TplStream *destination, const unsigned char *data, std::size_t size);
    // Shows text through the first of the two streams that can report.
    static void report(TplStream *first, TplStream *second, const char *text);
};

/*
 * Implements the library's stream callbacks over a vector, so that a test can look at the written
 * bytes and the reported texts directly. stream() passes the object as context, and self() turns
 * that context back into the object in each callback. Reads and writes share one position, which
 * stream() does not reset.
 */
#pragma once

#include "codec/tplcodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A byte vector behind the library's C stream; reads deliver at most readPiece bytes at a
// time, so callers of the library cannot rely on whole reads.
class MemoryStream {
public:
    explicit MemoryStream(std::size_t readPiece = SIZE_MAX)
        : m_readPiece(readPiece)
    {
    }
    MemoryStream(const uint8_t *data, std::size_t size, std::size_t readPiece = SIZE_MAX)
        : bytes(data, data + size), m_readPiece(readPiece)
    {
    }

    // The result points into this object and carries its address, so it must not outlive the
    // object, nor may the object be moved while it is in use.
    TplStream *stream()
    {
        m_stream = {this, &sizeOf, &positionOf, &seekTo, &readFrom, &writeTo, &reportFrom};
        return &m_stream;
    }

    std::vector<uint8_t> bytes;
    std::vector<std::string> reports;

private:
    static MemoryStream &self(void *context) { return *static_cast<MemoryStream *>(context); }
    static int64_t sizeOf(void *context) { return static_cast<int64_t>(self(context).bytes.size()); }
    static int64_t positionOf(void *context) { return static_cast<int64_t>(self(context).m_position); }
    static int seekTo(void *context, int64_t position)
    {
        // The end itself is a valid position. A refused seek leaves the position alone, which
        // keeps it within the vector.
        if (position < 0 || static_cast<uint64_t>(position) > self(context).bytes.size())
            return 0;
        self(context).m_position = static_cast<std::size_t>(position);
        return 1;
    }
    static int64_t readFrom(void *context, void *data, int64_t maxSize)
    {
        MemoryStream &s = self(context);
        // The smallest of the request, the rest and the piece size: with 10 bytes, position 8,
        // piece size 5 and a request for 4, it delivers 2. At the end it delivers 0.
        const std::size_t count =
            std::min({static_cast<std::size_t>(maxSize), s.bytes.size() - s.m_position, s.m_readPiece});
        if (count)
            std::memcpy(data, s.bytes.data() + s.m_position, count);
        s.m_position += count;
        return static_cast<int64_t>(count);
    }
    static int64_t writeTo(void *context, const void *data, int64_t size)
    {
        MemoryStream &s = self(context);
        const auto *from = static_cast<const uint8_t *>(data);
        const std::size_t count = static_cast<std::size_t>(size);
        // Writing replaces bytes from the position on and grows the vector only past its end: 5
        // bytes at position 8 of 10 make 13. It does not cut off what follows.
        if (s.bytes.size() < s.m_position + count)
            s.bytes.resize(s.m_position + count);
        std::memcpy(s.bytes.data() + s.m_position, from, count);
        s.m_position += count;
        return size;
    }
    static void reportFrom(void *context, const char *text) { self(context).reports.emplace_back(text); }

    std::size_t m_position = 0;
    std::size_t m_readPiece;
    TplStream m_stream{};
};

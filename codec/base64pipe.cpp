/*
 * Converts a stream to base64 and back with buffers of fixed size. Both directions rewind the
 * source, fill a block with StreamAccess::readFull, hand it to Base64Coder and write the result
 * before the next round. Encoding can finish each block as it comes, while decoding reads one
 * block ahead, since padding is judged at the end of the text. A StreamError can therefore come
 * after earlier blocks were written.
 */
#include "codec/base64pipe.h"

#include "codec/base64coder.h"
#include "codec/streamaccess.h"

#include <memory>
#include <utility>

namespace {
constexpr std::size_t groupsPerBlock = 16384;
// A multiple of three, so a full block of 49152 bytes becomes exactly 65536 characters with no
// padding between blocks.
constexpr std::size_t bytesPerBlock = groupsPerBlock * 3;
constexpr std::size_t charsPerBlock = groupsPerBlock * 4;
}

void Base64Pipe::encode(TplStream *source, TplStream *destination)
{
    StreamAccess::rewind(source);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[bytesPerBlock]);
    std::unique_ptr<char[]> text(new char[charsPerBlock]);
    for (;;) {
        // Only the last block can be short, so only it gets padding.
        const std::size_t got = StreamAccess::readFull(source, bytes.get(), bytesPerBlock);
        const std::size_t size = Base64Coder::encodedSize(got);
        Base64Coder::encode(bytes.get(), got, text.get());
        StreamAccess::writeAll(destination, reinterpret_cast<const unsigned char *>(text.get()), size);
        // A source of exactly 49152 bytes takes a second round that reads and writes nothing.
        if (got < bytesPerBlock)
            return;
    }
}

void Base64Pipe::decode(TplStream *source, TplStream *destination)
{
    StreamAccess::rewind(source);
    std::unique_ptr<unsigned char[]> current(new unsigned char[charsPerBlock]);
    std::unique_ptr<unsigned char[]> following(new unsigned char[charsPerBlock]);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[bytesPerBlock]);
    std::size_t currentSize = StreamAccess::readFull(source, current.get(), charsPerBlock);
    for (;;) {
        // Padding counts only in the last whole group of the text, so a block is decoded once
        // it is known whether any whole group follows it.
        const std::size_t followingSize =
            currentSize < charsPerBlock ? 0 : StreamAccess::readFull(source, following.get(), charsPerBlock);
        // One to three leftover characters make no group, so the current block still holds the
        // last one.
        const bool last = followingSize < 4;
        const auto *text = reinterpret_cast<const char *>(current.get());
        const std::size_t size = last ? Base64Coder::decodedSize(text, currentSize) : currentSize / 4 * 3;
        if (last) {
            Base64Coder::decode(text, currentSize, bytes.get());
        } else {
            Base64Coder::decodeGroups(text, currentSize / 4, bytes.get());
        }
        StreamAccess::writeAll(destination, bytes.get(), size);
        if (last)
            return;
        // Only the pointers change places; the block just decoded becomes the buffer for the next
        // read ahead.
        std::swap(current, following);
        currentSize = followingSize;
    }
}

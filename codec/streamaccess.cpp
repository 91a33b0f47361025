/*
 * Wraps the callbacks of a caller's stream so that a missing callback or an impossible result
 * becomes a StreamError. Reading rests on readSome, which checks each result; readFull repeats it
 * to fill a block, and readAll repeats it into a growing buffer. Writing repeats the callback
 * until all bytes are taken. Reporting is the exception: it does not throw and drops the text when
 * neither stream can show it.
 */
#include "codec/streamaccess.h"

#include <cstring>
#include <new>

const char *StreamAccess::readErrorText()
{
    return "Stream read error";
}

const char *StreamAccess::writeErrorText()
{
    return "Stream write error";
}

const char *StreamAccess::outOfMemoryText()
{
    return "Out of memory";
}

void StreamAccess::rewind(TplStream *source)
{
    if (!source || !source->seek || !source->seek(source->context, 0))
        throw StreamError(readErrorText());
}

std::size_t StreamAccess::readSome(TplStream *source, unsigned char *data, std::size_t maxSize)
{
    if (!source || !source->read)
        throw StreamError(readErrorText());
    // Here 0 does not mean the end of the stream, as the callback is not asked.
    if (maxSize == 0)
        return 0;
    const int64_t got = source->read(source->context, data, static_cast<int64_t>(maxSize));
    // A count above maxSize is refused too, since callers advance their buffer positions by it.
    if (got < 0 || static_cast<uint64_t>(got) > maxSize)
        throw StreamError(readErrorText());
    return static_cast<std::size_t>(got);
}

std::size_t StreamAccess::readFull(TplStream *source, unsigned char *data, std::size_t maxSize)
{
    std::size_t filled = 0;
    while (filled < maxSize) {
        // A short read is not the end; only a read of 0 bytes is.
        const std::size_t got = readSome(source, data + filled, maxSize - filled);
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

ByteBlock StreamAccess::readAll(TplStream *source)
{
    rewind(source);
    const int64_t announced = source->size ? source->size(source->context) : -1;
    // The announced size is only a first guess: an unknown or zero size starts with no capacity,
    // so the first bytes arrive through the probe below.
    std::size_t capacity = announced > 0 ? static_cast<std::size_t>(announced) : 0;

    ByteBlock block;
    block.data.reset(new unsigned char[capacity ? capacity : 1]);
    for (;;) {
        if (block.size < capacity) {
            const std::size_t got = readSome(source, block.data.get() + block.size, capacity - block.size);
            if (got == 0)
                break;
            block.size += got;
            continue;
        }
        // The announced size is reached: make sure the stream really ends here before
        // trusting it, without doubling a large buffer just to find out.
        unsigned char probe[4096];
        const std::size_t extra = readSome(source, probe, sizeof probe);
        if (extra == 0)
            break;
        // Always leaves room for the probed bytes: 100 announced bytes followed by 10 more give a
        // capacity of 4296, and from 0 it becomes 4096.
        const std::size_t grown = capacity * 2 + sizeof probe;
        std::unique_ptr<unsigned char[]> larger(new unsigned char[grown]);
        if (block.size)
            std::memcpy(larger.get(), block.data.get(), block.size);
        std::memcpy(larger.get() + block.size, probe, extra);
        block.data = std::move(larger);
        block.size += extra;
        capacity = grown;
    }
    return block;
}

void StreamAccess::writeAll(TplStream *destination, const unsigned char *data, std::size_t size)
{
    // Comes before the destination check, so empty output succeeds even without a destination.
    if (size == 0)
        return;
    if (!destination || !destination->write)
        throw StreamError(writeErrorText());
    while (size > 0) {
        const int64_t put = destination->write(destination->context, data, static_cast<int64_t>(size));
        // A write of 0 bytes counts as a failure, as the loop would otherwise never end; a partial
        // write just goes on with the rest.
        if (put <= 0 || static_cast<uint64_t>(put) > size)
            throw StreamError(writeErrorText());
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

void StreamAccess::report(TplStream *first, TplStream *second, const char *text)
{
    TplStream *reporter = first && first->report ? first : (second && second->report ? second : nullptr);
    if (reporter)
        reporter->report(reporter->context, text);
}

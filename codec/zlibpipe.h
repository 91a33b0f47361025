#pragma once

#include "codec/tplcodec.h"

// zlib (RFC 1950, level 6, default window and memory) between two caller streams, 32 KB of
// source at a time, each piece of output written as it is produced.
class ZlibPipe {
public:
    // False when the source or the destination fails or zlib cannot start.
    static bool compress(TplStream *source, TplStream *destination);
    // An empty source is an empty content. Otherwise the source must be exactly one complete
    // zlib stream: a damaged or cut-short stream, or bytes after its end, give false.
    static bool decompress(TplStream *source, TplStream *destination);
};

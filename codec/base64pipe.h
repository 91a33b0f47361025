#pragma once

#include "codec/tplcodec.h"

// Base64 between two caller streams, a block at a time, so neither the whole text nor the
// whole output is held at once. Both throw StreamError.
class Base64Pipe {
public:
    static void encode(TplStream *source, TplStream *destination);
    static void decode(TplStream *source, TplStream *destination);
};

#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define TPLCODEC_X86 1
#endif

// Processor features the coders choose their wide steps by, read once.
class CpuFeatures {
public:
    // False on processors other than x86.
    static bool hasSsse3();
};

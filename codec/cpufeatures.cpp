/*
 * Tests for SSSE3 on the first call and keeps the answer for later ones.
 */
#include "codec/cpufeatures.h"

bool CpuFeatures::hasSsse3()
{
#ifdef TPLCODEC_X86
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
#else
    return false;
#endif
}

// One line per benchmark figure, with its target beside it, in the form scripts/bench.sh reads:
//   figure: NAME VALUE UNIT (target <= LIMIT) ok
// A figure past its target ends in "OVER"; the script reports those and exits non-zero.
#pragma once

#include <cstdio>

namespace bench {

enum class Better { Lower, Higher };

// Prints the figure and returns whether it meets its target.
inline bool reportFigure(const char *name, double value, const char *unit, double limit,
                         Better better = Better::Lower)
{
    const bool met = better == Better::Lower ? value <= limit : value >= limit;
    std::printf("figure: %s %.3f %s (target %s %.3f) %s\n", name, value, unit,
                better == Better::Lower ? "<=" : ">=", limit, met ? "ok" : "OVER");
    std::fflush(stdout);
    return met;
}

// Prints a figure that has no target of its own (a reference time, a size).
inline void reportInfo(const char *name, double value, const char *unit)
{
    std::printf("info: %s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

}

/*
 * Copies the input and then moves its middle bytes to other places, or moves them back. Both
 * directions walk the same sequence of positions, computed from the size alone, and differ in
 * whether it selects the byte read or the byte written. So undo restores what apply made when it
 * is given the same size.
 */
#include "codec/byteexchange.h"

#include <cstring>

namespace {
constexpr std::size_t keptAtEachEnd = 3;

std::size_t greatestCommonDivisor(std::size_t a, std::size_t b)
{
    while (b) {
        const std::size_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

struct Permutation {
    std::size_t step = 1;
    std::size_t offset = 0;
};

// Both below m, so the walk over positions needs one subtraction per step at most.
Permutation permutationFor(std::size_t m)
{
    Permutation p;
    if (m < 2)
        return p;
    std::size_t step = m / 2 + m / 8;
    if (step < 2)
        step = m > 2 ? 2 : 1;
    // Ends below m at the latest, since m - 1 is coprime with m; a common factor would make the
    // walk repeat some positions and miss others. For m = 10 the step goes from 6 to 7, and with
    // offset 4 the walk visits 4, 1, 8, 5, 2, 9, 6, 3, 0, 7.
    while (greatestCommonDivisor(step, m) != 1)
        ++step;
    p.step = step;
    p.offset = (m / 3 + 1) % m;
    return p;
}

template <bool forward>
void exchange(const unsigned char *source, std::size_t size, unsigned char *target)
{
    // This already settles the three bytes at each end, and the whole of an input of up to six
    // bytes.
    std::memcpy(target, source, size);
    if (size <= 2 * keptAtEachEnd)
        return;
    const std::size_t m = size - 2 * keptAtEachEnd;
    const Permutation p = permutationFor(m);
    const unsigned char *from = source + keptAtEachEnd;
    unsigned char *to = target + keptAtEachEnd;
    std::size_t k = p.offset;
    for (std::size_t j = 0; j < m; ++j) {
        if (forward)
            to[j] = from[k];
        else
            to[k] = from[j];
        k += p.step;
        if (k >= m)
            k -= m;
    }
}
}

void ByteExchange::apply(const unsigned char *source, std::size_t size, unsigned char *target)
{
    exchange<true>(source, size, target);
}

void ByteExchange::undo(const unsigned char *source, std::size_t size, unsigned char *target)
{
    exchange<false>(source, size, target);
}

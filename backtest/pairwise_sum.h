#pragma once

#include <cstddef>
#include <span>

// Sums added as NumPy adds an array of doubles (pairwise: blocks of up to 128 terms summed with
// eight running sums, larger runs split in two), which the reference engine's statistics go
// through. Besides keeping its rounding close, the eight independent sums run several times
// faster than one running sum.

// The sum of term(first) .. term(first + count - 1).
template <typename Term>
double PairwiseSum(std::size_t first, std::size_t count, const Term& term) {
    if (count < 8) {
        double sum = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            sum += term(first + i);
        }
        return sum;
    }
    if (count <= 128) {
        // Written out, so that the eight sums stay in registers.
        double r0 = term(first), r1 = term(first + 1), r2 = term(first + 2), r3 = term(first + 3),
               r4 = term(first + 4), r5 = term(first + 5), r6 = term(first + 6),
               r7 = term(first + 7);
        std::size_t i = 8;
        for (; i < count - count % 8; i += 8) {
            r0 += term(first + i);
            r1 += term(first + i + 1);
            r2 += term(first + i + 2);
            r3 += term(first + i + 3);
            r4 += term(first + i + 4);
            r5 += term(first + i + 5);
            r6 += term(first + i + 6);
            r7 += term(first + i + 7);
        }
        double sum = ((r0 + r1) + (r2 + r3)) + ((r4 + r5) + (r6 + r7));
        for (; i < count; ++i) {
            sum += term(first + i);
        }
        return sum;
    }
    std::size_t half = count / 2;
    half -= half % 8;
    return PairwiseSum(first, half, term) + PairwiseSum(first + half, count - half, term);
}

inline double PairwiseSum(std::span<const double> values) {
    return PairwiseSum(0, values.size(), [values](std::size_t i) { return values[i]; });
}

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
        double r[8];
        for (std::size_t j = 0; j < 8; ++j) {
            r[j] = term(first + j);
        }
        std::size_t i = 8;
        for (; i < count - count % 8; i += 8) {
            for (std::size_t j = 0; j < 8; ++j) {
                r[j] += term(first + i + j);
            }
        }
        double sum = ((r[0] + r[1]) + (r[2] + r[3])) + ((r[4] + r[5]) + (r[6] + r[7]));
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

#pragma once

#include <cmath>
#include <limits>
#include <vector>

// The tests' own reading of the studies' definitions over a series of closes, plainly written and
// independent of the program's: NaN where a study has no value yet.
namespace study_oracle {

inline constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Mean of the last n closes, from bar n - 1.
inline std::vector<double> Sma(const std::vector<double>& x, int n) {
    std::vector<double> out(x.size(), kNone);
    for (std::size_t i = static_cast<std::size_t>(n) - 1; i < x.size(); ++i) {
        double sum = 0.0;
        for (std::size_t j = i + 1 - static_cast<std::size_t>(n); j <= i; ++j)
            sum += x[j];
        out[i] = sum / n;
    }
    return out;
}

// Seeded with the mean of the first n, then e += (x - e) * 2 / (n + 1).
inline std::vector<double> Ema(const std::vector<double>& x, int n) {
    std::vector<double> out = Sma(x, n);
    const double k = 2.0 / (n + 1);
    for (std::size_t i = static_cast<std::size_t>(n); i < x.size(); ++i)
        out[i] = (x[i] - out[i - 1]) * k + out[i - 1];
    return out;
}

// Wilder's averages of the gains and losses, seeded with the means of the first n changes.
inline std::vector<double> Rsi(const std::vector<double>& x, int n) {
    std::vector<double> out(x.size(), kNone);
    double gain = 0.0, loss = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        const double change = x[i] - x[i - 1];
        const double up = change > 0 ? change : 0.0, down = change < 0 ? -change : 0.0;
        if (i <= static_cast<std::size_t>(n)) {
            gain += up / n;
            loss += down / n;
        } else {
            gain = (gain * (n - 1) + up) / n;
            loss = (loss * (n - 1) + down) / n;
        }
        if (i >= static_cast<std::size_t>(n))
            out[i] = gain + loss == 0.0 ? 0.0 : 100.0 * gain / (gain + loss);
    }
    return out;
}

}  // namespace study_oracle

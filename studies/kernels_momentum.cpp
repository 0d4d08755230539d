// The studies of change from bar to bar: RSI, ROC, MFI and OBV.

#include <algorithm>
#include <vector>

#include "studies/study_kernels.h"

using namespace study_kernel;

// Wilder's relative strength from bar n on: 0 where gain and loss together are within TA-Lib's
// zero.
void RsiKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines) {
    const double* x = run.close;
    const int period = Period(parameters, 0);
    double* out = lines[0];
    if (run.count <= period) {
        return;
    }
    auto strength = [](double gain, double loss) {
        const double sum = gain + loss;
        return IsZero(sum) ? 0.0 : 100.0 * (gain / sum);
    };
    double gain = 0.0;
    double loss = 0.0;
    // A change adds to one of the two sums and 0 to the other, which leaves it as it was.
    for (int i = 1; i <= period; ++i) {
        const double change = x[i] - x[i - 1];
        gain += std::max(change, 0.0);
        loss -= std::min(change, 0.0);
    }
    gain /= period;
    loss /= period;
    out[period] = strength(gain, loss);
    for (int i = period + 1; i < run.count; ++i) {
        const double change = x[i] - x[i - 1];
        gain *= period - 1;
        loss *= period - 1;
        gain += std::max(change, 0.0);
        loss -= std::min(change, 0.0);
        gain /= period;
        loss /= period;
        out[i] = strength(gain, loss);
    }
}

// The rate of change from bar n on: the percent change of the close over n bars, 0 where the close
// n bars before is 0.
void RocKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines) {
    const double* x = run.close;
    const int period = Period(parameters, 0);
    double* out = lines[0];
    for (int i = period; i < run.count; ++i) {
        const double before = x[i - period];
        out[i] = before != 0.0 ? (x[i] / before - 1.0) * 100.0 : 0.0;
    }
}

// The money flow index from bar n on: of the money (typical price times volume) of the last n
// bars, the percentage that came on bars whose typical price rose from the bar before; a bar
// whose typical price stayed counts on neither side. 0 where both sides together are below 1, as
// TA-Lib has it. The two sums run as TA-Lib runs them: the bar leaving the window is taken off
// before the bar coming in is added.
void MfiKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines) {
    const int period = Period(parameters, 0);
    double* out = lines[0];
    if (run.count <= period) {
        return;
    }
    auto typical = [&run](int i) { return (run.high[i] + run.low[i] + run.close[i]) / 3.0; };
    // Each bar's flow on the rising and the falling side, over the window's bars.
    std::vector<double> rising(static_cast<std::size_t>(period));
    std::vector<double> falling(static_cast<std::size_t>(period));
    std::size_t oldest = 0;
    double risingTotal = 0.0;
    double fallingTotal = 0.0;
    double previous = typical(0);
    auto take = [&](int i) {
        const double price = typical(i);
        const double money = price * run.volume[i];
        const double up = price > previous ? money : 0.0;
        const double down = price < previous ? money : 0.0;
        previous = price;
        rising[oldest] = up;
        falling[oldest] = down;
        oldest = oldest + 1 == rising.size() ? 0 : oldest + 1;
        risingTotal += up;
        fallingTotal += down;
    };
    auto index = [&] {
        const double total = risingTotal + fallingTotal;
        return total < 1.0 ? 0.0 : 100.0 * (risingTotal / total);
    };
    for (int i = 1; i <= period; ++i) {
        take(i);
    }
    out[period] = index();
    for (int i = period + 1; i < run.count; ++i) {
        risingTotal -= rising[oldest];
        fallingTotal -= falling[oldest];
        take(i);
        out[i] = index();
    }
}

// On-balance volume from bar 0 on.
void ObvKernel(const StudyRun& run, std::span<const double>, std::span<double* const> lines) {
    const double* close = run.close;
    const double* volume = run.volume;
    double* out = lines[0];
    double balance = volume[0];
    out[0] = balance;
    for (int i = 1; i < run.count; ++i) {
        // +1, -1 or 0 times the volume: exactly the volume, its negative or nothing.
        const int direction = (close[i] > close[i - 1]) - (close[i] < close[i - 1]);
        balance += direction * volume[i];
        out[i] = balance;
    }
}

// The studies of change from bar to bar: RSI and OBV.

#include <algorithm>

#include "studies/study_kernels.h"

using namespace study_kernel;

// Wilder's relative strength from bar n on: 0 where there is neither gain nor loss.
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

// The averages: SMA, EMA, Bollinger Bands and MACD.

#include "studies/study_kernels.h"

using namespace study_kernel;

namespace {

// The simple average of `period`: out[period - 1] on.
void Sma(const double* x, int count, int period, double* out) {
    if (count < period) {
        return;
    }
    double total = 0.0;
    for (int i = 0; i < period - 1; ++i) {
        total += x[i];
    }
    for (int i = period - 1; i < count; ++i) {
        total += x[i];
        out[i] = total / period;
        total -= x[i - period + 1];
    }
}

// The exponential average of `period`, seeded with the simple mean of the first `period` values at
// out[period - 1].
void Ema(const double* x, int count, int period, double* out) {
    if (count < period) {
        return;
    }
    const double k = EmaFactor(period);
    double total = 0.0;
    for (int i = 0; i < period; ++i) {
        total += x[i];
    }
    double average = total / period;
    out[period - 1] = average;
    for (int i = period; i < count; ++i) {
        average = (x[i] - average) * k + average;
        out[i] = average;
    }
}

}  // namespace

void SmaKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines) {
    Sma(run.close, run.count, Period(parameters, 0), lines[0]);
}

void EmaKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines) {
    Ema(run.close, run.count, Period(parameters, 0), lines[0]);
}

// Upper, middle and lower band: the simple average and k population standard deviations of the
// same closes either side of it; no deviation where the variance is within TA-Lib's zero.
void BollingerKernel(const StudyRun& run, std::span<const double> parameters,
                     std::span<double* const> lines) {
    const double* x = run.close;
    const int period = Period(parameters, 0);
    const double k = parameters[1];
    double* upper = lines[0];
    double* middle = lines[1];
    double* lower = lines[2];
    if (run.count < period) {
        return;
    }
    double total = 0.0;
    double squares = 0.0;
    for (int i = 0; i < period - 1; ++i) {
        total += x[i];
        squares += x[i] * x[i];
    }
    for (int i = period - 1; i < run.count; ++i) {
        total += x[i];
        squares += x[i] * x[i];
        const double mean = total / period;
        const double variance = squares / period - mean * mean;
        const int leaving = i - period + 1;
        total -= x[leaving];
        squares -= x[leaving] * x[leaving];
        const double deviation = variance < kZeroTolerance ? 0.0 : std::sqrt(variance);
        middle[i] = mean;
        upper[i] = mean + k * deviation;
        lower[i] = mean - k * deviation;
    }
}

// MACD line, signal and histogram, all from bar slow + signal - 2 on. Both averages' seeds end on
// bar slow - 1; the signal is the exponential average of the MACD line from there. The three
// averages run in one pass (the same operations as three passes, so the same values), and nothing
// is written before the first bar shown.
void MacdKernel(const StudyRun& run, std::span<const double> parameters,
                std::span<double* const> lines) {
    const double* x = run.close;
    const int fast = Period(parameters, 0);
    const int slow = Period(parameters, 1);
    const int signal = Period(parameters, 2);
    double* line = lines[0];
    double* signalLine = lines[1];
    double* histogram = lines[2];
    const int first = slow + signal - 2;
    if (run.count <= first) {
        return;
    }
    const double fastFactor = EmaFactor(fast);
    const double slowFactor = EmaFactor(slow);
    const double signalFactor = EmaFactor(signal);
    double fastTotal = 0.0;
    for (int i = slow - fast; i < slow; ++i) {
        fastTotal += x[i];
    }
    double slowTotal = 0.0;
    for (int i = 0; i < slow; ++i) {
        slowTotal += x[i];
    }
    double fastAverage = fastTotal / fast;
    double slowAverage = slowTotal / slow;
    double signalTotal = fastAverage - slowAverage;
    for (int i = slow; i <= first; ++i) {
        fastAverage = (x[i] - fastAverage) * fastFactor + fastAverage;
        slowAverage = (x[i] - slowAverage) * slowFactor + slowAverage;
        signalTotal += fastAverage - slowAverage;
    }
    double signalAverage = signalTotal / signal;
    double macd = fastAverage - slowAverage;
    line[first] = macd;
    signalLine[first] = signalAverage;
    histogram[first] = macd - signalAverage;
    for (int i = first + 1; i < run.count; ++i) {
        fastAverage = (x[i] - fastAverage) * fastFactor + fastAverage;
        slowAverage = (x[i] - slowAverage) * slowFactor + slowAverage;
        macd = fastAverage - slowAverage;
        signalAverage = (macd - signalAverage) * signalFactor + signalAverage;
        line[i] = macd;
        signalLine[i] = signalAverage;
        histogram[i] = macd - signalAverage;
    }
}

#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "studies/study_table.h"

// The computations of the built-in studies, each reached from its row of the table. Each is a
// kernel over one run of bars (StudyKernel): the run is a series of its own, starting at index 0,
// and the kernel writes values only from its warm-up on. The sums and the order of operations are
// the reference library's (TA-Lib's), so the values agree with its own to the last digits, not
// only to those its tests publish. Where the prices would steer a branch the same operations are
// had without one (a branch a random walk takes half the time costs more than the study's
// arithmetic), and each output row is written once: all of them over a whole file of 65,534 bars
// take a few milliseconds (bench/studies_bench.cpp).

void SmaKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines);
void EmaKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines);
void BollingerKernel(const StudyRun& run, std::span<const double> parameters,
                     std::span<double* const> lines);
void MacdKernel(const StudyRun& run, std::span<const double> parameters,
                std::span<double* const> lines);
void RsiKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines);
void RocKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines);
void MfiKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines);
void ObvKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines);
void StochasticKernel(const StudyRun& run, std::span<const double> parameters,
                      std::span<double* const> lines);
void WilliamsRKernel(const StudyRun& run, std::span<const double> parameters,
                     std::span<double* const> lines);
void CciKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines);
void AtrKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines);
void AdxKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines);

namespace study_kernel {

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Parameter `index` as a period.
inline int Period(std::span<const double> parameters, std::size_t index) {
    return static_cast<int>(parameters[index]);
}

// TA-Lib takes a value within 1e-14 of zero as zero where it tests for zero before dividing or
// taking a root (its TA_IS_ZERO): after a run of flat closes on a penny stock the sums it divides
// by shrink toward zero without reaching it, and its value there is 0, not the ratio of two
// vanishing numbers.
inline constexpr double kZeroTolerance = 1e-14;
inline bool IsZero(double value) {
    return std::fabs(value) < kZeroTolerance;
}

// TA-Lib's smoothing constant of an exponential average of `period`.
inline double EmaFactor(int period) {
    return 2.0 / (period + 1.0);
}

// The true range of bar i (from bar 1): the larger of its own range and its reach from the close
// before.
inline double TrueRange(const StudyRun& run, int i) {
    const double fromHigh = std::fabs(run.close[i - 1] - run.high[i]);
    const double fromLow = std::fabs(run.close[i - 1] - run.low[i]);
    return std::max(std::max(run.high[i] - run.low[i], fromHigh), fromLow);
}

}  // namespace study_kernel

// The studies of where the close lies in the bars' recent range: Stochastic, Williams %R and
// CCI.

#include <algorithm>
#include <limits>
#include <vector>

#include "studies/study_kernels.h"

using namespace study_kernel;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The highest high and the lowest low of the last `period` bars, bar by bar, block by block (van
// Herk and Gil-Werman): blocks of `period` bars; a window ending at bar i is the tail of the
// previous block from i's offset + 1 on plus the head of i's block up to i, so its extreme is the
// larger of the two, taken without a branch on the prices. A window that is a whole block has an
// empty tail (the last entry).
class WindowExtremes {
public:
    WindowExtremes(const double* high, const double* low, int period)
        : m_high(high),
          m_low(low),
          m_period(period),
          m_tailHigh(static_cast<std::size_t>(period) + 1, -kInfinity),
          m_tailLow(static_cast<std::size_t>(period) + 1, kInfinity) {}

    // Takes bar i; called for i = 0, 1, 2 ... in turn.
    void Take(int i) {
        m_offset = i == 0 ? 0 : m_offset + 1 == m_period ? 0 : m_offset + 1;
        if (m_offset == 0) {
            // The tails of the block just ended, from each offset to its end.
            double tailMax = -kInfinity;
            double tailMin = kInfinity;
            for (int j = m_period - 1; i > 0 && j >= 0; --j) {
                tailMax = std::max(tailMax, m_high[i - m_period + j]);
                tailMin = std::min(tailMin, m_low[i - m_period + j]);
                m_tailHigh[static_cast<std::size_t>(j)] = tailMax;
                m_tailLow[static_cast<std::size_t>(j)] = tailMin;
            }
            m_headHigh = m_high[i];
            m_headLow = m_low[i];
        } else {
            m_headHigh = std::max(m_headHigh, m_high[i]);
            m_headLow = std::min(m_headLow, m_low[i]);
        }
    }
    // Of the `period` bars up to the last one taken (once `period` bars have been).
    double Highest() const {
        return std::max(m_tailHigh[static_cast<std::size_t>(m_offset) + 1], m_headHigh);
    }
    double Lowest() const {
        return std::min(m_tailLow[static_cast<std::size_t>(m_offset) + 1], m_headLow);
    }

private:
    const double* m_high;
    const double* m_low;
    int m_period;
    std::vector<double> m_tailHigh;
    std::vector<double> m_tailLow;
    double m_headHigh = 0.0;
    double m_headLow = 0.0;
    int m_offset = 0;  // of the last bar taken in its block
};

}  // namespace

// Slow stochastic: %K the simple average of `slowing` raw %K values, %D that of `dPeriod` %K
// values; both from the first bar of %D on.
void StochasticKernel(const StudyRun& run, std::span<const double> parameters,
                      std::span<double* const> lines) {
    const int kPeriod = Period(parameters, 0);
    const int slowing = Period(parameters, 1);
    const int dPeriod = Period(parameters, 2);
    double* slowK = lines[0];
    double* slowD = lines[1];
    const int kStart = kPeriod - 1;           // the first raw %K
    const int dStart = kStart + slowing - 1;  // the first slow %K
    const int first = dStart + dPeriod - 1;   // the first %D
    if (run.count <= first) {
        return;
    }
    // The raw %K of the slowing window; its oldest sits just after the newest.
    std::vector<double> window(static_cast<std::size_t>(slowing));
    std::size_t newest = 0;
    double kTotal = 0.0;
    double dTotal = 0.0;
    WindowExtremes extremes(run.high, run.low, kPeriod);
    for (int i = 0; i < run.count; ++i) {
        extremes.Take(i);
        if (i < kStart) {
            continue;
        }
        const double highest = extremes.Highest();
        const double lowest = extremes.Lowest();
        // As TA-Lib divides: by a hundredth of the range.
        const double hundredth = (highest - lowest) / 100.0;
        const double raw = hundredth != 0.0 ? (run.close[i] - lowest) / hundredth : 0.0;
        // The two simple averages as Sma takes them, one bar at a time.
        window[newest] = raw;
        newest = newest + 1 == window.size() ? 0 : newest + 1;
        kTotal += raw;
        if (i < dStart) {
            continue;
        }
        slowK[i] = kTotal / slowing;
        kTotal -= window[newest];
        dTotal += slowK[i];
        if (i < first) {
            continue;
        }
        slowD[i] = dTotal / dPeriod;
        dTotal -= slowK[i - dPeriod + 1];
    }
}

// Williams %R from bar n - 1 on: how far the close lies below the highest high of n bars, in
// percent of their range (0 to -100), 0 where the range is empty. A close on the highest high is
// 0, not the -0 of -100 times nothing, which a table would print as "-0".
void WilliamsRKernel(const StudyRun& run, std::span<const double> parameters,
                     std::span<double* const> lines) {
    const int period = Period(parameters, 0);
    double* out = lines[0];
    WindowExtremes extremes(run.high, run.low, period);
    for (int i = 0; i < run.count; ++i) {
        extremes.Take(i);
        if (i < period - 1) {
            continue;
        }
        const double highest = extremes.Highest();
        const double range = highest - extremes.Lowest();
        const double below = highest - run.close[i];
        out[i] = range != 0.0 && below != 0.0 ? -100.0 * below / range : 0.0;
    }
}

// The commodity channel index from bar n - 1 on: the typical price's distance from its simple
// average of n bars, in units of 0.015 mean absolute deviations about that average; 0 where the
// distance or the deviation is 0. Both sums are taken afresh at each bar over a ring of the
// window's typical prices, in the ring's order, as TA-Lib takes them.
void CciKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines) {
    const int period = Period(parameters, 0);
    double* out = lines[0];
    if (run.count < period) {
        return;
    }
    std::vector<double> ring(static_cast<std::size_t>(period));
    std::size_t at = 0;
    for (int i = 0; i < run.count; ++i) {
        const double price = (run.high[i] + run.low[i] + run.close[i]) / 3.0;
        ring[at] = price;
        at = at + 1 == ring.size() ? 0 : at + 1;
        if (i < period - 1) {
            continue;
        }
        double total = 0.0;
        for (const double typical : ring) {
            total += typical;
        }
        const double average = total / period;
        double deviations = 0.0;
        for (const double typical : ring) {
            deviations += std::fabs(typical - average);
        }
        const double distance = price - average;
        out[i] =
            distance != 0.0 && deviations != 0.0 ? distance / (0.015 * (deviations / period)) : 0.0;
    }
}
